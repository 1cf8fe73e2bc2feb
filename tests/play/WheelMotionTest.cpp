// The wheel's timed moves: the Shuffle prop and the spin that brings a new blank's letters.
#include <algorithm>
#include <cmath>

#include "play/WheelTestApp.h"

namespace ink::test {
namespace {

// Checks where the wheel's letters stand as simulated time passes, during a shuffle and during the
// spin of a new layout. Each test builds a WheelTestApp and calls Start before anything else,
// because that makes the letter pools and lays out the first word. Advance then moves the clock to
// points just before or after a move should end, and the places read here are compared with
// earlier ones. Sounds are read through TakeEffects, which empties the record, so a count covers
// what was played since the previous call.
std::vector<Vec2> ShownWheelPlaces(const Pan& pan) {
    std::vector<Vec2> out;
    for (SelectLetter* l : pan.GetShownLetters()) out.push_back(l->GetNode()->Position);
    return out;
}

int Count(const std::vector<std::string>& list, const std::string& s) {
    return static_cast<int>(std::count(list.begin(), list.end(), s));
}

TEST(WheelShuffle, MovesEveryLetterToAPlaceDrawnFromThoseLeftInHalfASecond) {
    WheelTestApp t({"PLANET"});
    Random rng(2024);
    t.Wheel->SetRandom(&rng);
    t.Start("PLANET");
    std::vector<Vec2> before = ShownWheelPlaces(*t.Wheel);
    // Drops whatever Start played, so that the list compared at the end holds the shuffle's clip
    // alone.
    t.TakeEffects();

    // Replay the draws: each letter in word order takes one of the places still free.
    Random replay = rng;
    // The copy of the generator has to be taken before Shuffle draws from the original; expect[i]
    // is then the place letter i must reach.
    std::vector<Vec2> pool = before, expect;
    for (size_t i = 0; i < before.size(); ++i) {
        // The range shrinks with the pool, from 0..5 for P down to 0..0 for T, and the erase keeps
        // two letters from sharing a place. The wheel must draw in this same order for the replay
        // to match.
        int k = replay.Range(0, static_cast<int>(pool.size()));
        expect.push_back(pool[k]);
        pool.erase(pool.begin() + k);
    }

    t.Wheel->Shuffle();
    t.app().Advance(0.25f);
    // Constant speed: half way at half time.
    for (size_t i = 0; i < before.size(); ++i) {
        Vec2 mid = Vec2::Lerp(before[i], expect[i], 0.5f);
        EXPECT_LT(Vec2::Distance(t.Shown(i)->GetNode()->Position, mid), 6.f) << "letter " << i;
    }
    // 0.25 + 0.26 = 0.51 s, just past the end of the move.
    t.app().Advance(0.26f);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_LT(Vec2::Distance(t.Shown(i)->GetNode()->Position, expect[i]), 0.01f) << "letter " << i;
        EXPECT_EQ(t.Shown(i)->GetLetterValue(), std::string(1, "PLANET"[i])) << "the shown list keeps word order";
    }
    EXPECT_EQ(t.TakeEffects(), std::vector<std::string>{t.Sound->ShuffleClip});
    EXPECT_TRUE(t.Board->PanLetters == (std::vector<std::string>{"P", "L", "A", "N", "E", "T"}));
}

TEST(WheelShuffle, ASecondShuffleWithinHalfASecondIsIgnored) {
    WheelTestApp t({"PLANET"});
    t.Start("PLANET");
    t.TakeEffects();
    t.Wheel->Shuffle();
    t.app().Advance(0.2f);
    EXPECT_FALSE(t.Wheel->CanShuffle());
    t.Wheel->Shuffle();
    // 0.51 s after the first shuffle but 0.31 s after the second. Had the second one started, the
    // letters would still be moving here and the later comparison would differ.
    t.app().Advance(0.31f);
    std::vector<Vec2> first = ShownWheelPlaces(*t.Wheel);
    EXPECT_EQ(Count(t.TakeEffects(), t.Sound->ShuffleClip), 1);
    t.app().Advance(0.5f);
    EXPECT_EQ(ShownWheelPlaces(*t.Wheel), first) << "the refused shuffle moved letters";

    ASSERT_TRUE(t.Wheel->CanShuffle());
    t.Wheel->Shuffle();
    EXPECT_EQ(Count(t.TakeEffects(), t.Sound->ShuffleClip), 1);
}

TEST(WheelShuffle, ShufflesKeepTheSetOfPlaces) {
    WheelTestApp t({"QUESTION"});
    t.Start("QUESTION");
    std::vector<Vec2> places = ShownWheelPlaces(*t.Wheel);
    // Sorting by angle round the container's origin makes the comparison independent of which
    // letter holds which place.
    auto byAngle = [](Vec2 p, Vec2 q) { return std::atan2(p.y, p.x) < std::atan2(q.y, q.x); };
    std::sort(places.begin(), places.end(), byAngle);
    for (int round = 0; round < 5; ++round) {
        t.Wheel->Shuffle();
        // Longer than the half second a shuffle lasts, so the letters are at rest and the next
        // round's shuffle is accepted.
        t.app().Advance(0.55f);
        std::vector<Vec2> now = ShownWheelPlaces(*t.Wheel);
        std::sort(now.begin(), now.end(), byAngle);
        for (size_t i = 0; i < now.size(); ++i) EXPECT_LT(Vec2::Distance(now[i], places[i]), 0.01f);
    }
}

TEST(WheelShuffle, ALinkInProgressStaysLinkedAndKeepsItsPoints) {
    WheelTestApp t({"PLANET"});
    t.Start("PLANET");
    t.app().Press(t.At(0));
    t.app().MoveTo(t.At(1));
    std::vector<Vec2> points = t.Link->GetLinePositions();
    ASSERT_EQ(points.size(), 2u);
    t.Wheel->Shuffle();
    t.app().Advance(0.55f);  // the pointer rests, held, on the letter's old place
    EXPECT_TRUE(t.Shown(0)->IsLetterLinked());
    EXPECT_TRUE(t.Shown(1)->IsLetterLinked());
    // At least two points, and a prefix of the word: another letter may join if it comes under the
    // held pointer.
    ASSERT_GE(t.Link->GetLinePositions().size(), 2u);
    EXPECT_EQ(t.Link->GetLinePositions()[0], points[0]);
    EXPECT_EQ(t.Link->GetLinkedWord().substr(0, 2), "PL");
}

TEST(WheelShuffle, ANewLayoutDuringAShuffleIsNotCarriedOff) {
    WheelTestApp t({"PLANET", "CAT"});
    t.Start("PLANET");
    t.Wheel->Shuffle();
    t.app().Advance(0.1f);
    t.Lay("CAT");
    std::vector<Vec2> laid = ShownWheelPlaces(*t.Wheel);
    // The shuffle had about 0.4 s left when CAT was laid out. Waiting 0.5 s outlasts it, so a move
    // left running would show as changed places.
    t.app().Advance(0.5f);
    EXPECT_EQ(ShownWheelPlaces(*t.Wheel), laid);
}

TEST(WheelSpin, TurnsOnceAtConstantSpeedWithLettersUprightAndTheLinkOff) {
    WheelTestApp t({"CAT", "DOG"});
    t.Start("CAT");
    Node* box = t.Wheel->LetterContainer;
    float fStart = box->Rotation;
    t.Lay("DOG", true);
    EXPECT_FALSE(t.Wheel->CanRotate());
    EXPECT_FALSE(t.Link->CanLink());

    t.app().Advance(0.15f);
    float fTurned = box->Rotation - fStart;
    EXPECT_GT(fTurned, 120.f);
    EXPECT_LT(fTurned, 220.f);
    // The container has turned by well over 100 degrees, so a world rotation of zero means the
    // letters turn against it by the same amount.
    for (SelectLetter* l : t.Wheel->GetShownLetters()) EXPECT_NEAR(l->GetNode()->WorldRotation(), 0.f, 0.01f);
    EXPECT_FALSE(t.Wheel->CanRotate());

    t.app().Advance(0.25f);
    // The rotation ends a full 360 above its start and is not wrapped back, so the difference can
    // be read directly.
    EXPECT_NEAR(box->Rotation - fStart, 360.f, 0.01f);
    EXPECT_TRUE(t.Wheel->CanRotate());
    EXPECT_TRUE(t.Link->CanLink());
}

TEST(WheelSpin, BlocksLinkingOnlyWhileItRuns) {
    WheelTestApp t({"CAT", "DOG"});
    t.Start("CAT");
    t.Lay("DOG", true);
    t.app().Press(t.At(0));
    t.app().MoveTo(t.At(1));
    EXPECT_EQ(t.Link->GetLinkedLetterCount(), 0);
    // Ends the press made during the spin, so that the next one starts a link of its own.
    t.app().Release();
    t.app().Advance(0.35f);

    t.app().Press(t.At(0));
    t.app().MoveTo(t.At(1));
    EXPECT_EQ(t.Link->GetLinkedWord(), "DO");
}

TEST(WheelSpin, WithoutRotateNoSpinStarts) {
    WheelTestApp t({"CAT", "DOG"});
    t.Start("CAT");
    float fStart = t.Wheel->LetterContainer->Rotation;
    t.Lay("DOG", false);
    EXPECT_TRUE(t.Wheel->CanRotate());
    t.app().Advance(0.2f);
    EXPECT_EQ(t.Wheel->LetterContainer->Rotation, fStart);
}

}  // namespace
}  // namespace ink::test
