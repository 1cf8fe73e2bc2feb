// A live frame redraws only the pixels where its draw list differs from the last one, over
// the picture kept from that frame. Whatever changed, the result must be the picture a
// whole redraw of the new list gives, pixel for pixel, and a small change must stay small.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Sanitizers.h"
#include "platform/Engine.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/DrawListRenderer.h"
#include "platform/backends/sdl/SdlBackend.h"

using namespace ink;

namespace {

// Half the canvas, and sizes that land on whole pixels: every picture is copied at its own
// size, which SDL's software renderer clips without resampling.
constexpr int kW = 360, kH = 640;

// A software renderer on a surface of its own, as a window's software renderer draws.
// Pixels whose colour differs between two frames of the same size; the kept frame's alpha
// is whatever the drawer left there, so only RGB counts. Frames of other sizes differ wholly.
size_t RgbDiffer(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return n;
}

struct Target {
    int W, H;
    SDL_Surface* Surface;
    SDL_Renderer* Renderer;
    DrawListRenderer* Drawer;
    explicit Target(int nW = kW, int nH = kH)
        : W(nW), H(nH), Surface(SDL_CreateRGBSurfaceWithFormat(0, nW, nH, 32, SDL_PIXELFORMAT_RGB888)),
          Renderer(SDL_CreateSoftwareRenderer(Surface)), Drawer(new DrawListRenderer(Renderer)) {}
    ~Target() {
        delete Drawer;
        SDL_DestroyRenderer(Renderer);
        SDL_FreeSurface(Surface);
    }
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> px(static_cast<size_t>(W) * H);
        SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_RGB888, px.data(), W * 4);
        return px;
    }
};

// Overlapping pictures, one rotated, text with and without an outline: what a screen
// holds where a change meets what stays.
struct Scene {
    Engine App{std::make_unique<HeadlessBackend>()};
    Node *Backdrop, *Card, *Label, *Badge, *Ring, *Caption, *Dot, *Emblem;
    Scene() {
        Backdrop = App.CreateNode("Backdrop");
        Backdrop->Size = {720, 1280};
        Backdrop->SetImage("rbox:40", Color::Hex(0x2A3F66));
        Card = App.CreateNode("Card");
        Card->Position = {0, 100};
        Card->Size = {336, 176};
        Card->SetImage("rbox:24", Color::Hex(0x3366CC));
        Label = App.CreateNode("Label", Card);
        Label->SetText("Wisdom").Tint = Color::White();
        Badge = App.CreateNode("Badge");
        Badge->Position = {120, 160};
        Badge->Size = {96, 96};
        Badge->Rotation = 17;
        Badge->SetImage("star", Color::Hex(0xFFCC33));
        Ring = App.CreateNode("Ring");
        Ring->Position = {-150, -300};
        Ring->Size = {152, 152};
        Ring->SetImage("ring:7", Color::Hex(0xFFD700));
        Caption = App.CreateNode("Caption");
        Caption->Position = {0, -450};
        auto& t = Caption->SetText("A long caption that wraps over two lines");
        t.WrapWidth = 500;
        t.Tint = Color::White();
        t.Outline = Color::Black();
        // A large picture of a kind drawn from a rounded-up size, so it is stretched.
        Emblem = App.CreateNode("Emblem");
        Emblem->Position = {170, -160};
        Emblem->Size = {300, 300};
        Emblem->SetImage("star", Color::Hex(0x66DD88));
        Dot = App.CreateNode("Dot");
        Dot->Position = {-200, 400};
        Dot->Size = {48, 48};
        Dot->SetImage("circle", Color::Hex(0xFF5050));
    }
    const DrawList& List() {
        App.BuildDrawList();
        return App.GetDrawList();
    }
};

}  // namespace

