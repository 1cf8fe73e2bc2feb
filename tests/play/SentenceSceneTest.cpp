// The sentence region in the real Play scene: layout, the word check and its timeline,
// resume, the win and its progress, and choosing blanks by tap.
#include <gtest/gtest.h>

#include "SentenceSceneTestApp.h"
#include "progression/WinDialog.h"
#include "play/Combo.h"
#include "play/Extra.h"
#include "play/Prop.h"
#include "ui/Palette.h"

namespace ink::test {
namespace {

// Gives the pieces in list order with blanks in brackets, so one comparison covers the order, the
// text and the kind of each piece: "[rest]" is a blank, "rest" would be plain text.
std::vector<std::string> PieceTexts(WordRegion& r) {
    std::vector<std::string> out;
    for (auto* w : r.SentenceWordsList) out.push_back(w->IsBlank() ? "[" + w->GetShownWord() + "]" : w->GetShownWord());
    return out;
}

// Splits three sentences into pieces and checks two orders at once: the pieces follow the text,
// while the blanks are numbered by their markers. Double spaces leave no empty piece, and
// punctuation touching a marker becomes a piece of its own.
TEST(SentenceLayout, PiecesAroundMarkersInMarkerOrder) {
    struct Case {
        const char* sentence;
        std::vector<std::string> words;
        std::vector<std::string> pieces;
    };
    std::vector<Case> cases{
        {"Stars (**0**), then  **1**.", {"shine", "rest"}, {"Stars", "(", "[shine]", "),", "then", "[rest]", "."}},
        // Numbered against reading order: blank 1 comes first on screen.
        {"**1** before **0**", {"late", "early"}, {"[early]", "before", "[late]"}},
        // A marker with no word behind it is plain text.
        {"keep **0** and **5**", {"this"}, {"keep", "[this]", "and", "**5**"}},
    };
    for (const auto& c : cases) {
        SentenceScene s;
        s.Open(SentenceScene::Board(12, c.sentence, c.words));
        EXPECT_EQ(PieceTexts(s.Region()), c.pieces) << c.sentence;
        // Blank(i) goes by marker number and not by place on the screen. In the second case
        // Blank(0) is "late", although it stands last.
        for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(s.Blank(static_cast<int>(i))->GetShownWord(), c.words[i]);
        EXPECT_EQ(s.Region().TextTitle->Text->Content, "DAWN2");
    }
}

// Lays out 6, 14 and 40 words and checks the height of the line area, whether the text was scaled
// down, and that the words stay on the card. Expected height is worked out from the number of
// lines the layout really made, so the test does not depend on where lines break.
TEST(SentenceLayout, FourthLineGrowsTheAreaAndLongSentencesShrinkToFit) {
    auto sentence = [](int nWords) {
        std::string s;
        // The word at index 3 is the blank and the others alternate, so six words give "rivers
        // gentle rivers **0** rivers gentle". A sentence needs at least four words to contain the
        // blank.
        for (int i = 0; i < nWords; ++i) s += (i ? " " : "") + std::string(i == 3 ? "**0**" : (i % 2 ? "gentle" : "rivers"));
        return s;
    };
    struct Case {
        int words;
        bool shrinks;
    };
    for (Case c : {Case{6, false}, Case{14, false}, Case{40, true}}) {
        SentenceScene s;
        s.Open(SentenceScene::Board(12, sentence(c.words), {"morning"}));
        WordRegion& r = s.Region();
        int nLines = static_cast<int>(r.LineList.size());
        Node* holder = r.LineNodeTemplate->Parent();
        // Three lines are the minimum height, and each line from the fourth on adds one more: two
        // lines still take 3 line heights, five lines take 3 + 2 = 5.
        float fExpected = WordRegion::kLineHeight * 3 + (nLines >= 4 ? WordRegion::kLineHeight * float(nLines - 3) : 0.f);
        EXPECT_FLOAT_EQ(holder->Size.y, fExpected) << c.words << " words, " << nLines << " lines";
        EXPECT_EQ(r.SentenceScale() < 1.f, c.shrinks) << c.words;
        // Every word lies inside the paper card.
        Node* card = r.GetNode()->Child("Card");
        for (auto* w : r.SentenceWordsList) {
            // Taken relative to the card's centre, so a word fits when its distance from there
            // plus half its own size is at most half the card's size.
            Vec2 p = w->GetNode()->CanvasPosition() - card->CanvasPosition();
            // Width() is the unscaled width, so it has to be multiplied by the sentence's scale
            // before it is compared with canvas distances.
            float half = w->Width() * r.SentenceScale() / 2;
            EXPECT_LE(std::abs(p.x) + half, card->Size.x / 2) << w->GetShownWord();
            EXPECT_LE(std::abs(p.y) + SentenceWord::kHeight * r.SentenceScale() / 2, card->Size.y / 2);
        }
    }
}

// A filled blank is as wide as its word, and punctuation stuck to its marker follows it
// without a space, whether it was linked, given by Magic or came back with a resumed
// board.
TEST(SentenceLayout, AFilledWordClosesUpToThePunctuationAfterIt) {
    // Measures from the right edge of the drawn text to the left edge of the piece at index nNext.
    // The text's width is used and not the blank's, so a blank left wider than its word shows up
    // as a gap. Text 60 wide centred at 100 ends at 130; a piece 10 wide centred at 140 starts at
    // 135, which gives 5.
    auto gapAfter = [](SentenceScene& s, SentenceWord* w, size_t nNext) {
        Node* next = s.Region().SentenceWordsList[nNext]->GetNode();
        const float fRight = w->GetNode()->Position.x + w->TextWord->PreferredTextWidth() / 2;
        return next->Position.x - next->Size.x / 2 - fRight;
    };
    // By index, the blanks are pieces 1 and 4 and the punctuation after them is pieces 2 and 5,
    // the numbers passed to gapAfter below.
    const char* sSentence = "Stars **0**, then **1**.";  // pieces: Stars [shine] , then [rest] .
    {
        SentenceScene s;
        s.data().SetCurrencyCount(Currency::Magic, 1);
        s.Open(SentenceScene::Board(12, sSentence, {"shine", "rest"}));
        EXPECT_GT(gapAfter(s, s.Blank(0), 2), 15.f) << "an open blank is wider than its word";
        Node* stars = s.Region().SentenceWordsList[0]->GetNode();
        Node* blank = s.Blank(0)->GetNode();
        EXPECT_NEAR(blank->Position.x - blank->Size.x / 2 - (stars->Position.x + stars->Size.x / 2), 10.f, 0.5f)
            << "separate words keep their space";
        s.Link("SHINE");
        // Waits past the moment, 1.0 s after the link, when the word lands and its text is shown.
        s.Advance(1.5f);
        ASSERT_TRUE(s.Blank(0)->IsDone());
        EXPECT_NEAR(gapAfter(s, s.Blank(0), 2), 0.f, 0.5f) << "linked";
        s.Blank(1)->Magic();
        // A word given by Magic has to close up within 0.1 s, much sooner than a linked one, which
        // first flies in.
        s.Advance(0.1f);
        EXPECT_NEAR(gapAfter(s, s.Blank(1), 5), 0.f, 0.5f) << "by Magic";
    }
    {
        SentenceScene s;
        WordBoard b = SentenceScene::Board(12, sSentence, {"shine", "rest"});
        // Found words are kept in upper case, although the board lists the answer as "shine".
        b.FoundedWords = {"SHINE"};
        s.Open(b);
        EXPECT_NEAR(gapAfter(s, s.Blank(0), 2), 0.f, 0.5f) << "resumed";
        // The line stays centred on the card.
        Node* first = s.Region().SentenceWordsList.front()->GetNode();
        Node* last = s.Region().SentenceWordsList.back()->GetNode();
        // A centred line has its two outer edges at equal distances from 0, for example -120 and
        // 120.
        EXPECT_NEAR(first->Position.x - first->Size.x / 2, -(last->Position.x + last->Size.x / 2), 0.5f);
    }
}

// Follows one right link and then the winning one through their timed steps. Each border is tested
// from both sides: run to one frame before it, check that nothing has happened yet, run one frame,
// check that it has. Times count from the end of the link, so changing any delay in the chain
// moves the later checks too.
TEST(SentenceCheck, RightLinkTimelineToTheFrameThenWinAndHandOver) {
    SentenceScene s;
    s.Open(SentenceScene::Board(12, "The **0** over the **1**", {"sun", "hills"}));
    int nKnowledge = s.data().KnowledgeCount();
    SentenceWord* first = s.Blank(0);
    SentenceWord* second = s.Blank(1);
    ASSERT_TRUE(first->IsChoosen());
    // Drops sounds from opening the level, so LinkRight below must come from this link.
    s.audio().ClearPlayed();

    s.Link("SUN");
    double t0 = s.engine().Time();
    // 0 s: done, recorded and saved, linking stops.
    EXPECT_TRUE(first->IsDone());
    EXPECT_EQ(s.Stored(12).FoundedWords, std::vector<std::string>{"SUN"});
    EXPECT_FALSE(LinkLineController::instance->CanLink());
    EXPECT_TRUE(s.Played(AudioEffect::LinkRight));
    Node* fly = first->LetterContainer->Child("FlyWord");
    EXPECT_EQ(fly, nullptr);
    // 0.5 s: the preview's word flies in.
    s.RunUntil(t0 + 0.5 - SentenceScene::kFrame);
    EXPECT_EQ(first->LetterContainer->Child("FlyWord"), nullptr);
    s.Frame();
    fly = first->LetterContainer->Child("FlyWord");
    ASSERT_NE(fly, nullptr);
    EXPECT_TRUE(fly->ActiveInHierarchy());
    // The blank's own text stays hidden during the flight, or the word would be seen twice.
    EXPECT_FALSE(first->TextWord->ActiveInHierarchy());
    // 1.0 s: the next blank is chosen with a spin; the word shows and counts knowledge.
    s.RunUntil(t0 + 1.0 - SentenceScene::kFrame);
    EXPECT_FALSE(second->IsChoosen());
    EXPECT_TRUE(Pan::instance->CanRotate());
    s.Frame();
    EXPECT_TRUE(second->IsChoosen());
    EXPECT_FALSE(Pan::instance->CanRotate());
    // The flying word is hidden when it lands; this pointer is still read here, so the node must
    // outlive its flight.
    EXPECT_FALSE(fly->ActiveInHierarchy());
    EXPECT_TRUE(first->TextWord->ActiveInHierarchy());
    EXPECT_EQ(first->TextWord->Text->Tint, Palette::Found);
    EXPECT_EQ(first->TextWord->Text->Content, "sun");
    EXPECT_TRUE(first->TextKnowledge->ActiveInHierarchy());
    // One point for each letter: "sun" gives 3 here and "hills" will give 5.
    EXPECT_EQ(first->TextKnowledge->Text->Content, "+3");
    EXPECT_EQ(s.data().GetLevelKnowledge(12), 3);
    // Linking comes back when the wheel's spin has ended, with one frame more for the step that
    // notices it. The next link depends on this.
    s.RunUntil(t0 + 1.0 + Pan::kSpinTime + SentenceScene::kFrame);
    EXPECT_TRUE(LinkLineController::instance->CanLink());

    // The last word: the win at once, the closing animation after its knowledge animation.
    s.Link("HILLS");
    double t1 = s.engine().Time();
    EXPECT_TRUE(s.Region().IsWin());
    EXPECT_EQ(s.data().CurrentLevel(), 13);
    // The 3 + 5 = 8 points are in the total at once, though the second word has not yet landed or
    // shown its own number.
    EXPECT_EQ(s.data().KnowledgeCount(), nKnowledge + 8);
    Node* shade = PlayManager::instance->BelowShadow;
    // The closing waits for the last word's whole show, 0.5 + 0.5 + 1.4 = 2.4 s after the link.
    // The win itself was recorded at t1, so progress does not depend on this animation.
    double tClose = t1 + 0.5 + 0.5 + 1.4;  // fly, land, knowledge animation
    s.RunUntil(tClose - SentenceScene::kFrame);
    EXPECT_FALSE(shade->ActiveInHierarchy()) << s.engine().Time() - t1;
    s.Frame();
    ASSERT_TRUE(shade->ActiveInHierarchy());
    // The closing animates a copy of the blank placed under the shade, which can stay visible
    // while the sentence region fades to 0.
    Node* copy = shade->Child("CopyBlank1");
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(Pan::instance->GetNode()->Scale.x, 1.f, 0.05f);  // the wheel starts shrinking now
    s.RunUntil(tClose + 0.5);
    EXPECT_NEAR(s.Region().GetNode()->Group->Alpha, 0.f, 1e-4);
    EXPECT_NEAR(shade->Image->Tint.a, 155.f / 255.f, 1e-3);
    EXPECT_EQ(copy->Child("ImgBlank")->Image->Tint, Palette::Badge);
    s.RunUntil(tClose + 1.0);
    EXPECT_NEAR(copy->Scale.x, 0.f, 1e-4);
    EXPECT_TRUE(copy->Child("BomeParticle")->ActiveInHierarchy());
    // 1.25 s after the closing starts, the level-complete dialog opens over the scene.
    s.RunUntil(tClose + 1.25 - SentenceScene::kFrame);
    // The dialog exists before it is due, so its activity is tested and not its presence.
    WinDialog* win = PlayManager::instance->m_dialogWin;
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(win->GetNode()->ActiveInHierarchy());
    s.Frame();
    EXPECT_TRUE(win->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(s.analytics().Count("settlement:open"), 1u);
    EXPECT_EQ(WordRegion::instance->m_board->Level, 12) << "the scene stays until the dialog moves on";
}

// A link that is too short is ignored, while a wrong one is counted and makes a sound. Every third
// wrong link may bring a reminder, and the cases check where that starts and stops.
TEST(SentenceCheck, ShortAndWrongLinksAndPropReminders) {
    struct Case {
        int level;
        int wrongLinks;
        int reminders;
    };
    // Level 5 gives no reminder even after nine wrong links. On level 8 two are too few, three
    // bring the first, and nine bring just two: the third and sixth links count, the ninth no
    // longer does.
    for (Case c : {Case{5, 9, 0}, Case{8, 2, 0}, Case{8, 3, 1}, Case{8, 9, 2}}) {
        SentenceScene s;
        s.Open(SentenceScene::Board(c.level, "A **0** day", {"rainy"}));
        // NIRAY can be spelled from the letters of "rainy", so it can be dragged; were it a listed
        // extra word, it would not count as wrong.
        ASSERT_FALSE(s.data().IsExtraWord("NIRAY"));
        s.audio().ClearPlayed();
        s.Link("RA");
        EXPECT_TRUE(s.Effects().empty() || !s.Played(AudioEffect::LinkWrong));
        EXPECT_EQ(s.Region().WrongTimes(), 0);
        int nRemind = 0;
        for (int i = 0; i < c.wrongLinks; ++i) {
            s.Link("NIRAY");
            s.Advance(1.0f);
            bool bReminding = PlayManager::instance->BtHint->IsReminding() || PlayManager::instance->BtMagic->IsReminding();
            // Looks after links 3, 6 and 9 only, because a reminder runs 2.8 s and would be seen
            // again after the links that follow. By the ninth check the one from link 6 has ended,
            // so it is not counted twice.
            if ((i + 1) % 3 == 0 && bReminding) ++nRemind;
        }
        EXPECT_TRUE(s.Played(AudioEffect::LinkWrong));
        EXPECT_EQ(s.Region().RemindTimes(), c.reminders) << "level " << c.level << ", " << c.wrongLinks << " wrong";
        EXPECT_EQ(nRemind, c.reminders);
        EXPECT_FALSE(s.Blank(0)->IsDone());
    }
}

// Praise starts with the second right word in a row and a wrong link starts the series again. The
// sixth blank is left open so that no win gets in the way.
TEST(SentenceCheck, PraiseForRightWordsInARow) {
    SentenceScene s;
    s.Open(SentenceScene::Board(12, "**0** **1** **2** **3** **4** **5**", {"one", "two", "sea", "oak", "elm", "ivy"}));
    auto right = [&](const std::string& w) {
        s.Link(w);
        // Gives the next blank time to be chosen, since its letters must be on the wheel before
        // the next word can be dragged.
        s.Advance(1.5f);
    };
    std::vector<std::string> listShown;
    auto praise = [&] { return Combo::instance->TextCombo->Text->Content; };
    right("ONE");
    EXPECT_EQ(praise(), "");
    right("TWO");
    listShown.push_back(praise());
    right("SEA");
    listShown.push_back(praise());
    // Made of the letters of "oak", the blank chosen at this point, because the wheel could not
    // spell a wrong word from other letters.
    s.Link("KAO");  // wrong: ends the series
    s.Advance(1.0f);
    right("OAK");
    EXPECT_EQ(praise(), "WONDERFUL");  // no praise for the first word of a new series
    right("ELM");
    listShown.push_back(praise());
    EXPECT_EQ(listShown, (std::vector<std::string>{"GREAT", "WONDERFUL", "GREAT"}));
    // Counts the present series alone: OAK and ELM, without the three words before the wrong link.
    EXPECT_EQ(s.Region().RightTimes(), 2);
}

// Opens a board that already holds progress and checks that the blanks show it while coins and
// knowledge stay untouched. Resuming must not run the steps of a new find or a paid hint, or each
// reload would pay or charge again.
TEST(SentenceResume, FoundWordsAndHintsComeBackWithoutCost) {
    SentenceScene s;
    WordBoard b = SentenceScene::Board(12, "**0** and **1** and **2**", {"salt", "pepper", "thyme"});
    b.FoundedWords = {"SALT"};
    // One count for each blank in marker order: the 2 belongs to "pepper", which therefore shows
    // "pe".
    b.HintList = {0, 2, 0};
    int nGold = s.data().GetCurrencyCount(Currency::Gold);
    s.Open(b);
    EXPECT_TRUE(s.Blank(0)->IsDone());
    EXPECT_EQ(s.Blank(0)->TextWord->Text->Content, "salt");
    EXPECT_FALSE(s.Blank(0)->ImgBlank->ActiveInHierarchy());
    EXPECT_EQ(s.Blank(1)->TextWord->Text->Content, "pe");
    EXPECT_TRUE(s.Blank(1)->TextWord->ActiveInHierarchy());
    EXPECT_EQ(s.Blank(2)->GetHintCount(), 0);
    EXPECT_FALSE(s.Blank(2)->TextWord->ActiveInHierarchy());
    EXPECT_TRUE(s.Blank(1)->IsChoosen());
    EXPECT_EQ(s.data().GetCurrencyCount(Currency::Gold), nGold);
    EXPECT_EQ(s.data().GetLevelKnowledge(12), 0);
    // A count beyond the word's length is ignored.
    s.Blank(2)->ResumeHint(9);
    EXPECT_EQ(s.Blank(2)->GetHintCount(), 0);
    EXPECT_FALSE(s.Blank(2)->TextWord->ActiveInHierarchy());
}

// Six hints show the six letters of "cloudy" and take the stock from 10 to 4. A seventh finds
// nothing to show and must leave the 4 alone.
TEST(SentenceBlank, HintRevealsFromTheLeftUntilFullThenSpendsNothing) {
    SentenceScene s;
    s.Open(SentenceScene::Board(12, "A **0** sky", {"cloudy"}));
    s.data().SetCurrencyCount(Currency::Hint, 10);
    SentenceWord* w = s.Blank(0);
    for (int i = 1; i <= 6; ++i) s.Region().Hint();
    EXPECT_EQ(w->TextWord->Text->Content, "cloudy");
    EXPECT_FALSE(w->ImgLetterCountBg->ActiveInHierarchy());
    EXPECT_EQ(s.Stored(12).HintList, std::vector<int>{6});
    EXPECT_EQ(s.data().GetCurrencyCount(Currency::Hint), 4);
    s.Region().Hint();
    EXPECT_EQ(s.data().GetCurrencyCount(Currency::Hint), 4);
    // Showing each letter does not fill the blank; the player still has to link the word.
    EXPECT_FALSE(w->IsDone());
}

// Calls the region directly, without the buttons. Besides the empty purse set here, the case needs
// a starting stock without Hint or Magic, as either would be used before coins.
TEST(SentenceBlank, PropsWithoutStockOrCoinsLogTheLack) {
    SentenceScene s;
    s.Open(SentenceScene::Board(12, "A **0** sky", {"cloudy"}));
    s.data().SetCurrencyCount(Currency::Gold, 0);
    s.Region().Hint();
    s.Region().Magic();
    ASSERT_NE(s.analytics().Last("asset:lack:1001"), nullptr);
    ASSERT_NE(s.analytics().Last("asset:lack:1002"), nullptr);
    const EventValue* reason = s.analytics().Last("asset:lack:1001")->Fields.Find("reason");
    ASSERT_NE(reason, nullptr);
    // The lack is logged with the name of the click that wanted the prop, even though no button
    // was pressed here.
    EXPECT_EQ(reason->ToText(), "level:click:lamp");
    EXPECT_EQ(s.Blank(0)->GetHintCount(), 0);
    EXPECT_FALSE(s.Blank(0)->IsDone());
}

// A tap during the spin must be dropped and not kept for later, so the same tap is made twice:
// once while the wheel turns and once after it has stopped.
TEST(SentenceBlank, TapChoosesOnlyWhileTheWheelStands) {
    SentenceScene s;
    s.Open(SentenceScene::Board(12, "**0** **1** **2**", {"red", "green", "blue"}));
    s.Link("RED");
    double t0 = s.engine().Time();
    // The next blank is chosen 1.0 s after a right link and the spin begins then, so this stops at
    // its start.
    s.RunUntil(t0 + 1.0);  // green chosen, the wheel spins
    ASSERT_TRUE(s.Blank(1)->IsChoosen());
    ASSERT_FALSE(Pan::instance->CanRotate());
    s.Tap(s.Blank(2)->BtChoose->CanvasPosition());
    EXPECT_FALSE(s.Blank(2)->IsChoosen());
    EXPECT_TRUE(s.Blank(1)->IsChoosen());
    s.Advance(0.5f);
    s.Tap(s.Blank(2)->BtChoose->CanvasPosition());
    EXPECT_TRUE(s.Blank(2)->IsChoosen());
    EXPECT_FALSE(s.Blank(1)->IsChoosen());
    // Both bars are checked, since the blank given up must lose its highlight when the new one
    // gets it.
    EXPECT_EQ(s.Blank(2)->ImgBlank->Image->Tint, Palette::BlankChosen);
    EXPECT_EQ(s.Blank(1)->ImgBlank->Image->Tint, Palette::BlankBar);
    // A filled blank is never chosen again.
    s.Tap(s.Blank(0)->GetNode()->CanvasPosition());
    EXPECT_EQ(s.Region().CurrentChoosenWord, s.Blank(2));
}

// Wins a two-word level by Magic and checks the saved progress in the same frame as the win, so
// the writing cannot wait for an animation. A replay moves the current level on like a first win
// but pays no knowledge and adds nothing to the box.
TEST(SentenceWin, WritesAllProgressOfTheWonLevel) {
    struct Case {
        const char* what;
        bool replay;
        int level;
    };
    // Level 0 is a mark for "the last level of theme 1", whose number is looked up in the data
    // below.
    for (Case c : {Case{"first win", false, 4}, Case{"replay", true, 4}, Case{"last of theme 1", false, 0}}) {
        SentenceScene s({3, 5});
        DataManager& dm = s.data();
        int nLevel = c.level ? c.level : dm.GetThemeLevelCount(1);
        if (c.replay) dm.SetLevelPassed(nLevel);
        dm.SetCurrencyCount(Currency::Magic, 5);
        int nKnowledge = dm.KnowledgeCount(), nBox = dm.LevelBox();
        WordBoard b = SentenceScene::Board(nLevel, "**0** **1**", {"fern", "moss"});
        // "fern" and "moss" have four letters each, which makes the 8 points expected of a first
        // win.
        b.Section = 7;
        s.Open(b);
        s.Region().Magic();
        // Lets the first word land and the second blank be chosen, so the next Magic has a blank
        // to fill.
        s.Advance(1.2f);
        s.Region().Magic();
        ASSERT_TRUE(s.Region().IsWin()) << c.what;
        EXPECT_EQ(dm.CurrentLevel(), nLevel + 1) << c.what;
        EXPECT_GE(dm.HighestLevel(), nLevel + 1);
        EXPECT_TRUE(dm.IsLevelPassed(nLevel));
        EXPECT_TRUE(dm.IsCollectEnable());
        EXPECT_EQ(dm.KnowledgeCount(), nKnowledge + (c.replay ? 0 : 8)) << c.what;
        EXPECT_EQ(dm.LevelBox(), nBox + (c.replay ? 0 : 1)) << c.what;
        EXPECT_EQ(dm.GetLevelKnowledge(nLevel), c.replay ? 0 : 8) << c.what;
        EXPECT_FALSE(dm.HasSavedBoard(nLevel));
        EXPECT_EQ(dm.GetCurrentExtra(), "");
        // The number comes from the board's Section, set to 7 above, and not from the level's own
        // number.
        EXPECT_EQ(dm.GetThemeFinishedLevel(1), 7);
        // Guide 5 is finished by this win only when the level is the one in MagicGuideLevel; guide
        // 3 stays open in each case.
        EXPECT_EQ(dm.IsGuideFinished(5), nLevel == dm.MagicGuideLevel) << c.what;
        EXPECT_FALSE(dm.IsGuideFinished(3));
        // Winning the theme's last level is what opens the next theme; the two wins on level 4
        // must not.
        EXPECT_EQ(dm.IsThemeEnable(), c.level == 0) << c.what;
        if (c.level == 0) {
            EXPECT_FALSE(dm.IsThemeLock(2));
        }
    }
}

}  // namespace
}  // namespace ink::test
