// The game killed at random moments of headless autoplay on the shipped content, and
// started again each time: whatever the moment, the store passes its integrity check,
// the stored level never goes back, no level locks the bot out, and the coins are
// those of an unkilled run that has won the same levels.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "SpawnGame.h"


namespace fs = std::filesystem;

namespace {

constexpr int kSeed = 9;
constexpr int kLastLevel = 160;

pid_t Start(const fs::path& dataDir, int nLevels)
{
    return SpawnGame({"--headless", "--fixed-step", "--no-ads", "--seed", std::to_string(kSeed), "--autoplay",
                      std::to_string(nLevels), "--data-dir", dataDir.string()});
}

int Wait(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The store as a restart finds it, read without changing it.
struct Stored {
    bool Ok = false;
    std::string Integrity;
    std::map<std::string, long long> Ints;
    long long Int(const std::string& key, long long def) const
    {
        auto it = Ints.find(key);
        return it == Ints.end() ? def : it->second;
    }
};

Stored ReadStore(const fs::path& file)
{
    Stored s;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return s;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        s.Integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE kind = 0", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            s.Ints[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int64(stmt, 1);
        s.Ok = true;
    } else if (std::string(sqlite3_errmsg(db)).find("no such table") != std::string::npos) {
        s.Ok = true;  // killed between making the file and its table: nothing stored yet
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return s;
}

// The local date, by which the game draws and offers the day's gift.
std::string Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

int HighestPassed(const Stored& s)
{
    int n = 0;
    for (int l = 1; l <= kLastLevel; ++l)
        if (s.Int("Level" + std::to_string(l) + "Passed", 0) == 1) n = l;
    return n;
}

TEST(KillTest, RandomKillsDuringAutoplayLoseNothingAndLockNothing)
{
    const int nKills = 300;
    const fs::path root = fs::temp_directory_path() / ("inkling-kill-" + std::to_string(getpid()));
    fs::remove_all(root);
    const auto t0 = std::chrono::steady_clock::now();

    // The unkilled run: the coins after each number of first wins.
    std::map<long long, long long> mapCoins;
    // The autoplay bot takes the day's gift, so coins match the unkilled run's only on the
    // day it ran: a restart past midnight is offered a new day's gift, as a player is.
    const std::string sDay = Today();
    {
        const fs::path dir = root / "reference";
        const pid_t pid = Start(dir, kLastLevel);
        ASSERT_GT(pid, 0) << kGameBinary;
        ASSERT_EQ(Wait(pid), 0) << "the unkilled run did not win the whole content";
        std::ifstream log(dir / "inkling.log");
        const std::regex re("autoplay: .* box (\\d+), coins (\\d+)");
        std::string line;
        std::smatch m;
        while (std::getline(log, line))
            if (std::regex_search(line, m, re)) mapCoins[std::stoll(m[1])] = std::stoll(m[2]);
        ASSERT_GE(mapCoins.size(), static_cast<size_t>(kLastLevel)) << "the reference run logged too few wins";
        // Before the first win the coins are those of a new player, as after it (a box needs ten).
        mapCoins[0] = mapCoins[1];
    }

    // Kills land anywhere from start-up to a few wins later, however loaded the machine:
    // the window is scaled to what one start and win takes here.
    int nMaxDelayMs = 500;
    {
        const auto tStart = std::chrono::steady_clock::now();
        const pid_t pid = Start(root / "probe", 1);
        ASSERT_EQ(Wait(pid), 0);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tStart);
        nMaxDelayMs = std::max(nMaxDelayMs, static_cast<int>(ms.count() * 5 / 2));
    }
    // Two lanes side by side, each its own install, so the run stays short on two cores.
    struct Lane {
        fs::path Dir;
        int Kills = 0, Restarts = 0, Wraps = 0;
        long long Box = 0;
        bool DayChanged = false;  // coins are not compared from then on
        std::string Error;
    };
    auto runLane = [&](Lane& lane, unsigned nSeed) {
        std::mt19937 gen(nSeed);
        std::uniform_int_distribution<int> delay(20, nMaxDelayMs);
        long long nPrevLevel = 1, nPrevBox = 0;
        int nSinceProgress = 0;
        auto fail = [&](const std::string& why) {
            lane.Error = "kill " + std::to_string(lane.Kills) + ": " + why;
        };
        while (lane.Kills < nKills / 2 && lane.Error.empty()) {
            const pid_t pid = Start(lane.Dir, 100000);
            if (pid <= 0) return fail("cannot start " + kGameBinary);
            ++lane.Restarts;
            usleep(static_cast<useconds_t>(delay(gen)) * 1000);
            kill(pid, SIGKILL);
            Wait(pid);
            ++lane.Kills;
            if (!fs::exists(lane.Dir / "prefs.db")) continue;  // killed before the store was made

            const Stored s = ReadStore(lane.Dir / "prefs.db");
            if (!s.Ok) return fail("the store cannot be read");
            if (s.Integrity != "ok") return fail("integrity_check says " + s.Integrity);
            const long long nLevel = s.Int("CurrentLevel", 1);
            const long long nHighest = s.Int("HighestLevel", 1);
            const long long nBox = s.Int("LevelBox", 0);
            const int nPassed = HighestPassed(s);
            if (nHighest < nLevel) return fail("highest level below the current one");
            if (nLevel < nPrevLevel) {
                // Only the end of the content takes the player back to the start.
                if (nPassed != kLastLevel)
                    return fail("level went back from " + std::to_string(nPrevLevel) + " to " + std::to_string(nLevel));
                ++lane.Wraps;
            } else if (nPassed < kLastLevel && nLevel < nPassed + 1) {
                return fail("level " + std::to_string(nLevel) + " is below the last stored win " + std::to_string(nPassed));
            }
            if (nBox < nPrevBox) return fail("a stored first win was lost: box " + std::to_string(nBox));
            if (!mapCoins.count(nBox)) return fail("box " + std::to_string(nBox) + " is past the content");
            // Never written: still the new player's coins.
            const long long nCoins = s.Int("CurrencyGold", mapCoins[0]);
            if (Today() != sDay) lane.DayChanged = true;
            if (!lane.DayChanged && nCoins != mapCoins[nBox])
                return fail("coins " + std::to_string(nCoins) + " at box " + std::to_string(nBox) + ", the unkilled run had "
                            + std::to_string(mapCoins[nBox]));
            nSinceProgress = nLevel != nPrevLevel || nBox != nPrevBox ? 0 : nSinceProgress + 1;
            if (nSinceProgress >= 40) return fail("no progress over 40 restarts: level " + std::to_string(nLevel) + " is locked");
            nPrevLevel = nLevel;
            nPrevBox = nBox;
            lane.Box = nBox;
        }
    };
    Lane lanes[2];
    lanes[0].Dir = root / "killed-a";
    lanes[1].Dir = root / "killed-b";
    std::thread other([&] { runLane(lanes[1], 2027); });
    runLane(lanes[0], 2026);
    other.join();
    for (const Lane& lane : lanes) ASSERT_EQ(lane.Error, "") << lane.Dir;
    const fs::path dir = lanes[0].Dir;
    const int nRestarts = lanes[0].Restarts + lanes[1].Restarts;
    const int nWraps = lanes[0].Wraps + lanes[1].Wraps;
    const long long nPrevBox = std::max(lanes[0].Box, lanes[1].Box);
    const int nDone = lanes[0].Kills + lanes[1].Kills;
    ASSERT_GE(nDone, nKills);
    // After the last kill an unkilled run goes on winning.
    const pid_t pid = Start(dir, 3);
    ASSERT_EQ(Wait(pid), 0) << "the bot cannot win after the kills";
    const Stored s = ReadStore(dir / "prefs.db");
    EXPECT_EQ(s.Integrity, "ok");
    const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("kill test: %d kills, %d restarts, %d wraps of the content, box %lld, kills within %d ms, %.1f s\n",
                nDone, nRestarts + 3, nWraps, nPrevBox, nMaxDelayMs, fSeconds);
    RecordProperty("kills", nDone);
    RecordProperty("seconds", static_cast<int>(fSeconds));
    fs::remove_all(root);
}

}  // namespace