TEST(PartialRedraw, EveryChangeLeavesThePictureAWholeRedrawGives) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        bool small;  // a fraction of the output is drawn again
    };
    const Case cases[] = {
        {"nothing", [](Scene&) {}, true},
        {"a pulse on a card and its label", [](Scene& s) { s.Card->Scale = {1.04f, 1.04f}; }, true},
        {"a ring's pulse", [](Scene& s) { s.Ring->Scale = {1.1f, 1.1f}; }, true},
        {"a move under another picture", [](Scene& s) { s.Card->Position.x += 7.3f; }, true},
        {"a turn", [](Scene& s) { s.Badge->Rotation += 20; }, true},
        {"a fade", [](Scene& s) { s.Badge->Image->Tint.a = 0.4f; }, true},
        {"a text edited", [](Scene& s) { s.Label->Text->Content = "Wit"; }, true},
        {"an outlined text edited", [](Scene& s) { s.Caption->Text->Content = "Short"; }, true},
        {"hidden in the middle", [](Scene& s) { s.Badge->SetActive(false); }, true},
        {"shown in the middle", [](Scene& s) {
             Node* n = s.App.CreateNode("New", s.Card);
             n->Size = {64, 64};
             n->SetImage("heart", Color::Hex(0xFF3366));
         }, true},
        {"drawn in another order", [](Scene& s) {
             s.Card->OverrideSorting = true;
             s.Card->SortingOrder = 5;
         }, false},
        {"two changes far apart", [](Scene& s) { s.Dot->Position.y -= 30, s.Caption->Text->Tint = Color::Hex(0xFFEE88); }, true},
        {"the background", [](Scene& s) { s.Backdrop->Image->Tint = Color::Hex(0xDDDDDD); }, false},
        {"off the canvas", [](Scene& s) { s.Dot->Position = {-5000, 400}; }, true},
        {"a move onto the edge of a large stretched picture", [](Scene& s) { s.Dot->Position = {170, -40}; }, true},
    };
    for (auto [nW, nH] : {std::pair{kW, kH}, std::pair{450, 800}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(nW) + "x" + std::to_string(nH));
            Scene s;
            Target kept(nW, nH), whole(nW, nH);
            ASSERT_TRUE(kept.Drawer->KeepsFrame) << "a software renderer's surface keeps its pixels";
            kept.Drawer->RenderChanges(s.List(), &s.App.Text(), true);
            c.change(s);
            kept.Drawer->RenderChanges(s.List(), &s.App.Text(), false);
            whole.Drawer->Render(s.List(), &s.App.Text());
            const std::vector<uint32_t> a = kept.Pixels(), b = whole.Pixels();
            const size_t nDiffer = RgbDiffer(a, b);
            EXPECT_EQ(nDiffer, 0u) << "pixels unlike a whole redraw";
            long nArea = 0;
            for (const SDL_Rect& r : kept.Drawer->LastDamage()) nArea += long{r.w} * r.h;
            if (c.small) {
                EXPECT_LT(nArea * 4, long{nW} * nH);
            }
        }
    }
}

TEST(PartialRedraw, AChangeOverAPlainShadeStretchedOverTheScreenStaysSmall) {
    // A lesson dims what lies behind the board with one plain colour stretched over the
    // whole screen. Any clip samples a plain colour alike, so a change over it is drawn
    // where it is, not over the whole shade, and still shows what a whole redraw does.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (Vec2 size : {Vec2{720 * 1.5f, 1280 * 1.5f}, Vec2{1000, 1900}}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        Scene s;
        Node* shade = s.App.CreateNode("Shade");
        shade->Size = size;
        shade->SetImage("", Color::Black().WithAlpha(0.5f));
        shade->SetSiblingIndex(1);  // over the backdrop, under the rest
        Target kept, whole;
        kept.Drawer->RenderChanges(s.List(), &s.App.Text(), true);
        s.Dot->Position.y -= 30;
        kept.Drawer->RenderChanges(s.List(), &s.App.Text(), false);
        whole.Drawer->Render(s.List(), &s.App.Text());
        const std::vector<uint32_t> a = kept.Pixels(), b = whole.Pixels();
        const size_t nDiffer = RgbDiffer(a, b);
        EXPECT_EQ(nDiffer, 0u) << "pixels unlike a whole redraw";
        long nArea = 0;
        for (const SDL_Rect& r : kept.Drawer->LastDamage()) nArea += long{r.w} * r.h;
        EXPECT_LT(nArea * 4, long{kW} * kH);
    }
}

