// Memory over a long run: the game in a window lets the autoplay bot win many levels in a
// row (INKLING_MEMORY_LEVELS, 200 by default) and its resident memory is read each time a
// level is won. Reported: the trend after the warm-up levels (least-squares slope, and the
// spread between the smallest and largest reading), and beside a bare SDL program that
// opens the same window and presents once, on the same renderer in the same run: the most
// held as a level is won, and the whole run's peak (the kernel's high-water mark, which
// also holds the moments between readings: a theme's end, a scene change, a dialog).
// Frames advance by --fixed-step, so a level takes seconds, not a minute; the textures,
// fonts and scenes made and released are those of a live run (INKLING_MEMORY_LIVE=1 plays
// in real time instead). In an X session (Xvfb) the children get a real window, else the
// offscreen driver; INKLING_MEMORY_RENDERERS ("software,opengl") or SDL_RENDER_DRIVER
// picks renderers, INKLING_BIN another build of the game.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchRenderers.h"

extern char** environ;

namespace {

std::string g_sSelf;

// The floor: the same window, one present, a second of events, then out.
int BareSdlChild() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // As the game does: the software renderer's surface straight on an X11 window, not
    // shown through GL, which would load the GL driver into the floor alone.
    const char* sVideo = SDL_GetCurrentVideoDriver();
    const char* sRender = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (sVideo && std::strcmp(sVideo, "x11") == 0 && sRender && SDL_strcasecmp(sRender, "software") == 0)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 450, 800, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 27, 42, 65, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    for (Uint32 t0 = SDL_GetTicks(); SDL_GetTicks() - t0 < 1000;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        SDL_Delay(16);
    }
    // The parent reads the peak now, while the window is still up.
    std::fprintf(stderr, "presented\n");
    SDL_Delay(300);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

int EnvInt(const char* sName, int nDefault) {
    const char* s = getenv(sName);
    return s && *s ? std::max(1, std::atoi(s)) : nDefault;
}

struct Run {
    std::vector<double> RssMiB;  // [i]: after the (i+1)th level won
    double PeakRssMiB = 0;       // the high-water mark at the last reading
    bool Ok = false;
};

/// Reads the child's resident memory now and its high-water mark.
double ReadRssMiB(pid_t pid, Run& run) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    double fRss = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) fRss = std::stod(line.substr(6)) / 1024;
        if (line.rfind("VmHWM:", 0) == 0) run.PeakRssMiB = std::max(run.PeakRssMiB, std::stod(line.substr(6)) / 1024);
    }
    return fRss;
}

