// The wheel's layout: places on the circle, the scramble, pools and tile sizes.
#include <algorithm>
#include <cmath>

#include "play/PlayLayout.h"
#include "play/WheelTestApp.h"

namespace ink::test {
namespace {

// Positions come out of float sine and cosine with a shortened pi, so places are compared within
// this distance and not for equality.
constexpr float kTol = 0.01f;

// Turns whole degrees into positions around the wheel's centre, at the row's radius. Angles run
// counter-clockwise from the right, so 90 gives (0, radius), the top, and 378 lands where 18 does.
// The order is kept: result i is the place of letter i before the scramble.
std::vector<Vec2> Places(const PanLetterSetting& row, const std::vector<int>& listAngle) {
    std::vector<Vec2> out;
    for (int a : listAngle) {
        float r = a * 3.1415927f / 180.f;
        out.push_back({row.PanRadius * std::cos(r), row.PanRadius * std::sin(r)});
    }
    return out;
}

// Compares two layouts as sets, whichever letter sits where. The lists are taken by value, so
// sorting them leaves the caller's order alone. Places of one row share a radius, which is why the
// angle is enough to order them.
bool SamePlaces(std::vector<Vec2> a, std::vector<Vec2> b) {
    if (a.size() != b.size()) return false;
    // Sort by angle rather than raw floats so near-equal values pair up.
    auto byAngle = [](Vec2 p, Vec2 q) { return std::atan2(p.y, p.x) < std::atan2(q.y, q.x); };
    std::sort(a.begin(), a.end(), byAngle);
    std::sort(b.begin(), b.end(), byAngle);
    for (size_t i = 0; i < a.size(); ++i)
        if (Vec2::Distance(a[i], b[i]) > kTol) return false;
    return true;
}

// Local positions in the order of the shown letters, so index i is the letter's place in the word
// and not its place on the circle.
std::vector<Vec2> ShownPlaces(const Pan& pan) {
    std::vector<Vec2> out;
    for (SelectLetter* l : pan.GetShownLetters()) out.push_back(l->GetNode()->Position);
    return out;
}

// The fraction is dropped from each summed angle, not from the step. With seven letters the step
// is 360 / 7 = 51.43, so letter 3 is at 90 + 154.29 = 244.29, kept as 244; adding a truncated 51
// three times would give 243.
struct AngleCase {
    std::string Word;
    std::vector<int> Angles;  // whole degrees before the scramble, letter 0 first
};

// Seven letters are the telling case: truncated whole degrees, not 51.43-degree steps.
const AngleCase kAngleCases[] = {
    {"CAT", {90, 210, 330}},
    {"WORD", {90, 180, 270, 360}},
    {"PLANT", {90, 162, 234, 306, 378}},
    {"PLANET", {90, 150, 210, 270, 330, 390}},
    {"LETTERS", {90, 141, 192, 244, 295, 347, 398}},
    {"QUESTION", {90, 135, 180, 225, 270, 315, 360, 405}},
};

TEST(WheelLayout, LettersTakeTheRowsPlacesAndScaleInWordOrder) {
    for (const AngleCase& c : kAngleCases) {
        SCOPED_TRACE(c.Word);
        WheelTestApp t({c.Word});
        t.Start(c.Word);
        const PanLetterSetting* row = GetPanLetterSetting(ShippedContent().Settings, int(c.Word.size()));
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(t.Wheel->GetShownLetters().size(), c.Word.size());
        // The scramble has already run by now, so only the set of places can be checked here, not
        // which letter has which.
        EXPECT_TRUE(SamePlaces(ShownPlaces(*t.Wheel), Places(*row, c.Angles)));
        for (size_t i = 0; i < c.Word.size(); ++i) {
            EXPECT_EQ(t.Shown(i)->GetLetterValue(), std::string(1, c.Word[i]));
            EXPECT_FLOAT_EQ(t.Shown(i)->GetNode()->Scale.x, row->LetterScale);
            EXPECT_TRUE(t.Shown(i)->GetNode()->ActiveInHierarchy());
        }
    }
}

TEST(WheelLayout, ScrambleSwapsPlacesWithTheInjectedSourceAndKeepsWordOrder) {
    // The same seed replayed by hand: for d in order, swap d with a draw from [0, n).
    for (uint64_t nSeed : {1u, 2u, 99u, 12345u}) {
        SCOPED_TRACE(nSeed);
        WheelTestApp t({"LETTERS"});
        // Two generators with one seed give the same draws: the wheel consumes rng while the test
        // steps replay. The wheel needs its source before Start, which lays the letters out.
        Random rng(nSeed), replay(nSeed);
        t.Wheel->SetRandom(&rng);
        t.Start("LETTERS");
        // Index 4 is the LETTERS row of the table, so reordering kAngleCases breaks this line.
        std::vector<Vec2> expect = Places(*GetPanLetterSetting(ShippedContent().Settings, 7), kAngleCases[4].Angles);
        // The range stays the full seven at each step, so a letter may be swapped with itself or
        // moved again later. If the first draw is 3, letter 0 takes the 244-degree place and
        // letter 3 the top, until a later swap moves them. A shrinking range, or an extra draw in
        // the wheel, would put the two generators out of step.
        for (int d = 0; d < 7; ++d) std::swap(expect[d], expect[replay.Range(0, 7)]);
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_LT(Vec2::Distance(t.Shown(i)->GetNode()->Position, expect[i]), kTol) << "letter " << i;
            EXPECT_EQ(t.Shown(i)->GetLetterValue(), std::string(1, "LETTERS"[i]));
        }
    }
}

TEST(WheelLayout, ResumedLayoutsDrawFreshPlaces) {
    WheelTestApp t({"PLANET"});
    t.Start("PLANET");
    std::vector<std::vector<Vec2>> seen{ShownPlaces(*t.Wheel)};
    for (int i = 0; i < 6; ++i) {
        t.Lay("PLANET");
        seen.push_back(ShownPlaces(*t.Wheel));
    }
    // Sorting brings equal arrangements next to each other, which std::unique needs in order to
    // drop the repeats.
    std::sort(seen.begin(), seen.end(), [](auto& a, auto& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](Vec2 p, Vec2 q) { return p.x != q.x ? p.x < q.x : p.y < q.y; });
    });
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 1) << "every layout landed on one arrangement";
}