TEST(PartialRedraw, AGlFrameKeptInATextureShowsWhatAWholeGlRedrawGives) {
    // GL draws geometry into a texture that keeps the frame; only where it changed is
    // drawn again, under a clip that changes no pixel's sampling. Offscreen, SDL reaches
    // GL through EGL where the machine has it.
    if (ink::test::kAddressSanitizer)
        GTEST_SKIP() << "the GL driver keeps allocations for the process, which LeakSanitizer reports";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Over whatever the environment asks for (the software renderer, in CI), then back.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengl", SDL_HINT_OVERRIDE);
    SDL_Window* window = SDL_CreateWindow("gl", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_RendererInfo info{};
    if (!r || SDL_GetRendererInfo(r, &info) != 0 || std::string(info.name) != "opengl") {
        if (r) SDL_DestroyRenderer(r);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GL renderer here";
    }
    auto target = [&] {
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        return t;
    };
    SDL_Texture* keptTex = target();
    SDL_Texture* wholeTex = target();
    auto pixels = [&](SDL_Texture* t) {
        SDL_SetRenderTarget(r, t);
        std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, px.data(), kW * 4);
        return px;
    };
    // Sparkles drifting over small pictures, as on the home screen: each is drawn again
    // where it was and is, not over the pictures it crosses.
    auto sparkles = [](Scene& s) {
        for (int k = 0; k < 12; ++k) {
            const Vec2 at{-250.f + 100.f * (k % 6), -500.f + 260.f * (k / 6)};
            Node* tile = s.App.CreateNode("Tile");
            tile->Position = at;
            tile->Size = {120, 120};
            tile->SetImage("rbox:16", Color::Hex(0x88AADD));
            Node* spark = s.App.CreateNode("Spark");
            spark->Position = at + Vec2{30, 30};
            spark->Size = {16, 16};
            spark->SetImage("star", Color::Hex(0xFFFFFF));
        }
    };
    auto drift = [](Scene& s) {
        for (const auto& n : s.App.Root()->Children())
            if (n->Name == "Spark") n->Position += Vec2{2, 3};
    };
    {
        Scene s;
        sparkles(s);
        DrawListRenderer kept(r);
        kept.KeepsFrame = true;
        SDL_SetRenderTarget(r, keptTex);
        kept.RenderChanges(s.List(), &s.App.Text(), true);
        drift(s);
        kept.RenderChanges(s.List(), &s.App.Text(), false);
        long nArea = 0;
        for (const SDL_Rect& d : kept.LastDamage()) nArea += long{d.w} * d.h;
        // Each sparkle's old and new place, 12 of about (8 + 2 + 2 px)^2, and the gaps
        // between near ones where one pass over both is cheaper than two: a thin strip
        // along each row, far from the 12 tiles of 60 px squared they cross.
        EXPECT_LT(nArea, 12 * 60 * 60 / 4) << "sparkles drawn where they are";
        const std::vector<uint32_t> a = pixels(keptTex);
        SDL_SetRenderTarget(r, wholeTex);
        kept.Render(s.List(), &s.App.Text());
        EXPECT_TRUE(a == pixels(wholeTex)) << "sparkles: pixels unlike a whole redraw";
        SDL_SetRenderTarget(r, nullptr);
    }
    {
        // A long bar across and one down the screen, both moving: one pass over their
        // union would draw most of the screen, so each is drawn in its own pass, and the
        // passes overlap where the bars cross.
        Scene s;
        Node* across = s.App.CreateNode("Across");
        across->Position = {0, 250};
        across->Size = {700, 24};
        across->SetImage("rbox:8", Color::Hex(0xEE8844).WithAlpha(0.7f));
        Node* down = s.App.CreateNode("Down");
        down->Position = {-60, 0};
        down->Size = {24, 1200};
        down->SetImage("rbox:8", Color::Hex(0x44CCEE).WithAlpha(0.6f));
        DrawListRenderer kept(r);
        kept.KeepsFrame = true;
        SDL_SetRenderTarget(r, keptTex);
        kept.RenderChanges(s.List(), &s.App.Text(), true);
        across->Position.y -= 5;
        down->Position.x += 5;
        kept.RenderChanges(s.List(), &s.App.Text(), false);
        const std::vector<SDL_Rect>& damage = kept.LastDamage();
        bool bOverlap = false;
        for (size_t i = 0; i < damage.size(); ++i)
            for (size_t j = i + 1; j < damage.size(); ++j) bOverlap = bOverlap || SDL_HasIntersection(&damage[i], &damage[j]);
        EXPECT_TRUE(bOverlap) << "the bars' passes cross";
        const std::vector<uint32_t> a = pixels(keptTex);
        SDL_SetRenderTarget(r, wholeTex);
        kept.Render(s.List(), &s.App.Text());
        EXPECT_TRUE(a == pixels(wholeTex)) << "crossing passes: pixels unlike a whole redraw";
        SDL_SetRenderTarget(r, nullptr);
    }
    const std::function<void(Scene&)> changes[] = {
        [](Scene& s) { s.Card->Scale = {1.04f, 1.04f}; },
        [](Scene& s) { s.Badge->Rotation += 20; },
        [](Scene& s) { s.Caption->Text->Content = "Short"; },
        [](Scene& s) { s.Dot->Position.y -= 30, s.Ring->Scale = {1.1f, 1.1f}; },
        [](Scene& s) { s.Badge->SetActive(false); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        Scene s;
        {
            // The whole frame from the same drawer: its rasters sit where the kept frame's
            // do, so filtering at their edges cannot differ.
            DrawListRenderer kept(r);
            DrawListRenderer& whole = kept;
            ASSERT_TRUE(kept.BatchGeometry);
            kept.KeepsFrame = true;  // as the window keeps it, in a texture
            SDL_SetRenderTarget(r, keptTex);
            kept.RenderChanges(s.List(), &s.App.Text(), true);
            changes[i](s);
            kept.RenderChanges(s.List(), &s.App.Text(), false);
            long nArea = 0;
            for (const SDL_Rect& d : kept.LastDamage()) nArea += long{d.w} * d.h;
            const std::vector<uint32_t> a = pixels(keptTex);
            SDL_SetRenderTarget(r, wholeTex);
            whole.Render(s.List(), &s.App.Text());
            const std::vector<uint32_t> b = pixels(wholeTex);
            const size_t nDiffer = RgbDiffer(a, b);
            EXPECT_EQ(nDiffer, 0u) << "change " << i;
            EXPECT_LT(nArea * 4, long{kW} * kH) << "change " << i;
        }
        SDL_SetRenderTarget(r, nullptr);
    }
    SDL_DestroyTexture(keptTex);
    SDL_DestroyTexture(wholeTex);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(PartialRedraw, AFrameDrawnWholeInBetweenIsNotTakenForTheKeptOne) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Scene s;
    Target t;
    t.Drawer->RenderChanges(s.List(), &s.App.Text(), true);
    s.Dot->Position.x += 40;
    // A screenshot draws the new list whole over the kept picture; the next live frame
    // must not believe the screen still shows the old one.
    t.Drawer->Render(s.List(), &s.App.Text(), true);
    s.Dot->Position.x -= 40;
    t.Drawer->RenderChanges(s.List(), &s.App.Text(), false);
    Target whole;
    whole.Drawer->Render(s.List(), &s.App.Text());
    EXPECT_TRUE(t.Pixels() == whole.Pixels());
}

namespace {
// A software window on the path GL and Direct3D take (the frame kept in a texture), whose
// pixels can be read back.
std::unique_ptr<SdlBackend> KeptTextureWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlBackendOptions o;
    o.VSync = false;
    o.FrameTexture = true;
    o.Width = kW;
    o.Height = kH;
    return std::make_unique<SdlBackend>(o);
}
}  // namespace

