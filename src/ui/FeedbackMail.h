#pragma once
#include <string>

namespace ink {

/// The feedback mail's address: "mailto:" the support address, subject PLAYER_FEEDBACK,
/// and a body that carries the app and device facts. Each field is percent-encoded on its
/// own, so nothing in a device name can add fields to the mail.
std::string BuildFeedbackMail(const std::string& sAddress, const std::string& sVersion, const std::string& sPlatform,
                              const std::string& sPackage, const std::string& sDevice);

/// The feedback mail of this app on this device, to the given support address.
std::string BuildFeedbackMail(const std::string& sAddress);

}  // namespace ink
