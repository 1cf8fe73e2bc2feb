/*
 * Keeps a star count from 1 to 5, repaints the stars whenever it changes, and lets the rate button
 * choose between store page and feedback mail by that count. Each time the panel is enabled the
 * count starts again at five.
 */
#include "play/GuideRate.h"

#include "platform/Url.h"

#include <spdlog/spdlog.h>

#include "platform/Node.h"
#include "platform/Os.h"
#include "state/DataManager.h"
#include "ui/FeedbackMail.h"

namespace ink {

GuideRate* GuideRate::instance = nullptr;

namespace {
constexpr int kHappyStars = 3;  // more than this goes to the store
}

void GuideRate::Awake() { instance = this; }

void GuideRate::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GuideRate::OnEnable() {
    m_starCount = 5;
    ShowStars();
}

void GuideRate::OnStarButtonClick(int count) {
    if (count < 1 || count > 5) return;
    m_starCount = count;
    ShowStars();
}

void GuideRate::OnRateButtonClick() {
    if (m_starCount > kHappyStars) {
        // Recorded before the page is opened, so a failed opening still counts as finished.
        if (DataManager::instance) DataManager::instance->SetGuideFinished(7);
        if (!Os::OpenUrl(StoreUrl)) spdlog::warn("rating: the store page could not be opened");
        GetNode()->SetActive(false);
        return;
    }
    // A rating of 1 to 3 marks nothing as finished and leaves the panel open.
    const std::string mail =
        BuildFeedbackMail(SupportEmail, Os::AppVersion(), Os::PlatformName(), Os::PackageIdentifier(), Os::DeviceName());
    if (!Os::OpenUrl(mail)) spdlog::warn("rating: the feedback mail could not be opened");
}

void GuideRate::OnCloseButtonClick() {
    GetNode()->SetActive(false);
    m_starCount = 5;
    ShowStars();
}

void GuideRate::ShowStars() {
    for (int i = 0; i < static_cast<int>(StarImages.size()); ++i) {
        Node* star = StarImages[i];
        if (!star) continue;
        // With a count of 4, indexes 0 to 3 are lit and index 4 is dark.
        const StarPicture& pic = i < m_starCount ? StarLight : StarDark;
        star->SetImage(pic.Picture, pic.Tint);
    }
}

std::string GuideRate::EscapeComponent(const std::string& s) { return PercentEncode(s); }

std::string GuideRate::BuildFeedbackMail(const std::string& sAddress, const std::string& sVersion,
                                         const std::string& sPlatform, const std::string& sPackage,
                                         const std::string& sDevice) {
    // The namespace prefix is needed: without it the name would find this method itself and
    // recurse without end.
    return ink::BuildFeedbackMail(sAddress, sVersion, sPlatform, sPackage, sDevice);
}

}  // namespace ink
