// The cloud service under load and the cost of a mirrored write to the game.
//
// Load: 200 installs each sign in and mirror 100 values, 16 at a time over loopback,
// against one service on SQLite and against two inkling-cloud processes sharing one
// PostgreSQL (INKLING_TEST_PG, or skipped). Beside each, the floor: the same writes
// straight into the same kind of store with no HTTP. Counters: requests per second,
// median and p99 latency in microseconds, values lost (must be 0).
//
// Mirror: what SavePlayerData costs the main thread with the cloud database open.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "cloud/CloudStore.h"
#include "cloud/HttpServer.h"
#include "cloud/SqlConnection.h"
#include "platform/Prefs.h"
#include "services/SdkManager.h"

// Puts a cloud store under load from 16 threads, over HTTP or directly, and times single mirrored
// writes in the game's client. LoadOverHttp and LoadDirect share one pattern: threads draw install
// numbers from an atomic counter, keep latencies in lists of their own, and after the join the
// store is read back to count losses. Figures turns the merged latencies into numbers, which
// Report publishes as counters. The HTTP runs go through an in-process HttpServer or two
// ServerProcess children. Each benchmark works in a folder or database made for it, so the figures
// of one don't depend on data left by another.
extern char** environ;
namespace fs = std::filesystem;
namespace cloud = ink::cloud;
using nlohmann::json;

namespace {

// One install makes 1 sign-in and 100 writes, so a full run is 200 * 101 = 20,200 requests.
constexpr int kInstalls = 200, kValues = 100, kThreads = 16;

// The random suffix keeps runs apart; the caller must remove the folder when done.
fs::path Folder(const std::string& sName)
{
    std::random_device rd;
    const fs::path p = fs::temp_directory_path() / ("inkling-bench-" + sName + "-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

struct LoadFigures {
    double fRps = 0, fP50 = 0, fP99 = 0;
    int64_t nLost = 0;    // acknowledged, yet not in the store afterwards
    int64_t nFailed = 0;  // requests not acknowledged (counted apart, never as lost)
};

void Report(benchmark::State& state, const LoadFigures& f)
{
    state.counters["req_per_s"] = f.fRps;
    state.counters["p50_us"] = f.fP50;
    state.counters["p99_us"] = f.fP99;
    state.counters["lost"] = static_cast<double>(f.nLost);
    state.counters["failed"] = static_cast<double>(f.nFailed);
}

// Sorts its own copy of the latencies and picks percentiles by index: of 20,200 samples, the
// median is element 10,100 and p99 element 19,998. The p99 index stays below the size even for a
// single sample, and an empty list gives 0. nFailed stays 0 unless the caller sets it.
LoadFigures Figures(std::vector<double> listUs, double fSeconds, int64_t nLost)
{
    std::sort(listUs.begin(), listUs.end());
    LoadFigures f;
    f.fRps = listUs.size() / fSeconds;
    f.fP50 = listUs.empty() ? 0 : listUs[listUs.size() / 2];
    f.fP99 = listUs.empty() ? 0 : listUs[listUs.size() * 99 / 100];
    f.nLost = nLost;
    return f;
}

// 200 installs over HTTP, spread over the given ports; then every value is read back.
LoadFigures LoadOverHttp(const std::vector<int>& listPorts, cloud::ICloudStore& check)
{
    // These lists get their full size before the threads start, so the outer vectors never
    // reallocate under them. Threads need no lock because each writes separate elements: perThread
    // by thread, listUid and listAcked by install.
    std::vector<std::vector<double>> perThread(kThreads);
    std::vector<std::string> listUid(kInstalls);
    std::vector<std::vector<int>> listAcked(kInstalls);
    std::atomic<int> nNext{0};
    std::atomic<int64_t> nFailed{0};
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::vector<std::unique_ptr<httplib::Client>> clients;
            for (int nPort : listPorts) {
                clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", nPort));
                clients.back()->set_keep_alive(true);
                clients.back()->set_tcp_nodelay(true);
            }
            // The atomic increment hands each install to exactly one thread, and a thread that
            // finishes early simply takes the next one.
            for (int i; (i = nNext++) < kInstalls;) {
                // An install stays on one port for all its requests; with two ports, even installs
                // go to the first and odd ones to the second.
                httplib::Client& c = *clients[i % clients.size()];
                // Times only the call itself, so parsing the reply and noting the acknowledgement
                // stay out of the latency. Requests that fail are timed too, and so count in
                // req_per_s.
                auto timed = [&](auto fn) {
                    const auto a = std::chrono::steady_clock::now();
                    auto r = fn();
                    perThread[t].push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
                    return r;
                };
                auto r = timed([&] { return c.Post("/v1/signin", "", "application/json"); });
                if (!r || r->status != 200) {
                    // Without a token none of the install's writes can be sent, so the sign-in and
                    // its 100 writes all count as failed: 101.
                    nFailed += 1 + kValues;
                    continue;
                }
                const json j = json::parse(r->body);
                listUid[i] = j["uid"];
                const httplib::Headers h = {{"Authorization", "Bearer " + j["token"].get<std::string>()}};
                for (int v = 0; v < kValues; ++v) {
                    auto w = timed([&] {
                        // The value equals the key's number (EN_Key7 holds 7), so the check
                        // afterwards needs no record of what was sent.
                        return c.Put(("/v1/db/uc_users/" + listUid[i] + "/EN_Key" + std::to_string(v)).c_str(), h,
                                     std::to_string(v), "application/json");
                    });
                    if (w && w->status == 200) listAcked[i].push_back(v);
                    else ++nFailed;
                }
            }
        });
    for (auto& th : threads) th.join();
    const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    int64_t nLost = 0;
    for (int i = 0; i < kInstalls; ++i) {
        // An empty uid means the sign-in failed; those requests are already in nFailed.
        if (listUid[i].empty()) continue;
        const auto rec = check.Get({"uc_users", listUid[i]});
        // Only acknowledged writes can be lost. The fallback of -1 never matches, since values
        // start at 0, so an absent key counts as lost just as a wrong value does.
        for (int v : listAcked[i])
            if (!rec || !rec->is_object() || rec->value("EN_Key" + std::to_string(v), -1) != v) ++nLost;
    }
    std::vector<double> all;
    for (auto& v : perThread) all.insert(all.end(), v.begin(), v.end());
    LoadFigures f = Figures(std::move(all), fSeconds, nLost);
    f.nFailed = nFailed;
    return f;
}

// The same writes straight into the store: the floor under the HTTP figures.
LoadFigures LoadDirect(cloud::ICloudStore& store)
{
    std::vector<std::vector<double>> perThread(kThreads);
    std::atomic<int> nNext{0};
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i; (i = nNext++) < kInstalls;) {
                const std::string sUid = "direct" + std::to_string(i);
                // Step -1 creates the install, in place of the sign-in, so the floor also makes
                // 101 timed calls per install.
                for (int v = -1; v < kValues; ++v) {
                    const auto a = std::chrono::steady_clock::now();
                    if (v < 0) store.CreateInstall(sUid, "hash" + sUid, 0);
                    else store.Set({"uc_users", sUid, "EN_Key" + std::to_string(v)}, v);
                    perThread[t].push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
                }
            }
        });
    for (auto& th : threads) th.join();
    const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    int64_t nLost = 0;
    for (int i = 0; i < kInstalls; ++i) {
        const auto rec = store.Get({"uc_users", "direct" + std::to_string(i)});
        // Counts keys and doesn't compare values: a record with 97 keys adds 3, a missing one adds
        // 100.
        nLost += kValues - (rec && rec->is_object() ? static_cast<int64_t>(rec->size()) : 0);
    }
    std::vector<double> all;
    for (auto& v : perThread) all.insert(all.end(), v.begin(), v.end());
    return Figures(std::move(all), fSeconds, nLost);
}

