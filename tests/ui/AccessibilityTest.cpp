// The accessibility options through the real scenes: each is stored under its own key
// and nothing else, survives a restart, and changes only what it is for.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "../play/PlaySceneTestApp.h"
#include "../play/SentenceSceneTestApp.h"
#include "../quiz/QuizTestApp.h"
#include "content/TextIds.h"
#include "content/Utf8.h"
#include "platform/Audio.h"
#include "platform/Speech.h"
#include "platform/TweenSystem.h"
#include "frontend/LoadingManager.h"
#include "play/GuideLink.h"
#include "play/PlayLayout.h"
#include "play/PlayManager.h"
#include "progression/WinDialog.h"
#include "state/Accessibility.h"
#include "ui/AccessibilityDialog.h"
#include "ui/SettingDialog.h"
#include "ui/Widgets.h"
#include "ui/LanguageDialog.h"
#include "ui/Palette.h"
#include "ui/ReadingText.h"

namespace ink::test {
namespace {

// Every stored row of a preferences file as key -> "kind:value".
std::map<std::string, std::string> StoredRows(const std::filesystem::path& file) {
    // Reads the file through a read-only connection of its own, so it sees what has been committed
    // to disk and not what the game holds in memory. A file that cannot be opened gives an empty
    // map.
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
    // A failed prepare leaves st null, for instance when the table does not exist. The loop is
    // then skipped, and finalizing a null statement does nothing.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        // SQLite owns this text and may drop it at the next step, so it is copied into std::string
        // within the same turn of the loop.
        auto text = [&](int i) { return reinterpret_cast<const char*>(sqlite3_column_text(st, i)); };
        // An integer 150 of kind 0 becomes "0:150". Keeping the kind in the string makes a value
        // whose type changed compare as different, and a NULL value reads as nothing after the
        // colon.
        rows[text(0)] = std::string(text(1)) + ":" + (text(2) ? text(2) : "");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// Looks the instance up on each call, so a test can go on using A11y() after Restart() without
// holding a reference from before it.
Accessibility& A11y() { return *Accessibility::instance; }

// One row of the table the first test runs through. Set and IsSet take the Accessibility object as
// an argument, so the same row works on whichever instance is current before and after a restart.
struct OptionCase {
    const char* Name;
    const char* Key;
    std::function<void(Accessibility&)> Set;  // to the value that is not the default
    std::function<bool(Accessibility&)> IsSet;
    int Stored;  // what the key holds afterwards
};

// The rows to walk for tests that cover the options one by one. An option missing here is neither
// switched nor checked for staying off, so a new one needs its row. A switch stores 1, and the
// text size stores its percentage.
std::vector<OptionCase> AllOptions() {
    using A = Accessibility;
    return {
        {"text size", A::kKeyTextSize, [](A& a) { a.SetTextSize(150); }, [](A& a) { return a.TextSize() == 150; }, 150},
        {"high contrast", A::kKeyHighContrast, [](A& a) { a.SetHighContrast(true); }, [](A& a) { return a.HighContrast(); }, 1},
        {"reduced motion", A::kKeyReducedMotion, [](A& a) { a.SetReducedMotion(true); }, [](A& a) { return a.ReducedMotion(); }, 1},
        {"untimed quiz", A::kKeyUntimedQuiz, [](A& a) { a.SetUntimedQuiz(true); }, [](A& a) { return a.UntimedQuiz(); }, 1},
        {"read aloud", A::kKeyReadAloud, [](A& a) { a.SetReadAloud(true); }, [](A& a) { return a.ReadAloud(); }, 1},
        {"pause on focus loss", A::kKeyPauseOnFocusLoss, [](A& a) { a.SetPauseOnFocusLoss(true); },
         [](A& a) { return a.PauseOnFocusLoss(); }, 1},
    };
}

// Replaces the desktop query with a fixed answer for as long as the object lives, so that results
// do not depend on the machine running the tests. Declare it before the app: the app asks at
// start, and being destroyed in reverse order it is then gone before the real query returns.
class DesktopMotion {
public:
    explicit DesktopMotion(bool b) : m_saved(Accessibility::DesktopReducedMotion) {
        // The answer is captured by value because the constructor's parameter is gone by the time
        // the function is called.
        Accessibility::DesktopReducedMotion = [b] { return b; };
    }
    ~DesktopMotion() { Accessibility::DesktopReducedMotion = m_saved; }

private:
    std::function<bool()> m_saved;
};

}  // namespace

TEST(AccessibilityOptions, EachIsOffByDefaultWritesOnlyItsOwnKeyLogsNothingAndSurvivesARestart) {
    DesktopMotion desktop(false);
    for (const OptionCase& c : AllOptions()) {
        SCOPED_TRACE(c.Name);
        // A new app for each option, so that nothing switched in one turn can be mistaken for a
        // default in the next.
        GameTestApp app;
        app.data().SetCurrentLevel(7);  // some progress of the player's own
        EXPECT_FALSE(c.IsSet(A11y()));
        // Taken after the level is set, so the player's own progress is part of what must stay the
        // same.
        const auto before = StoredRows(app.PrefsFile());
        const size_t nEvents = app.analytics().Events().size();
        c.Set(A11y());
        app.Restart();
        EXPECT_TRUE(c.IsSet(A11y())) << "read back after the restart";
        auto after = StoredRows(app.PrefsFile());
        // Looking up a missing key in the map gives an empty string, so an option that was never
        // written fails here as a plain mismatch. The text size is expected as "0:150", a switch
        // as "0:1".
        EXPECT_EQ(after[c.Key], "0:" + std::to_string(c.Stored));
        // With only the option's own row removed, the maps must match exactly. That also shows
        // there was no row for it beforehand: an option left at its default is not stored.
        after.erase(c.Key);
        EXPECT_EQ(after, before) << "no other stored value changed";
        EXPECT_EQ(app.analytics().Events().size(), nEvents) << "an option logs no event";
        EXPECT_EQ(app.data().CurrentLevel(), 7);
        // Every other option is still off.
        for (const OptionCase& other : AllOptions())
            if (other.Key != c.Key) {
                EXPECT_FALSE(other.IsSet(A11y())) << other.Name;
            }
    }
}

TEST(AccessibilityOptions, DamagedStoredValuesReadAsTheDefault) {
    DesktopMotion desktop(false);
    GameTestApp app;
    struct Case {
        const char* Key;
        std::function<void(Prefs&)> Damage;
    };
    // The kinds of damage are a number that is not an offered size, text where a number belongs,
    // and numbers other than 0 and 1 in a switch. The string "150" counts as damage too, although
    // its digits name a valid size.
    const std::vector<Case> cases = {
        {Accessibility::kKeyTextSize, [](Prefs& p) { p.SetInt(Accessibility::kKeyTextSize, 137); }},
        {Accessibility::kKeyTextSize, [](Prefs& p) { p.SetString(Accessibility::kKeyTextSize, "150"); }},
        {Accessibility::kKeyHighContrast, [](Prefs& p) { p.SetInt(Accessibility::kKeyHighContrast, 7); }},
        {Accessibility::kKeyReducedMotion, [](Prefs& p) { p.SetString(Accessibility::kKeyReducedMotion, "yes"); }},
        {Accessibility::kKeyUntimedQuiz, [](Prefs& p) { p.SetInt(Accessibility::kKeyUntimedQuiz, -3); }},
    };
    for (const Case& c : cases) {
        c.Damage(app.prefs());
        // The damage goes straight into the preferences, past the setters, and the restart makes
        // the options read it back.
        app.Restart();
        EXPECT_EQ(A11y().TextSize(), 100) << c.Key;
        EXPECT_FALSE(A11y().HighContrast()) << c.Key;
        EXPECT_FALSE(A11y().ReducedMotion()) << c.Key;
        EXPECT_FALSE(A11y().UntimedQuiz()) << c.Key;
        // Removed before the next turn, since the four checks above run for each case and a
        // leftover value would make it unclear which damage caused a failure.
        app.prefs().DeleteKey(c.Key);
    }
    A11y().SetTextSize(130);  // not a size on offer: ignored
    EXPECT_EQ(A11y().TextSize(), 100);
}

TEST(AccessibilityOptions, ReducedMotionFollowsTheDesktopUntilThePlayerChooses) {
    {
        // The inner block ends the app and the fixed desktop answer before the second half, which
        // calls the real desktop reader.
        DesktopMotion desktop(true);
        GameTestApp app;
        EXPECT_TRUE(A11y().ReducedMotion());
        EXPECT_TRUE(app.engine().ReducedMotion()) << "applied at start";
        // Choosing false is not the same as having chosen nothing: with no stored choice, the
        // desktop's true would still apply here.
        A11y().SetReducedMotion(false);
        EXPECT_FALSE(A11y().ReducedMotion()) << "the player's choice wins over the desktop";
        EXPECT_FALSE(app.engine().ReducedMotion());
    }
    // The desktop's setting as GTK keeps it.
    const auto dir = std::filesystem::temp_directory_path() / ("inkling-gtk-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "gtk-3.0");
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after the setenv
    // below.
    const std::string sSaved = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    struct Case {
        const char* File;
        bool Reduced;
    };
    // Both spellings of off count, with or without spaces around the equals sign. Animations
    // switched on, a file without the key and an empty file all mean that motion is not reduced.
    for (const Case& c : {Case{"[Settings]\ngtk-enable-animations=0\n", true}, Case{"[Settings]\ngtk-enable-animations = false\n", true},
                          Case{"[Settings]\ngtk-enable-animations=1\n", false}, Case{"[Settings]\ngtk-theme-name=Adwaita\n", false},
                          Case{"", false}}) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the reader opens the file. Opening it also truncates what the previous case
        // wrote.
        std::ofstream(dir / "gtk-3.0" / "settings.ini") << c.File;
        EXPECT_EQ(Accessibility::ReadDesktopReducedMotion(), c.Reduced) << c.File;
    }
    std::filesystem::remove_all(dir / "gtk-3.0");
    EXPECT_FALSE(Accessibility::ReadDesktopReducedMotion()) << "no settings file";
    // Restores the variable for the tests that follow in this process. One that was not set before
    // is removed again instead of being left behind with no content.
    if (saved) setenv("XDG_CONFIG_HOME", sSaved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(dir);
}

// ---- The dialog -----------------------------------------------------------------------

class AccessibilityDialogTest : public ::testing::Test {
protected:
    // The options are filled in by a lambda called on the spot, because a member initialiser has
    // room for one expression only and AssetsDir must be set before the app is built.
    FrontTestApp app{[] {
        GameTestApp::Options o = BaseContent(/*bCreatePersistent=*/false);
        o.AssetsDir = INKLING_ASSETS_DIR;
        return o;
    }()};
    DesktopMotion desktop{false};

    // Goes through the real start scene, since the dialogs are reached through LoadingManager.
    // Only when home is loaded and the intro is done are the lessons marked finished and the daily
    // reward taken, so that the clicks in Open() meet a home screen with nothing pending.
    void SetUp() override {
        app.Enter(kStartSceneName);
        ASSERT_TRUE(app.RunUntil([&] { return app.Scene() == kHomeSceneName; }, 6.f));
        ASSERT_TRUE(app.RunUntil([] { return LoadingManager::instance && LoadingManager::instance->IntroDone(); }, 3.f));
        for (int n = 1; n <= 11; ++n) app.data().SetGuideFinished(n);
        app.data().ToGetDialyReward();
        app.Advance(0.5f);
    }
    // Opens the dialog the way a player does, through the settings dialog. The waits are needed
    // because a dialog's buttons take no tap until it shows. Returns null when a click does not
    // land or the dialog is not up, so callers must assert on it.
    AccessibilityDialog* Open() {
        if (!app.Click("BtSetting")) return nullptr;
        app.Advance(0.5f);
        if (!app.Click("BtAccessibility")) return nullptr;
        app.Advance(0.6f);
        auto* dlg = LoadingManager::instance->m_dialogSetting->m_dialogAccessibility;
        return dlg && dlg->IsShown() ? dlg : nullptr;
    }
    static std::string Label(AccessibilityDialog* d, const std::string& sButton) {
        Node* n = d->GetNode()->Find(sButton);
        Node* t = n ? n->Child("Text") : nullptr;
        return t && t->Text ? t->Text->Content : "<none>";
    }
};

TEST_F(AccessibilityDialogTest, FromTheHomeSettingsButtonEveryRowSwitchesItsOptionAndSaysSoInWords) {
    AccessibilityDialog* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(LoadingManager::instance->m_dialogLanguage->IsShown()) << "the picker steps aside";
    EXPECT_EQ(Label(dlg, "BtTextSize100"), "\u2713 100 %");
    // Counted after the dialog is open, so that events logged on the way here do not matter.
    const size_t nEvents = app.analytics().Events().size();

    ASSERT_TRUE(app.Click("BtTextSize150"));
    app.Advance(0.3f);
    EXPECT_EQ(A11y().TextSize(), 150);
    EXPECT_EQ(Label(dlg, "BtTextSize150"), "\u2713 150 %");
    // The tick has moved from one size to the other: one size is chosen at a time, and the label
    // says so without relying on colour.
    EXPECT_EQ(Label(dlg, "BtTextSize100"), "100 %");

    struct Row {
        const char* Button;
        std::function<bool()> IsOn;
    };
    // Tap to link is kept with the game data and the other switches with Accessibility, which is
    // why a row brings its own way of asking.
    for (const Row& r : {Row{"BtTapToLink", [&] { return app.data().IsTapToLink(); }},
                         Row{"BtHighContrast", [] { return A11y().HighContrast(); }},
                         Row{"BtReducedMotion", [] { return A11y().ReducedMotion(); }},
                         Row{"BtUntimedQuiz", [] { return A11y().UntimedQuiz(); }},
                         Row{"BtReadAloud", [] { return A11y().ReadAloud(); }},
                         Row{"BtPauseOnFocusLoss", [] { return A11y().PauseOnFocusLoss(); }}}) {
        // The label is read before the click as well, so a row that starts switched on, or one
        // switched by an earlier row's button, is noticed.
        EXPECT_EQ(Label(dlg, r.Button), "Off") << r.Button;
        ASSERT_TRUE(app.Click(r.Button)) << r.Button;
        app.Advance(0.3f);
        EXPECT_TRUE(r.IsOn()) << r.Button;
        EXPECT_EQ(Label(dlg, r.Button), "\u2713 On") << r.Button;
    }
    // These two options act through the engine, so it is not enough that Accessibility remembers
    // them.
    EXPECT_TRUE(app.engine().ReducedMotion());
    EXPECT_TRUE(app.engine().PauseOnFocusLoss);
    EXPECT_EQ(app.analytics().Events().size(), nEvents) << "the options log nothing";

    // Off again with the keyboard: focus the button, press Enter; Escape closes.
    app.engine().SetFocus(dlg->GetNode()->Find("BtHighContrast"), true);
    // The loop above left high contrast on, so one press of Enter on the focused button must turn
    // it off.
    app.engine().PushKey(Key::Enter);
    app.Frame();
    EXPECT_FALSE(A11y().HighContrast());
    app.engine().PushKey(Key::Escape);
    app.Frame();
    EXPECT_FALSE(dlg->IsShown());
}

// ---- High contrast --------------------------------------------------------------------

TEST(HighContrast, EveryPaletteColourIsDrawnAsItsCounterpartAndOffDrawsTheSameFrameAsBefore) {
    PlaySceneApp app;
    app.StartLevel(3);
    // Lets the opening animations finish. The last check compares whole frames, and anything still
    // moving would make them differ for reasons that have nothing to do with colour.
    app.Advance(2.f);
    const uint64_t authored = app.engine().GetDrawList().Fingerprint();
    A11y().SetHighContrast(true);
    app.Frame();
    int nMapped = 0, nTexts = 0;
    int nSwapped = 0;
    const auto& items = app.engine().GetDrawList().Items;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& d = items[i];
        // A button's rim or halo, drawn with its face where the face alone does not stand out.
        if (d.Type == DrawItem::Kind::Quad && d.Source && d.Source->Button && d.Source->Image && d.Picture != &d.Source->Image->Picture) {
            // A button may be drawn with more than one picture. If this one is not the counterpart
            // of the button's own face, it is the rim or halo and is skipped; if it is, the next
            // block checks it like any other swapped picture.
            const auto swap = Palette::HighContrastPicture(d.Source->Image->Picture, d.Source->Image->Tint);
            if (!swap || *d.Picture != swap->first) continue;
        }
        // Gradients and the empty blanks' bars are drawn as other pictures, with their own colour.
        if (d.Type == DrawItem::Kind::Quad && d.Source && d.Source->Image && d.Picture != &d.Source->Image->Picture) {
            const auto swap = Palette::HighContrastPicture(d.Source->Image->Picture, d.Source->Image->Tint);
            // Anything else drawn with a picture that is not its node's own must have a swap in
            // the palette, and must be that swap. A picture replaced for another reason fails
            // here.
            ASSERT_TRUE(swap) << d.Source->Name;
            EXPECT_EQ(*d.Picture, swap->first) << d.Source->Name;
            EXPECT_NEAR(d.Tint.r, swap->second.r, 1e-4) << d.Source->Name;
            ++nSwapped;
            // A swapped picture brings a colour of its own, so it must not reach the tint mapping
            // below.
            continue;
        }
        // The authored colour comes from the text, or else from the node's image, because the draw
        // item already holds the mapped one. An item with neither is compared with its own drawn
        // tint, which passes only when that colour maps to itself.
        const Color authoredTint = d.Type == DrawItem::Kind::Text ? d.Text->Tint : d.Source && d.Source->Image ? d.Source->Image->Tint : d.Tint;
        const Color want = Palette::HighContrastOf(authoredTint);
        // Counts the items whose colour really changes. Without it the loop would also pass on a
        // frame where each colour maps to itself.
        if (!(want == authoredTint)) ++nMapped;
        if (d.Type == DrawItem::Kind::Text) ++nTexts;
        EXPECT_NEAR(d.Tint.r, want.r, 1e-4) << (d.Source ? d.Source->Name : "");
        EXPECT_NEAR(d.Tint.g, want.g, 1e-4) << (d.Source ? d.Source->Name : "");
        EXPECT_NEAR(d.Tint.b, want.b, 1e-4) << (d.Source ? d.Source->Name : "");
    }
    EXPECT_GT(nMapped, 10) << "the sentence card, its words, the head bar, the buttons";
    EXPECT_GT(nTexts, 5);
    EXPECT_GT(nSwapped, 0) << "the head bar's gradient, the open blanks";
    // The sentence is black on white.
    EXPECT_EQ(Palette::HighContrastOf(Palette::Ink), Palette::HcInk);
    // The two fingerprint checks belong together: this one shows that the option changes the frame
    // at all, the last one that switching it off leaves nothing behind.
    EXPECT_NE(app.engine().GetDrawList().Fingerprint(), authored);
    A11y().SetHighContrast(false);
    app.Frame();
    EXPECT_EQ(app.engine().GetDrawList().Fingerprint(), authored) << "off: the frame as authored";
}

// ---- Reduced motion -------------------------------------------------------------------

namespace {
// The longest animation running now: moves, paths, scales, turns, size changes and
// numbers driven over time, and separately fades, tints and fills. A sequence is a
// timeline (a timer); what it drives is counted through its steps.
struct Motion {
    float LongestMove = 0, LongestFade = 0;
    // How many endless or looping decorations run at the same moment, not how many have run in
    // total.
    int Repeating = 0;
};
// A snapshot of the tweens alive at this moment. One that starts and ends between two calls goes
// unseen, so the tests call it frame by frame through Track().
Motion Running(Engine& e) {
    Motion m;
    const TweenSystem& sys = e.Tweens();
    sys.ForEachAlive([&](const TweenSystem::Core& c) {
        // Only looping tweens marked as decoration count, so a loop that serves another purpose
        // does not make the test fail.
        if (c.Loops != 1 && sys.IsDecoration(c)) ++m.Repeating;
        if (c.Type == TweenSystem::Kind::Float) m.LongestMove = std::max(m.LongestMove, c.Dur);
        // Past this point only property tweens are left. Numbers driven over time were counted as
        // moves above, and timers count as neither move nor fade.
        if (c.Type != TweenSystem::Kind::Prop) return;
        if (TweenSystem::IsMotion(c.Property)) m.LongestMove = std::max(m.LongestMove, c.Dur);
        else m.LongestFade = std::max(m.LongestFade, c.Dur);
    });
    return m;
}
// Keeps the worst value seen so far, field by field, so the longest move and the longest fade may
// come from different frames.
void Track(Motion& worst, Engine& e) {
    Motion m = Running(e);
    worst.LongestMove = std::max(worst.LongestMove, m.LongestMove);
    worst.LongestFade = std::max(worst.LongestFade, m.LongestFade);
    worst.Repeating = std::max(worst.Repeating, m.Repeating);
}
}  // namespace

TEST(ReducedMotion, NoSceneRunsAMoveOrATweenLongerThanAFifthOfASecond) {
    // When the waits end, as authored: reduced motion must keep them.
    struct Clocks {
        // Both stay at -1 until the wait has ended, so a wait that never ends cannot pass for a
        // short one.
        float Loading = -1, TimeOut = -1;
    };
    // Filled by the first pass and compared in the second. The loop must therefore run as authored
    // first and reduced second.
    Clocks authored;
    for (bool bReduced : {false, true}) {
        SCOPED_TRACE(bReduced ? "reduced" : "as authored");
        DesktopMotion desktop(false);
        QuizApp app;
        A11y().SetReducedMotion(bReduced);
        Motion worst;
        int nParticlesDrawn = 0;
        // Kept apart from the longest fade because a time bar is one long fill, and the failure
        // message should say which of the two was too long.
        float fFill = 0;  // the longest fill, steps included
        auto frame = [&] {
            app.Frame();
            Track(worst, app.engine());
            app.engine().Tweens().ForEachAlive([&](const TweenSystem::Core& c) {
                if (c.Type == TweenSystem::Kind::Prop && c.Property == TweenSystem::Prop::Fill) fFill = std::max(fFill, c.Dur);
            });
            for (const DrawItem& d : app.engine().GetDrawList().Items)
                if (d.Source && d.Source->Particles) ++nParticlesDrawn;
        };
        // Runs whole frames at 60 a second, so watch(0.5f) is 30 frames and watch(2.f) is 120.
        auto watch = [&](float fSeconds) {
            for (int i = 0; i < static_cast<int>(fSeconds * 60); ++i) frame();
        };
        // Counts frames until pred holds: the seconds it took, -1 when it never did.
        auto timeUntil = [&](const std::function<bool()>& pred, float fLimit) {
            // The condition is asked before the frame is run, so one that already holds takes 0
            // seconds, and one that first holds after 90 frames takes 1.5. It is asked exactly
            // once per frame, and the time bar check below counts on that.
            for (int i = 0; i < static_cast<int>(fLimit * 60); ++i) {
                if (pred()) return i * TestApp::kFrame;
                frame();
            }
            return -1.f;
        };
        Clocks clocks;
        // The loading bar fills and opens home; the home screen comes in; level 1 is played
        // by dragging under its linking lesson and won, the level-complete dialog counts the
        // points; then a quiz question is answered right, one wrong and one left to time out.
        app.Enter(kStartSceneName);
        clocks.Loading = timeUntil([&] { return app.Scene() == kHomeSceneName; }, 8.f);
        watch(2.f);
        // Removing the two marks brings the linking lesson back for level 1, so its guide is among
        // the things watched. The check after the click on Play confirms it.
        app.prefs().DeleteKey("Guide1Finished");
        app.prefs().DeleteKey("Guide2Finished");
        ASSERT_TRUE(app.Click("BtPlay"));
        watch(2.f);
        EXPECT_TRUE(GuideLink::instance && GuideLink::instance->GetNode()->ActiveInHierarchy()) << "the lesson is up";
        // Ends when the level scene is gone. The limit of 600 steps keeps a level that cannot be
        // won from hanging the run. These steps do not go through frame(), so the moves are
        // tracked here, while the fill and particle counters rest.
        for (int nStep = 0; nStep < 600 && PlayManager::instance; ++nStep) {
            app.PlayStep();
            Track(worst, app.engine());
        }
        watch(1.f);
        app.StartFromHome(QuizApp::Form::Grammar);
        watch(1.f);
        app.AnswerRight();
        watch(2.f);
        const int nWrong = app.Question();
        app.AnswerWrong();
        // Waits for the question number to change, so the time-out measured below belongs to a new
        // question and not to the one answered wrong.
        ASSERT_GE(timeUntil([&] { return app.Question() != nWrong; }, 8.f), 0.f);
        watch(0.5f);  // the wrong answer's heart is gone by now
        const int nHearts = app.Hearts();
        // The bar tells the time left all along: in steps of a tenth at worst.
        float fBarOff = 0, fLeft = 0;
        // The half second is the watch(0.5f) above, which this question has already used up.
        // Without it the measured time would come out too short.
        clocks.TimeOut = 0.5f + timeUntil(
                                    [&] {
                                        fLeft += TestApp::kFrame;
                                        // The share of the time that should be left. When half of
                                        // kTime has gone by the bar should stand at 0.5. Past the
                                        // end the value turns negative, and those frames are not
                                        // compared.
                                        const float fWant = 1.f - (0.5f + fLeft) / QuizSentence::kTime;
                                        if (fWant > 0.f) fBarOff = std::max(fBarOff, std::abs(app.Bar() - fWant));
                                        return app.Hearts() < nHearts;
                                    },
                                    15.f);
        // With reduced motion the bar moves in steps, so it may be off by up to one tenth. The two
        // extra frames cover the offset between counting a frame and drawing it.
        EXPECT_LE(fBarOff, 0.1f + 2 * TestApp::kFrame / QuizSentence::kTime);
        EXPECT_GE(clocks.Loading, 0.f) << "the loading ends";
        EXPECT_GE(clocks.TimeOut, QuizSentence::kTime) << "the quiz times out, not before its time";
        if (bReduced) {
            // Exactly zero is meant: a move that is still running as a tween, however short,
            // fails.
            EXPECT_EQ(worst.LongestMove, 0.f) << "moves, turns, scales and counts jump";
            EXPECT_LE(worst.LongestFade, TweenSystem::kReducedFade + 1e-6f);
            EXPECT_LE(fFill, TweenSystem::kReducedFade + 1e-6f) << "bars step, they do not glide";
            EXPECT_EQ(worst.Repeating, 0) << "no pulse or bob keeps going";
            EXPECT_EQ(nParticlesDrawn, 0);
            // Removing the animations must not shorten the waits that were timed along with them.
            // Two frames of difference are allowed for rounding to whole frames.
            EXPECT_NEAR(clocks.Loading, authored.Loading, 2 * TestApp::kFrame) << "the loading wait keeps its time";
            EXPECT_NEAR(clocks.TimeOut, authored.TimeOut, 2 * TestApp::kFrame) << "the time limit keeps its time";
        } else {
            // The same path with motion: the checks above can fail.
            EXPECT_GT(worst.LongestMove, 0.2f);
            EXPECT_GT(fFill, 1.f);
            EXPECT_GT(worst.Repeating, 0);
            EXPECT_GT(nParticlesDrawn, 0);
            // Kept for the reduced pass, which has nothing to compare its waits with otherwise.
            authored = clocks;
        }
    }
}

TEST(ReducedMotion, SwitchedOnMidSceneStopsThePulsesAtRest) {
    DesktopMotion desktop(false);
    QuizApp app;
    app.Enter(kHomeSceneName);
    Node* play = app.engine().FindNode("BtPlay");
    ASSERT_NE(play, nullptr);
    // Until the Play button is mid-beat.
    ASSERT_TRUE(app.RunUntil([&] { return play->Scale.x > 1.02f; }, 10.f));
    EXPECT_GT(Running(app.engine()).Repeating, 0);
    A11y().SetReducedMotion(true);
    // No frame is run between the switch and this check: the setter itself has to stop the pulses
    // and put the button back at its resting scale.
    EXPECT_EQ(Running(app.engine()).Repeating, 0);
    EXPECT_FLOAT_EQ(play->Scale.x, 1.f) << "back at rest, not frozen mid-beat";
    // Three more seconds show that the pulse does not start again by itself.
    app.Advance(3.f);
    EXPECT_FLOAT_EQ(play->Scale.x, 1.f);
}

TEST(ReducedMotion, ARightWordStillFillsItsBlankAndTheNextIsChosenOnTime) {
    DesktopMotion desktop(false);
    PlaySceneApp app;
    A11y().SetReducedMotion(true);
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    // Kept to tell afterwards whether the choice moved on, since Chosen() then returns the next
    // blank.
    SentenceWord* first = app.Chosen();
    ASSERT_NE(first, nullptr);
    app.LinkChosen();
    EXPECT_TRUE(first->IsDone());
    app.Advance(1.1f);
    ASSERT_NE(app.Chosen(), nullptr);
    EXPECT_NE(app.Chosen(), first) << "the next blank follows on the usual clock";
    app.Frame();
    EXPECT_EQ(Running(app.engine()).LongestMove, 0.f);
}

// A dialog's buttons take no tap before the dialog shows: with motion the box pops in from
// nothing; with reduced motion it is whole at once while it fades in, and its buttons wait
// for the fade. A tap in its first frames (a double tap on the button that opened it) lands
// on nothing; once shown, the same tap works.
TEST(ReducedMotion, ADialogsButtonsTakeNoTapBeforeItShows) {
    for (bool bReduced : {false, true}) {
        SCOPED_TRACE(bReduced ? "reduced" : "as authored");
        DesktopMotion desktop(false);
        QuizApp app;
        A11y().SetReducedMotion(bReduced);
        app.Enter(kHomeSceneName);
        app.Advance(1.2f);
        SettingDialog& dlg = *LoadingManager::instance->m_dialogSetting;
        ASSERT_TRUE(app.Click("BtSetting"));
        app.Advance(1.f);
        // Measured while the dialog is fully open. During the pop-in the box is still scaled, and
        // the button's position would not be where it comes to rest. The dialog is then closed so
        // the real check begins with a fresh opening.
        const Vec2 at = dlg.BtMusic->CanvasPosition();
        dlg.OnClickBtClose();
        app.Frame();
        const bool bMusic = app.audioManager().MusicStatus();

        ASSERT_TRUE(app.Click("BtSetting"));
        // Three frames at 60 a second, early enough that the dialog is still coming in under
        // either setting.
        app.Advance(0.05f);
        app.Tap(at);
        EXPECT_EQ(app.audioManager().MusicStatus(), bMusic) << "a tap a few frames after opening";
        // Keyboard presses ask the same question as taps do, so a button that is not ready must
        // refuse both.
        EXPECT_FALSE(Ui::ReadyButton(dlg.BtMusic)) << "nor a key";
        app.Advance(0.3f);
        EXPECT_TRUE(Ui::ReadyButton(dlg.BtMusic));
        // The same point that did nothing before now works, which proves that the first tap missed
        // because of its timing and not because of a wrong position.
        app.Tap(at);
        EXPECT_NE(app.audioManager().MusicStatus(), bMusic) << "shown, it takes the tap";
    }
}

// ---- Text size ------------------------------------------------------------------------

namespace {
// The levels of the language in play whose complete sentence has the most letters.
std::vector<int> LongestLevels(DataManager& dm, size_t n) {
    std::vector<std::pair<int, int>> list;
    // The length comes first in the pair, so sorting in reverse puts the longest sentence in
    // front. Among equals the higher level number wins, which keeps the choice the same from run
    // to run.
    for (const LevelItem& l : dm.LevelAsset->levelArray) list.emplace_back(Utf8Length(CompleteSentence(l)), l.level);
    std::sort(list.rbegin(), list.rend());
    std::vector<int> out;
    // Gives back fewer than n levels when the language has fewer.
    for (size_t i = 0; i < n && i < list.size(); ++i) out.push_back(list[i].second);
    return out;
}
// Whether every word of the sentence lies inside the paper card.
std::string Overflow(WordRegion& r) {
    // Returns a message about the first word that sticks out, or an empty string when none does,
    // so that a failing test names the word.
    Node* card = r.GetNode()->Child("Card");
    for (auto* w : r.SentenceWordsList) {
        Vec2 p = w->GetNode()->CanvasPosition() - card->CanvasPosition();
        // Width() is the unscaled width. On a card 400 wide, a word of width 80 at scale 1.5
        // reaches 60 to each side, so its centre may lie at most 140 from the middle of the card.
        const float half = w->Width() * r.SentenceScale() / 2;
        if (std::abs(p.x) + half > card->Size.x / 2 + 0.01f) return w->GetShownWord() + " leaves the card sideways";
        if (std::abs(p.y) + SentenceWord::kHeight * r.SentenceScale() / 2 > card->Size.y / 2 + 0.01f)
            return w->GetShownWord() + " leaves the card vertically";
    }
    return "";
}
}  // namespace

TEST(TextSize, TheLongestQuotationOfEveryLanguageFitsItsCardAtEverySize) {
    for (CountryType type : {CountryType::English, CountryType::Spain, CountryType::French}) {
        PlaySceneApp app;
        app.language().SwitchCountry(type);
        for (int nLevel : LongestLevels(app.data(), 3)) {
            // Set by the first turn of the size loop, which relies on 100 being the first entry of
            // kTextSizes.
            float fScaleAt100 = 0;
            for (int nSize : Accessibility::kTextSizes) {
                SCOPED_TRACE(std::string(CountryTypeName(type)) + " level " + std::to_string(nLevel) + " at " + std::to_string(nSize));
                // The size is chosen before the level starts, so this covers the first layout.
                // Changing the size in an open level has a test of its own below.
                A11y().SetTextSize(nSize);
                app.StartLevel(nLevel);
                WordRegion& r = app.Region();
                EXPECT_EQ(Overflow(r), "");
                if (nSize == 100) fScaleAt100 = r.SentenceScale();
                // A long sentence may have to shrink to fit its card, so the full enlargement
                // cannot be demanded here, only that it is no smaller than at 100.
                EXPECT_GE(r.SentenceScale() + 1e-4f, fScaleAt100) << "larger text never draws smaller";
            }
        }
    }
}

TEST(TextSize, AShortQuotationGrowsAndReflowsIntoMoreLines) {
    std::string sSentence;
    // Gives "rivers gentle rivers **0** rivers gentle rivers gentle": eight words with the blank
    // in fourth place, which the word "morning" belongs to.
    for (int i = 0; i < 8; ++i) sSentence += (i ? " " : "") + std::string(i == 3 ? "**0**" : (i % 2 ? "gentle" : "rivers"));
    struct Seen {
        float Scale;
        size_t Lines;
    };
    std::vector<Seen> seen;
    for (int nSize : Accessibility::kTextSizes) {
        SentenceScene s;
        A11y().SetTextSize(nSize);
        s.Open(SentenceScene::Board(12, sSentence, {"morning"}));
        EXPECT_EQ(Overflow(s.Region()), "") << nSize;
        seen.push_back({s.Region().SentenceScale(), s.Region().LineList.size()});
    }
    // The sentence is short enough that nothing forces it to shrink, so the scale is exactly the
    // chosen percentage divided by 100.
    EXPECT_FLOAT_EQ(seen[0].Scale, 1.f);
    EXPECT_FLOAT_EQ(seen[1].Scale, 1.25f);
    EXPECT_FLOAT_EQ(seen[2].Scale, 1.5f);
    EXPECT_GT(seen[2].Lines, seen[0].Lines) << "the sentence reflows instead of running off the card";
}

// Chosen over an open level, the size applies at once: the sentence reflows behind the
// dialog, still inside its card, and back at 100 % it is laid out as it was.
TEST(TextSize, ChosenInALevelTheSentenceReflowsAtOnce) {
    PlaySceneApp app;
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    WordRegion& r = app.Region();
    const float fAt100 = r.SentenceScale();
    const size_t nLinesAt100 = r.LineList.size();
    Node* holder = r.LineNodeTemplate->Parent();
    auto lineNodes = [&] {
        size_t n = 0;
        // The template stays under the same parent and is never a line of the sentence. A
        // destroyed node can still be listed among the children, so it must not be counted either.
        for (const auto& c : holder->Children()) n += !c->IsDestroyed() && c.get() != r.LineNodeTemplate;
        return n;
    };
    ASSERT_TRUE(app.Click("BtSetting"));
    app.Advance(0.5f);
    ASSERT_TRUE(app.Click("BtAccessibility"));
    app.Advance(0.6f);
    ASSERT_TRUE(app.Click("BtTextSize150"));
    app.Frame();
    EXPECT_GT(r.SentenceScale(), fAt100 + 0.1f) << "larger while the dialog is still open";
    EXPECT_EQ(Overflow(r), "");
    EXPECT_EQ(lineNodes(), r.LineList.size()) << "the old lines are gone";
    // A word still hanging from an old line would vanish together with it, so its parent has to be
    // one of the current lines.
    for (SentenceWord* w : r.SentenceWordsList)
        EXPECT_NE(std::find(r.LineList.begin(), r.LineList.end(), w->GetNode()->Parent()), r.LineList.end()) << w->GetShownWord();
    ASSERT_TRUE(app.Click("BtTextSize100"));
    app.Frame();
    // Going back must not build on the enlarged layout: both the scale and the number of lines are
    // those from before.
    EXPECT_FLOAT_EQ(r.SentenceScale(), fAt100);
    EXPECT_EQ(r.LineList.size(), nLinesAt100);
}

TEST(TextSize, ChosenDuringAQuizTheQuestionGrowsAtOnce) {
    QuizApp app;
    app.StartFromHome(QuizApp::Form::Grammar);
    app.Advance(1.f);
    Node* question = app.Sentence().TextSentence;
    const float fAt100 = question->Text->FontSize;
    A11y().SetTextSize(150);
    app.Frame();
    EXPECT_GT(question->Text->FontSize, fAt100);
    // Growing is only half of it. The larger question must also stay inside the box it was given,
    // both in width and in height.
    const Vec2 size = question->PreferredTextSize();
    EXPECT_LE(size.x, question->Size.x + 0.5f);
    EXPECT_LE(size.y, question->Size.y);
}

namespace {
// The panel a text lies on (its nearest ancestor drawn with a size) and the text's place
// in it.
const Node* PanelOf(const Node* n, Vec2& at) {
    // Adds up the positions on the way to the panel. A text at (0, 20) in a group at (10, -50)
    // lies at (10, -30) in the panel. Scales are not taken into account.
    at = n->Position;
    const Node* p = n->Parent();
    // Ancestors without an image or without a size only group things and are passed over. If no
    // drawn panel is found the climb ends at the root.
    while (p && p->Parent() && !(p->Image && p->Size.x > 0 && p->Size.y > 0)) {
        at = at + p->Position;
        p = p->Parent();
    }
    return p;
}

struct CanvasRect {
    Vec2 Min, Max;
    // Boxes count as overlapping only when they share more than the slack. With a slack of 1,
    // spans 0 to 10 and 9 to 20 are merely neighbours, while 0 to 10 and 8 to 20 overlap.
    bool Overlaps(const CanvasRect& o, float fSlack) const {
        return Min.x + fSlack < o.Max.x && o.Min.x + fSlack < Max.x && Min.y + fSlack < o.Max.y && o.Min.y + fSlack < Max.y;
    }
};

CanvasRect CanvasBox(const Node* n, Vec2 size) {
    const Vec2 c = n->CanvasPosition();
    // The canvas position is where the pivot sits. With the position at 100, a width of 40 and a
    // pivot of 0.25, the box runs from 90 to 130.
    const Vec2 lo{c.x - n->Pivot.x * size.x, c.y - n->Pivot.y * size.y};
    return {lo, lo + size};
}

// The buttons and the other texts beside n (under its parent: a dialog's page, not the
// pages shown instead of it) whose boxes its room runs into. A reading text in the same
// place is shown instead of it, never with it.
std::vector<std::string> Neighbours(const Node* n, Vec2 room) {
    const Vec2 c = n->CanvasPosition();
    // The room is laid out evenly around the text's position, whatever the text fills of it at the
    // moment, so a longer translation is covered as well.
    const CanvasRect mine{{c.x - room.x / 2, c.y - room.y / 2}, {c.x + room.x / 2, c.y + room.y / 2}};
    std::vector<std::string> list;
    std::function<void(const Node*)> walk = [&](const Node* m) {
        if (!m->ActiveSelf() || m == n) return;
        if (m->GetBehaviour<ReadingText>() && m->Position == n->Position && m->Parent() == n->Parent()) return;
        const bool bButton = m->Button.has_value();
        // Empty or fully transparent text takes up no visible place and cannot be run into.
        const bool bText = m->Text && !m->Text->Content.empty() && m->Text->Tint.a > 0;
        if (bButton || bText) {
            // A button blocks its whole area, because all of it can be tapped. A text blocks only
            // what its words need, since its node may be larger than that.
            const Vec2 size = bButton ? m->Size : m->PreferredTextSize();
            if (CanvasBox(m, size).Overlaps(mine, 1.f)) list.push_back(m->Name);
            if (bButton) return;  // its label lies on it
        }
        for (const auto& k : m->Children()) walk(k.get());
    };
    walk(n->Parent());
    return list;
}
}  // namespace

// Dialog texts a player reads take the size where their panel has room and shrink to it,
// never past the room they were given (which lies inside their panel and clear of its
// buttons and other texts) nor below their authored size. In every language, with the
// texts the dialogs are built with, on the home screen, in a level and in the quiz.
TEST(TextSize, DialogTextsTakeTheSizeAndStayInTheirRoom) {
    for (CountryType type : {CountryType::English, CountryType::Spain, CountryType::French}) {
        SCOPED_TRACE(CountryTypeName(type));
        QuizApp app;
        app.language().SwitchCountry(type);
        // The quiz has to be enabled up front, as the last part of this test starts one from home.
        app.data().SetQuizEnable();
        app.data().SetQuizModeEnable(QuizType::Grammar);
        A11y().SetTextSize(150);
        int nChecked = 0, nGrown = 0;
        std::set<std::string> setSeen;
        auto check = [&] {
            std::vector<Node*> found;
            // Walks the whole tree without asking whether a node is active, so dialogs that are
            // built but not yet opened are checked too.
            std::function<void(Node*)> walk = [&](Node* n) {
                if (n->GetBehaviour<ReadingText>()) found.push_back(n);
                for (const auto& c : n->Children()) walk(c.get());
            };
            walk(app.engine().Root());
            for (Node* n : found) {
                // A text that is filled in only later gets a short sample in the current language,
                // since fitting an empty one would prove nothing.
                if (n->Text->Content.empty()) n->SetText(Ui::Localized(TextId::ShareFailed, "Not shared"));
                auto* t = n->GetBehaviour<ReadingText>();
                t->Fit();
                const Vec2 size = n->PreferredTextSize(), room = t->Room();
                EXPECT_LE(size.x, room.x + 0.5f) << n->Name << ": " << n->Text->Content;
                EXPECT_LE(size.y, room.y + 0.5f) << n->Name << ": " << n->Text->Content;
                Vec2 at;
                const Node* panel = PanelOf(n, at);
                ASSERT_NE(panel, nullptr) << n->Name;
                // A full-screen page's text lies on the screen itself.
                const Vec2 panelSize = panel->Size.x > 0 ? panel->Size : Vec2{kCanvasWidth, kCanvasHeight};
                // Half the room plus its distance from the panel's middle must stay within half
                // the panel. A room 400 wide that sits 30 off centre reaches 230, which fits a
                // panel 500 wide.
                EXPECT_LE(std::abs(at.x) + room.x / 2, panelSize.x / 2 + 0.5f) << n->Name << " room leaves its panel";
                EXPECT_LE(std::abs(at.y) + room.y / 2, panelSize.y / 2 + 0.5f) << n->Name << " room leaves its panel";
                const std::vector<std::string> listHit = Neighbours(n, room);
                EXPECT_TRUE(listHit.empty()) << n->Name << " room runs into " << ::testing::PrintToString(listHit);
                ++nChecked;
                setSeen.insert(n->Name);
                // Fits the same text at 100 for comparison and then returns to 150, which the next
                // text in the loop and the next scene expect.
                A11y().SetTextSize(100);
                t->Fit();
                const float fAt100 = n->Text->FontSize;
                A11y().SetTextSize(150);
                t->Fit();
                nGrown += n->Text->FontSize > fAt100;
                EXPECT_GE(n->Text->FontSize, fAt100) << n->Name;
            }
        };
        // The three scenes are visited one after another because the dialogs differ between them,
        // while setSeen gathers the names across all three.
        app.Enter(kHomeSceneName);
        app.Advance(1.2f);
        check();
        ASSERT_TRUE(app.Click("BtPlay"));
        app.Advance(2.f);
        check();
        app.StartFromHome(QuizApp::Form::Grammar);
        app.Advance(1.f);
        check();
        EXPECT_GT(nGrown, 0) << "some have room to grow";
        // The reading texts of the dialogs a player meets most, in each scene.
        for (const char* sName : {"TextTips", "Multi_Restore", "Multi_Offer", "Multi_Question", "Multi_Explain", "RewardTipsText",
                                  "TextConfirm", "Continue", "TextExplain", "TextVideoHint"})
            EXPECT_TRUE(setSeen.count(sName)) << sName << " is not fitted to the text size";
    }
}

TEST(TextSize, TheLevelCompleteQuotationIsSetLargerAndStaysAboveItsAuthor) {
    std::vector<float> sizes;
    // The order matters: the last check reads sizes[0] as the result at 100 and sizes[1] as the
    // one at 150.
    for (int nSize : {100, 150}) {
        SCOPED_TRACE(nSize);
        QuizApp app;
        A11y().SetTextSize(nSize);
        app.Enter(kHomeSceneName);
        app.Advance(1.2f);
        ASSERT_TRUE(app.Click("BtPlay"));
        app.Advance(2.f);
        for (int nStep = 0; nStep < 900 && PlayManager::instance && !PlayManager::instance->m_dialogWin->GetNode()->ActiveInHierarchy(); ++nStep)
            app.PlayStep();
        // The loop also ends when the steps run out or the level is gone, so the dialog has to be
        // confirmed before it is used.
        ASSERT_TRUE(PlayManager::instance && PlayManager::instance->m_dialogWin->GetNode()->ActiveInHierarchy());
        WinDialog& win = *PlayManager::instance->m_dialogWin;
        win.ShowWholeSentence();
        app.Frame();
        Node* quote = win.TextSentence;
        sizes.push_back(quote->Text->FontSize);
        // The y axis points up, so the bottom is the centre minus half the height. A quotation at
        // 100 with height 120 ends at 40, clear of an author line at 10 with height 40, which
        // begins at 30. The two positions are comparable only while both texts share the same
        // frame.
        const float fBottom = quote->Position.y - quote->PreferredTextSize().y / 2;
        const float fAuthorTop = win.TextAuthor->Position.y + win.TextAuthor->PreferredTextSize().y / 2;
        EXPECT_GT(fBottom, fAuthorTop) << "the quotation runs into its author";
        EXPECT_LE(quote->PreferredTextSize().x, quote->Text->WrapWidth + 0.5f);
    }
    EXPECT_GT(sizes[1], sizes[0]);
}

// ---- Untimed quiz ---------------------------------------------------------------------

TEST(UntimedQuiz, NoTimeBarAndNoTimeOutWhileTheTimedRunLosesAHeart) {
    // The timed pass runs the same steps as a control. Without it, a quiz whose clock never ran
    // would pass as untimed.
    for (bool bUntimed : {false, true}) {
        SCOPED_TRACE(bUntimed ? "untimed" : "timed");
        QuizApp app;
        A11y().SetUntimedQuiz(bUntimed);
        app.StartFromHome(QuizApp::Form::Grammar);
        app.Advance(1.f);
        app.AnswerRight();
        ASSERT_TRUE(app.WaitNextQuestion());
        app.Advance(0.5f);
        const int nHearts = app.Hearts();
        const int nQuestion = app.Question();
        EXPECT_EQ(app.Shown("TimeBar"), !bUntimed);
        // Longer than the whole time limit, so a clock that was merely hidden would have cost a
        // heart by now.
        app.Advance(QuizSentence::kTime + 3.f);
        if (bUntimed) {
            EXPECT_EQ(app.Hearts(), nHearts) << "no time-out";
            EXPECT_EQ(app.Question(), nQuestion) << "the question waits for its answer";
            // The question must still take its answer after the long wait, not just stay on the
            // screen.
            app.AnswerRight();
            EXPECT_TRUE(app.WaitNextQuestion());
        } else {
            EXPECT_EQ(app.Hearts(), nHearts - 1) << "the timed run loses a heart to the clock";
        }
    }
}

// ---- Read aloud -----------------------------------------------------------------------

TEST(ReadAloud, TheQuotationWithItsBlanksThenEachFoundWordAndNothingWhenOff) {
    for (bool bOn : {false, true}) {
        SCOPED_TRACE(bOn ? "on" : "off");
        PlaySceneApp app;
        // Set before the level starts, because the quotation is read out when the level opens.
        A11y().SetReadAloud(bOn);
        app.StartLevel(PlaySceneApp::kThreeBlankLevel);
        // With the option off neither the opening of the level nor a found word may say anything,
        // so both happen before the check.
        if (!bOn) {
            app.LinkChosen();
            EXPECT_TRUE(app.speech().Spoken.empty());
            continue;
        }
        // A fatal check, since the lines below index into the list.
        ASSERT_EQ(app.speech().Spoken.size(), 1u);
        // A blank is spoken with the length of its word but never with the word itself, so
        // listening gives away no more than looking does.
        EXPECT_EQ(app.speech().Spoken[0].Text,
                  "Those blank, seven letters, thou hast, and their adoption tried, blank, seven letters, them unto thy "
                  "blank, four letters, with hoops of steel.");
        EXPECT_EQ(app.speech().Spoken[0].Language, "en");
        app.LinkChosen();
        ASSERT_EQ(app.speech().Spoken.size(), 2u);
        EXPECT_EQ(app.speech().Spoken[1].Text, "friends");
        // Back into the level: the found word is read as a word.
        app.LoadPlay();
        // Only the blank that was found is now read as its word. The next one is still announced
        // by its length.
        EXPECT_NE(app.speech().Spoken.back().Text.find("Those friends thou hast, and their adoption tried, blank, seven letters,"),
                  std::string::npos)
            << app.speech().Spoken.back().Text;
    }
}

TEST(ReadAloud, AMissingVoiceIsAWarningAndTheLevelPlaysOn) {
    PlaySceneApp app;
    // Leaves the test speech with an English voice only, so the Spanish level has none to read it.
    app.speech().Voices = {"en"};
    A11y().SetReadAloud(true);
    app.language().SwitchCountry(CountryType::Spain);
    app.StartLevel(12);
    EXPECT_TRUE(app.speech().Spoken.empty());
    // The language is reported once and nothing is spoken in another voice instead.
    EXPECT_EQ(app.speech().Missing, std::vector<std::string>{"es"});
    app.LinkChosen();
    EXPECT_TRUE(app.data().CurrentBoard->FoundedWords.size() == 1) << "the level plays on";
    // Small numbers are spelled out in the language, one letter takes the singular, and a length
    // such as 17 is given in digits.
    EXPECT_EQ(Accessibility::BlankPhrase(5, "es"), "hueco, cinco letras");
    EXPECT_EQ(Accessibility::BlankPhrase(1, "fr"), "blanc, une lettre");
    EXPECT_EQ(Accessibility::BlankPhrase(17, "en"), "blank, 17 letters");
}

TEST(ReadAloud, TheRealSynthesiserAskedForAVoiceItLacksWarnsAndSaysNothing) {
    // espeak-ng's library, with whatever data and sound device this machine has (none in
    // CI): a language without a voice is a warning, twice over, and never a crash.
    SilentAudio audio;
    // The speech object works on the audio declared before it, so it is also destroyed first.
    EspeakSpeech speech(audio);
    speech.Speak("nothing to say", "zz-nowhere");
    speech.Speak("still nothing", "zz-nowhere");
    // Preparing runs in real time and not on the game's clock, hence the sleep. The limit of 4000
    // turns of 5 ms allows about 20 seconds before the check below fails.
    for (int i = 0; i < 4000 && speech.Preparing(); ++i) {
        speech.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(speech.Preparing());
    EXPECT_TRUE(audio.Voices().empty());
    speech.Stop();
}

// ---- Pause while the window has no focus -------------------------------------------------

TEST(FocusPause, GameTimeStandsStillWhileTheWindowIsAwayOnlyWhenChosen) {
    // The first pass shows that an unfocused window normally keeps the clock running, so the
    // standstill in the second pass is the option's doing.
    for (bool bChosen : {false, true}) {
        SCOPED_TRACE(bChosen ? "chosen" : "not chosen");
        QuizApp app;
        A11y().SetPauseOnFocusLoss(bChosen);
        app.StartFromHome(QuizApp::Form::Grammar);
        app.AnswerRight();
        ASSERT_TRUE(app.WaitNextQuestion());
        app.Advance(0.5f);
        const int nHearts = app.Hearts();
        const float fBar = app.Bar();
        app.engine().SetWindowFocus(false);
        // Longer than a question's time limit, so a clock that goes on running is certain to cost
        // a heart.
        app.Advance(QuizSentence::kTime + 2.f);
        if (bChosen) {
            EXPECT_EQ(app.Hearts(), nHearts);
            EXPECT_FLOAT_EQ(app.Bar(), fBar) << "the clock stood still";
            app.engine().SetWindowFocus(true);
            // The wait is again longer than the limit, so whatever time was left when the focus
            // went away has run out by the end of it.
            app.Advance(QuizSentence::kTime + 2.f);
            EXPECT_EQ(app.Hearts(), nHearts - 1) << "and runs again with the focus back";
        } else {
            EXPECT_EQ(app.Hearts(), nHearts - 1);
        }
        app.engine().SetWindowFocus(true);
    }
}

}  // namespace ink::test
