// Launch cost: the inkling executable from exec to its first drawn frame, against a bare
// SDL program that opens a window and presents once, both as child processes under the
// offscreen video driver.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

bool Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_BareSdlFirstPresent(benchmark::State& state) {
    for (auto _ : state)
        if (!Spawn({g_sSelf, "--bare-sdl-child"})) state.SkipWithError("bare SDL child failed");
}

void BM_InklingFirstFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("inkling-launch-" + std::to_string(getpid()));
    std::string bin = std::string(INKLING_BIN_DIR) + "/inkling";
    for (auto _ : state)
        if (!Spawn({bin, "--frames", "1", "--fixed-step", "--data-dir", dir.string()})) state.SkipWithError("inkling failed");
    std::filesystem::remove_all(dir);
}
}  // namespace

BENCHMARK(BM_BareSdlFirstPresent)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_InklingFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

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
