// The link input inside the real "Play" scene: words spelled with the pointer reach the
// word check, and an open dialog freezes the link without losing it.
#include <algorithm>

#include "play/ExtraDialog.h"
#include "play/LinkLineController.h"
#include "play/PlaySceneTestApp.h"
#include "play/WordPreview.h"

namespace ink::test {
namespace {

struct LinkScene : ::testing::Test {
    PlaySceneApp app;
    void SetUp() override {
        app.StartLevel(PlaySceneApp::kThreeBlankLevel);
        ASSERT_NE(app.Chosen(), nullptr);
        app.audio().ClearPlayed();
    }
    /// Presses on the first letter of sWord and jumps onto each next one; stays held.
    void Hold(const std::string& sWord) {
        std::vector<Vec2> path = app.LetterPath(sWord);
        ASSERT_EQ(path.size(), SplitUtf8Chars(sWord).size()) << "the wheel cannot spell " << sWord;
        app.Press(path[0]);
        for (size_t i = 1; i < path.size(); ++i) app.MoveTo(path[i]);
    }
    int Played(const std::string& sClip) {
        int n = 0;
        for (auto& p : app.audio().Played()) n += p.Kind == AudioKind::Effect && p.Name == sClip;
        return n;
    }
    LinkLineController& Link() { return *LinkLineController::instance; }
    WordPreview& Preview() { return *WordPreview::instance; }
};

TEST_F(LinkScene, TheChosenWordSpelledByDragFillsItsBlankAndTheNextBlankSpinsIn) {
    std::string sWord = app.Chosen()->GetUpperWord();
    SentenceWord* first = app.Chosen();
    Hold(sWord);
    EXPECT_EQ(Link().GetLinkedWord(), sWord);
    EXPECT_EQ(Preview().TextWord->Text->Content, sWord);
    app.Release();

    auto& found = app.data().CurrentBoard->FoundedWords;
    EXPECT_NE(std::find(found.begin(), found.end(), sWord), found.end());
    EXPECT_EQ(Played(app.audioManager().RightClip), 1);
    EXPECT_EQ(Link().GetLinkedLetterCount(), 0);
    for (SelectLetter* l : Pan::instance->GetShownLetters()) EXPECT_FALSE(l->IsLetterLinked());
    for (Node* seg : Pan::instance->GetLines()) EXPECT_FALSE(seg->ActiveSelf());
    EXPECT_FALSE(Link().CanLink()) << "no linking until the next blank is laid out";

    app.Advance(0.25f);
    EXPECT_NEAR(Preview().GetNode()->Scale.x, 1.1f, 0.03f);
    app.Advance(0.8f);  // the next blank comes 1 s after the word, with a spin
    EXPECT_NE(app.Chosen(), first);
    EXPECT_FALSE(Pan::instance->CanRotate());
    EXPECT_FALSE(Link().CanLink());
    app.Advance(0.4f);
    EXPECT_TRUE(Pan::instance->CanRotate());
    EXPECT_TRUE(Link().CanLink());

    std::string sNext = app.Chosen()->GetUpperWord();
    Hold(sNext);
    EXPECT_EQ(Link().GetLinkedWord(), sNext);
}

TEST_F(LinkScene, ALinkOfTwoLettersIsSubmittedAndDroppedQuietly) {
    std::string sWord = app.Chosen()->GetUpperWord();
    size_t nFound = app.data().CurrentBoard->FoundedWords.size();
    Hold(sWord.substr(0, 2));
    EXPECT_FLOAT_EQ(Preview().Opacity(), 1.f);
    app.Release();
    EXPECT_FLOAT_EQ(Preview().Opacity(), 0.f) << "hidden at once, no shake";
    EXPECT_EQ(Preview().GetNode()->Position, (Vec2{0, 0}));
    EXPECT_EQ(app.data().CurrentBoard->FoundedWords.size(), nFound);
    EXPECT_EQ(Played(app.audioManager().WrongClip), 0);
    EXPECT_EQ(app.Region().WrongTimes(), 0);
    EXPECT_TRUE(Link().CanLink());
}

TEST_F(LinkScene, AWrongWordOfThreeLettersShakesThePreview) {
    std::string sWord = app.Chosen()->GetUpperWord();
    std::string sWrong = {sWord[2], sWord[1], sWord[0]};
    ASSERT_FALSE(app.data().IsExtraWord(sWrong));
    Hold(sWrong);
    app.Release();
    EXPECT_EQ(Played(app.audioManager().WrongClip), 1);
    app.Advance(0.05f);
    EXPECT_LT(Preview().GetNode()->Position.x, -5.f);
    EXPECT_FLOAT_EQ(Preview().Opacity(), 1.f);
    app.Advance(0.75f);
    EXPECT_FLOAT_EQ(Preview().Opacity(), 0.f);
    EXPECT_EQ(app.Region().WrongTimes(), 1);
}

TEST_F(LinkScene, AnOpenDialogFreezesTheLinkAndTheLinkSurvivesIt) {
    std::string sWord = app.Chosen()->GetUpperWord();
    std::vector<Vec2> path = app.LetterPath(sWord);
    app.Press(path[0]);
    app.MoveTo(path[1]);
    ASSERT_EQ(Link().GetLinkedLetterCount(), 2);

    app.Manager().OnClickBtExtra();
    app.Frame();
    ASSERT_TRUE(app.Manager().IsDialogShowing());
    std::vector<Vec2> before = Link().GetLinePositions();
    app.MoveTo(path[2]);
    app.MoveTo(path[2] + Vec2{10, 10});
    EXPECT_EQ(Link().GetLinkedLetterCount(), 2) << "dragging under a dialog links nothing";
    EXPECT_EQ(Link().GetLinePositions(), before);
    app.Release();  // not seen while frozen
    EXPECT_EQ(Link().GetLinkedLetterCount(), 2);
    EXPECT_TRUE(Pan::instance->GetShownLetters().size() > 0);

    app.Manager().m_dialogExtra->Hide();
    app.Frames(3);
    ASSERT_FALSE(app.Manager().IsDialogShowing());
    EXPECT_EQ(Link().GetLinkedLetterCount(), 2);
    // The next press carries on with the same link.
    app.Press(path[2]);
    for (size_t i = 3; i < path.size(); ++i) app.MoveTo(path[i]);
    EXPECT_EQ(Link().GetLinkedWord(), sWord);
    app.Release();
    auto& found = app.data().CurrentBoard->FoundedWords;
    EXPECT_NE(std::find(found.begin(), found.end(), sWord), found.end());
}

// Events that come between two frames, as a quick tap or a fast flick gives them; each
// row is one frame's queue, and the link must end released with nothing following the pointer.
TEST_F(LinkScene, EventsOfOneFrameAreHandledInOrderAndNoReleaseIsLost) {
    using K = PointerEvent::Kind;
    const std::string sWord = app.Chosen()->GetUpperWord();
    const std::vector<Vec2> path = app.LetterPath(sWord);
    const Vec2 off = path[0] + Vec2{0, 400};  // above the wheel, on no letter
    auto frame = [&](std::vector<PointerEvent> list) {
        for (const auto& e : list) app.engine().PushPointer(e);
        app.Frame();
    };
    auto expectNoLink = [&](const char* sWhen) {
        EXPECT_EQ(Link().GetLinkedLetterCount(), 0) << sWhen;
        EXPECT_TRUE(Link().GetLinePositions().empty()) << sWhen;
        for (SelectLetter* l : Pan::instance->GetShownLetters()) EXPECT_FALSE(l->IsLetterLinked()) << sWhen;
        // Moving with no button held links nothing.
        frame({{K::Move, path[1]}});
        frame({{K::Move, path[2]}});
        EXPECT_EQ(Link().GetLinkedLetterCount(), 0) << sWhen << ", then moved without a press";
    };

    frame({{K::Down, path[0]}, {K::Up, path[0]}});
    expectNoLink("a tap on a letter");
    EXPECT_FLOAT_EQ(Preview().Opacity(), 0.f) << "a one-letter link is dropped quietly";

    frame({{K::Down, off}, {K::Up, off}});
    expectNoLink("a tap off the wheel");

    // Two taps in one frame, then a wrong word spelled and released in one frame.
    frame({{K::Down, path[1]}, {K::Up, path[1]}, {K::Down, path[0]}, {K::Up, path[0]}});
    expectNoLink("two taps");
    std::string sWrong = {sWord[2], sWord[1], sWord[0]};
    ASSERT_FALSE(app.data().IsExtraWord(sWrong));
    frame({{K::Down, path[2]}, {K::Move, path[1]}, {K::Move, path[0]}, {K::Up, path[0]}});
    EXPECT_EQ(Played(app.audioManager().WrongClip), 1) << "the word was checked";
    EXPECT_EQ(app.Region().WrongTimes(), 1);
    expectNoLink("a wrong word in one frame");
    app.Advance(1.f);

    // The whole word, pressed, dragged and released between two frames.
    std::vector<PointerEvent> listWord{{K::Down, path[0]}};
    for (size_t i = 1; i < path.size(); ++i) listWord.push_back({K::Move, path[i]});
    listWord.push_back({K::Up, path.back()});
    frame(listWord);
    auto& found = app.data().CurrentBoard->FoundedWords;
    EXPECT_NE(std::find(found.begin(), found.end(), sWord), found.end());
    EXPECT_EQ(Link().GetLinkedLetterCount(), 0);
}

}  // namespace
}  // namespace ink::test
