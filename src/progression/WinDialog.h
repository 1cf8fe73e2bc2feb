#pragma once
// The level-complete screen of the Play scene. It types out the finished quotation,
// counts the knowledge the level earned, fills the level box a tenth (offering the box
// reward on every tenth first win), hands over to the theme-complete ceremony when the
// theme is done, shares a link, and on Next flies the sentence into the collection and
// loads the next level, with at most one interstitial a minute.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/WordBoard.h"
#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class GameHead;

class WinDialog : public Behaviour {
public:
    static constexpr float kTypeDelay = 2.f;     // before the first character
    static constexpr float kTypeStep = 0.05f;    // per UTF-16 unit
    static constexpr float kItemsDelay = 0.5f;   // after the step that follows the last one
    static constexpr float kCountStep = 0.1f;
    static constexpr int kBoxReward = 50;
    static constexpr const char* kInterstitialPlace = "chaping";
    static constexpr const char* kSharePage = "101";
    static constexpr const char* kPageTurn = "animation";

    // Scene references.
    Node* TextTitle = nullptr;
    Node* TextSentence = nullptr;
    Node* TextAuthor = nullptr;
    Node* TextGrade = nullptr;
    Node* TextPercent = nullptr;
    Node* ImgLoadingFill = nullptr;
    Node* Container = nullptr;
    Node* ImgBg = nullptr;  // carries a group facet
    GameHead* m_gameHead = nullptr;
    Node* BtShare = nullptr;
    Node* BtSharePicture = nullptr;
    Node* BtNext = nullptr;
    Node* NextParticle = nullptr;
    Node* ImgKuang = nullptr;
    Node* BtSkip = nullptr;
    Node* SentenceCard = nullptr;  // takes taps while the quotation is typed
    Node* BtCollect = nullptr;
    Node* FlySentenceParticle = nullptr;
    Node* Book = nullptr;      // carries the skeleton facet
    Node* BookPage = nullptr;  // the page that turns while the book plays
    std::vector<Node*> Fireworks;  // bursts played as the dialog opens

    // Outside services; empty ones go through SdkManager. An empty ShowThemeFinish opens
    // the level scene's theme-complete dialog.
    std::function<bool(const std::string& sPlace)> ShowInterstitial;
    std::function<std::string(const std::string& sPageType)> GetShareLink;
    std::function<void(const std::string& sLink, std::function<void(int)> onShared)> ShareLink;
    std::function<void()> ShowThemeFinish;

    void Update(float dt) override;

    /// Opens the dialog for DataManager.CurrentBoard; bPassed: the level had been won before.
    void Show(bool bPassed);
    void OnClickBtNext();
    void OnClickBtSkip();
    /// While the quotation is being typed: types the rest at once (the items follow on
    /// their usual delay after the last character).
    void ShowWholeSentence();
    void OnClickBtShare();
    /// Shares a picture of the dialog as the player sees it.
    void OnClickBtSharePicture();
    /// Loads the next level, or returns home with level 1 current when none is left.
    void Next();
    /// Hands over to the theme-complete dialog when the won level ended its theme.
    void CollectTheme(bool bReward);
    /// The won level was the last of its theme.
    bool IsThemeFinished() const;
    void ClaimReward();

    // What the dialog shows and counts, for tests and tools.
    const std::string& Sentence() const { return m_sSentence; }
    int SentenceIndex() const { return m_nSentenceIndex; }
    int SentenceUnits() const { return m_nSentenceUnits; }
    int CurGrade() const { return m_nCurGrade; }
    int TargetGrade() const { return m_nTargetGrade; }
    int AddStep() const { return m_nAdd; }
    int Numerator() const { return m_numerator; }
    bool IsTurningPage() const { return m_bTurnPage; }
    bool IsFlying() const { return m_seqFly.IsAlive(); }

    /// Number of UTF-16 units of a UTF-8 text.
    static int Utf16Length(const std::string& s);
    /// The longest prefix of a UTF-8 text that fits in nUnits UTF-16 units without
    /// cutting a character.
    static std::string Utf16Prefix(const std::string& s, int nUnits);
    /// The pause between the count's start and the box or theme step.
    static float TurnPagePause(int nRemain, int nStep);
    /// The count's step for a level that earned nAdd points.
    static int CountStep(int nAdd) { return nAdd >= 9 ? nAdd / 9 : 1; }

private:
    void TypeTo(int nUnits);
    void UpdateTyping(float dt);
    void ShowItems();
    void TurnPage(bool bBox);
    void AddGrade();
    void EndCount();
    void RunLoading();
    void ShowButtons();
    void ShowHead();
    void FlySentence();
    void LeaveLevel();
    void SetClickable(Node* bt, bool b);
    void OnBookComplete();

    std::shared_ptr<WordBoard> m_board;
    std::string m_sSentence;
    int m_nSentenceIndex = 0;   // UTF-16 units typed
    int m_nSentenceUnits = 0;
    float m_fTypeClock = 0.f;
    float m_fSentenceCentre = 0.f;  // where the whole quotation is centred
    float m_fSentenceTop = 0.f;
    bool m_bSentencePlaced = false;
    float m_fSentenceSize = 0.f;    // the authored font size, before any shrinking
    bool m_bTyping = false;
    bool m_bPassed = false;
    int m_nAddGrade = 0;
    int m_nTargetGrade = 0;
    int m_nCurGrade = 0;
    int m_nAdd = 1;
    int m_numerator = 1;
    bool m_bTurnPage = true;
    bool m_bLeaving = false;
    bool m_bThemeChecked = false;  // CollectTheme ran for this showing
    TweenHandle m_seqFly;
    TweenHandle m_seqTurn;
    TweenHandle m_seqButtons;
    TimerHandle m_timerCount;
};

}  // namespace ink
