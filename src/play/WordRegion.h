#pragma once
// The sentence region: the level's title, the sentence laid out in lines of words and
// blanks, the knowledge counter, and the single judge of every linked word. It also
// recognises the win, writes what a won level earns and plays the closing animation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/WordBoard.h"
#include "platform/Behaviour.h"
#include "platform/Tween.h"
#include "state/Economy.h"

namespace ink {

class Node;
class SentenceWord;

class WordRegion : public Behaviour {
public:
    static WordRegion* instance;

    static constexpr float kLineWidth = 640.f;   // a line at full size
    static constexpr float kLineHeight = 56.f;   // a line's height in the sentence's units
    static constexpr float kAreaHeight = 360.f;  // room for lines inside the card
    static constexpr float kMinScale = 0.45f;    // the smallest the sentence is drawn

    Node* TextTitle = nullptr;
    Node* LineNodeTemplate = nullptr;  // inactive; its parent holds the lines
    std::function<SentenceWord*(Node* parent)> SentenceWordTemplate;
    Node* ImgKnowledge = nullptr;  // carries a group facet
    Node* TextKnowledge = nullptr;
    Node* ParticleKnowledge = nullptr;
    Node* m_fadeGroup = nullptr;  // the whole region
    std::string RedSpr = "rbox:16";  // the picture of the blanks' copies at the win

    std::shared_ptr<WordBoard> m_board;
    SentenceWord* CurrentChoosenWord = nullptr;
    std::string m_sCurrentLinkWord;
    std::vector<SentenceWord*> SentenceWordsList;
    std::vector<SentenceWord*> BlankWordList;
    std::vector<Node*> LineList;

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    /// Builds and shows the sentence of the current board.
    void Init(float fShowTime);
    /// Judges a linked word (upper case).
    void CheckWord(const std::string& sWord);
    void ChooseSentenceWord(SentenceWord* w);
    /// Records the found word, saves, and chooses the next blank 1 s later (or wins).
    void ChooseNextWord(const std::string& sWord = "");
    void Hint();
    void Magic();
    void AddKnowledge(int nCount);
    /// After the payout's letters landed: the counter shows 0 and the coins fly.
    void ClaimExtraReward();
    void ResetWrongTimes() { m_nWrongTimes = 0; }
    SentenceWord* GetBlankWord(int nIndex) const;
    void SetAllBlankWordUnclick();
    /// The closing animation, then the hand-over to what follows a won level.
    void Hide();
    bool IsWin() const { return m_bWin; }
    void AddRight();

    int WrongTimes() const { return m_nWrongTimes; }
    int RemindTimes() const { return m_nRemindTimes; }
    int RightTimes() const { return m_nRight; }
    int Knowledge() const { return m_nKnowledge; }
    /// The scale at which the lines are drawn so the whole sentence fits the card.
    float SentenceScale() const;
    /// The sentence as it is read aloud: words as shown, each open blank as its length.
    std::string SpokenSentence() const;

    /// Places each line's words side by side at their current widths, centred; the
    /// lines keep their words.
    void PlaceWordsInLines();
    /// Number of lines the words take at a line width (first word and every overflow start one).
    static int CountLines(const std::vector<float>& listWidth, float fLineWidth);

private:
    /// The message beside the Hint or Magic button for a press that did nothing.
    void ShowPropRefusal(PropType type, int nTextId, const char* sFallback);
    void FillRegion();
    void ArrangeWords();
    /// Lays the words out again in new lines (the text size changed).
    void Reflow();
    void ResumeLevelData();
    void ChooseFirstWord();
    void ShowAnim(float fDelay);
    void InitKnowledge();
    bool WhenLinkRight();
    void PayExtraReward();
    bool WhenLinkExtra();
    void WhenLinkWrong();
    void RemindProps();
    void WhenWin();
    void HandOver();

    bool m_bWin = false;
    bool m_bPassed = false;
    bool m_bHiding = false;
    int m_nWrongTimes = 0;
    int m_nRemindTimes = 0;
    int m_nKnowledge = 0;
    int m_nRight = 0;
    int m_nTextSizeChanges = 0;  // the text size the lines were laid out at
    TweenHandle m_seqAdd;
    TweenHandle m_seqShow;
    TweenHandle m_seqHide;
};

}  // namespace ink