TEST(PartialRedraw, AFrameKeptInATextureShowsWhatAWholeRedrawGives) {
    // GL's and Direct3D's back buffers keep nothing after a present.
    auto backend = KeptTextureWindow();
    ASSERT_TRUE(backend->IsOpen()) << SDL_GetError();
    SdlBackend* sdl = backend.get();
    Engine engine(std::move(backend));
    Node* back = engine.CreateNode("Backdrop");
    back->Size = {720, 1280};
    back->SetImage("rbox:40", Color::Hex(0x2A3F66));
    Node* card = engine.CreateNode("Card");
    card->Size = {336, 176};
    card->SetImage("rbox:24", Color::Hex(0x3366CC));
    engine.CreateNode("Label", card)->SetText("Wisdom").Tint = Color::White();
    Node* dot = engine.CreateNode("Dot");
    dot->Position = {-200, 400};
    dot->Size = {48, 48};
    dot->SetImage("circle", Color::Hex(0xFF5050));
    auto shown = [&] {
        std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
        SDL_RenderReadPixels(sdl->Renderer(), nullptr, SDL_PIXELFORMAT_RGB888, px.data(), kW * 4);
        return px;
    };
    const std::function<void()> changes[] = {
        [] {},
        [&] { dot->Position.y -= 30; },
        [&] { card->Scale = {1.04f, 1.04f}; },
        [&] { card->Find("Label")->Text->Content = "Wit"; },
        [&] { dot->SetActive(false); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        engine.Tick(1 / 60.f);
        Target whole;
        whole.Drawer->Render(engine.GetDrawList(), &engine.Text());
        const std::vector<uint32_t> a = shown(), b = whole.Pixels();
        const size_t nDiffer = RgbDiffer(a, b);
        EXPECT_EQ(nDiffer, 0u) << "change " << i;
        if (i > 0) {
            long nArea = 0;
            for (const SDL_Rect& r : sdl->Drawer().LastDamage()) nArea += long{r.w} * r.h;
            EXPECT_LT(nArea * 4, long{kW} * kH) << "change " << i << " is drawn where it is, not whole";
        }
    }
}

TEST(PartialRedraw, AFrameAfterTheRendererLostItsTexturesIsDrawnWholeIntoAValidTexture) {
    // A lost device takes every texture with it, the kept frame's too; lost targets keep
    // the texture but not its pixels. Either way the next frame, even one whose list moved
    // a single picture, must show what a whole redraw gives, not what the texture held.
    struct Case {
        Uint32 event;
        bool bMadeAgain;
    };
    const Case cases[] = {{SDL_RENDER_TARGETS_RESET, false}, {SDL_RENDER_DEVICE_RESET, true}};
    auto backend = KeptTextureWindow();
    ASSERT_TRUE(backend->IsOpen()) << SDL_GetError();
    SdlBackend* sdl = backend.get();
    Engine engine(std::move(backend));
    Node* back = engine.CreateNode("Backdrop");
    back->Size = {720, 1280};
    back->SetImage("rbox:40", Color::Hex(0x2A3F66));
    engine.CreateNode("Label")->SetText("Wisdom").Tint = Color::White();
    Node* dot = engine.CreateNode("Dot");
    dot->Position = {-200, 400};
    dot->Size = {48, 48};
    dot->SetImage("circle", Color::Hex(0xFF5050));
    engine.Tick(1 / 60.f);
    for (const Case& c : cases) {
        // What the driver leaves in a lost texture: here, plain magenta over the kept frame.
        SDL_Renderer* r = sdl->Renderer();
        ASSERT_NE(sdl->KeptFrameTexture(), nullptr);
        SDL_SetRenderTarget(r, sdl->KeptFrameTexture());
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, 255, 0, 255, 255);
        SDL_RenderClear(r);
        SDL_SetRenderTarget(r, nullptr);
        const int nMade = sdl->FrameTexturesMade();
        SDL_Event e{};
        e.type = c.event;
        SDL_PushEvent(&e);
        dot->Position.y -= 30;
        engine.Tick(1 / 60.f);
        EXPECT_EQ(sdl->FrameTexturesMade(), nMade + (c.bMadeAgain ? 1 : 0)) << c.event;
        Target whole;
        whole.Drawer->Render(engine.GetDrawList(), &engine.Text());
        std::vector<uint32_t> shown(static_cast<size_t>(kW) * kH);
        SDL_RenderReadPixels(sdl->Renderer(), nullptr, SDL_PIXELFORMAT_RGB888, shown.data(), kW * 4);
        const std::vector<uint32_t> b = whole.Pixels();
        const size_t nDiffer = RgbDiffer(shown, b);
        EXPECT_EQ(nDiffer, 0u) << c.event;
    }
}

