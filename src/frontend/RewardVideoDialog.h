#pragma once
// Offers coins for watching a rewarded video: a plain offer, or an offer to double a
// reward that is already credited. What was earned is handed to the scene's
// RewardDialog. Each scene (home and level) holds one.
#include <functional>
#include <string>

#include "state/Economy.h"
#include "ui/DialogBase.h"

namespace ink {

class RewardVideoDialog : public DialogBase {
public:
    // The live scene's offer dialog; there is one scene at a time.
    static RewardVideoDialog* instance;

    // Asks for a rewarded video: exactly one continuation runs when it closes, none
    // when none could be started. DataManager.ShowRewardVideo unless set.
    using VideoRequest = std::function<void(VideoType, std::function<void()> overEvent, std::function<void()> failEvent)>;
    VideoRequest RequestVideo;

    Node* TextCount = nullptr;
    Node* Multi_Explain = nullptr;
    Node* Multi_Watch = nullptr;  // the label of BtWatch
    Node* Multi_No = nullptr;     // the label of BtNo
    Node* BtWatch = nullptr;
    Node* BtNo = nullptr;
    Node* BtClose = nullptr;

    using DialogBase::BuildFrame;  // the builder lays the frame out

    void Awake() override;
    void OnDestroy() override;

    /// bDouble: nCount is credited now (or was already, with bCredited) and the video
    /// adds it once more.
    void Show(VideoType type, int nCount, bool bDouble, std::function<void()> closeEvent = {},
              bool bCredited = false);
    void OnClickBtWatch();
    void OnClickBtNo();
    void OnClickBtClose();

    int Count() const { return m_nCount; }
    bool IsDouble() const { return m_bDouble; }
    VideoType Type() const { return m_typeVideo; }

private:
    int m_nCount = 0;
    bool m_bDouble = false;
    VideoType m_typeVideo = VideoType::Level;
    std::function<void()> m_actionClose;
};

}  // namespace ink
