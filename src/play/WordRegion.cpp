/*
 * Lays out the board's sentence as lines of words and blanks, judges linked words and closes the
 * level when no blank is open. Init splits the sentence, arranges it, restores progress and then
 * chooses a blank, in that order. CheckWord tries a link as the chosen blank's answer, then as an
 * extra word, and otherwise counts it wrong. Linked answers and Magic meet in ChooseNextWord,
 * which saves and either schedules the next blank or calls WhenWin. BlankWordList is indexed like
 * the board's AllWords, SentenceWordsList follows reading order, and both point at the same words.
 */
#include "play/WordRegion.h"

#include <algorithm>

#include "content/Level.h"
#include "content/TextIds.h"
#include "content/Utf8.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "play/Combo.h"
#include "play/Extra.h"
#include "play/GameHead.h"
#include "play/GuideLink.h"
#include "play/LinkLineController.h"
#include "play/Pan.h"
#include "play/PlayManager.h"
#include "play/Prop.h"
#include "play/PropButtons.h"
#include "play/PropNotice.h"
#include "play/SentenceWord.h"
#include "content/TextIds.h"
#include "play/WordPreview.h"
#include "ui/Widgets.h"
#include "progression/WinDialog.h"
#include "services/SdkManager.h"
#include "state/Accessibility.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "ui/Palette.h"
#include "ui/Widgets.h"