TEST(PartialRedraw, KeptCopiesOfStretchedAndTurnedPicturesShowWhatSdlResamplesEachTime) {
    // The software renderer resamples a stretched or turned raster at every copy, and a
    // clip through it samples differently; the drawer keeps such a raster as SDL resampled
    // it and copies that. Whole or partial, a frame must show the pixels SDL's own
    // resampling of every copy gives, and a picture left as it was is not resampled again.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    struct Case {
        const char* what;
        const char* picture;
        Vec2 size, pos;
        float rotation;
        Vec2 scale;
        float alpha;
        bool bKept = true;  // false: the canvas's edge cuts a stretch, which is resampled as cut
    };
    const Case cases[] = {
        {"a large star stretched from a rounded-up size", "star", {410, 410}, {-40, -120}, 0, {1, 1}, 1},
        {"the same, faded", "star", {410, 410}, {-40, -120}, 0, {1, 1}, 0.6f},
        {"a large circle at a fraction of a pixel", "circle", {450.3f, 450.3f}, {10.37f, -99.71f}, 0, {1, 1}, 1},
        {"a picture too tall for the atlas, stretched", "star", {560, 900}, {0, 0}, 0, {1, 1}, 1},
        {"a box leaning as a hand does", "rbox:26", {420, 380}, {30.4f, -80.2f}, 14, {1, 1}, 1},
        {"a bar turned steeply", "bar", {180, 520}, {-60, 20}, 52, {1, 1}, 0.75f},
        {"a shadow turned the other way", "shadow:40", {460, 520}, {0, -60}, -23.5f, {1, 1}, 1},
        {"a turned star, mirrored", "star", {400, 400}, {20, -40}, 30, {-1, 1}, 1},
        {"a quarter turn", "rbox:24", {300, 460}, {0, 0}, 90, {1, 1}, 1},
        {"a half turn of a stretched picture", "star", {390, 390}, {0, 0}, 180, {1, 1}, 1},
        {"a turned box on the canvas's edge", "rbox:26", {420, 380}, {-330, 500}, 14, {1, 1}, 1},
        {"a stretched star over the canvas's edge", "star", {410, 410}, {300, -560}, 0, {1, 1}, 1, false},
        {"a plain shade past the screen", "", {1080, 1920}, {13.3f, -7.9f}, 0, {1, 1}, 0.55f},
        {"a plain shade inside it", "", {500.5f, 700.25f}, {-20.6f, 30.3f}, 0, {1, 1}, 0.4f},
        {"a small leaning part", "rbox:26", {86, 84}, {20.2f, 10.8f}, 14, {1.13f, 1.13f}, 1},
        {"a box too tall for the atlas, leaning", "rbox:24", {300, 700}, {10.5f, -20.25f}, 14, {1, 1}, 0.9f},
        {"a tall opaque picture of its own, turned", "gradv:2A3F66:88AADD", {320, 760}, {0, 0}, -8, {1, 1}, 1},
    };
    for (auto [nW, nH] : {std::pair{kW, kH}, std::pair{450, 800}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(nW) + "x" + std::to_string(nH));
            Scene s;
            Node* probe = s.App.CreateNode("Probe");
            probe->Position = c.pos;
            probe->Size = c.size;
            probe->Rotation = c.rotation;
            probe->Scale = c.scale;
            probe->SetImage(c.picture, Color::Hex(0xF2E6CC).WithAlpha(c.alpha));
            s.Dot->SetSiblingIndex(s.App.Root()->Children().size());  // over the probe
            s.Dot->Position = c.pos + Vec2{60, -40};
            Target kept(nW, nH), sdl(nW, nH);
            sdl.Drawer->KeepResampled = false;
            auto differ = [&] {
                sdl.Drawer->Render(s.List(), &s.App.Text());
                const std::vector<uint32_t> a = kept.Pixels(), b = sdl.Pixels();
                const size_t n = RgbDiffer(a, b);
                return n;
            };
            kept.Drawer->RenderChanges(s.List(), &s.App.Text(), true);
            EXPECT_EQ(differ(), 0u) << "a whole frame";
            // A small picture moving over it: the clip cuts through the probe.
            for (int step = 0; step < 3; ++step) {
                s.Dot->Position += Vec2{23.7f, -9.2f};
                kept.Drawer->RenderChanges(s.List(), &s.App.Text(), false);
                EXPECT_EQ(differ(), 0u) << "a partial frame, step " << step;
                if (!c.bKept) continue;
                EXPECT_EQ(kept.Drawer->LastStats().Turned, 0) << "the probe did not turn again";
                EXPECT_EQ(kept.Drawer->LastStats().Stretched, 0) << "nor stretch again";
            }
            kept.Drawer->Render(s.List(), &s.App.Text(), true);
            EXPECT_EQ(differ(), 0u) << "an exact frame";
        }
    }
}

