// Many levels in a row, played by the bot through the real scenes: nothing may pile up.
// Each level (and each visit home) must start with exactly the nodes, behaviours, timers
// and tweens it started with on its first replay, and memory must stay flat after the
// warm-up. The small fixture content is used so every level comes round again and again.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <unistd.h>

#include "frontend/FrontTestApp.h"
#include "play/PlayManager.h"
#include "state/DataManager.h"

#if defined(__SANITIZE_ADDRESS__)
#define INKLING_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define INKLING_SOAK_ASAN 1
#endif
#endif

namespace ink::test {
namespace {

#ifdef INKLING_SOAK_ASAN
constexpr int kLevels = 30;  // the sanitizer build runs several times slower
#else
constexpr int kLevels = 200;
#endif

long ResidentKiB() {
    std::ifstream in("/proc/self/statm");
    long nSize = 0, nResident = 0;
    in >> nSize >> nResident;
    return nResident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Counts {
    size_t Nodes, Behaviours, Timers, Tweens;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Counts& c) {
    return os << "nodes " << c.Nodes << ", behaviours " << c.Behaviours << ", timers " << c.Timers << ", tweens "
              << c.Tweens;
}

TEST(Soak, ManyLevelsInARowLeaveNothingBehind) {
    FrontTestApp app(BaseContent(/*bCreatePersistent=*/false));
    Autoplay* bot = Autoplay::Create(app.engine(), kLevels);
    bot->WhenDone = [] {};
    app.Enter(kStartSceneName);

    // Counts a frame after each scene start, keyed by what started: a level or home.
    std::map<std::string, Counts> mapBaseline;
    std::map<std::string, int> mapVisits;
    NodeRef lastScene;
    bool bPending = false;
    int nStarts = 0, nCompared = 0;
    long nWarmKiB = 0;
    const int nMaxFrames = kLevels * 60 * 60;  // a minute of game time a level at most
    for (int i = 0; i < nMaxFrames && !bot->IsDone(); ++i) {
        app.Frame();
        if (bPending) {
            bPending = false;
            const std::string sKey = app.Scene() == kPlaySceneName
                                         ? "level " + std::to_string(app.data().CurrentLevel())
                                         : app.Scene();
            const Counts now{app.engine().NodeCount(), app.engine().BehaviourCount(), app.engine().TimerCount(),
                             app.engine().TweenCount()};
            ++nStarts;
            // The first visit plays lessons and first-pass rewards; replays are the same every time.
            const int nVisit = ++mapVisits[sKey];
            if (nVisit == 2) mapBaseline[sKey] = now;
            if (nVisit > 2) {
                ++nCompared;
                ASSERT_EQ(now, mapBaseline[sKey]) << sKey << ", visit " << nVisit;
            }
            if (bot->LevelsWon() >= kLevels / 10 && nWarmKiB == 0) nWarmKiB = ResidentKiB();
        }
        NodeRef scene = app.SceneRoot();
        if (scene != lastScene) {
            lastScene = scene;
            bPending = true;
        }
    }
    ASSERT_TRUE(bot->IsDone()) << "won " << bot->LevelsWon() << " of " << kLevels;
    EXPECT_GT(nCompared, kLevels / 2);
    EXPECT_GT(nStarts, kLevels);
#ifndef INKLING_SOAK_ASAN
    // Text and picture caches fill during the warm-up; after it the footprint holds.
    const long nGrowth = ResidentKiB() - nWarmKiB;
    EXPECT_LT(nGrowth, 8 * 1024) << "resident memory grew by " << nGrowth << " KiB after the warm-up";
#endif
}

}  // namespace
}  // namespace ink::test
