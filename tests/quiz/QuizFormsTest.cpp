// The two Mentality games to the frame: a mole hit right or wrong, a sweet cut over the
// monster or away from it; the answer shuffle with its bias; and every question of the
// shipped lists played through the real scene, right and wrong.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "QuizTestApp.h"

namespace ink::test {
namespace {

using Form = QuizApp::Form;

// The checks sit a few hundredths of a second to either side of each event, 1.58 and 1.78 s before
// the marks at 1.6 and 1.8, so that they hold whatever frame the event lands on.
TEST(QuizForms, ARightMoleScoresAtOnceGoesDownAt1_6AndTheNextQuestionComesAt1_8) {
    QuizApp app;
    app.StartFromHome(Form::Mole);
    app.Advance(0.3f);
    // Slot 0 holds the right answer and slot 1 a wrong one, wherever the shuffle has put them on
    // screen.
    BtMouse& right = *app.Choose().MouseBtArray[0];
    EXPECT_FLOAT_EQ(right.Mouse->Scale.y, 1.f) << "popped up";
    const int nQuestion = app.Question();
    app.AnswerRight();
    // AnswerRight has already run a frame, so the start is set one frame back; every time below
    // counts from there.
    const double t0 = app.engine().Time() - TestApp::kFrame;
    EXPECT_EQ(app.Ctl().m_nScore, 10);
    EXPECT_EQ(right.Mouse->Skeleton->Tracks.at(0).Animation, "dayun");
    EXPECT_TRUE(right.ImgCheck->ActiveSelf());
    EXPECT_EQ(right.m_canvas->SortingOrder, 2);
    EXPECT_FALSE(app.Sentence().m_bFirst);
    // All the moles are shut, not just the one that was hit, so a second press cannot answer the
    // same question again.
    for (BtMouse* m : app.Choose().MouseBtArray) EXPECT_FALSE(m->Bt->Button->Interactable);
    while (app.engine().Time() < t0 + 1.58) app.Frame();
    EXPECT_FLOAT_EQ(right.Mouse->Scale.y, 1.f);
    app.Advance(0.1f);
    EXPECT_LT(right.Mouse->Scale.y, 1.f) << "going down";
    while (app.engine().Time() < t0 + 1.78) app.Frame();
    EXPECT_EQ(app.Question(), nQuestion);
    app.Advance(0.05f);
    EXPECT_EQ(app.Question(), nQuestion + 1);
    // The slots are reused from question to question, so the lock set by the answer has to be
    // lifted again.
    EXPECT_TRUE(right.Bt->Button->Interactable);
}

// The steps run one after another from the answer: the cross until 0.8 s, the bar draining until
// 1.3 s, and the heart another 0.5 s later at 1.8 s. Each check stands just before or after one of
// these marks.
TEST(QuizForms, AWrongMoleOnTheFirstQuestionCriesThenTheBarDrainsThenTheHeartGoes) {
    QuizApp app;
    app.StartFromHome(Form::Mole);
    app.Advance(0.3f);
    app.AnswerWrong();
    const double t0 = app.engine().Time() - TestApp::kFrame;
    BtMouse& wrong = *app.Choose().MouseBtArray[1];
    EXPECT_EQ(wrong.Mouse->Skeleton->Tracks.at(0).Animation, "daku");
    // ImgCheck shows for a right answer too, so its being active proves little; the tint tells a
    // cross from a tick.
    EXPECT_EQ(wrong.ImgCheck->Image->Tint, wrong.WrongCheck.Tint);
    while (app.engine().Time() < t0 + 0.78) app.Frame();
    EXPECT_FLOAT_EQ(app.Bar(), 1.f) << "the cross shows first";
    while (app.engine().Time() < t0 + 1.05) app.Frame();
    // About halfway through the drain: below full here and at 0 by 1.32 s, so the bar sinks over
    // time and does not drop at once.
    EXPECT_LT(app.Bar(), 1.f);
    while (app.engine().Time() < t0 + 1.32) app.Frame();
    EXPECT_FLOAT_EQ(app.Bar(), 0.f);
    while (app.engine().Time() < t0 + 1.77) app.Frame();
    EXPECT_EQ(app.Hearts(), 3) << "0.5 s after the broken heart";
    while (app.engine().Time() < t0 + 1.85) app.Frame();
    EXPECT_EQ(app.Hearts(), 2);
    ASSERT_TRUE(app.WaitNextQuestion(1.f));
    // A wrong answer ends the first-question state just as a right one does.
    EXPECT_FALSE(app.Sentence().m_bFirst);
}

// The timing is worked out from the layout and the speed of the sweet and not written down as
// fixed numbers, because the distance depends on where the shuffle hangs the right answer.
TEST(QuizForms, TheMonsterEatsTheRightSweetWalkingOnlyWhenItHangsAway) {
    QuizApp app;
    app.StartFromHome(Form::Monster);
    bool bSawStill = false, bSawWalk = false;
    // The shuffle decides the place of the right sweet, so questions are played until both cases
    // have come up, with 30 as the limit.
    for (int k = 0; k < 30 && !(bSawStill && bSawWalk); ++k) {
        BtSugar& right = *app.Choose().SugarBtArray[0];
        int nCount = 0, nIndex = 0;
        right.GetSelfPos(nCount, nIndex);
        ASSERT_EQ(nCount, 3);
        Node* monster = app.Choose().MonsterAnim;
        // Measured before the answer, since the sweet moves once it is cut. Height over speed
        // gives the fall: 600 units at 1000 a second would take 0.6 s. The walk uses the sideways
        // distance at the same speed.
        const float fFall = right.ImgSugar->WorldPosition().y - app.Choose().MonsterRightPos->WorldPosition().y;
        const float T = fFall / right.m_fSpeed;
        const float fWalk = std::abs(right.ImgSugar->WorldPosition().x - monster->WorldPosition().x) / right.m_fSpeed;
        const int nQuestion = app.Question();
        app.AnswerRight();
        const double t0 = app.engine().Time() - TestApp::kFrame;
        // Later siblings are drawn over earlier ones, so the last place puts the monster on top.
        EXPECT_EQ(monster->GetSiblingIndex(), static_cast<int>(monster->Parent()->Children().size()) - 1)
            << "in front of the sweets";
        // Of the three places, 0 to 2, number 1 is the middle one, right above the monster's
        // starting point.
        if (nIndex == 1) {
            bSawStill = true;
            app.Advance(0.1f);
            EXPECT_EQ(monster->Position.x, ChooseContainer::kMonsterStart.x) << "the sweet hangs over it";
            while (app.engine().Time() < t0 + 1.2 + T - 0.03) app.Frame();
            EXPECT_EQ(app.Question(), nQuestion);
            // The 0.06 s step goes from 0.03 s before the due time to 0.03 s after it, so the
            // question has to change within that window.
            app.Advance(0.06f);
            EXPECT_EQ(app.Question(), nQuestion + 1);
        } else {
            bSawWalk = true;
            app.Advance(fWalk * 0.5f);
            // Tracks is ordered by track number, so rbegin gives the highest track in use. Halfway
            // through the walk it must carry the walking animation.
            EXPECT_EQ(monster->Skeleton->Tracks.rbegin()->second.Animation, "xingzou");
            EXPECT_GT(monster->Position.x, ChooseContainer::kMonsterStart.x);
            while (app.engine().Time() < t0 + fWalk + 0.25) app.Frame();
            EXPECT_EQ(monster->Skeleton->Tracks.rbegin()->second.Animation, "zhangzui");
            while (app.engine().Time() < t0 + fWalk + 1.2 + T + 0.05) app.Frame();
            // The scale is negative for the way back alone; the checks below want it at 1 again
            // once the monster is home.
            EXPECT_EQ(monster->Scale.x, -1.f) << "turned about to walk home";
            while (app.engine().Time() < t0 + fWalk + 1.2 + 2 * T - 0.03) app.Frame();
            EXPECT_EQ(app.Question(), nQuestion);
            app.Advance(0.06f);
            EXPECT_EQ(app.Question(), nQuestion + 1);
            // Compared exactly, as the next pass measures its walk from this position and a small
            // drift would add up over the questions.
            EXPECT_EQ(monster->Position.x, ChooseContainer::kMonsterStart.x);
            EXPECT_EQ(monster->Scale.x, 1.f);
        }
        EXPECT_EQ(app.Ctl().m_nScore, 10 * (k + 1));
    }
    // Without these two the test could pass with one of the branches above never entered.
    EXPECT_TRUE(bSawStill);
    EXPECT_TRUE(bSawWalk);
}

TEST(QuizForms, AWrongSweetFallsToTheGroundAndCostsOneHeart) {
    QuizApp app;
    app.StartFromHome(Form::Monster);
    // One right answer clears m_bFirst, so the sweet below is not cut on a first question.
    app.AnswerRight();
    ASSERT_TRUE(app.WaitNextQuestion());
    BtSugar& wrong = *app.Choose().SugarBtArray[1];
    // Measured to the mark for wrong sweets, which is a different one from the mark for sweets
    // that get eaten.
    const float T = (wrong.ImgSugar->WorldPosition().y - app.Choose().MonsterWrongPos->WorldPosition().y) / wrong.m_fSpeed;
    app.AnswerWrong();
    const double t0 = app.engine().Time() - TestApp::kFrame;
    // The first sibling is drawn first and so lies beneath the rest.
    EXPECT_EQ(app.Choose().MonsterAnim->GetSiblingIndex(), 0) << "behind the falling sweet";
    while (app.engine().Time() < t0 + 0.25) app.Frame();
    EXPECT_TRUE(wrong.ClipperLeft->ActiveSelf());
    EXPECT_TRUE(wrong.ImgRope->ActiveSelf());
    while (app.engine().Time() < t0 + 0.35) app.Frame();
    EXPECT_FALSE(wrong.ImgRope->ActiveSelf()) << "cut";
    // The rope goes at 0.3 s, the sweet then falls for T, and the heart follows 0.5 s after that.
    // With T at 0.6 s this makes 1.4 s, checked 0.05 s to either side.
    const int nQuestion = app.Question();
    while (app.engine().Time() < t0 + 0.3 + T + 0.45) app.Frame();
    EXPECT_EQ(app.Hearts(), 3);
    while (app.engine().Time() < t0 + 0.3 + T + 0.55) app.Frame();
    EXPECT_EQ(app.Hearts(), 2);
    EXPECT_EQ(app.Question(), nQuestion + 1) << "the next question comes with the heart";
    // Two more seconds show that this one answer does not take a second heart later on.
    app.Advance(2.f);
    EXPECT_EQ(app.Hearts(), 2);
}

TEST(QuizForms, TheShuffleSwapsEachPlaceWithAnyPlaceAndTheSlotsShowThatOrder) {
    // Every place swapped with a drawn place, itself included: for three answers the six
    // orders come 4, 5, 5, 5, 4, 4 times in 27 draws.
    std::map<std::vector<int>, int> mapCount;
    // All 3 x 3 x 3 = 27 draws are played through in place of random ones. As 27 does not divide
    // by 6, the orders cannot come equally often, and this is the bias being fixed here.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            for (int c = 0; c < 3; ++c) {
                const int draws[] = {a, b, c};
                int k = 0;
                ++mapCount[ChooseContainer::ShuffledIndexList(3, [&](int nBound) {
                    // The bound stays at 3 for every draw; a shuffle that shrinks it would give
                    // equal counts.
                    EXPECT_EQ(nBound, 3);
                    return draws[k++];
                })];
            }
    ASSERT_EQ(mapCount.size(), 6u);
    // A multiset compares how often the orders come without saying which order has which count; 3
    // x 4 + 3 x 5 = 27.
    std::multiset<int> counts;
    for (const auto& [order, n] : mapCount) counts.insert(n);
    EXPECT_EQ(counts, (std::multiset<int>{4, 4, 4, 5, 5, 5}));