TEST(PartialRedraw, PicturesWhollyUnderAnOpaqueOneAreLeftOutWithoutChangingAPixel) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    struct Case {
        const char* what;
        const char* picture;
        Vec2 size, pos;
        float rotation;
        Vec2 scale;
        float alpha;
        bool hides;  // some picture under it is left out
        int outW = kW;
    };
    // Sizes at whole pixels that art is drawn at, so the cover is copied at its own size.
    const Case cases[] = {
        {"covered", "gradv:1E1B4B:0F172A", {768, 1280}, {0, 0}, 0, {1, 1}, 1, true},
        {"partly covered", "gradv:1E1B4B:0F172A", {640, 640}, {-200, 0}, 0, {1, 1}, 1, false},
        {"covered by a faded picture", "gradv:1E1B4B:0F172A", {768, 1280}, {0, 0}, 0, {1, 1}, 0.9f, false},
        {"covered by a turned picture", "gradv:1E1B4B:0F172A", {768, 1280}, {0, 0}, 3, {1, 1}, 1, false},
        {"covered by a mirrored picture", "gradv:1E1B4B:0F172A", {768, 1280}, {0, 0}, 0, {-1, 1}, 1, false},
        {"covered by a rounded picture", "rbox:40", {768, 1280}, {0, 0}, 0, {1, 1}, 1, false},
        {"covered by a plain colour", "", {700.5f, 1100.25f}, {10.3f, 20.6f}, 0, {1, 1}, 1, true},
        {"covered by a faded plain colour", "", {700.5f, 1100.25f}, {10.3f, 20.6f}, 0, {1, 1}, 0.95f, false},
        {"covered where the canvas's clip lets it show", "gradv:1E1B4B:0F172A", {768, 1280}, {0, 0}, 0, {1, 1}, 1, true, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.Dot->Position = {-350, 400};  // over the canvas's edge: the letterbox clips it
        Node* cover = s.App.CreateNode("Cover");
        cover->Position = c.pos;
        cover->Size = c.size;
        cover->Rotation = c.rotation;
        cover->Scale = c.scale;
        cover->SetImage(c.picture, Color::White().WithAlpha(c.alpha));
        Target kept(c.outW, kH), whole(c.outW, kH);
        whole.Drawer->SkipHidden = false;
        auto check = [&](const char* step, bool bHides) {
            SCOPED_TRACE(step);
            whole.Drawer->Render(s.List(), &s.App.Text(), true);
            const std::vector<uint32_t> a = kept.Pixels(), b = whole.Pixels();
            const size_t nDiffer = RgbDiffer(a, b);
            EXPECT_EQ(nDiffer, 0u);
            EXPECT_EQ(kept.Drawer->LastStats().Hidden > 0, bHides);
            EXPECT_EQ(whole.Drawer->LastStats().Hidden, 0);
        };
        kept.Drawer->Render(s.List(), &s.App.Text(), true);
        check("a whole frame", c.hides);
        // What is left out has no raster made for it.
        EXPECT_EQ(kept.Drawer->LastStats().PictureTextures < whole.Drawer->LastStats().PictureTextures, c.hides);
        kept.Drawer->RenderChanges(s.List(), &s.App.Text(), true);
        check("a whole kept frame", c.hides);
        s.Dot->Position.y -= 30;  // a change wholly under the cover
        kept.Drawer->RenderChanges(s.List(), &s.App.Text(), false);
        check("a change under it", c.hides);
        cover->Position.y -= 900;  // most of what it hid shows
        kept.Drawer->RenderChanges(s.List(), &s.App.Text(), false);
        check("the cover moved aside", false);
        cover->SetActive(false);
        kept.Drawer->RenderChanges(s.List(), &s.App.Text(), false);
        check("the cover gone", false);
        cover->SetActive(true);
        cover->Position = c.pos;
        kept.Drawer->RenderChanges(s.List(), &s.App.Text(), false);
        check("the cover back", c.hides);
    }
}

