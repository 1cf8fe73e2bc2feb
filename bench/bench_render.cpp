// What drawing costs: building the draw list of a busy 600-node screen, drawing it
// through the SDL backend (whole, and with one label changing), the same number of bare textured quads for comparison, and
// the art kit's full-screen backgrounds (drawn once per size).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ArtKit.h"
#include "platform/Engine.h"
#include "platform/PictureCache.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/DrawListRenderer.h"
#include "platform/backends/sdl/SdlBackend.h"

using namespace ink;

namespace {

// The total, with background and labels included: 1 + 499 pictures + 100 labels. BM_RawSdlQuads
// draws this many quads, so changing it keeps the two comparable.
constexpr int kNodes = 600;
constexpr int kTexts = 100;

const char* const kPictures[] = {"rbox:20", "circle", "star", "heart", "coin", "bar", "rbox:16:4",
                                 "gradv-rbox:24:FFD86B:FF9F2E", "shadow:20", "ring:6"};
const char* const kWords[] = {"A", "B", "WORD", "Score 120", "Level 12", "HINT", "Wisdom", "x3", "GREAT!", "Knowledge"};

struct QuadPlace { Vec2 pos, size; float rotation; };

// A fixed layout computed from the index, so runs and benchmarks see the same places: 12 columns
// 60 apart, rows 24 apart, sides from 30 to 62. For i = 30 that is column 6, row 2, so position
// (30, 552); the side is 30, doubled in width because 30 divides by 3, and the tilt is 15 * (30 %
// 7) = 30.
QuadPlace Place(int i) {
    float x = -330.f + (i % 12) * 60.f, y = 600.f - (i / 12) * 24.f;
    float s = 30.f + (i * 7 % 5) * 8.f;
    return {{x, y}, {s * (i % 3 == 0 ? 2.f : 1.f), s}, (i % 10 == 0) ? 15.f * (i % 7) : 0.f};
}

/// One full-screen background, kNodes - kTexts - 1 pictures and kTexts labels.
void BuildScene(Engine& engine) {
    Node* bg = engine.CreateNode("Bg");
    bg->Size = {kCanvasWidth, kCanvasHeight};
    bg->SetImage("bg:2");
    for (int i = 0; i < kNodes - kTexts - 1; ++i) {
        QuadPlace p = Place(i);
        Node* n = engine.CreateNode("Item");
        n->Position = p.pos;
        n->Size = p.size;
        n->Rotation = p.rotation;
        // Ten pictures against nine tints share no factor, so 90 different pairs pass before one
        // repeats. The largest step, 8 * 0x071327 = 0x389938, leaves 0xC766C7, so the subtraction
        // never goes below zero.
        n->SetImage(kPictures[i % std::size(kPictures)], Color::Hex(0xFFFFFF - 0x071327 * (i % 9)));
    }
    for (int i = 0; i < kTexts; ++i) {
        Node* n = engine.CreateNode("Label");
        // Five columns and 20 rows, from y = 560 down to -542. Ten words with four font sizes give
        // 20 different labels, each used five times.
        n->Position = {-300.f + (i % 5) * 150.f, 560.f - (i / 5) * 58.f};
        TextFacet& t = n->SetText(kWords[i % std::size(kWords)]);
        t.FontSize = 24.f + (i % 4) * 6.f;
        t.Tint = Color::White();
    }
    // Runs one whole frame, so that a draw list exists before the callers start timing.
    engine.Tick(1 / 60.f);
}

// Returns null when the window does not open, and callers must check. The driver has to be chosen
// before the backend starts SDL; the final 0 keeps a value already set in the environment.
std::unique_ptr<SdlBackend> OpenWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlBackendOptions o;
    // With vsync on, Present would wait for the display and the benchmark would time the refresh
    // rate.
    o.VSync = false;
    auto sdl = std::make_unique<SdlBackend>(o);
    return sdl->IsOpen() ? std::move(sdl) : nullptr;
}

}  // namespace