namespace ink {

WordRegion* WordRegion::instance = nullptr;

namespace {
void PlayRegionEffect(AudioEffect e) {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(e);
}

void HidePreview(bool bShake, bool bRight) {
    if (WordPreview::instance) WordPreview::instance->HideWord(bShake, bRight);
}

Extra* ExtraButton() { return PlayManager::instance ? PlayManager::instance->BtExtra : nullptr; }

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Lines taken, and the height they need, at one line width.
struct Flow {
    int Lines = 0;
    float Height = 0;
};
Flow FlowAt(const std::vector<float>& listWidth, float fLineWidth) {
    Flow f;
    f.Lines = WordRegion::CountLines(listWidth, fLineWidth);
    // Up to three lines fit the authored area; each further line adds a line's height.
    f.Height = WordRegion::kLineHeight * static_cast<float>(std::max(3, f.Lines));
    return f;
}
}  // namespace

void WordRegion::Awake() { instance = this; }

void WordRegion::OnDestroy() {
    // The check matters when another region has already awoken and taken the pointer: the old one
    // must not clear it.
    if (instance == this) instance = nullptr;
}

void WordRegion::Update(float) {
    // The text size changed while the level is open (the settings over it): the sentence
    // takes it at once, not from the next level.
    if (m_nTextSizeChanges == Accessibility::TextSizeChanges()) return;
    // Stored even when no reflow follows, so a change during the win or the closing animation is
    // passed over once rather than tested each frame.
    m_nTextSizeChanges = Accessibility::TextSizeChanges();
    if (!LineList.empty() && !m_bWin && !m_bHiding) Reflow();
}

// Breaks the existing words into new lines; no word is rebuilt, so hints and filled blanks
// survive. The words move to the holder first because they are children of the lines about to be
// destroyed.
void WordRegion::Reflow() {
    Node* holder = LineNodeTemplate->Parent();
    for (SentenceWord* w : SentenceWordsList) w->GetNode()->SetParent(holder);
    for (Node* line : LineList) line->Destroy();
    LineList.clear();
    ArrangeWords();
}

// Counts lines with the same rule ArrangeWords uses to break them, so the two must change
// together. Each line starts at 5 and each word adds its width plus 10. Three words of 100 on a
// line of 230: the second ends at 215 and fits, the third would reach 325 and opens line two. A
// word wider than the line still gets a line of its own.
int WordRegion::CountLines(const std::vector<float>& listWidth, float fLineWidth) {
    int nLines = 0;
    float fUsed = 0;
    for (size_t i = 0; i < listWidth.size(); ++i) {
        float w = listWidth[i];
        if (i == 0 || fUsed + w > fLineWidth) {
            ++nLines;
            fUsed = 5;
        }
        fUsed += w + 10;
    }
    return nLines;
}

float WordRegion::SentenceScale() const {
    Node* holder = LineNodeTemplate ? LineNodeTemplate->Parent() : nullptr;
    return holder ? holder->Scale.x : 1.f;
}

// The order is fixed: arranging needs the words, and restoring a finished word may shrink it and
// recentre its line, which needs the lines. Choosing comes after restoring, so found blanks are
// skipped.
void WordRegion::Init(float fShowTime) {
    DataManager* dm = DataManager::instance;
    m_board = dm ? dm->CurrentBoard : nullptr;
    if (!m_board) return;  // no level to show: the scene does not go on without a board
    std::string sTitle = ToUpperLetters(m_board->Name) + std::to_string(m_board->Section);
    TextTitle->Text->Content = sTitle;
    TextTitle->Size = {TextTitle->PreferredTextWidth() + 56, TextTitle->Size.y};
    FillRegion();
    ArrangeWords();
    ResumeLevelData();
    ChooseFirstWord();
    ShowAnim(fShowTime);
    InitKnowledge();
    if (Accessibility* a = Accessibility::instance) a->Say(SpokenSentence(), GetNode());
}

// Builds the text for the voice: open blanks become a phrase giving their letter count, while
// plain and filled words are read out. Plain words also report IsDone() as false, so membership in
// BlankWordList is what tells an open blank apart.
std::string WordRegion::SpokenSentence() const {
    const std::string sLanguage = Accessibility::VoiceLanguage();
    std::string s;
    for (const SentenceWord* w : SentenceWordsList) {
        const bool bOpen = !w->IsDone() && std::find(BlankWordList.begin(), BlankWordList.end(), w) != BlankWordList.end();
        if (!s.empty()) s += ' ';
        s += bOpen ? Accessibility::BlankPhrase(Utf8Length(w->GetShownWord()), sLanguage) + "," : w->GetShownWord();
    }
    return s;
}

// Works in two passes: the first cuts the sentence into pieces with each marker alone, the second
// makes a word for each piece. A parallel list remembers which pieces touch the one before them.
void WordRegion::FillRegion() {
    const auto& listAll = m_board->AllWords;
    std::vector<std::string> listPiece;
    {
        std::string cur;
        for (char c : m_board->Sentence) {
            if (c == ' ') {
                listPiece.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        listPiece.push_back(cur);
    }
    // Every marker ends up standing alone; text stuck to it becomes its own piece, which
    // is glued to the piece before it (no space between them on screen).
    std::vector<char> listGlued(listPiece.size(), 0);
    for (size_t k = 0; k < listPiece.size();) {
        if (listPiece[k].empty()) {
            // An empty piece comes from a double space or from a marker at the start or end of its
            // piece. The next piece stays glued only if the empty one was glued too, so a blank
            // that opens its piece keeps the space before it.
            if (k + 1 < listGlued.size()) listGlued[k + 1] = listGlued[k] && listGlued[k + 1];
            listPiece.erase(listPiece.begin() + static_cast<long>(k));
            listGlued.erase(listGlued.begin() + static_cast<long>(k));
            continue;
        }
        bool bCut = false;
        for (size_t i = 0; i < listAll.size(); ++i) {
            std::string sMarker = BlankMarker(static_cast<int>(i));
            size_t pos = listPiece[k].find(sMarker);
            if (pos == std::string::npos || listPiece[k] == sMarker) continue;
            std::string sBefore = listPiece[k].substr(0, pos);
            std::string sAfter = listPiece[k].substr(pos + sMarker.size());
            listPiece[k] = sBefore;
            listPiece.insert(listPiece.begin() + static_cast<long>(k) + 1, sMarker);
            listPiece.insert(listPiece.begin() + static_cast<long>(k) + 2, sAfter);
            // Both new pieces are glued: "(", marker, ")." gets 0, 1, 1. k does not advance after
            // a cut, so the text before the marker is searched again, and the text after it is
            // reached later, for further markers.
            listGlued.insert(listGlued.begin() + static_cast<long>(k) + 1, 2, 1);
            bCut = true;
            break;
        }
        if (!bCut) ++k;
    }

    // Slots start as null and stay so for a word whose marker is not in the sentence, which is why
    // loops over this list test each entry.
    BlankWordList.assign(listAll.size(), nullptr);
    Node* root = GetNode();
    auto make = [&](const std::string& sText, bool bBlank) {
        SentenceWord* w = SentenceWordTemplate(root);
        w->GetNode()->Scale = {1, 1};
        SentenceWordsList.push_back(w);
        w->Init(sText, bBlank);
        return w;
    };
    for (size_t k = 0; k < listPiece.size(); ++k) {
        const std::string& sPiece = listPiece[k];
        const size_t nFirst = SentenceWordsList.size();
        bool bBlank = false;
        for (size_t i = 0; i < listAll.size(); ++i) {
            std::string sMarker = BlankMarker(static_cast<int>(i));
            size_t pos = sPiece.find(sMarker);
            if (pos == std::string::npos) continue;
            SentenceWord* w = make(listAll[i], true);
            w->GetNode()->Name = "Blank" + std::to_string(i);
            BlankWordList[i] = w;
            std::string sBefore = sPiece.substr(0, pos), sAfter = sPiece.substr(pos + sMarker.size());
            if (!sBefore.empty()) make(sBefore, false);
            if (!sAfter.empty()) make(sAfter, false);
            bBlank = true;
            break;
        }
        if (!bBlank) make(sPiece, false);
        if (nFirst < SentenceWordsList.size()) SentenceWordsList[nFirst]->GluedToPrevious = listGlued[k] != 0;
    }
}

// Finds the largest tried scale at which the sentence fits, then creates the lines and hands each
// word to its line. Widths are in the sentence's own units, so the width limit is divided by the
// scale. It expects LineList to be empty, as Reflow leaves it.
void WordRegion::ArrangeWords() {
    m_nTextSizeChanges = Accessibility::TextSizeChanges();
    Node* holder = LineNodeTemplate->Parent();
    std::vector<float> listWidth;
    listWidth.reserve(SentenceWordsList.size());
    for (auto* w : SentenceWordsList) listWidth.push_back(w->Width());

    // Start at the player's text size and shrink the whole sentence until its lines fit
    // the card (no word wider than a line); a narrower scale gives longer lines in the
    // sentence's own units.
    float fScale = Accessibility::instance ? Accessibility::instance->TextScale() : 1.f;
    const float fWidest = listWidth.empty() ? 0.f : *std::max_element(listWidth.begin(), listWidth.end());
    Flow flow = FlowAt(listWidth, kLineWidth / fScale);
    // From a scale of 1 this tries 0.975, then 0.95 and so on. The lines are counted again at each
    // step, since a smaller scale can fit more words on a line. At kMinScale it stops whether or
    // not the sentence fits.
    while ((flow.Height * fScale > kAreaHeight || fWidest * fScale > kLineWidth) && fScale > kMinScale) {
        fScale = std::max(kMinScale, fScale - 0.025f);
        flow = FlowAt(listWidth, kLineWidth / fScale);
    }
    float fLineWidth = kLineWidth / fScale;
    holder->Scale = {fScale, fScale};
    LineNodeTemplate->Size = {fLineWidth, kLineHeight};

    Engine& e = Engine::Get();
    Node* line = nullptr;
    float fUsed = 0;
    std::vector<std::vector<SentenceWord*>> listRows;
    for (size_t i = 0; i < SentenceWordsList.size(); ++i) {
        float w = listWidth[i];
        // The same test as in CountLines, so the number of lines made here is the number the scale
        // was chosen for.
        if (i == 0 || fUsed + w > LineNodeTemplate->Size.x) {
            line = e.CreateNode("Line" + std::to_string(LineList.size()), holder);
            line->Size = LineNodeTemplate->Size;
            line->Pivot = LineNodeTemplate->Pivot;
            line->Scale = {1, 1};
            line->SetActive(true);
            LineList.push_back(line);
            listRows.emplace_back();
            fUsed = 5;
        }
        SentenceWordsList[i]->GetNode()->SetParent(line);
        listRows.back().push_back(SentenceWordsList[i]);
        fUsed += w + 10;
    }
    // The area is authored for three lines; a fourth line and each after adds one line.
    holder->Size = {fLineWidth, kLineHeight * 3};
    if (LineList.size() >= 4)
        holder->Size.y += LineList.back()->Size.y * static_cast<float>(LineList.size() - 3);

    // Each line lays its words out left to right and sits centred in the card.
    float fTop = kLineHeight * static_cast<float>(LineList.size() - 1) / 2;
    // Centres the stack on the holder: three lines sit at plus one line height, 0 and minus one.
    for (size_t r = 0; r < LineList.size(); ++r)
        LineList[r]->Position = {0, fTop - kLineHeight * static_cast<float>(r)};
    PlaceWordsInLines();
}

// Positions words within their present lines and never moves one to another line. SentenceWord
// calls this when a filled blank shrinks. The line breaks counted 10 after every word, glued or
// not, so a row of several words is never wider than was allowed for.
void WordRegion::PlaceWordsInLines() {
    for (Node* line : LineList) {
        std::vector<SentenceWord*> listRow;
        for (const auto& c : line->Children())
            if (auto* w = c->GetBehaviour<SentenceWord>(); w && !c->IsDestroyed()) listRow.push_back(w);
        auto gapBefore = [&](size_t i) { return i == 0 ? 0.f : listRow[i]->GluedToPrevious ? 0.f : 10.f; };
        float fTotal = 0;
        for (size_t i = 0; i < listRow.size(); ++i) fTotal += gapBefore(i) + listRow[i]->Width();
        // Widths 60, 40 (glued) and 30 total 60 + 40 + 10 + 30 = 140, so x starts at -70 and the
        // centres fall at -40, 10 and 55.
        float x = -fTotal / 2;
        for (size_t i = 0; i < listRow.size(); ++i) {
            x += gapBefore(i);
            listRow[i]->GetNode()->Position = {x + listRow[i]->Width() / 2, 0};
            x += listRow[i]->Width();
        }
    }
}

// Hints go first because a finished word then overwrites the partial text with the whole word.
// Done the other way round, a found word could end up showing just its revealed letters.
void WordRegion::ResumeLevelData() {
    const std::vector<bool> listFound = m_board->FoundBlanks();
    for (size_t i = 0; i < BlankWordList.size(); ++i) {
        SentenceWord* w = BlankWordList[i];
        if (!w) continue;
        w->ResumeHint(m_board->GetHint(w->GetShownWord()));
        if (i < listFound.size() && listFound[i]) w->ResumeFinished();
    }
}

void WordRegion::ChooseFirstWord() {
    for (auto* w : BlankWordList) {
        if (!w || w->IsDone()) continue;
        w->ChooseWord(false);
        return;
    }
    // Every word was found but the game stopped before the win was stored: the win
    // is recorded now (its commit removes this board, so it happens once) and the
    // level closes as after its last word.
    Invoke(1.0f, [this] {
        if (m_bWin) return;
        WhenWin();
        Hide();
    });
}

// The region grows from nothing after fDelay, and the title appears once the half-second growth
// has ended.
void WordRegion::ShowAnim(float fDelay) {
    Node* root = GetNode();
    TextTitle->SetActive(false);
    root->Scale = {0, 0};
    m_seqShow.Kill();
    m_seqShow = Tw::Sequence(root);
    m_seqShow.AppendInterval(fDelay)
        .Append(Tw::ScaleTo(root, 1.f, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([this] { TextTitle->SetActive(true); });
}

// Starts the on-screen counter from the stored total; AddKnowledge then advances it in memory.
void WordRegion::InitKnowledge() {
    m_nKnowledge = DataManager::instance->GetLevelKnowledge(m_board->Level);
}

// Called by the blank being chosen, after it has marked itself, so it is left out while the others
// are unchosen. The saved wheel letters are dropped because they belonged to the previous choice;
// the caller gives the wheel the new ones next.
void WordRegion::ChooseSentenceWord(SentenceWord* w) {
    CurrentChoosenWord = w;
    for (auto* b : BlankWordList)
        if (b && b != w) b->CancleWord();
    if (m_board) m_board->PanLetters.clear();
}

// Entry point for a finished link. Words under three letters are dropped without counting as
// wrong. The order of the checks decides: the chosen blank's answer wins over an extra word, and
// just what fails both breaks the streak.
void WordRegion::CheckWord(const std::string& sWord) {
    if (Utf8Length(sWord) < 3) {
        HidePreview(false, false);
        return;
    }
    m_sCurrentLinkWord = sWord;
    if (WhenLinkRight()) {
        if (LinkLineController::instance) LinkLineController::instance->SetLinkStatus(false);
        AddRight();
        PlayRegionEffect(AudioEffect::LinkRight);
        // The empty argument keeps m_sCurrentLinkWord, set above. By now LinkRight has marked the
        // blank done, so the search for the next one passes it.
        ChooseNextWord("");
        if (GuideLink::instance) GuideLink::instance->GuideNextWord(1.0f);
        HidePreview(false, true);
        return;
    }
    if (WhenLinkExtra()) {
        HidePreview(false, false);
        return;
    }
    PlayRegionEffect(AudioEffect::LinkWrong);
    WhenLinkWrong();
    HidePreview(true, false);
    // Said in words as well as by the shake.
    if (WordPreview::instance) WordPreview::instance->ShowNote(Ui::Localized(TextId::WrongWord, "Try again"));
}

bool WordRegion::WhenLinkRight() {
    // Only the chosen blank counts, even when the word answers another blank.
    if (!CurrentChoosenWord || CurrentChoosenWord->IsDone()) return false;
    if (m_sCurrentLinkWord != CurrentChoosenWord->GetUpperWord()) return false;
    CurrentChoosenWord->LinkRight();
    return true;
}

// Records the found word and moves on. The blank must already be marked done, or it would be
// picked again and the win missed. The transaction lasts to the end of the function, so it also
// covers the WhenWin call below.
void WordRegion::ChooseNextWord(const std::string& sWord) {
    if (!sWord.empty()) m_sCurrentLinkWord = sWord;
    // The last word's save and the win are one commit.
    Prefs::Transaction tx(DataManager::instance->Preferences());
    m_board->FoundedWords.push_back(m_sCurrentLinkWord);
    if (Accessibility* a = Accessibility::instance)
        a->Say(CurrentChoosenWord ? CurrentChoosenWord->GetShownWord() : ToLowerLetters(m_sCurrentLinkWord), GetNode());
    // The wheel held the found word: saved with it, the board would resume with letters
    // that spell no open blank, and be set aside at the next start.
    m_board->PanLetters.clear();
    DataManager::instance->SaveLevelDictionary();
    SentenceWord* next = nullptr;
    for (auto* w : BlankWordList) {
        if (w && !w->IsDone()) {
            next = w;
            break;
        }
    }
    if (!next) {
        WhenWin();
        return;
    }
    // The delay lets the word fly in first, half a second of waiting and half of flight. Until
    // then the chosen word is the finished one, which WhenLinkRight refuses. If the player has
    // already tapped this blank, ChooseWord returns without doing anything.
    Invoke(1.0f, [next] { next->ChooseWord(true); });
}

// Returns true when the word was handled as an extra, new or already found, so CheckWord does not
// count it wrong. A repeat gives its own feedback and changes neither the count nor the saved
// list.
bool WordRegion::WhenLinkExtra() {
    DataManager* dm = DataManager::instance;
    const std::string& sWord = m_sCurrentLinkWord;
    bool bShown = dm->IsExtraShow();
    // Until the extra button has been introduced, levels below ExtraGuideLevel treat extra words
    // as ordinary wrong ones.
    if (!bShown && m_board->Level < dm->ExtraGuideLevel) return false;
    if (Contains(m_board->ExtraWords, sWord)) {
        if (Extra* bt = ExtraButton()) bt->LinkExistExtra();
        PlayRegionEffect(AudioEffect::ExistExtra);
        return true;
    }
    if (!dm->IsExtraWord(sWord)) return false;
    if (!bShown && PlayManager::instance) {
        if (Extra* bt = ExtraButton()) bt->GetNode()->SetActive(true);
        PlayManager::instance->ShowExtraGuide();
    }
    m_board->ExtraWords.push_back(sWord);
    int nPaid = 0;
    if (dm->ExtraCount() + 1 >= dm->FullExtra) {
        // Taken before PayExtraReward, which empties ExtraWords; afterwards the number would be 0.
        // It stays 0 when nothing was paid.
        nPaid = static_cast<int>(m_board->ExtraWords.size());
        PayExtraReward();
    } else {
        dm->Atomically([&] {
            dm->SaveLevelDictionary();
            dm->SetExtraCount(dm->ExtraCount() + 1);
            std::string sCurrent;
            for (const auto& s : m_board->ExtraWords) sCurrent += s + ";";
            dm->SetCurrentExtra(sCurrent);
        });
    }
    if (Extra* bt = ExtraButton()) bt->LinkRight(sWord, nPaid);
    m_nWrongTimes = 0;
    return true;
}

void WordRegion::PayExtraReward() {
    // The coins, the count back to 0 and the board without the paid words are written
    // together and at once: leaving or being killed during the coins' flight must not
    // keep a full count that pays again, nor a board whose paid words count at the win.
    DataManager* dm = DataManager::instance;
    dm->Atomically([&] {
        m_board->ExtraWords.clear();
        dm->SaveLevelDictionary();
        dm->SetCurrentExtra("");
        dm->SetExtraCount(0);
        dm->AddCurrency(Currency::Gold, 25, "level:word:extra", false);
    });
}

// Ends the streak of right words. The third wrong word brings the counter to 3, which resets it
// and triggers a reminder; a right word, a new extra word or Magic starts the count afresh.
void WordRegion::WhenLinkWrong() {
    m_nRight = 0;
    if (++m_nWrongTimes > 2) {
        m_nWrongTimes = 0;
        RemindProps();
    }
}

void WordRegion::RemindProps() {
    // Reminders stop once the counter has reached 2, and levels 1 to 5 never give one.
    if (m_nRemindTimes > 1 || m_board->Level <= 5) return;
    ++m_nRemindTimes;
    int n = DataManager::instance->Rng().Range(0, 100);
    if (!PlayManager::instance) return;
    // A roll of 0 to 49 points at Hint, anything higher at Magic.
    Prop* prop = n < 50 ? PlayManager::instance->BtHint : PlayManager::instance->BtMagic;
    if (prop) prop->RemindProp();
}

// Counts right words in a row. The first shows nothing, the second shows combo 1, the third combo
// 2.
void WordRegion::AddRight() {
    int c = m_nRight;
    m_nRight = c + 1;
    if (c > 0 && Combo::instance) Combo::instance->ShowCombo(c);
}

void WordRegion::ClaimExtraReward() {
    // Paid and stored when the word was found (PayExtraReward); what is left is to show it.
    Extra* bt = ExtraButton();
    if (bt) bt->UpdateCount();
    if (GameHead::instance && bt) GameHead::instance->FlyCoin(bt->GetNode()->WorldPosition());
}

// Decides whether a hint can be used; the charge itself is made in SentenceWord::Hint, together
// with the reveal. A blank with all its letters showing gets a notice instead, so nothing is spent
// on it.
void WordRegion::Hint() {
    DataManager* dm = DataManager::instance;
    if (dm->PropCanUse(PropType::Hint)) {
        SentenceWord* w = CurrentChoosenWord;
        if (w && !w->IsDone() && w->GetHintCount() >= w->LetterCount())
            ShowPropRefusal(PropType::Hint, TextId::PropAllShown, "Every letter is already shown");
        else if (w)
            w->Hint();
        return;
    }
    SdkManager::instance().LogEvent("asset:lack:1001", "reason", "level:click:lamp");
    ShowPropRefusal(PropType::Hint, TextId::PropNoCoins, "Not enough coins");
}

void WordRegion::Magic() {
    DataManager* dm = DataManager::instance;
    if (dm->PropCanUse(PropType::Magic)) {
        if (!CurrentChoosenWord) return;
        // Kept in a local because Magic may complete the level, and WhenWin then sets
        // CurrentChoosenWord to null before the line that reads the word.
        SentenceWord* w = CurrentChoosenWord;
        w->Magic();
        m_sCurrentLinkWord = w->GetUpperWord();
        return;
    }
    SdkManager::instance().LogEvent("asset:lack:1002", "reason", "level:click:magic");
    ShowPropRefusal(PropType::Magic, TextId::PropNoCoins, "Not enough coins");
}

void WordRegion::ShowPropRefusal(PropType type, int nTextId, const char* sFallback) {
    PlayManager* pm = PlayManager::instance;
    if (!pm || !pm->Notice) return;
    Prop* bt = type == PropType::Hint ? pm->BtHint : pm->BtMagic;
    // Coins can come from a video only where the level offers one: its flying button.
    const bool bVideo = nTextId == TextId::PropNoCoins && pm->BtAd && pm->BtAd->ActiveInHierarchy();
    pm->Notice->Show(bt ? bt->GetNode() : nullptr, Ui::Localized(nTextId, sFallback), bVideo);
}

// Adds to the stored total unless the level was passed before, and plays the counter animation.
// m_nKnowledge jumps to the new total at once, so a call arriving mid-animation counts on from the
// right number.
void WordRegion::AddKnowledge(int nCount) {
    bool bPassed = PlayManager::instance && PlayManager::instance->IsPassedLevel();
    if (!bPassed) {
        ImgKnowledge->SetActive(true);
        DataManager::instance->AddLevelKnowledge(m_board->Level, nCount);
    }
    TextKnowledge->Text->Content = std::to_string(m_nKnowledge);
    int nOld = m_nKnowledge;
    m_nKnowledge += nCount;

    // A killed sequence may stop halfway, with the particles on or the badge partly faded, so
    // these parts are reset before the new one starts.
    m_seqAdd.Kill();
    ImgKnowledge->Group->Alpha = 0;
    ParticleKnowledge->SetActive(false);
    TextTitle->SetActive(false);
    m_seqAdd = Tw::Sequence(GetNode());
    m_seqAdd.Append(Tw::Fade(ImgKnowledge, 1.f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.08f)
        .AppendCallback([this] {
            ParticleKnowledge->SetActive(true);
            ParticleKnowledge->Particles->Play();
        });
    // One step per point, 0.2 s apart: from 12 with nCount 3 the text shows 13, 14, 15. nShow is
    // captured by value, so later changes to the total do not alter the steps.
    for (int i = 1; i <= nCount; ++i) {
        int nShow = nOld + i;
        m_seqAdd.AppendInterval(0.2f).AppendCallback([this, nShow] { TextKnowledge->Text->Content = std::to_string(nShow); });
    }
    m_seqAdd.AppendCallback([this] { ParticleKnowledge->SetActive(false); })
        .AppendInterval(0.5f)
        .Append(Tw::Fade(ImgKnowledge, 0.f, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([this] { TextTitle->SetActive(true); });
}

SentenceWord* WordRegion::GetBlankWord(int nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(BlankWordList.size())) return nullptr;
    return BlankWordList[static_cast<size_t>(nIndex)];
}

void WordRegion::SetAllBlankWordUnclick() {
    for (auto* w : BlankWordList)
        if (w) w->SetClickable(false);
}

// Marks the level won and records it; the screen closes later, through Hide. m_bWin is set here at
// once, so the last word's AddKnowledge can tell that it is the one to close the level.
void WordRegion::WhenWin() {
    DataManager* dm = DataManager::instance;
    const WordBoard& b = *m_board;
    m_bWin = true;
    CurrentChoosenWord = nullptr;
    if (PropButtons::instance) PropButtons::instance->Hide(0);
    if (GameHead::instance) GameHead::instance->HideAnim(0);
    // Must be read before RecordWin, which would make a first win look like a repeat. The win
    // dialog receives this value in HandOver.
    m_bPassed = dm->IsLevelPassed(b.Level);
    dm->RecordWin(b);
}

// Fades the sentence out behind a dark shade while copies of the blanks stay on top, turn to the
// badge colour, shrink and burst. The originals cannot do this because they fade with the region.
void WordRegion::Hide() {
    // Every filled blank ends its animation after the win; only the first one closes.
    if (m_bHiding) return;
    m_bHiding = true;
    Engine& e = Engine::Get();
    Node* shade = PlayManager::instance ? PlayManager::instance->BelowShadow : nullptr;
    if (!shade) {
        shade = e.CreateNode("BelowShadow", GetNode()->Parent());
        shade->Size = {kCanvasWidth * 1.5f, kCanvasHeight * 1.5f};
        shade->SetImage("");
    }
    if (!shade->Image) shade->SetImage("");
    shade->Image->Tint = Color(0, 0, 0, 0);
    shade->SetActive(true);
    shade->SetAsLastSibling();

    std::vector<SentenceWord*> listCopy;
    for (auto* w : BlankWordList) {
        if (!w) continue;
        SentenceWord* c = SentenceWordTemplate(shade);
        c->Init(w->GetShownWord(), true);
        Node* n = c->GetNode();
        n->Name = "Copy" + w->GetNode()->Name;
        n->SetCanvasPosition(w->GetNode()->CanvasPosition());
        // Takes the blank's on-screen scale and multiplies it by 10/13, so a blank drawn at 1.3
        // gets a copy at 1.0.
        float s = w->GetNode()->CanvasMatrix().ScaleFactors().x * 10.f / 13.f;
        n->Scale = {s, s};
        for (auto& child : n->Children()) child->SetActive(false);
        c->ImgBlank->SetActive(true);
        c->ImgLetterCountBg->SetActive(false);
        listCopy.push_back(c);
    }

    m_seqHide.Kill();
    m_seqHide = Tw::Sequence(GetNode());
    // Timeline: fade and shade until 0.5 s, recolour and shrink until 1.0 s, bursts at 1.0 s,
    // hand-over at 1.25 s. The callbacks hold listCopy by value because the local list is gone
    // when they run.
    m_seqHide.Insert(0.f, Tw::Fade(m_fadeGroup, 0.f, 0.5f).SetEase(Ease::Linear))
        .Insert(0.f, Tw::Fade(shade, 155.f / 255.f, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(0.5f, [this, listCopy] {
            for (auto* c : listCopy) {
                c->ImgBlank->Image->Picture = RedSpr;
                c->ImgBlank->Image->Tint = Palette::Badge;
            }
        });
    for (auto* c : listCopy) m_seqHide.Insert(0.5f, Tw::ScaleTo(c->GetNode(), 0.f, 0.5f).SetEase(Ease::Linear));
    m_seqHide.InsertCallback(1.0f, [listCopy] {
        for (auto* c : listCopy) c->PlayBomeParticle();
    });
    m_seqHide.InsertCallback(1.25f, [this] { HandOver(); });
}

void WordRegion::HandOver() {
    // A win that is not on disk is not shown as won: wait until it is written. While
    // anything is unsaved the win may be among it, as every commit carries all of it.
    DataManager* dm = DataManager::instance;
    // RetryUnsaved is tried just when saving is failing. If it fails too, this method schedules
    // itself again, and the dialog waits until a retry succeeds or the failure has cleared.
    if (dm && dm->IsSaveFailing() && !dm->Preferences().RetryUnsaved()) {
        Invoke(DataManager::kSaveRetrySeconds, [this] { HandOver(); });
        return;
    }
    // The level-complete dialog takes it from here, up to the next level or home.
    PlayManager* pm = PlayManager::instance;
    if (pm && pm->m_dialogWin) pm->m_dialogWin->Show(m_bPassed);
}

}  // namespace ink
