// What a player feels of the preferences: the time a durable write holds up
// the frame, next to the least SQLite itself needs for the same commit.
#include "platform/Prefs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// On the real disk (not a RAM folder), so the fsync of each commit is measured.
fs::path BenchFolder(const std::string& name)
{
    const char* dir = std::getenv("INKLING_BENCH_DIR");
    const fs::path root = dir ? fs::path(dir) : fs::temp_directory_path();
    const fs::path path = root / ("inkling-bench-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Micros(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// The same pragmas, table and statement as Prefs, without anything around them.
class BareStore {
public:
    explicit BareStore(const fs::path& file)
    {
        sqlite3_open(file.c_str(), &m_db);
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                           "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, &m_stmt, nullptr);
    }
    ~BareStore()
    {
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }
    void SetInt(const std::string& key, int value)
    {
        sqlite3_bind_text(m_stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(m_stmt, 2, 0);
        sqlite3_bind_int(m_stmt, 3, value);
        sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// Both stores written in the same loop, in alternating order, so disk noise hits both alike.
void BM_DurableSetIntVsBareSqlite(benchmark::State& state)
{
    const fs::path dir = BenchFolder("setint");
    std::vector<double> listPrefs, listBare;
    {
        Prefs prefs(dir / "prefs.db");
        BareStore bare(dir / "bare.db");
        int value = 0;
        for (auto _ : state) {
            ++value;
            const auto t0 = std::chrono::steady_clock::now();
            if (value % 2)
                prefs.SetInt("Gold", value);
            else
                bare.SetInt("Gold", value);
            const auto t1 = std::chrono::steady_clock::now();
            if (value % 2)
                bare.SetInt("Gold", value);
            else
                prefs.SetInt("Gold", value);
            const auto t2 = std::chrono::steady_clock::now();
            listPrefs.push_back(Micros(value % 2 ? t1 - t0 : t2 - t1));
            listBare.push_back(Micros(value % 2 ? t2 - t1 : t1 - t0));
        }
    }
    state.counters["prefs_median_us"] = Median(listPrefs);
    state.counters["bare_median_us"] = Median(listBare);
    state.counters["ratio"] = Median(listPrefs) / Median(listBare);
    fs::remove_all(dir);
}
BENCHMARK(BM_DurableSetIntVsBareSqlite)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Ten thousand new keys in a row: the last thousand must cost what the first did.
void BM_Prefs10kWrites(benchmark::State& state)
{
    const fs::path dir = BenchFolder("10k");
    std::vector<double> listTimes;
    for (auto _ : state) {
        fs::remove_all(dir);
        Prefs prefs(dir / "prefs.db");
        listTimes.clear();
        for (int i = 0; i < 10000; ++i) {
            const std::string key = "en_Level" + std::to_string(i);
            const auto t0 = std::chrono::steady_clock::now();
            prefs.SetInt(key, i);
            listTimes.push_back(Micros(std::chrono::steady_clock::now() - t0));
        }
    }
    const double first = std::accumulate(listTimes.begin(), listTimes.begin() + 1000, 0.0) / 1000;
    const double last = std::accumulate(listTimes.end() - 1000, listTimes.end(), 0.0) / 1000;
    state.counters["first1k_us_per_write"] = first;
    state.counters["last1k_us_per_write"] = last;
    state.counters["first1k_median_us"] = Median({listTimes.begin(), listTimes.begin() + 1000});
    state.counters["last1k_median_us"] = Median({listTimes.end() - 1000, listTimes.end()});
    fs::remove_all(dir);
}
BENCHMARK(BM_Prefs10kWrites)->Iterations(1)->Unit(benchmark::kMillisecond);

// The writes of a won level (the board's removal, levels, passed flag, knowledge, box,
// theme, extra words, unlocks, flags): one commit against one commit per write as they
// were made before, and against the slowest single write of the same run.
void BM_WinOneCommitVsTwelveWrites(benchmark::State& state)
{
    const fs::path dir = BenchFolder("win");
    std::vector<double> listOne, listTwelve, listSingle;
    {
        Prefs prefs(dir / "prefs.db");
        const std::string sBoards(2000, 'x');  // a saved-level text of a few boards
        int value = 0;
        auto writeWin = [&](int v) {
            prefs.SetInt("CollectEnable", 1);
            prefs.SetInt("KnowledgeCount", v);
            prefs.SetInt("Level" + std::to_string(v) + "Passed", 1);
            prefs.SetInt("LevelBox", v);
            prefs.SetString("EnglishSavedLevel", sBoards + std::to_string(v));
            prefs.SetInt("CurrentLevel", v + 1);
            prefs.SetInt("HighestLevel", v + 1);
            prefs.SetString("CurrentExtra", std::to_string(v));
            prefs.SetString("UnlockTheme", "1;" + std::to_string(v) + ";");
            prefs.SetInt("Theme1FinishedLevel", v);
            prefs.SetInt("Guide" + std::to_string(v % 12) + "Finished", v);
            prefs.SetInt("CurrencyGold", v);
        };
        for (auto _ : state) {
            ++value;
            auto t0 = std::chrono::steady_clock::now();
            {
                Prefs::Transaction tx(prefs);
                writeWin(value);
                tx.Commit();
            }
            auto t1 = std::chrono::steady_clock::now();
            writeWin(value + 1000000);
            auto t2 = std::chrono::steady_clock::now();
            prefs.SetInt("CurrencyGold", value);
            auto t3 = std::chrono::steady_clock::now();
            listOne.push_back(Micros(t1 - t0));
            listTwelve.push_back(Micros(t2 - t1));
            listSingle.push_back(Micros(t3 - t2));
        }
    }
    state.counters["one_commit_median_us"] = Median(listOne);
    state.counters["twelve_writes_median_us"] = Median(listTwelve);
    state.counters["single_write_median_us"] = Median(listSingle);
    state.counters["single_write_max_us"] = *std::max_element(listSingle.begin(), listSingle.end());
    state.counters["one_vs_twelve"] = Median(listOne) / Median(listTwelve);
    state.counters["one_vs_single"] = Median(listOne) / Median(listSingle);
    fs::remove_all(dir);
}
BENCHMARK(BM_WinOneCommitVsTwelveWrites)->Iterations(300)->Unit(benchmark::kMicrosecond);

// Reads come from memory; this is what the game pays on every accessor.
void BM_PrefsGetInt(benchmark::State& state)
{
    const fs::path dir = BenchFolder("get");
    {
        Prefs prefs(dir / "prefs.db");
        for (int i = 0; i < 200; ++i)
            prefs.SetInt("en_Key" + std::to_string(i), i);
        const std::string key = "en_Key123";
        for (auto _ : state)
            benchmark::DoNotOptimize(prefs.GetInt(key));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefsGetInt);

} // namespace

BENCHMARK_MAIN();