// The headless backend needs no window, and calling BuildDrawList directly leaves out the rest of
// a tick.
static void BM_BuildDrawList(benchmark::State& state) {
    Engine engine(std::make_unique<HeadlessBackend>());
    BuildScene(engine);
    for (auto _ : state) {
        engine.BuildDrawList();
        benchmark::DoNotOptimize(engine.GetDrawList().Items.data());
    }
    state.counters["items"] = static_cast<double>(engine.GetDrawList().Items.size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

static void BM_SdlFrame(benchmark::State& state) {
    auto sdl = OpenWindow();
    if (!sdl) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SdlBackend* backend = sdl.get();
    state.SetLabel(backend->RendererName());
    Engine engine(std::move(sdl));
    BuildScene(engine);  // the first frame draws every picture and label once
    // Every frame whole: Present would draw nothing of a list that does not change where
    // the last frame is kept (BM_SdlFrameOneLabelChanges measures that path).
    for (auto _ : state) {
        backend->Drawer().Render(engine.GetDrawList(), &engine.Text());
        SDL_RenderPresent(backend->Renderer());
    }
    state.counters["items"] = static_cast<double>(engine.GetDrawList().Items.size());
}
BENCHMARK(BM_SdlFrame)->Unit(benchmark::kMicrosecond);

// A live frame where one label changes (a counter, say): where the renderer keeps its
// last frame only the label's pixels are drawn again.
static void BM_SdlFrameOneLabelChanges(benchmark::State& state) {
    auto sdl = OpenWindow();
    if (!sdl) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SdlBackend* backend = sdl.get();
    state.SetLabel(backend->RendererName());
    Engine engine(std::move(sdl));
    BuildScene(engine);
    Node* counter = engine.CreateNode("Counter");
    counter->Position = {0, -560};
    TextFacet& text = counter->SetText("0");
    text.FontSize = 40.f;
    static const char* const kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    int k = 0;
    for (auto _ : state) {
        text.Content = kDigits[k++ % 10];
        engine.BuildDrawList();
        backend->Present(engine.GetDrawList());
    }
    state.counters["keeps_frame"] = backend->Drawer().KeepsFrame ? 1 : 0;
}
BENCHMARK(BM_SdlFrameOneLabelChanges)->Unit(benchmark::kMicrosecond);

// The floor for BM_SdlFrame: one texture, no text, no rotation and no engine, with the clear and
// present still included.
static void BM_RawSdlQuads(benchmark::State& state) {
    auto sdl = OpenWindow();
    if (!sdl) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Renderer* r = sdl->Renderer();
    state.SetLabel(sdl->RendererName());
    Bitmap bmp = ArtKit::Render("rbox:20", 64, 64);
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
    SDL_UpdateTexture(tex, nullptr, bmp.Rgba.data(), 64 * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    const float s = 450.f / kCanvasWidth;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 20, 30, 50, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < kNodes; ++i) {
            // Places repeat after 500, so quads 500 to 599 land on those of 0 to 99 and the count
            // stays at kNodes.
            QuadPlace p = Place(i % (kNodes - kTexts));
            // Place gives centres with the origin mid-canvas and y upwards, while SDL wants a
            // top-left corner with y downwards. For i = 0, centre (-330, 600) and size 60 by 30
            // give the corner (0, 25) before scaling.
            SDL_FRect dst{(p.pos.x + 360 - p.size.x / 2) * s, (640 - p.pos.y - p.size.y / 2) * s, p.size.x * s, p.size.y * s};
            SDL_RenderCopyF(r, tex, nullptr, &dst);
        }
        SDL_RenderPresent(r);
    }
    // The texture belongs to the renderer, so it goes before sdl is destroyed at the end of the
    // function.
    SDL_DestroyTexture(tex);
}
BENCHMARK(BM_RawSdlQuads)->Unit(benchmark::kMicrosecond);

static void BM_ArtKitBackground(benchmark::State& state) {
    const std::string name = "bg:" + std::to_string(state.range(0));
    for (auto _ : state) {
        Bitmap b = ArtKit::Render(name, 720, 1280);
        benchmark::DoNotOptimize(b.Rgba.data());
    }
}
// DenseRange includes both ends, so background numbers start at 1 and the last one is drawn too.
BENCHMARK(BM_ArtKitBackground)->DenseRange(1, ArtKit::kBackgroundCount)->Unit(benchmark::kMillisecond);

static void BM_ArtKitPicture(benchmark::State& state) {
    const char* name = kPictures[state.range(0)];
    state.SetLabel(name);
    for (auto _ : state) {
        Bitmap b = ArtKit::Render(name, 160, 160);
        benchmark::DoNotOptimize(b.Rgba.data());
    }
}
// The argument is an index into kPictures, hence the minus one: ten names give 0 to 9. A name
// added to the array is measured without a change here.
BENCHMARK(BM_ArtKitPicture)->DenseRange(0, static_cast<int>(std::size(kPictures)) - 1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// The same backgrounds read back from the picture cache, as every start after the first
// finds them: beside BM_ArtKitBackground, the saving of keeping them.
static void BM_ArtKitBackgroundFromCache(benchmark::State& state) {
    const std::string name = "bg:" + std::to_string(state.range(0));
    // The process id keeps two runs at once from filling or removing each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("inkling-bench-art-" + std::to_string(getpid()));
    PictureCache::UseFolder(dir);
    const PictureSpec spec = ArtKit::Parse(name);
    // Without this call the first timed pass would include the drawing. Name, size and scale must
    // match the call in the loop for the kept picture to be found.
    PictureCache::Render(spec, name, 720, 1280, 1.f);  // the first start draws and keeps it
    for (auto _ : state) {
        Bitmap b = PictureCache::Render(spec, name, 720, 1280, 1.f);
        benchmark::DoNotOptimize(b.Rgba.data());
    }
    // The folder is a setting of the whole process, so it is reset before the directory is deleted
    // and does not carry over to the next benchmark.
    PictureCache::UseFolder({});
    std::filesystem::remove_all(dir);
}
// Registration happens while statics are initialised, before main runs, so standing below
// BENCHMARK_MAIN does not leave this one out.
BENCHMARK(BM_ArtKitBackgroundFromCache)->DenseRange(1, ArtKit::kBackgroundCount)->Unit(benchmark::kMillisecond);
