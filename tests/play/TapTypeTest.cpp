// Linking without a drag, in the real "Play" scene: letters typed on the keyboard and
// letters tapped one by one reach the same link, line, preview and word check as a
// drag; a drag in tap mode still links as a drag.
#include <algorithm>

#include "content/Utf8.h"
#include "frontend/HomeScene.h"
#include "play/LinkKeys.h"
#include "play/LinkLineController.h"
#include "play/PlaySceneTestApp.h"
#include "play/WordPreview.h"
#include "state/LanguageManager.h"

namespace ink::test {
namespace {

struct NoDrag : ::testing::Test {
    PlaySceneApp app;
    void SetUp() override {
        app.StartLevel(PlaySceneApp::kThreeBlankLevel);
        ASSERT_NE(app.Chosen(), nullptr);
        app.audio().ClearPlayed();
    }
    LinkLineController& Link() { return *LinkLineController::instance; }
    WordPreview& Preview() { return *WordPreview::instance; }
    void Type(const std::string& s) {
        app.engine().PushText(s);
        app.Frame();
    }
    void Key(ink::Key k, bool bShift = false) {
        app.engine().PushKey(k, bShift);
        app.Frame();
    }
    bool Found(const std::string& sWord) {
        auto& found = app.data().CurrentBoard->FoundedWords;
        return std::find(found.begin(), found.end(), sWord) != found.end();
    }
    int Played(const std::string& sClip) {
        int n = 0;
        for (auto& p : app.audio().Played()) n += p.Kind == AudioKind::Effect && p.Name == sClip;
        return n;
    }
    Node* Tick() { return app.Find("BtSubmit"); }
    // A letter of the wheel not in the chosen word, if the alphabet has one.
    std::string Absent() {
        for (char c = 'A'; c <= 'Z'; ++c) {
            std::string s(1, c);
            if (app.LetterPath(s).empty()) return s;
        }
        return "";
    }
    // The line through the linked letters' centres and nothing more.
    void ExpectLineOnLetters(const char* sWhen) {
        const auto& pts = Link().GetLinePositions();
        const auto& letters = Link().GetLinkedLetters();
        ASSERT_EQ(pts.size(), letters.size()) << sWhen << ": no free end without a finger";
        for (size_t k = 0; k < pts.size(); ++k) EXPECT_EQ(pts[k], letters[k]->GetNode()->WorldPosition()) << sWhen;
        int nSegments = 0;
        for (Node* seg : Pan::instance->GetLines()) nSegments += seg->ActiveSelf();
        EXPECT_EQ(nSegments, std::max<int>(0, static_cast<int>(pts.size()) - 1)) << sWhen;
    }
};

TEST_F(NoDrag, TypedLettersLinkShowAndSubmitTheWord) {
    const std::string sWord = app.Chosen()->GetUpperWord();
    SentenceWord* first = app.Chosen();
    EXPECT_TRUE(app.engine().TextInputOn()) << "the level asks the system for typed text";
    Type(std::string(1, static_cast<char>(sWord[0] - 'A' + 'a')));
    EXPECT_EQ(Link().GetLinkedWord(), sWord.substr(0, 1));
    // The letter lights up in the frame of its key.
    SelectLetter* lit = Link().GetLinkedLetters()[0];
    EXPECT_EQ(lit->ImgBg->Image->Tint, Palette::LinkColors[0]);
    EXPECT_TRUE(app.IsDrawn(lit->ImgBg));
    Type(sWord.substr(1));
    EXPECT_EQ(Link().GetLinkedWord(), sWord);
    EXPECT_EQ(Preview().TextWord->Text->Content, sWord);
    EXPECT_FLOAT_EQ(Preview().Opacity(), 1.f);
    ExpectLineOnLetters("typed");
    EXPECT_TRUE(Tick()->ActiveInHierarchy());

    Key(Key::Backspace);
    EXPECT_EQ(Link().GetLinkedWord(), sWord.substr(0, sWord.size() - 1));
    ExpectLineOnLetters("after Backspace");
    Type(sWord.substr(sWord.size() - 1));
    Key(Key::Enter);
    EXPECT_TRUE(Found(sWord));
    EXPECT_TRUE(first->IsDone());
    EXPECT_EQ(Played(app.audioManager().RightClip), 1);
    EXPECT_EQ(Link().GetLinkedLetterCount(), 0);
    EXPECT_FALSE(Tick()->ActiveInHierarchy());
}

TEST_F(NoDrag, RepeatedLettersTakeTheNextFreeTileAndMissingOnesShake) {
    // A blank whose word holds a letter twice: each key takes the next free tile.
    std::string sTwice;
    for (SentenceWord* w : app.Region().BlankWordList) {
        const auto chars = SplitUtf8Chars(w->GetUpperWord());
        for (const std::string& c : chars)
            if (sTwice.empty() && std::count(chars.begin(), chars.end(), c) == 2) {
                sTwice = c;
                w->ChooseWord(false);
            }
    }
    ASSERT_FALSE(sTwice.empty()) << "the level has a word with a letter twice";
    app.Frame();
    const std::string sLower(1, static_cast<char>(sTwice[0] - 'A' + 'a'));
    Type(sLower + sLower);
    ASSERT_EQ(Link().GetLinkedLetterCount(), 2);
    EXPECT_NE(Link().GetLinkedLetters()[0], Link().GetLinkedLetters()[1]);
    Type(sLower);
    EXPECT_EQ(Link().GetLinkedWord(), sTwice + sTwice) << "no third one on the wheel";
    EXPECT_TRUE(Preview().NoteShown());
    app.Advance(0.04f);
    EXPECT_NE(Preview().GetNode()->Position.x, 0.f) << "the preview shakes";
    app.Advance(0.3f);
    EXPECT_EQ(Preview().GetNode()->Position, (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(Preview().Opacity(), 1.f) << "the link stays shown";

    Key(Key::Escape);
    EXPECT_EQ(Link().GetLinkedLetterCount(), 0);
    EXPECT_FLOAT_EQ(Preview().Opacity(), 0.f);
    EXPECT_EQ(app.engine().ActiveScene(), kPlaySceneName) << "Escape with a link only clears it";

    // A missing letter with nothing linked shows itself shaking, then goes.
    const std::string sAbsent = Absent();
    ASSERT_FALSE(sAbsent.empty());
    Type(sAbsent);
    EXPECT_EQ(Link().GetLinkedLetterCount(), 0);
    EXPECT_EQ(Preview().TextWord->Text->Content, sAbsent);
    app.Advance(0.6f);
    EXPECT_FLOAT_EQ(Preview().Opacity(), 0.f);
    // Digits, spaces and marks are not letters.
    Type("1 ,!");
    EXPECT_EQ(Link().GetLinkedLetterCount(), 0);
}

TEST_F(NoDrag, AWrongTypedWordShakesAndSaysSo) {
    const std::string sWord = app.Chosen()->GetUpperWord();
    const std::string sWrong = {sWord[2], sWord[1], sWord[0]};
    ASSERT_FALSE(app.data().IsExtraWord(sWrong));
    Type(sWrong);
    Key(Key::Enter);
    EXPECT_EQ(Played(app.audioManager().WrongClip), 1);
    EXPECT_EQ(app.Region().WrongTimes(), 1);
    EXPECT_TRUE(Preview().NoteShown());
    EXPECT_TRUE(app.ShowsText("Try again"));
    app.Advance(0.05f);
    EXPECT_LT(Preview().GetNode()->Position.x, -5.f) << "the drag's shake, unchanged";
    app.Advance(WordPreview::kNoteTime + 0.4f);
    EXPECT_FALSE(Preview().NoteShown());
}

TEST_F(NoDrag, TabChoosesTheNextOpenBlankAndShiftTabTheOneBefore) {
    auto& blanks = app.Region().BlankWordList;
    ASSERT_EQ(blanks.size(), 3u);
    ASSERT_EQ(app.Chosen(), blanks[0]);
    Type(blanks[0]->GetUpperWord().substr(0, 2));
    Key(Key::Tab);
    EXPECT_EQ(app.Chosen(), blanks[1]);
    EXPECT_EQ(Link().GetLinkedLetterCount(), 0) << "a new blank starts a new link";
    // The chosen blank shows its outline and pointer; the others do not.
    for (SentenceWord* w : blanks) {
        EXPECT_EQ(w->ImgChosenRim->ActiveInHierarchy(), w == blanks[1]);
        EXPECT_EQ(w->ImgChosenMark->ActiveInHierarchy(), w == blanks[1]);
    }
    Key(Key::Tab);
    EXPECT_EQ(app.Chosen(), blanks[2]);
    Key(Key::Tab);
    EXPECT_EQ(app.Chosen(), blanks[0]) << "round to the first";
    Key(Key::Tab, true);
    EXPECT_EQ(app.Chosen(), blanks[2]);

    // A found blank is passed over.
    Type(blanks[2]->GetUpperWord());
    Key(Key::Enter);
    app.Advance(1.6f);
    ASSERT_TRUE(blanks[2]->IsDone());
    EXPECT_FALSE(blanks[2]->ImgChosenRim->ActiveInHierarchy());
    SentenceWord* now = app.Chosen();
    Key(Key::Tab);
    EXPECT_NE(app.Chosen(), blanks[2]);
    EXPECT_NE(app.Chosen(), now);
}

TEST_F(NoDrag, LettersTypedWhileTheWheelTurnsWaitForIt) {
    auto& blanks = app.Region().BlankWordList;
    Type(blanks[0]->GetUpperWord());
    Key(Key::Enter);
    app.Advance(1.05f);  // the next blank is chosen and the wheel spins
    ASSERT_FALSE(Link().CanLink());
    const std::string sNext = app.Chosen()->GetUpperWord();
    Type(sNext.substr(0, 3));
    EXPECT_EQ(Link().GetLinkedLetterCount(), 0);
    app.Advance(0.5f);
    EXPECT_EQ(Link().GetLinkedWord(), sNext.substr(0, 3)) << "linked in order once it stopped";
}

TEST_F(NoDrag, AnOpenDialogTakesTheKeys) {
    Type(app.Chosen()->GetUpperWord().substr(0, 2));
    app.Manager().OnClickBtExtra();
    app.Advance(0.6f);
    ASSERT_TRUE(app.Manager().IsDialogShowing());
    Type("xyz");
    Key(Key::Backspace);
    EXPECT_EQ(Link().GetLinkedLetterCount(), 2) << "typing under a dialog changes nothing";
    Key(Key::Escape);
    ASSERT_FALSE(app.Manager().IsDialogShowing()) << "Escape closes the dialog";
    EXPECT_EQ(Link().GetLinkedLetterCount(), 2);
    Key(Key::Escape);
    EXPECT_EQ(Link().GetLinkedLetterCount(), 0);
    // With nothing linked, Escape goes back as the head bar's return button does.
    app.engine().RegisterScene(kHomeSceneName, [](Engine& e) { e.CreateNode("Home"); });
    Key(Key::Escape);
    app.Advance(1.f);
    EXPECT_EQ(app.engine().ActiveScene(), kHomeSceneName);
}

// Taps in tap mode: each row is a sequence of taps on letters of the chosen word (by
// index into its path) or elsewhere, and the word linked after them.
struct TapCase {
    const char* Name;
    std::vector<int> Taps;  // >= 0: letter i of the word; -1: off the wheel; -2: the preview
    int Linked;             // letters of the word linked afterwards, in order
};

TEST_F(NoDrag, TapsLinkTakeBackSubmitAndClear) {
    app.data().SetTapToLink(true);
    const std::string sWord = app.Chosen()->GetUpperWord();
    const std::vector<Vec2> path = app.LetterPath(sWord);
    const Vec2 off = Pan::instance->GetNode()->CanvasPosition() + Vec2{0, 420};
    const TapCase cases[] = {
        {"each tap adds its letter", {0, 1, 2}, 3},
        {"tapping the last letter takes it back", {0, 1, 2, 2}, 2},
        {"and again, down to none", {0, 1, 1, 0}, 0},
        {"an earlier letter is left alone", {0, 1, 2, 0}, 3},
        {"a tap off the wheel clears", {0, 1, -1}, 0},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int i : c.Taps) app.Tap(i >= 0 ? path[static_cast<size_t>(i)] : off);
        EXPECT_EQ(Link().GetLinkedWord(), sWord.substr(0, static_cast<size_t>(c.Linked)));
        ExpectLineOnLetters(c.Name);
        EXPECT_EQ(Tick()->ActiveInHierarchy(), c.Linked > 0);
        EXPECT_EQ(app.Region().WrongTimes(), 0) << "nothing was submitted";
        app.Tap(off);
        ASSERT_EQ(Link().GetLinkedLetterCount(), 0);
    }

    // Two taps between two frames both count.
    using K = PointerEvent::Kind;
    for (PointerEvent e : std::vector<PointerEvent>{{K::Down, path[0]}, {K::Up, path[0]}, {K::Down, path[1]}, {K::Up, path[1]}})
        app.engine().PushPointer(e);
    app.Frame();
    EXPECT_EQ(Link().GetLinkedWord(), sWord.substr(0, 2));

    // The preview sends the word, as the tick does.
    for (size_t i = 2; i < path.size(); ++i) app.Tap(path[i]);
    app.Tap(Preview().GetNode()->CanvasPosition());
    EXPECT_TRUE(Found(sWord));
}

TEST_F(NoDrag, TheTickSendsATappedWordAndADragStillLinksInTapMode) {
    app.data().SetTapToLink(true);
    std::string sWord = app.Chosen()->GetUpperWord();
    std::vector<Vec2> path = app.LetterPath(sWord);
    for (Vec2 p : path) app.Tap(p);
    ASSERT_TRUE(Tick()->ActiveInHierarchy());
    app.Tap(Tick()->CanvasPosition());
    EXPECT_TRUE(Found(sWord));
    EXPECT_EQ(app.Region().WrongTimes(), 0);
    app.Advance(1.6f);

    // A drag: press, move across, release on the last letter: submitted on release.
    sWord = app.Chosen()->GetUpperWord();
    app.Link(sWord);
    EXPECT_TRUE(Found(sWord));
    app.Advance(1.6f);

    // A press held in place past a tap is a drag that starts there: its release submits.
    sWord = app.Chosen()->GetUpperWord();
    path = app.LetterPath(sWord);
    app.Press(path[0]);
    app.Advance(LinkLineController::kTapTime + 0.05f);
    app.Release(path[0]);
    EXPECT_EQ(Link().GetLinkedLetterCount(), 0) << "a one-letter drag, dropped";
    EXPECT_FALSE(Tick()->ActiveInHierarchy());
}

TEST_F(NoDrag, ATypedLinksLineFollowsItsLettersThroughAShuffle) {
    Type(app.Chosen()->GetUpperWord().substr(0, 3));
    const std::vector<Vec2> before = Link().GetLinePositions();
    Pan::instance->Shuffle();
    app.Advance(Pan::kShuffleTime + 0.05f);
    EXPECT_EQ(Link().GetLinkedLetterCount(), 3) << "a shuffle keeps the link";
    ExpectLineOnLetters("after the shuffle");
    EXPECT_NE(Link().GetLinePositions(), before) << "the seed moves at least one letter";
}

TEST_F(NoDrag, WithTapModeOffATapIsAShortDragAsBefore) {
    const std::string sWord = app.Chosen()->GetUpperWord();
    const std::vector<Vec2> path = app.LetterPath(sWord);
    app.Tap(path[0]);
    EXPECT_EQ(Link().GetLinkedLetterCount(), 0);
    EXPECT_FLOAT_EQ(Preview().Opacity(), 0.f);
    EXPECT_FALSE(Tick()->ActiveInHierarchy());
    // Typed letters, then a drag on from them: one link, sent on release.
    Type(sWord.substr(0, 1));
    app.Press(path[1]);
    for (size_t i = 2; i < path.size(); ++i) app.MoveTo(path[i]);
    EXPECT_FALSE(Tick()->ActiveInHierarchy()) << "no tick while a finger is on the wheel";
    app.Release(path.back());
    EXPECT_TRUE(Found(sWord));
}

struct TypedAccent {
    CountryType Language;
    int Level;
    const char* Typed;  // lower case, as the system composes it
    const char* Answer;
};

TEST(TypedAccents, AccentedLettersTypedInLowerCaseFillTheirBlank) {
    const TypedAccent cases[] = {
        {CountryType::Spain, 33, "cañones", "CAÑONES"},
        {CountryType::Spain, 12, "hábito", "HÁBITO"},
        {CountryType::French, 8, "péril", "PÉRIL"},
        {CountryType::French, 26, "œuf", "ŒUF"},
    };
    for (const TypedAccent& c : cases) {
        SCOPED_TRACE(c.Answer);
        PlaySceneApp app;
        app.language().SwitchCountry(c.Language);
        app.StartLevel(c.Level);
        ASSERT_NE(app.Chosen(), nullptr);
        ASSERT_EQ(app.Chosen()->GetUpperWord(), c.Answer);
        // One composed piece of text per letter, as an input method sends them.
        for (const std::string& ch : SplitUtf8Chars(c.Typed)) app.engine().PushText(ch);
        app.Frame();
        EXPECT_EQ(LinkLineController::instance->GetLinkedWord(), c.Answer);
        app.engine().PushKey(Key::Enter);
        app.Frame();
        auto& found = app.data().CurrentBoard->FoundedWords;
        EXPECT_NE(std::find(found.begin(), found.end(), c.Answer), found.end());
    }
}

}  // namespace
}  // namespace ink::test
