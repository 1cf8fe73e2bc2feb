/*
 * Joins the app and device facts into one mailto link; the short overload reads them from the
 * running platform and passes them to the long one.
 */
#include "ui/FeedbackMail.h"

#include "platform/Os.h"
#include "platform/Url.h"

namespace ink {

std::string BuildFeedbackMail(const std::string& sAddress, const std::string& sVersion, const std::string& sPlatform,
                              const std::string& sPackage, const std::string& sDevice) {
    // The leading line breaks leave the player room to write above the block of facts, which the
    // row of stars sets apart.
    const std::string body = "\n\n\n*******\nPlease don't delete the important info below!\nVersion:  " + sVersion +
                             "\nPlatform: " + sPlatform + "\nPackageName: " + sPackage + "\n\nSent from my " + sDevice;
    // The address keeps its "@"; anything that could end it early is escaped.
    return "mailto:" + PercentEncode(sAddress, "@") + "?subject=" + PercentEncode("PLAYER_FEEDBACK") +
           "&body=" + PercentEncode(body);
}

std::string BuildFeedbackMail(const std::string& sAddress) {
    return BuildFeedbackMail(sAddress, Os::AppVersion(), Os::PlatformName(), Os::PackageIdentifier(), Os::DeviceName());
}

}  // namespace ink
