// The social login's costs: a password check with the service's Argon2id costs (and at
// libsodium's heavier interactive level beside it), the logins per second that gives, and
// a whole takeover on the embedded service: log in, check the link, merge the other
// install's record, read it back, restore its values into the preferences and reload the
// home scene, with no dialog in between.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "BenchWorld.h"
#include "cloud/CloudService.h"
#include "cloud/SocialAccounts.h"
#include "cloud/CloudStore.h"
#include "frontend/HomeScene.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"

using namespace ink;

namespace {

constexpr float kDt = 1.f / 60.f;

cloud::SocialAccounts& Accounts(size_t nMemLimit)
{
    static std::map<size_t, std::unique_ptr<cloud::SocialAccounts>> s_map;
    auto& p = s_map[nMemLimit];
    if (!p) {
        cloud::SocialOptions options;
        options.MemLimit = nMemLimit;
        options.MaxConcurrentHashes = 64;
        p = std::make_unique<cloud::SocialAccounts>(nullptr, options);
    }
    return *p;
}

}  // namespace

// One password check; range(0) is the memory in MiB (19: the service's, 64: libsodium's
// interactive level). With threads, the checks of that many logins at once.
static void BM_PasswordCheck(benchmark::State& state)
{
    const size_t nMem = static_cast<size_t>(state.range(0)) << 20;
    cloud::SocialAccounts& accounts = Accounts(nMem);
    static std::map<size_t, std::string> s_hashes;
    static std::mutex s_mutex;
    std::string sHash;
    {
        std::lock_guard lock(s_mutex);
        if (!s_hashes.count(nMem)) s_hashes[nMem] = accounts.HashPassword("correct horse battery");
        sHash = s_hashes[nMem];
    }
    for (auto _ : state)
        if (!accounts.VerifyPassword(sHash, "correct horse battery")) state.SkipWithError("the check failed");
    state.counters["logins_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(state.range(0)) + " MiB, 2 passes");
}
BENCHMARK(BM_PasswordCheck)->Arg(19)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_PasswordCheck)->Arg(19)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(4)->Iterations(20);

// The whole takeover on the embedded service, as the yes answer runs it, minus the dialogs.
static void BM_Takeover(benchmark::State& state)
{
    bench::BenchWorld world;
    Engine& engine = *world.Eng;
    engine.RegisterScene(kHomeSceneName, [](Engine& e) { BuildHomeScene(e); });
    SdkManager& sdk = SdkManager::instance();
    sdk.Reset();
    sdk.SetEnvironment({world.Dir, DefaultAssetsDir(), &world.Clock, world.PrefsDb.get(), true});
    const std::string sName = "Bench Player", sPassword = "bench password";
    std::shared_ptr<ISocialLoginForm> pForm;
    sdk.SetSocialLoginScreen([&](std::shared_ptr<ISocialLoginForm> f) { pForm = std::move(f); });
    sdk.InitSdk();
    auto pump = [&](auto cond) {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!cond() && std::chrono::steady_clock::now() < tEnd) {
            sdk.RunMainThreadQueue();
            engine.Tick(0);
            std::this_thread::yield();
        }
        return cond();
    };
    if (!pump([&] { return !sdk.Uid().empty() && sdk.IsRemoteConfigFetched(); })) {
        state.SkipWithError("no sign-in");
        return;
    }
    // The account, made once through the login screen's form.
    std::optional<int> created;
    sdk.FBLogin([&](int n) { created = n; });
    pForm->Submit(true, sName, sPassword, [](const LoginAnswer&) {});
    if (!pump([&] { return created.has_value(); })) {
        state.SkipWithError("no account");
        return;
    }
    const std::string sAccount = sdk.FBUserId();
    const std::string sUidB = sdk.Uid();
    auto store = cloud::OpenStore("sqlite:" + (world.Dir / "cloud.db").string());
    const std::string sApp = SdkManager::ApplicationId();
    DataManager& dm = *DataManager::instance;
    int nIteration = 0;
    size_t nRestored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Another install's record of 60 values, and the account linked to it; this one logged out.
        const std::string sUidA = "benchA" + std::to_string(++nIteration);
        nlohmann::json record = {{"regTime", 1}, {"lastLoginTime", 2}, {"token", "t"}, {"afid", ""}};
        for (int i = 0; i < 56; ++i) record["BenchKey" + std::to_string(i)] = i % 2 ? nlohmann::json(i) : nlohmann::json("v" + std::to_string(i));
        store->Set({"uc_users", sUidA}, record);
        store->Set({"uc_ids", "fbId", sApp, sAccount}, nlohmann::json{{"afid", ""}, {"uid", sUidA}});
        sdk.FBLogout();
        pForm.reset();
        state.ResumeTiming();

        std::optional<int> result;
        sdk.FBLogin([&](int n) { result = n; });
        pForm->Submit(false, sName, sPassword, [](const LoginAnswer&) {});
        pump([&] { return result.has_value(); });
        if (result != 2) {
            state.SkipWithError("the login did not find the other install");
            break;
        }
        bool bReloaded = false;
        sdk.FBLoadGameData(1, [&] {
            sdk.GetPlayerData([&](const SdkManager::PlayerData& data) {
                nRestored = static_cast<size_t>(dm.RestorePlayerData(data));
                engine.LoadScene(kHomeSceneName);
                bReloaded = true;
            });
        });
        pump([&] { return bReloaded; });
        engine.Tick(kDt);  // the home scene is built at the end of this frame
        if (engine.ActiveScene() != kHomeSceneName) state.SkipWithError("the home scene did not load");
    }
    state.counters["restored_values"] = static_cast<double>(nRestored);
    state.SetLabel("uid " + sUidB.substr(0, 4) + "..., embedded SQLite service");
    sdk.Reset();
}
BENCHMARK(BM_Takeover)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
