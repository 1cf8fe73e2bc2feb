// Linking letters with the pointer: order, taking back, the line and the preview.
#include <cmath>

#include "play/WheelTestApp.h"

namespace ink::test {
namespace {

// Keeps the order of the list, so the result shows the order of linking and not the order on the
// wheel.
std::vector<std::string> Values(const std::vector<SelectLetter*>& list) {
    std::vector<std::string> out;
    for (SelectLetter* l : list) out.push_back(l->GetLetterValue());
    return out;
}

// Each test gets a new fixture with PLANET laid out. The letter indices in the tests are P 0, L 1,
// A 2, N 3, E 4 and T 5.
struct LinkFixture : ::testing::Test {
    WheelTestApp t{{"PLANET", "CAT"}};
    void SetUp() override { t.Start("PLANET"); }
    /// Presses on letter indices[0] and jumps onto each following one, frame by frame.
    void Trace(std::initializer_list<size_t> indices) {
        // Needs at least one index, as the first is read without a check. The pointer is left
        // down, so a test can look at the open link and decide itself when to release.
        auto it = indices.begin();
        t.app().Press(t.At(*it));
        for (++it; it != indices.end(); ++it) t.app().MoveTo(t.At(*it));
    }
};

TEST_F(LinkFixture, DraggingAcrossLettersLinksThemInOrderWithColoursSoundsAndPreview) {
    // Takes away the sounds made so far, so the list read at the end holds those of this link
    // alone.
    t.TakeEffects();
    Trace({3, 0, 5});
    EXPECT_EQ(Values(t.Link->GetLinkedLetters()), (std::vector<std::string>{"N", "P", "T"}));
    // The colour goes by the position in the link and not by the letter or its place on the wheel:
    // N is third from the left in no sense here, it is linked first and gets the first colour.
    for (size_t k = 0; k < 3; ++k) {
        SelectLetter* l = t.Link->GetLinkedLetters()[k];
        EXPECT_EQ(l->ImgBg->Image->Tint, Palette::LinkColors[k]) << "link position " << k;
        EXPECT_EQ(l->TextLetter->Text->Tint, Palette::OnDark);
        EXPECT_TRUE(l->SelectParticle->Particles->Playing);
    }
    EXPECT_FALSE(t.Shown(1)->IsLetterLinked());
    EXPECT_EQ(t.Shown(1)->ImgBg->Image->Tint, t.Shown(1)->NormalColor);
    EXPECT_EQ(t.Shown(1)->TextLetter->Text->Tint, Palette::Ink);

    EXPECT_EQ(t.Preview->TextWord->Text->Content, "NPT");
    EXPECT_FLOAT_EQ(t.Preview->Opacity(), 1.f);
    std::vector<Node*> shown = t.Preview->ShownLetters();
    ASSERT_EQ(shown.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(t.app().IsDrawn(shown[k]));
        EXPECT_EQ(shown[k]->Text->Tint, Palette::LinkColors[k]);
    }
    EXPECT_TRUE(t.app().ShowsText("N") && t.app().ShowsText("P") && t.app().ShowsText("T"));
    EXPECT_LT(shown[0]->Position.x, shown[1]->Position.x);
    EXPECT_LT(shown[1]->Position.x, shown[2]->Position.x);
    // The preview is as wide as its word plus a fixed 50 units.
    EXPECT_FLOAT_EQ(t.Preview->GetNode()->Size.x, t.Preview->GetWordLength() + 50.f);
    // The sound is numbered by the length of the link after the letter was added, starting at 1.
    EXPECT_EQ(t.TakeEffects(), (std::vector<std::string>{Synth::LetterSoundName(1), Synth::LetterSoundName(2),
                                                          Synth::LetterSoundName(3)}));
}

TEST_F(LinkFixture, ALetterIsLinkedOncePerWordAndRepeatedLettersBothLink) {
    t.Lay("LETTER");
    // The two Ts of LETTER are at indices 2 and 3. Repeating index 2 keeps the pointer on a letter
    // that is already linked, which must add nothing.
    Trace({2, 2, 3});  // T, still on it, then the other T
    EXPECT_EQ(t.Link->GetLinkedWord(), "TT") << "the second T is its own tile";
    EXPECT_TRUE(t.Shown(2)->IsLetterLinked() && t.Shown(3)->IsLetterLinked());
    // The first T is the letter before the last, so moving onto it takes the second T back. This
    // works by tile, although both show the same letter.
    t.app().MoveTo(t.At(2));
    EXPECT_EQ(t.Link->GetLinkedWord(), "T");
    t.app().Release();
    EXPECT_FALSE(t.Shown(2)->IsLetterLinked());
}

// The pointer goes down on the first entry of Path and moves to the others in turn. Word is what
// must be linked after the last of them.
struct TakeBackCase {
    const char* Name;
    std::vector<size_t> Path;  // letter indices of PLANET visited after the first press
    std::string Word;
};

TEST_F(LinkFixture, MovingBackOntoThePreviousLetterTakesBackTheLast) {
    // Only a move onto the letter before the last shortens the link, and by one. From P, L, A a
    // move to L drops A and leaves PL; a move to P is ignored, because P is two steps back. A
    // letter that was dropped is free and can be linked again.
    const TakeBackCase cases[] = {
        {"back onto the previous letter", {0, 1, 2, 1}, "PL"},
        {"back twice along the path", {0, 1, 2, 1, 0}, "P"},
        {"the first letter stays", {0, 1, 2, 1, 0, 0}, "P"},
        {"onto an earlier letter, not the previous", {0, 1, 2, 0}, "PLA"},
        {"staying on the last letter", {0, 1, 2, 2}, "PLA"},
        {"taken back, then linked again", {0, 1, 2, 1, 2}, "PLA"},
        {"taken back, then another letter", {0, 1, 2, 1, 4}, "PLE"},
    };
    for (const TakeBackCase& c : cases) {
        SCOPED_TRACE(c.Name);
        t.Lay("PLANET");
        t.TakeEffects();
        auto it = c.Path.begin();
        t.app().Press(t.At(*it));
        for (++it; it != c.Path.end(); ++it) t.app().MoveTo(t.At(*it));
        EXPECT_EQ(t.Link->GetLinkedWord(), c.Word);
        t.app().MoveTo(t.Wheel->GetNode()->CanvasPosition());  // off the letters: a free end
        EXPECT_EQ(t.Link->GetLinkedWord(), c.Word);
        EXPECT_EQ(t.Preview->TextWord->Text->Content, c.Word);
        // The line: each linked letter's centre, then the free end.
        const auto& pts = t.Link->GetLinePositions();
        // PL gives three points: the centres of P and L and the pointer. A letter taken back must
        // take its point with it.
        ASSERT_EQ(pts.size(), c.Word.size() + 1);
        for (size_t k = 0; k < c.Word.size(); ++k)
            EXPECT_EQ(pts[k], t.Link->GetLinkedLetters()[k]->GetNode()->WorldPosition());
        int nLinked = 0;
        // Counted over the whole wheel, so a letter that was dropped from the link but still
        // marked as linked is found.
        for (SelectLetter* l : t.Wheel->GetShownLetters()) nLinked += l->IsLetterLinked();
        EXPECT_EQ(nLinked, static_cast<int>(c.Word.size()));
        t.app().Release();
    }
}

TEST_F(LinkFixture, TakingBackPlaysTheSoundOfTheShorterLink) {
    Trace({0, 1, 2});
    t.TakeEffects();
    t.app().MoveTo(t.At(1));
    // Going from three letters to two plays the second sound, the same one that was heard when the
    // link first reached that length.
    EXPECT_EQ(t.TakeEffects(), std::vector<std::string>{Synth::LetterSoundName(2)});
    EXPECT_EQ(t.Link->GetLinkedLetters().back()->ImgBg->Image->Tint, Palette::LinkColors[1]);
    EXPECT_EQ(t.Shown(2)->ImgBg->Image->Tint, t.Shown(2)->NormalColor);
}

TEST_F(LinkFixture, APressOnALetterLinksAtOnceAndTheFreeEndFollowsFromTheNextFrame) {
    t.app().Press(t.At(0));
    EXPECT_EQ(t.Link->GetLinkedWord(), "P");
    // The press puts down the letter's own point. The free end comes with the next pointer move,
    // so for now there is nothing to draw a line to.
    EXPECT_EQ(t.Link->GetLinePositions().size(), 1u);
    EXPECT_TRUE(t.ActiveLines().empty()) << "one point draws no line";

    Vec2 off = t.At(0) + Vec2{30, 60};
    t.app().MoveTo(off);
    ASSERT_EQ(t.Link->GetLinePositions().size(), 2u);
    // The pointer is given in canvas units and the line is kept in world units, hence the
    // division.
    EXPECT_EQ(t.Link->GetLinePositions()[1], off / kCanvasPerWorld);
    EXPECT_EQ(t.ActiveLines().size(), 1u);
}

TEST_F(LinkFixture, APressOffTheWheelOnlyCollectsAFreeEnd) {
    Vec2 centre = t.Wheel->GetNode()->CanvasPosition();
    t.app().Press(centre);
    t.app().MoveTo(centre + Vec2{5, 5});
    EXPECT_EQ(t.Link->GetLinkedLetterCount(), 0);
    // The free end is replaced at each move and not collected, so two pointer positions still give
    // one point.
    EXPECT_EQ(t.Link->GetLinePositions().size(), 1u);
    // The press need not start on a letter: the link begins with the first letter the held pointer
    // reaches.
    t.app().MoveTo(t.At(4));
    EXPECT_EQ(t.Link->GetLinkedWord(), "E");
}

TEST_F(LinkFixture, LineSegmentsRunFromLetterToLetterAndOnToTheFinger) {
    Trace({1, 4});
    Vec2 finger = t.Wheel->GetNode()->CanvasPosition() + Vec2{-20, 35};
    t.app().MoveTo(finger);
    // Three points make two segments, each running from one entry to the next.
    std::vector<Vec2> ends = {t.At(1), t.At(4), finger};

    const auto& lines = t.Wheel->GetLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        Node* seg = lines[i];
        // The wheel holds more segments than this link needs, and those left over must be switched
        // off.
        if (i >= 2) {
            EXPECT_FALSE(seg->ActiveSelf()) << "segment " << i;
            continue;
        }
        ASSERT_TRUE(seg->ActiveSelf());
        Vec2 a = ends[i], b = ends[i + 1];
        // A segment sits at its starting point and is stretched along its own x axis, so its width
        // is the distance to the next point and its rotation is the direction to it. The factor
        // turns radians into degrees.
        EXPECT_LT(Vec2::Distance(seg->CanvasPosition(), a), 0.01f);
        EXPECT_NEAR(seg->Size.x, Vec2::Distance(a, b), 0.01f);
        EXPECT_FLOAT_EQ(seg->Size.y, 24.f);
        EXPECT_NEAR(seg->Rotation, std::atan2(b.y - a.y, b.x - a.x) * 57.29578f, 0.01f);
        // The far end of the stretched segment lands on the next point.
        EXPECT_LT(Vec2::Distance(seg->CanvasMatrix().Apply({seg->Size.x, 0}), b), 0.05f);
        EXPECT_EQ(seg->Image->Tint, Palette::LinkColors[1]) << "the last linked letter's colour";
        EXPECT_TRUE(t.app().IsDrawn(seg));
    }
}

TEST_F(LinkFixture, ReleasingClearsTheLinkLettersAndLine) {
    Trace({0, 1, 2});
    t.app().Release();
    EXPECT_EQ(t.Link->GetLinkedLetterCount(), 0);
    EXPECT_TRUE(t.Link->GetLinePositions().empty());
    EXPECT_TRUE(t.ActiveLines().empty());
    for (SelectLetter* l : t.Wheel->GetShownLetters()) {
        EXPECT_FALSE(l->IsLetterLinked());
        EXPECT_EQ(l->ImgBg->Image->Tint, l->NormalColor);
    }
    // Each segment is put back to its resting place and size, including those this link did not
    // use, so no stretch is left over for the next word.
    for (Node* seg : t.Wheel->GetLines()) {
        EXPECT_EQ(seg->Position, (Vec2{0, 0}));
        EXPECT_EQ(seg->Size, (Vec2{24, 24}));
    }
    // The next press starts a new word.
    Trace({5, 4});
    EXPECT_EQ(t.Link->GetLinkedWord(), "TE");
}

TEST_F(LinkFixture, LinkingIsOffWhileTheStatusSaysSo) {
    t.Link->SetLinkStatus(false);
    // The drag is made in full while linking is off and must leave no letters behind. After the
    // release the same drag links as usual.
    Trace({0, 1});
    EXPECT_EQ(t.Link->GetLinkedLetterCount(), 0);
    t.app().Release();
    t.Link->SetLinkStatus(true);
    Trace({0, 1});
    EXPECT_EQ(t.Link->GetLinkedWord(), "PL");
}

TEST(WordPreviewAnim, OutcomesAnimateAsChosenAndANewWordStopsThem) {
    WheelTestApp t({"CAT"});
    t.Start("CAT");
    WordPreview* p = t.Preview;
    Node* n = p->GetNode();

    p->ShowWord("CAT");
    p->HideWord(false, true);  // right: grow, then gone
    // Halfway through the half second of growing, the scale is halfway from 1 to 1.2. The next
    // step ends at 0.52 s, just past the end, where the word is gone but keeps its full scale.
    t.app().Advance(0.25f);
    EXPECT_NEAR(n->Scale.x, 1.1f, 0.02f);
    EXPECT_FLOAT_EQ(p->Opacity(), 1.f);
    t.app().Advance(0.27f);
    EXPECT_FLOAT_EQ(p->Opacity(), 0.f);
    EXPECT_NEAR(n->Scale.x, 1.2f, 0.001f);

    p->ShowWord("CTA");
    p->HideWord(true, false);  // wrong: shake, pause, fade
    struct Sample { float At; float X; float Alpha; };
    // The times count from the start of the animation. The shake swings to 10 units on either side
    // and ends at 0.4 s, the word rests until 0.5 s and then fades until 0.75 s, so at 0.625 s it
    // is half transparent.
    const Sample samples[] = {{0.05f, -10, 1}, {0.15f, 10, 1}, {0.25f, -10, 1}, {0.35f, 10, 1},
                              {0.40f, 0, 1},   {0.50f, 0, 1},  {0.625f, 0, 0.5f}, {0.75f, 0, 0}};
    float fNow = 0;
    for (const Sample& s : samples) {
        // Advance takes a step and not a point in time, so the time already passed is taken off:
        // the second sample moves on by 0.15 - 0.05 = 0.1 s.
        t.app().Advance(s.At - fNow);
        fNow = s.At;
        SCOPED_TRACE(s.At);
        EXPECT_NEAR(n->Position.x, s.X, 2.5f);
        EXPECT_NEAR(p->Opacity(), s.Alpha, 0.08f);
    }

    p->ShowWord("CA");
    p->HideWord(true, false);
    // Breaks in during the shake, while the word is off its resting place.
    t.app().Advance(0.12f);
    p->ShowWord("CAT");  // a new link shows at once, at rest
    EXPECT_EQ(n->Position, (Vec2{0, 0}));
    EXPECT_EQ(n->Scale, (Vec2{1, 1}));
    // Longer than the whole 0.75 s of the wrong-word animation. If its later steps were still
    // running, they would have moved or faded the new word by now.
    t.app().Advance(0.8f);
    EXPECT_EQ(n->Position, (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(p->Opacity(), 1.f);

    // Without arguments the word disappears at once, with no animation to wait for.
    p->HideWord();
    EXPECT_FLOAT_EQ(p->Opacity(), 0.f);
    t.app().Frame();
    EXPECT_FALSE(t.app().IsDrawn(p->ShownLetters()[0]));
}

TEST(WordPreviewAnim, StartsHidden) {
    WheelTestApp t({"CAT"});
    t.Start("CAT");
    // The preview is hidden by its opacity from the start, before any word has been shown or
    // hidden.
    EXPECT_FLOAT_EQ(t.Preview->Opacity(), 0.f);
    EXPECT_FALSE(t.app().IsDrawn(t.Preview->GetNode()));
}

}  // namespace
}  // namespace ink::test