/// Runs a child with its standard error read line by line; onLine sees each line.
template <class F>
Run Spawn(const std::vector<std::string>& args, F&& onLine) {
    Run run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    const int nSpawn = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (nSpawn != 0) {
        close(fds[0]);
        return run;
    }
    FILE* in = fdopen(fds[0], "r");
    char* pLine = nullptr;
    size_t nCap = 0;
    while (getline(&pLine, &nCap, in) > 0) onLine(pid, std::string(pLine), run);
    free(pLine);
    fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

/// The most resident memory read as a level was won.
double LevelMost(const Run& run) {
    return run.RssMiB.empty() ? 0 : *std::max_element(run.RssMiB.begin(), run.RssMiB.end());
}

/// Least-squares slope of y over its index, from index nFrom on.
double Slope(const std::vector<double>& y, size_t nFrom) {
    const size_t n = y.size() > nFrom ? y.size() - nFrom : 0;
    if (n < 2) return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = nFrom; i < y.size(); ++i) {
        const double x = double(i);
        sx += x, sy += y[i], sxx += x * x, sxy += x * y[i];
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

struct Row {
    std::string Renderer;
    Run Game;
    double FloorPeakMiB = 0;
};
std::vector<Row> g_listRows;
constexpr size_t kWarmLevels = 20;

void BM_AutoplayLevels(benchmark::State& state, const std::string& sRenderer) {
    setenv("SDL_RENDER_DRIVER", sRenderer.c_str(), 1);
    const int nLevels = EnvInt("INKLING_MEMORY_LEVELS", 200);
    const bool bLive = getenv("INKLING_MEMORY_LIVE") && std::strcmp(getenv("INKLING_MEMORY_LIVE"), "1") == 0;
    const std::string bin = getenv("INKLING_BIN") ? getenv("INKLING_BIN") : std::string(INKLING_BIN_DIR) + "/inkling";
    const auto dir = std::filesystem::temp_directory_path() / ("inkling-memory-" + std::to_string(getpid()));
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        // A first start fills the data folder and any cache, as a player's first start does.
        Spawn({bin, "--data-dir", dir.string(), "--frames", "2", "--fixed-step"}, [](pid_t, const std::string&, Run&) {});
        std::vector<std::string> args{bin, "--data-dir", dir.string(), "--window", "450x800", "--no-ads",
                                      "--seed", "11", "--autoplay", std::to_string(nLevels)};
        if (!bLive) args.push_back("--fixed-step");
        Run game = Spawn(args, [](pid_t pid, const std::string& line, Run& run) {
            if (line.find("autoplay: level ") != std::string::npos && line.find(" won") != std::string::npos)
                run.RssMiB.push_back(ReadRssMiB(pid, run));
        });
        Run bare = Spawn({g_sSelf, "--bare-sdl-child"}, [](pid_t pid, const std::string& line, Run& run) {
            if (line == "presented\n") ReadRssMiB(pid, run);
        });
        if (!game.Ok || !bare.Ok) state.SkipWithError("a child did not exit cleanly");
        if (game.RssMiB.size() < size_t(nLevels)) state.SkipWithError("the bot won fewer levels than asked");
        const auto& rss = game.RssMiB;
        if (rss.size() > kWarmLevels) {
            const auto [lo, hi] = std::minmax_element(rss.begin() + kWarmLevels, rss.end());
            state.counters["rss_warm_mib"] = rss[kWarmLevels];
            state.counters["rss_last_mib"] = rss.back();
            state.counters["rss_spread_after_warm_mib"] = *hi - *lo;
            state.counters["slope_mib_per_100_levels"] = 100 * Slope(rss, kWarmLevels);
        }
        const double fLevelMost = LevelMost(game);
        state.counters["level_most_rss_mib"] = fLevelMost;
        state.counters["level_most_over_floor_mib"] = fLevelMost - bare.PeakRssMiB;
        state.counters["levels"] = double(rss.size());
        state.counters["peak_rss_mib"] = game.PeakRssMiB;
        state.counters["floor_peak_rss_mib"] = bare.PeakRssMiB;
        state.counters["peak_rss_over_floor_mib"] = game.PeakRssMiB - bare.PeakRssMiB;
        g_listRows.push_back({sRenderer, game, bare.PeakRssMiB});
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-sdl-child") == 0) return BareSdlChild();
    g_sSelf = std::filesystem::canonical("/proc/self/exe").string();
    if (!getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (const std::string& r : RenderersToMeasure("INKLING_MEMORY_RENDERERS"))
        benchmark::RegisterBenchmark(("BM_AutoplayLevels/" + r).c_str(), [r](benchmark::State& s) { BM_AutoplayLevels(s, r); })
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Resident memory every tenth level won, each renderer in a column.
    if (g_listRows.empty()) return 0;
    std::printf("\n%-8s", "level");
    for (const Row& row : g_listRows) std::printf(" %12s", (row.Renderer + " MiB").c_str());
    std::printf("\n");
    size_t nMost = 0;
    for (const Row& row : g_listRows) nMost = std::max(nMost, row.Game.RssMiB.size());
    for (size_t i = 0; i < nMost; ++i) {
        if ((i + 1) % 10 != 0 && i != 0 && i + 1 != nMost) continue;
        std::printf("%-8zu", i + 1);
        for (const Row& row : g_listRows)
            if (i < row.Game.RssMiB.size()) std::printf(" %12.1f", row.Game.RssMiB[i]);
            else std::printf(" %12s", "-");
        std::printf("\n");
    }
    // The most held as a level was won, the whole run's peak, the floor, and each of the
    // first two over the floor.
    const struct {
        const char* Name;
        double (*Value)(const Row&);
    } rows[] = {
        {"on level", [](const Row& row) { return LevelMost(row.Game); }},
        {"peak", [](const Row& row) { return row.Game.PeakRssMiB; }},
        {"floor", [](const Row& row) { return row.FloorPeakMiB; }},
        {"level-fl", [](const Row& row) { return LevelMost(row.Game) - row.FloorPeakMiB; }},
        {"peak-fl", [](const Row& row) { return row.Game.PeakRssMiB - row.FloorPeakMiB; }},
    };
    for (const auto& r : rows) {
        std::printf("%-8s", r.Name);
        for (const Row& row : g_listRows) std::printf(" %12.1f", r.Value(row));
        std::printf("\n");
    }
    return 0;
}