TEST(WheelLayout, BoardLettersComeFromTheWordOnlyWhenEmpty) {
    WheelTestApp t({"Gato", "Río"});
    t.Wheel->Init(0.f);
    t.Wheel->UpdateLetters("río");
    // Whole UTF-8 characters, upper case, in word order.
    EXPECT_EQ(t.Board->PanLetters, (std::vector<std::string>{"R", "Í", "O"}));
    EXPECT_EQ(t.Shown(1)->GetLetterValue(), "Í");

    // Letters already on the board are what the wheel shows.
    t.Board->PanLetters = {"G", "A", "T", "O"};
    // The word passed in has three letters, but the board's list is no longer empty and wins, so
    // four tiles are shown.
    t.Wheel->UpdateLetters("RÍO");
    ASSERT_EQ(t.Wheel->GetShownLetters().size(), 4u);
    EXPECT_EQ(t.Shown(3)->GetLetterValue(), "O");
}

TEST(WheelLayout, RepeatedLettersAreSeparateTiles) {
    WheelTestApp t({"LETTER"});
    t.Start("LETTER");
    std::vector<Node*> nodes;
    for (SelectLetter* l : t.Wheel->GetShownLetters()) nodes.push_back(l->GetNode());
    // Sorted by address, a node used for two letters would appear twice in a row and std::unique
    // would shorten the list.
    std::sort(nodes.begin(), nodes.end());
    EXPECT_EQ(std::unique(nodes.begin(), nodes.end()), nodes.end());
    EXPECT_EQ(t.Shown(2)->GetLetterValue(), "T");
    EXPECT_EQ(t.Shown(3)->GetLetterValue(), "T");
}

TEST(WheelLayout, NothingIsShownWithoutARowOrOnceTheLevelIsWon) {
    WheelTestApp t({"CAT", "ELEPHANTINE"});  // 11 letters: no shipped row
    t.Start("ELEPHANTINE");
    EXPECT_TRUE(t.Wheel->GetShownLetters().empty());
    for (SelectLetter* l : t.Wheel->GetAllLetters()) EXPECT_FALSE(l->GetNode()->ActiveSelf());

    t.Lay("CAT");
    EXPECT_EQ(t.Wheel->GetShownLetters().size(), 3u);
    // With both of the board's words found the level counts as won. CAT was laid out successfully
    // just before, so the empty wheel that follows comes from the win and not from a missing row.
    t.Board->FoundedWords = {"CAT", "ELEPHANTINE"};
    t.Lay("CAT", true);
    EXPECT_TRUE(t.Wheel->GetShownLetters().empty());
    EXPECT_TRUE(t.Wheel->CanRotate()) << "no spin starts when nothing is laid out";
    EXPECT_TRUE(t.Link->CanLink());
}