void BM_LoadSqliteHttp(benchmark::State& state)
{
    const fs::path dir = Folder("sqlite");
    auto store = std::shared_ptr<cloud::ICloudStore>(cloud::OpenStore("sqlite:" + (dir / "cloud.db").string()));
    auto service = std::make_shared<cloud::CloudService>(store, cloud::CloudService::Options{});
    cloud::HttpServer server(service);
    // Port 0 lets the system pick a free port, so Port() is asked only once the server is bound.
    server.Bind("127.0.0.1", 0);
    server.Start();
    LoadFigures f;
    for (auto _ : state) f = LoadOverHttp({server.Port()}, *store);
    Report(state, f);
    server.Stop();
    fs::remove_all(dir);
}
// One iteration, since a single pass is already the whole load. Real time is used because the main
// thread mostly waits in join while the others work.
BENCHMARK(BM_LoadSqliteHttp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSqliteFloor(benchmark::State& state)
{
    const fs::path dir = Folder("sqlite-floor");
    auto store = cloud::OpenStore("sqlite:" + (dir / "cloud.db").string());
    LoadFigures f;
    for (auto _ : state) f = LoadDirect(*store);
    Report(state, f);
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadSqliteFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh database on the cluster of INKLING_TEST_PG; empty when there is none.
std::string FreshPgDatabase(const std::string& sName)
{
    const char* s = std::getenv("INKLING_TEST_PG");
    if (!s) return "";
    auto admin = cloud::OpenPostgres(s);
    // FORCE ends connections still open to the old database, which would otherwise block the drop.
    // The name is pasted into the statement, so it must be a plain identifier.
    admin->Exec("DROP DATABASE IF EXISTS " + sName + " WITH (FORCE)", {}, nullptr);
    if (!admin->Exec("CREATE DATABASE " + sName, {}, nullptr)) return "";
    std::string sUrl = s;
    // Swaps the text after the last slash: a URL ending in /postgres becomes one ending in
    // /ink_bench_http.
    return sUrl.substr(0, sUrl.rfind('/') + 1) + sName;
}

// An inkling-cloud process; its port read from its first line.
struct ServerProcess {
    pid_t Pid = -1;
    int Port = 0;
    explicit ServerProcess(const std::string& sStore)
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's standard output becomes the pipe's write end, so the parent can read the
        // line that names the port.
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        const std::string sBin = std::string(INKLING_BIN_DIR) + "/inkling-cloud";
        std::vector<std::string> args = {sBin, "--listen", "127.0.0.1:0", "--store", sStore};
        std::vector<char*> argv;
        // These pointers refer into args, which must not change before the spawn; the closing null
        // ends the list.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&Pid, sBin.c_str(), &fa, nullptr, argv.data(), environ) != 0) Pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        // The parent's copy of the write end has to go, or the read below would never see end of
        // file if the child died before printing a line.
        close(fds[1]);
        std::string sLine;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') sLine += c;
        close(fds[0]);
        const size_t n = sLine.rfind(':');
        if (n != std::string::npos) Port = std::atoi(sLine.c_str() + n + 1);
    }
    ~ServerProcess()
    {
        // The check matters because kill with -1 would signal every process this user may signal.
        // The wait then reaps the child.
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
    }
};

void BM_LoadPostgresTwoProcesses(benchmark::State& state)
{
    const std::string sUrl = FreshPgDatabase("ink_bench_http");
    if (sUrl.empty()) {
        state.SkipWithError("no PostgreSQL (set INKLING_TEST_PG)");
        for (auto _ : state) {}
        return;
    }
    auto check = cloud::OpenStore(sUrl);
    // Both processes get the same store URL, so the check connection sees the writes of either
    // one.
    ServerProcess a(sUrl), b(sUrl);
    LoadFigures f;
    for (auto _ : state) f = LoadOverHttp({a.Port, b.Port}, *check);
    Report(state, f);
}
BENCHMARK(BM_LoadPostgresTwoProcesses)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadPostgresFloor(benchmark::State& state)
{
    const std::string sUrl = FreshPgDatabase("ink_bench_floor");
    if (sUrl.empty()) {
        state.SkipWithError("no PostgreSQL (set INKLING_TEST_PG)");
        for (auto _ : state) {}
        return;
    }
    auto store = cloud::OpenStore(sUrl);
    LoadFigures f;
    for (auto _ : state) f = LoadDirect(*store);
    Report(state, f);
}
BENCHMARK(BM_LoadPostgresFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// SavePlayerData on the main thread with the database open: the value is handed to the
// client's worker, which keeps it in the outbox and sends it.
void BM_MirroredPreferenceWrite(benchmark::State& state)
{
    const fs::path dir = Folder("mirror");
    fs::create_directories(dir / "assets");
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before InitSdk runs.
    std::ofstream(dir / "assets" / ink::SdkManager::kConfigResource) << "{}";
    std::ofstream(dir / ink::SdkManager::kRemoteConfigFile) << R"({"APP_CFG_DB_OPEN": true})";
    Prefs prefs(dir / "prefs.db");
    ink::SdkManager& sdk = ink::SdkManager::instance();
    sdk.Reset();
    sdk.SetEnvironment({dir, dir / "assets", nullptr, &prefs, true});
    sdk.InitSdk();
    // Waits at most about one second (200 * 5 ms), running the main-thread queue by hand because
    // there is no game loop here to do it.
    for (int i = 0; i < 200 && !sdk.IsCloudInited(); ++i) {
        sdk.RunMainThreadQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!sdk.GetRemoteConfigBooleanValue("APP_CFG_DB_OPEN")) state.SkipWithError("the cloud database is not open");
    int n = 0;
    for (auto _ : state) {
        sdk.SavePlayerData("EN_Gold", ++n);
        if (n % 64 == 0) {
            // Between frames the worker drains what the frame handed it, as in play.
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            state.ResumeTiming();
        }
    }
    // The singleton outlives this function and was given a pointer to the local prefs, so it is
    // reset before prefs and the folder go.
    sdk.Reset();
    fs::remove_all(dir);
}
// A fixed 20,000 writes gives 312 untimed pauses, one after every 64 writes.
BENCHMARK(BM_MirroredPreferenceWrite)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
