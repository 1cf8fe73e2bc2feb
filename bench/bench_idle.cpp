// What the game costs while the player does nothing: CPU per second idle on the home
// screen and on a level, resident memory there, and the time from a quit request (SIGTERM,
// which SDL turns into a window close) to the process's end. Each beside its floor in the
// same run: a bare SDL program that opens the same window, presents once and then polls
// its events at the display's rate. Both run as child processes; in an X session (Xvfb)
// they get a real window, else the offscreen driver. SDL_RENDER_DRIVER picks software or GL.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchRenderers.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
std::string g_sSelf;
std::string g_sCurrent;  // the benchmark running, for the closing table

// The floor: a window, one present, then an event loop that sleeps between frames.
int BareSdlIdleChild() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 450, 800, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 27, 42, 65, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    for (bool quit = false; !quit;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        SDL_Delay(16);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

struct Sample {
    double CpuSeconds = 0;  // user + system of every thread
    double RssMiB = 0, PeakRssMiB = 0;
};

Sample Read(pid_t pid) {
    Sample s;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream in(line.substr(line.rfind(')') + 2));
    std::vector<std::string> f;
    for (std::string x; in >> x;) f.push_back(x);
    if (f.size() > 13) s.CpuSeconds = (std::stod(f[11]) + std::stod(f[12])) / sysconf(_SC_CLK_TCK);
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) s.RssMiB = std::stod(line.substr(6)) / 1024;
        if (line.rfind("VmHWM:", 0) == 0) s.PeakRssMiB = std::stod(line.substr(6)) / 1024;
    }
    return s;
}

struct Measure {
    double CpuPercent = 0, RssMiB = 0, PeakRssMiB = 0, ExitMs = 0;
    bool Ok = false;
};

/// Runs a child, lets it settle, measures fIdle seconds of it, then asks it to quit.
Measure Observe(std::vector<std::string> args, double fSettle, double fIdle) {
    Measure m;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return m;
    std::this_thread::sleep_for(std::chrono::duration<double>(fSettle));
    Sample a = Read(pid);
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(fIdle));
    Sample b = Read(pid);
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    auto tq = Clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    m.ExitMs = std::chrono::duration<double, std::milli>(Clock::now() - tq).count();
    m.CpuPercent = 100 * (b.CpuSeconds - a.CpuSeconds) / wall;
    m.RssMiB = b.RssMiB;
    m.PeakRssMiB = b.PeakRssMiB;
    m.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

double IdleSeconds() {
    const char* s = getenv("INKLING_IDLE_SECONDS");
    return s ? std::max(1.0, std::atof(s)) : 20.0;
}

void Keep(const std::string& sName, const Measure& game, const Measure& bare);

void Report(benchmark::State& state, const Measure& game, const Measure& bare) {
    state.counters["cpu_pct"] = game.CpuPercent;
    state.counters["floor_cpu_pct"] = bare.CpuPercent;
    state.counters["cpu_pct_over_floor"] = game.CpuPercent - bare.CpuPercent;
    state.counters["rss_mib"] = game.RssMiB;
    state.counters["peak_rss_mib"] = game.PeakRssMiB;
    state.counters["floor_peak_rss_mib"] = bare.PeakRssMiB;
    state.counters["peak_rss_over_floor_mib"] = game.PeakRssMiB - bare.PeakRssMiB;
    state.counters["exit_ms"] = game.ExitMs;
    state.counters["floor_exit_ms"] = bare.ExitMs;
}

void Idle(benchmark::State& state, const std::vector<std::string>& extra, double fSettle,
          const std::vector<std::string>& warmExtra = {}) {
    auto dir = std::filesystem::temp_directory_path() / ("inkling-idle-" + std::to_string(getpid()));
    // INKLING_BIN measures another build (an older one, say) against the same floor.
    std::string bin = getenv("INKLING_BIN") ? getenv("INKLING_BIN") : std::string(INKLING_BIN_DIR) + "/inkling";
    for (auto _ : state) {
        // A first run fills the data folder (and any cache), as a player's first start does.
        std::vector<std::string> warm{bin, "--data-dir", dir.string(), "--frames", "2"};
        if (!warmExtra.empty()) warm = {bin, "--data-dir", dir.string()}, warm.insert(warm.end(), warmExtra.begin(), warmExtra.end());
        std::vector<char*> argv;
        for (auto& a : warm) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, nullptr, 0);
        std::vector<std::string> args{bin, "--data-dir", dir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        Measure game = Observe(args, fSettle, IdleSeconds());
        Measure bare = Observe({g_sSelf, "--bare-sdl-idle-child"}, 1.0, IdleSeconds());
        if (!game.Ok || !bare.Ok) state.SkipWithError("a child did not exit cleanly");
        Report(state, game, bare);
        Keep(g_sCurrent, game, bare);
    }
    std::filesystem::remove_all(dir);
}

struct Row {
    std::string Name;
    Measure Game, Floor;
};
std::vector<Row> g_listRows;

void Keep(const std::string& sName, const Measure& game, const Measure& bare) { g_listRows.push_back({sName, game, bare}); }

// The start scene's 3 s bar, then the home screen settles on its Play button's pulse.
void BM_IdleHome(benchmark::State& state) { Idle(state, {}, 5.0); }
// The furthest level, straight from the command line: the first, whose guide's hand loops.
void BM_IdleLevel(benchmark::State& state) { Idle(state, {"--scene", "Play"}, 3.0); }
// A level past the tutorials, after six won by the autoplay bot: nothing moves.
void BM_IdleLaterLevel(benchmark::State& state) {
    Idle(state, {"--scene", "Play"}, 3.0, {"--autoplay", "6", "--fixed-step", "--headless"});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-sdl-idle-child") == 0) return BareSdlIdleChild();
    g_sSelf = std::filesystem::canonical("/proc/self/exe").string();
    if (!getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    using Fn = void (*)(benchmark::State&);
    const std::pair<const char*, Fn> scenes[] = {
        {"BM_IdleHome", BM_IdleHome}, {"BM_IdleLevel", BM_IdleLevel}, {"BM_IdleLaterLevel", BM_IdleLaterLevel}};
    for (const std::string& r : RenderersToMeasure("INKLING_IDLE_RENDERERS"))
        for (auto [sName, fn] : scenes) {
            const std::string name = std::string(sName) + "/" + r;
            benchmark::RegisterBenchmark(name.c_str(), [r, fn, name](benchmark::State& state) {
                // Both children of the measurement draw with the same renderer.
                setenv("SDL_RENDER_DRIVER", r.c_str(), 1);
                g_sCurrent = name;
                fn(state);
            })->Unit(benchmark::kSecond)->Iterations(1);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Every figure beside its floor, in one table.
    if (!g_listRows.empty()) std::printf("\n%-28s %9s %9s %11s %10s %10s\n", "idle", "cpu %", "floor %", "over floor", "peak MiB", "floor MiB");
    for (const Row& row : g_listRows)
        std::printf("%-28s %9.2f %9.2f %11.2f %10.1f %10.1f\n", row.Name.c_str(), row.Game.CpuPercent, row.Floor.CpuPercent,
                    row.Game.CpuPercent - row.Floor.CpuPercent, row.Game.PeakRssMiB, row.Floor.PeakRssMiB);
    return 0;
}