    // Whatever order the slots stood in, each ends at its drawn place.
    QuizApp app;
    app.StartFromHome(Form::Grammar);
    // Each question starts from the order left by the one before, so a dozen in a row try the
    // reordering from many starting orders.
    for (int q = 0; q < 12; ++q) {
        const auto& list = app.Choose().indexList;
        // The list is read by slot: {2, 0, 1} puts slot 0 in the third place, slot 1 in the first
        // and slot 2 in the second.
        for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(app.Choose().BtArray[i]->GetSiblingIndex(), list[i]);
        // The button shown highest is the one at place 0.
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = 0; j < list.size(); ++j)
                if (list[i] < list[j]) {
                    EXPECT_GT(app.Choose().BtArray[i]->Position.y, app.Choose().BtArray[j]->Position.y);
                }
        app.AnswerRight();
        ASSERT_TRUE(app.WaitNextQuestion());
    }
}

// Every question of both shipped lists, from the first to the last, through the real
// scene: its text and answers shown, the right answer scoring, a wrong one costing a
// heart. The run keeps its hearts topped up so that it reaches the end of the list.
TEST(QuizForms, EveryShippedQuestionPlaysRightAndWrong) {
    struct Run {
        Form How;
        bool Right;
    };
    const Run runs[] = {{Form::Grammar, true}, {Form::Grammar, false}, {Form::Mole, true}, {Form::Monster, false},
                        {Form::Monster, true}, {Form::Mole, false}};
    for (const Run& r : runs) {
        SCOPED_TRACE(std::string(r.How == Form::Grammar ? "grammar" : r.How == Form::Mole ? "moles" : "monster") +
                     (r.Right ? " right" : " wrong"));
        QuizApp app;
        // Moles and monster draw on the same Mentality list, so that list is played through in
        // both forms, right and wrong.
        const QuizType type = r.How == Form::Grammar ? QuizType::Grammar : QuizType::Mentality;
        const int nCount = static_cast<int>(app.data().GetQuizAsset(type)->quizList.size());
        app.data().SetHighestQuizLevel(0, type);  // so the first question asked is number 1
        app.StartFromHome(r.How);
        std::set<int> seen;
        for (int k = 0; k < nCount; ++k) {
            const QuizItem* item = app.data().CurrentQuizItem;
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->level, k + 1);
            seen.insert(item->level);
            EXPECT_EQ(app.Text("TextSentence"), item->question);
            for (size_t i = 0; i < item->answer.size(); ++i) EXPECT_TRUE(app.SlotButton(static_cast<int>(i))->ActiveInHierarchy());
            const int nScore = app.Ctl().m_nScore;
            // Reset before each answer, so a wrong one always goes from 3 to 2. Left alone, the
            // third wrong answer would end the run long before the list does.
            app.Ctl().m_nPower = 3;
            if (r.Right) {
                app.AnswerRight();
            } else {
                app.AnswerWrong();
            }
            // Read before the wait below: the points are there as soon as the answer is given, not
            // with the next question.
            EXPECT_EQ(app.Ctl().m_nScore, nScore + (r.Right ? 10 : 0)) << "question " << item->level;
            ASSERT_TRUE(app.WaitNextQuestion()) << "question " << item->level;
            if (!r.Right) {
                EXPECT_EQ(app.Hearts(), 2) << "question " << item->level;
            }
        }
        EXPECT_EQ(static_cast<int>(seen.size()), nCount);
        // Past the end of the list the questions come at random from the whole list.
        EXPECT_GE(app.data().CurrentQuizItem->level, 1);
        EXPECT_LE(app.data().CurrentQuizItem->level, nCount);
        // The level reached stops at the length of the list, although the run has gone on to a
        // further question.
        EXPECT_EQ(app.data().GetHighestQuizLevel(type), nCount);
    }
}

}  // namespace
}  // namespace ink::test
