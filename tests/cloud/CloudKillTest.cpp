// The inkling-cloud process killed with SIGKILL while 50 installs write: after a restart
// on the same store, every write the service acknowledged is there.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "CloudTestSupport.h"

// Runs the service as a separate process, lets 50 threads write to it, kills it while they write
// and compares the reopened store with the replies each thread got. Each thread fills only its own
// slot of the uid and acknowledgement lists, which are sized beforehand, so they need no lock and
// are read after the join. A second process must come up on the same store before its records are
// checked.
extern char** environ;

namespace ink::test {
namespace {

using nlohmann::json;

// inkling-cloud on a free loopback port; the port is read from its first line.
struct CloudProcess {
    pid_t Pid = -1;
    int Port = 0;
    explicit CloudProcess(const std::string& sStore)
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        const std::string sBin = std::string(INKLING_BIN_DIR) + "/inkling-cloud";
        std::vector<std::string> args = {sBin, "--listen", "127.0.0.1:0", "--store", sStore};
        std::vector<char*> argv;
        // These pointers reach into args, which must stay unchanged until the spawn call returns.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&Pid, sBin.c_str(), &fa, nullptr, argv.data(), environ) != 0) Pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        // With the parent's copy of the write end open, a child that died without printing a line
        // would leave the read below waiting for ever.
        close(fds[1]);
        std::string sLine;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') sLine += c;
        close(fds[0]);
        const size_t n = sLine.rfind(':');
        if (n != std::string::npos) Port = std::atoi(sLine.c_str() + n + 1);
    }
    void Kill()
    {
        if (Pid <= 0) return;
        kill(Pid, SIGKILL);
        // Waiting reaps the process, so it is gone before another opens the store; the reset Pid
        // keeps the destructor from signalling it again.
        waitpid(Pid, nullptr, 0);
        Pid = -1;
    }
    ~CloudProcess()
    {
        if (Pid <= 0) return;
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
    }
};

class CloudKillTest : public ::testing::TestWithParam<StoreKind> {};

TEST_P(CloudKillTest, EveryAcknowledgedWriteSurvivesASigkill)
{
    INK_NEED_STORE(GetParam());
    ScratchStore scratch(GetParam());
    constexpr int kInstalls = 50;
    std::vector<std::string> listUid(kInstalls);
    std::vector<std::vector<int>> listAcked(kInstalls);
    {
        CloudProcess server(scratch.Spec());
        ASSERT_GT(server.Port, 0);
        std::atomic<bool> bStop{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < kInstalls; ++i)
            threads.emplace_back([&, i] {
                ServiceCaller caller(server.Port);
                // Fifty connections at once may overflow the listen queue; those retry.
                Reply in;
                while (!bStop && (in = caller.Call("POST", "/v1/signin")).Status != 200) {}
                // A thread stopped before it signed in leaves its uid empty, and the check skips
                // it.
                if (!in.Json.is_object()) return;
                const std::string sUid = in.Json.value("uid", ""), sToken = in.Json.value("token", "");
                listUid[i] = sUid;
                for (int v = 0; !bStop && v < 100000; ++v) {
                    // Every value has its own key, so a later write cannot hide the loss of an
                    // earlier one.
                    const Reply r = caller.Call("PUT", "/v1/db/uc_users/" + sUid + "/k" + std::to_string(v),
                                                std::to_string(v), sToken);
                    if (r.Status == 200) listAcked[i].push_back(v);
                    else --v;  // not taken: the same value again until the service is gone
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // The kill comes before the stop flag, so writers are still sending when the process dies;
        // the flag then ends their retries.
        server.Kill();
        bStop = true;
        for (auto& t : threads) t.join();
    }
    CloudProcess again(scratch.Spec());
    ASSERT_GT(again.Port, 0) << "the service starts again on the store it was killed over";
    ServiceCaller caller(again.Port);
    EXPECT_EQ(caller.Call("GET", "/health").Status, 200);
    auto store = scratch.Open();
    size_t nAcked = 0;
    for (int i = 0; i < kInstalls; ++i) {
        if (listUid[i].empty()) continue;
        const json rec = store->Get({"uc_users", listUid[i]}).value_or(json());
        for (int v : listAcked[i]) {
            ++nAcked;
            // A missing key reads as -1, which no written value equals. Writes stored but never
            // acknowledged are not checked.
            EXPECT_EQ(rec.value("k" + std::to_string(v), -1), v) << listUid[i] << " k" << v;
        }
    }
    // Without any acknowledged write the loop above would pass having compared nothing.
    EXPECT_GT(nAcked, 0u) << "the writers wrote before the kill";
}

INSTANTIATE_TEST_SUITE_P(Engines, CloudKillTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

}  // namespace
}  // namespace ink::test