// A cover that comes over a picture of its own (a dialog's backdrop under a ceremony's)
// frees that picture's texture in the frame it appears, rather than holding it while the
// cover's own large pictures are made; when the cover goes it is drawn again as before.
TEST(PartialRedraw, APictureOfItsOwnHiddenByACoverGivesUpItsTextureAtOnce) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Scene s;
    // Past the canvas on every side, at a size the art is drawn at (448 x 832 pixels here).
    Node* cover = s.App.CreateNode("Cover");
    cover->Size = {896, 1664};
    cover->SetImage("gradv:1E1B4B:0F172A");
    cover->SetActive(false);
    Target kept, whole, alone;
    whole.Drawer->SkipHidden = false;
    auto differ = [&] {
        whole.Drawer->Render(s.List(), &s.App.Text(), true);
        const std::vector<uint32_t> a = kept.Pixels(), b = whole.Pixels();
        const size_t n = RgbDiffer(a, b);
        return n;
    };
    kept.Drawer->RenderChanges(s.List(), &s.App.Text(), true);
    const size_t nUncovered = kept.Drawer->LastStats().OwnTextureBytes;
    ASSERT_GT(nUncovered, size_t{kW} * kH * 4 - 1) << "the backdrop has a texture of its own";
    cover->SetActive(true);
    // What a renderer that never drew the backdrop holds for the covered screen.
    alone.Drawer->RenderChanges(s.List(), &s.App.Text(), true);
    const size_t nCoverOnly = alone.Drawer->LastStats().OwnTextureBytes;
    for (const char* step : {"the cover comes", "a frame later"}) {
        SCOPED_TRACE(step);
        kept.Drawer->RenderChanges(s.List(), &s.App.Text(), false);
        EXPECT_GT(kept.Drawer->LastStats().Hidden, 0);
        EXPECT_EQ(kept.Drawer->LastStats().OwnTextureBytes, nCoverOnly);
        EXPECT_EQ(differ(), 0u);
    }
    cover->SetActive(false);
    kept.Drawer->RenderChanges(s.List(), &s.App.Text(), false);
    EXPECT_EQ(differ(), 0u) << "what it hid is drawn again";
}
