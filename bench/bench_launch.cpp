// Launch cost: the inkling executable from exec to its first drawn frame and out, against
// a bare SDL program that opens a window and presents once, both as child processes
// (under the offscreen video driver unless SDL_VIDEODRIVER says otherwise): wall and CPU
// time and their ratios, and the first start (empty data folder and cache) on its own.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {
std::string g_sSelf;

int BareSdlChild() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 450, 800, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 27, 42, 65, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

struct Cost {
    double WallMs = 0, CpuMs = 0, PeakRssMiB = 0;
    int Runs = 0;
};

bool Spawn(std::vector<std::string> args, Cost& cost) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    cost.WallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    cost.CpuMs += (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    cost.PeakRssMiB = std::max(cost.PeakRssMiB, ru.ru_maxrss / 1024.0);
    ++cost.Runs;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The game and the floor alternate within one iteration, so both see the same machine.
void BM_InklingFirstFrameVsBareSdl(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("inkling-launch-" + std::to_string(getpid()));
    // INKLING_BIN measures another build (an older one, say) against the same floor.
    std::string bin = getenv("INKLING_BIN") ? getenv("INKLING_BIN") : std::string(INKLING_BIN_DIR) + "/inkling";
    std::vector<std::string> game{bin, "--frames", "1", "--fixed-step", "--data-dir", dir.string()};
    Cost warm, bare, first;
    // The first start fills the data folder and the asset cache; later starts find them.
    if (!Spawn(game, first)) state.SkipWithError("inkling failed");
    for (auto _ : state) {
        if (!Spawn(game, warm)) state.SkipWithError("inkling failed");
        if (!Spawn({g_sSelf, "--bare-sdl-child"}, bare)) state.SkipWithError("bare SDL child failed");
    }
    std::filesystem::remove_all(dir);
    if (!warm.Runs || !bare.Runs) return;
    auto avg = [](double v, const Cost& c) { return v / c.Runs; };
    state.counters["first_start_wall_ms"] = first.WallMs;
    state.counters["first_start_cpu_ms"] = first.CpuMs;
    state.counters["wall_ms"] = avg(warm.WallMs, warm);
    state.counters["cpu_ms"] = avg(warm.CpuMs, warm);
    state.counters["floor_wall_ms"] = avg(bare.WallMs, bare);
    state.counters["floor_cpu_ms"] = avg(bare.CpuMs, bare);
    state.counters["wall_ratio"] = warm.WallMs / bare.WallMs;
    state.counters["cpu_ratio"] = warm.CpuMs / bare.CpuMs;
    state.counters["peak_rss_mib"] = warm.PeakRssMiB;
    state.counters["floor_peak_rss_mib"] = bare.PeakRssMiB;
}
}  // namespace

BENCHMARK(BM_InklingFirstFrameVsBareSdl)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-sdl-child") == 0) return BareSdlChild();
    g_sSelf = std::filesystem::canonical("/proc/self/exe").string();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
