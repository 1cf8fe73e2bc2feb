#pragma once
// The rating request: five stars, a rate button and a close button. A happy rating opens
// the store page and is never asked again; a low one opens a feedback mail instead.
#include <array>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace ink {

class Node;

class GuideRate : public Behaviour {
public:
    static GuideRate* instance;

    struct StarPicture {
        std::string Picture;
        Color Tint;
    };

    std::array<Node*, 5> StarImages{};
    StarPicture StarLight{"star", Color::Hex(0xF59E0B)};
    StarPicture StarDark{"star", Color::Hex(0xCBD5E1)};
    // Authored addresses.
    std::string StoreUrl;
    std::string SupportEmail;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    /// Star button with count 1 to 5.
    void OnStarButtonClick(int count);
    void OnRateButtonClick();
    void OnCloseButtonClick();

    int StarCount() const { return m_starCount; }

    /// The feedback mail address: "mailto:" the support address, subject PLAYER_FEEDBACK,
    /// and a body that carries the app and device facts. Each field is escaped on its own,
    /// so nothing in a device name can add fields to the mail.
    static std::string BuildFeedbackMail(const std::string& sAddress, const std::string& sVersion,
                                         const std::string& sPlatform, const std::string& sPackage,
                                         const std::string& sDevice);
    /// Percent-encodes everything but the unreserved characters of an address.
    static std::string EscapeComponent(const std::string& s);

private:
    void ShowStars();

    int m_starCount = 5;
};

}  // namespace ink
