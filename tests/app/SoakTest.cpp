// Many levels in a row, played by the bot through the real scenes: nothing may pile up.
// Two checks at every scene start:
// - the floor: what is left once the old scene is gone and before the new one is built
//   (the persistent objects, their behaviours, timers and tweens) is the same every time
//   after the warm-up;
// - the level: a level (or home) starts with exactly the nodes, behaviours, timers and
//   tweens it started with on its first replay. The small fixture content brings every
//   level round again and again; the shipped content plays all of it once and wraps.
// Memory must stay flat after the warm-up.
// Every level is also left in the middle on its first pass (after its first word, or
// before any word when it has one blank) and resumed after a restart of the game: it
// must come back with exactly the found blanks done and a blank chosen, and play on.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

#include "Sanitizers.h"
#include "frontend/FrontTestApp.h"
#include "play/PlayManager.h"
#include "progression/ThemeFinishDialog.h"
#include "play/SentenceWord.h"
#include "play/WordRegion.h"
#include "state/DataManager.h"

#ifdef INKLING_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace ink::test {
namespace {

long ResidentKiB() {
    std::ifstream in("/proc/self/statm");
    long nSize = 0, nResident = 0;
    in >> nSize >> nResident;
    return nResident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the game holds on to. Under AddressSanitizer the resident set swells with the
// quarantine of freed blocks and their shadow, so there it is the heap the allocator has
// handed out and not had back.
long FootprintKiB() {
#ifdef INKLING_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return ResidentKiB();
#endif
}

struct Counts {
    size_t Nodes, Behaviours, Timers, Tweens;
    bool operator==(const Counts&) const = default;
};

Counts CountsOf(const Engine& e) { return {e.NodeCount(), e.BehaviourCount(), e.TimerCount(), e.TweenCount()}; }

std::ostream& operator<<(std::ostream& os, const Counts& c) {
    return os << "nodes " << c.Nodes << ", behaviours " << c.Behaviours << ", timers " << c.Timers << ", tweens "
              << c.Tweens;
}

struct SoakCase {
    const char* Name;
    bool Shipped;  // the shipped content, else the four-level fixture
    int Levels;
};

std::ostream& operator<<(std::ostream& os, const SoakCase& c) { return os << c.Name; }

class Soak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(Soak, ManyLevelsInARowLeaveNothingBehind) {
    const SoakCase& c = GetParam();
    GameTestApp::Options options = BaseContent(/*bCreatePersistent=*/false);
    if (c.Shipped) options.AssetsDir = INKLING_ASSETS_DIR;
    FrontTestApp app(options);

    // The same builders the app registers, with the floor read before each one runs.
    std::vector<Counts> listFloors;
    app.engine().RegisterScene(kHomeSceneName, [&](Engine& e) {
        listFloors.push_back(CountsOf(e));
        BuildHomeScene(e);
    });
    app.engine().RegisterScene(kPlaySceneName, [&](Engine& e) {
        listFloors.push_back(CountsOf(e));
        BuildPlayScene(e);
    });

    // Between the old level and its resumed self nothing of the level may live on.
    constexpr const char* kResumeScene = "ResumeGap";
    app.engine().RegisterScene(kResumeScene, [](Engine&) {});

    Autoplay* bot = Autoplay::Create(app.engine(), c.Levels);
    bot->WhenDone = [] {};
    const auto t0 = std::chrono::steady_clock::now();
    app.Enter(kStartSceneName);

    std::map<std::string, Counts> mapBaseline;
    std::map<std::string, int> mapVisits;
    NodeRef lastScene;
    bool bPending = false;
    int nStarts = 0, nCompared = 0;
    size_t nWarmFloors = 0;
    long nWarmKiB = 0;
    const int nMaxFrames = c.Levels * 60 * 60;  // a minute of game time a level at most
    std::set<int> setResumed;
    bool bResuming = false;  // the next start of "Play" is a resumed level
    int nCheckResumeIn = -1;  // frames until the resumed level is checked
    std::vector<int> listCeremonies;  // the theme of each photo ceremony, in order
    bool bCeremony = false;
    for (int i = 0; i < nMaxFrames && !bot->IsDone(); ++i) {
        app.Frame();
        const ThemeFinishDialog* ceremony = PlayManager::instance ? PlayManager::instance->m_dialogThemeFinish : nullptr;
        const bool bShown = ceremony && ceremony->IsShown();
        if (bShown && !bCeremony) listCeremonies.push_back(ceremony->Theme());
        bCeremony = bShown;
        const WordRegion* region = WordRegion::instance;
        if (app.Scene() == kPlaySceneName && region && !region->IsWin() && !Autoplay::WordToLink().empty() &&
            !bResuming && nCheckResumeIn < 0) {
            const WordBoard& b = *app.data().CurrentBoard;
            const size_t nMiddle = std::min<size_t>(1, b.AllWords.size() - 1);
            if (b.FoundedWords.size() == nMiddle && setResumed.insert(b.Level).second) {
                app.Enter(kResumeScene);
                app.Restart();
                app.engine().LoadScene(kPlaySceneName);
                bResuming = true;
                continue;
            }
        }
        // The resumed level is checked as soon as it takes a link, before the bot plays on.
        if (nCheckResumeIn >= 0) {
            ASSERT_NE(nCheckResumeIn--, 0) << "level " << app.data().CurrentLevel() << " resumed and never took a link";
            if (region && !Autoplay::WordToLink().empty()) {
                nCheckResumeIn = -1;
                const WordBoard& b = *app.data().CurrentBoard;
                size_t nDone = 0;
                for (const SentenceWord* w : region->BlankWordList) nDone += w && w->IsDone() ? 1 : 0;
                ASSERT_EQ(nDone, b.FoundedWords.size()) << "level " << b.Level << " resumed";
                ASSERT_FALSE(region->CurrentChoosenWord->IsDone()) << "level " << b.Level;
            }
        }
        if (bPending) {
            bPending = false;
            if (app.Scene() == kResumeScene) continue;
            // Home after the end of the content is its own screen: the theme list opens on it.
            std::string sKey = app.Scene() == kPlaySceneName
                                   ? "level " + std::to_string(app.data().CurrentLevel())
                                   : app.Scene() + (app.data().ThemeFinished ? ", content finished" : "");
            if (bResuming && app.Scene() == kPlaySceneName) {
                // A resumed start has words found already: it is not compared with fresh starts.
                bResuming = false;
                sKey += " resumed";
                nCheckResumeIn = 600;
            }
            const Counts now = CountsOf(app.engine());
            ++nStarts;
            // The first visit plays lessons and first-pass rewards; replays are the same every time.
            const int nVisit = ++mapVisits[sKey];
            if (nVisit == 2) mapBaseline[sKey] = now;
            if (nVisit > 2) {
                ++nCompared;
                ASSERT_EQ(now, mapBaseline[sKey]) << sKey << ", visit " << nVisit;
            }
            if (bot->LevelsWon() >= c.Levels / 10 && nWarmKiB == 0) {
                nWarmKiB = FootprintKiB();
                nWarmFloors = listFloors.size();
            }
        }
        NodeRef scene = app.SceneRoot();
        if (scene != lastScene) {
            lastScene = scene;
            bPending = true;
        }
    }
    const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_TRUE(bot->IsDone()) << "won " << bot->LevelsWon() << " of " << c.Levels;
    const int nLevels = static_cast<int>(app.data().LevelAsset->levelArray.size());
    EXPECT_EQ(setResumed.size(), static_cast<size_t>(std::min(nLevels, c.Levels))) << "every level resumed once";
    EXPECT_GT(nStarts, c.Levels);
    // Every level came round at least twice more after its first replay.
    if (nLevels * 3 <= c.Levels) {
        EXPECT_GT(nCompared, c.Levels / 2);
    }
    // The shipped run goes past the last level and starts over.
    if (c.Levels > nLevels) {
        EXPECT_TRUE(app.data().IsLevelPassed(nLevels));
    }
    // Every theme's end played its ceremony once, on the first pass; replays have none.
    if (c.Levels >= nLevels) {
        std::vector<int> listThemes;
        for (int t = 1; t < app.data().GetThemeCount(); ++t) listThemes.push_back(t);
        EXPECT_EQ(listCeremonies, listThemes);
    }

    ASSERT_GT(nWarmFloors, 0u);
    ASSERT_GT(listFloors.size(), nWarmFloors + static_cast<size_t>(c.Levels / 2));
    const Counts warm = listFloors[nWarmFloors - 1];
    for (size_t k = nWarmFloors; k < listFloors.size(); ++k)
        ASSERT_EQ(listFloors[k], warm) << "scene start " << k << " of " << listFloors.size();
    // Text and picture caches fill during the warm-up; after it the footprint holds.
    const long nGrowth = FootprintKiB() - nWarmKiB;
    EXPECT_LT(nGrowth, 8 * 1024) << "memory grew by " << nGrowth << " KiB after the warm-up";
    std::cout << "[ soak     ] " << c.Name << ": " << bot->LevelsWon() << " levels, " << nStarts << " scene starts, "
              << fSeconds << " s, floor " << warm << ", rss " << ResidentKiB() << " KiB, footprint " << FootprintKiB()
              << " KiB (" << nGrowth << " KiB since the warm-up)\n";
}

constexpr int kFixtureLevels = 200;
constexpr int kShippedLevels = 200;

INSTANTIATE_TEST_SUITE_P(Content, Soak,
                         ::testing::Values(SoakCase{"Fixture", false, kFixtureLevels},
                                           SoakCase{"Shipped", true, kShippedLevels}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace ink::test
