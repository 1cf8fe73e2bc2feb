#pragma once
// The end of a run: the score, the best score stored before it and the coins earned
// (as many as the score). Opening it starts the cool-down, records the best score and
// pays the coins; from here the player goes home, plays again, doubles the coins by a
// video or shares.
#include <functional>

#include "platform/Behaviour.h"
#include "platform/Node.h"

namespace ink {

class CoinFlyObject;

class QuizAccountDialog : public Behaviour {
public:
    static constexpr float kPayDelay = 0.1f;
    static constexpr float kFlyTime = 1.f;
    static constexpr const char* kShareType = "301";
    static constexpr const char* kDoubleReason = "quiz:open:video_double";

    Node* TextScore = nullptr;
    Node* TextBest = nullptr;
    Node* TextCoin = nullptr;
    Node* ImgCoin = nullptr;
    Node* BtClose = nullptr;
    Node* BtRestart = nullptr;
    Node* BtVideo = nullptr;
    Node* BtShare = nullptr;
    Node* BtSharePicture = nullptr;
    CoinFlyObject* CoinFly = nullptr;
    Node* TextGold = nullptr;
    int m_nScore = 0;

    void Show();
    void OnClickBtClose();
    void OnClickBtRestart();
    void OnClickBtVideo();
    void OnClickBtShare();
    /// Shares a picture of the result as the player sees it.
    void OnClickBtSharePicture();
    void SetButtonsEnable(bool bEnable);
    void FlyCoin(std::function<void()> overEvent = {});
    void RefreshGoldCount();
    void WhenShareEnd(int nValue);
    bool IsShown() const;
    /// Coins this showing has credited (the score at opening, the score again when doubled).
    int Paid() const { return m_nPaid; }

private:
    void Pay(int nGold, const char* sReason);
    bool m_bPaid = false;     // the opening payment
    bool m_bDoubled = false;  // the video's second half
    bool m_bLeaving = false;  // a way out was taken; the others are closed
    int m_nPaid = 0;
};

}  // namespace ink