TEST(WheelLayout, OneLetterSitsAtTheTop) {
    WheelTestApp t({"A", "CAT"});
    // The row must be in the wheel's own list before Start looks it up. Its radius of 120 puts the
    // only letter, at 90 degrees, on (0, 120).
    t.Wheel->PanLetterSetList.insert(t.Wheel->PanLetterSetList.begin(), PanLetterSetting{1, 1.f, 120.f});
    t.Start("A");
    ASSERT_EQ(t.Wheel->GetShownLetters().size(), 1u);
    EXPECT_LT(Vec2::Distance(t.Shown(0)->GetNode()->Position, {0, 120}), kTol);
}

TEST(WheelLayout, PoolsAreMadeOnceFromTheLongestWordAndReused) {
    WheelTestApp t({"CAT", "PLANETS", "DOG"});
    t.Start("CAT");
    // The first word laid out has three letters, yet the pools already hold seven, the length of
    // PLANETS.
    EXPECT_EQ(t.Wheel->GetAllLetters().size(), 7u);
    EXPECT_EQ(t.Wheel->GetLines().size(), 7u);
    size_t nNodes = t.engine().NodeCount();
    t.Lay("PLANETS");
    // The drag makes the wheel use its line segments, so a segment created on demand would raise
    // the node count checked below.
    t.app().Drag({t.At(0), t.At(1), t.At(2), t.At(3)});
    t.Lay("DOG", true);
    t.app().Advance(0.5f);
    EXPECT_EQ(t.engine().NodeCount(), nNodes);
    // Letters left over from the longer word are hidden.
    int nActive = 0;
    for (SelectLetter* l : t.Wheel->GetAllLetters()) nActive += l->GetNode()->ActiveSelf();
    EXPECT_EQ(nActive, 3);
}

TEST(WheelLayout, TilesStayThumbSizedAndInsideTheDisc) {
    for (const AngleCase& c : kAngleCases) {
        SCOPED_TRACE(c.Word);
        WheelTestApp t({c.Word});
        t.Start(c.Word);
        for (SelectLetter* l : t.Wheel->GetShownLetters()) {
            Node* n = l->GetNode();
            // The canvas matrix includes the scale of the parents as well as the tile's own, so
            // this is the width as it appears on the canvas.
            float fAcross = n->Size.x * n->CanvasMatrix().ScaleFactors().x;
            EXPECT_GE(fAcross, 88.f);
            Vec2 rel = n->CanvasPosition() - t.Wheel->GetNode()->CanvasPosition();
            // Distance of the tile's centre from the wheel's centre plus half its width must stay
            // within the disc's radius.
            EXPECT_LE(rel.Length() + fAcross / 2, PlayLayout::WheelDisc / 2);
            EXPECT_EQ(n->Tag, "SelectLetter");
            ASSERT_TRUE(n->HitBox.has_value());
        }
        // Neighbouring tiles never overlap.
        float fStep = 2 * GetPanLetterSetting(ShippedContent().Settings, int(c.Word.size()))->PanRadius *
                      std::sin(3.1415927f / c.Word.size());
        // The step is the chord between evenly spaced neighbours, 2 * radius * sin(pi / n): 1.73
        // radii for three letters but only 0.77 for eight. Both sides are in the wheel's local
        // units, hence no canvas scale here.
        EXPECT_GT(fStep, t.Shown(0)->GetNode()->Size.x * t.Shown(0)->GetNode()->Scale.x);
    }
}

TEST(WheelLayout, EntranceAndExitScaleTheWheel) {
    WheelTestApp t({"CAT"});
    // The argument delays the entrance. The wheel is still inactive at 0.75 s, about half size at
    // 1.05 s, which is 0.25 s into the growth, and full size by 1.35 s.
    t.Wheel->Init(0.8f);
    Node* n = t.Wheel->GetNode();
    t.Wheel->UpdateLetters("CAT");
    t.app().Advance(0.75f);
    EXPECT_FALSE(n->ActiveSelf());
    EXPECT_FALSE(t.app().IsDrawn(n->Child("ImgPan")));
    t.app().Advance(0.3f);  // 1.05 s: half way
    EXPECT_TRUE(n->ActiveSelf());
    EXPECT_NEAR(n->Scale.x, 0.5f, 0.05f);
    t.app().Advance(0.3f);
    EXPECT_FLOAT_EQ(n->Scale.x, 1.f);
    EXPECT_TRUE(t.app().IsDrawn(t.Shown(0)->ImgBg));

    t.Wheel->Hide();
    // The exit has no delay: half size after 0.25 s, and zero by 0.55 s.
    t.app().Advance(0.25f);
    EXPECT_NEAR(n->Scale.x, 0.5f, 0.05f);
    t.app().Advance(0.3f);
    EXPECT_FLOAT_EQ(n->Scale.x, 0.f);
}

}  // namespace
}  // namespace ink::test
