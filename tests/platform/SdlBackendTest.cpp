#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "Sanitizers.h"
#include "platform/ArtKit.h"
#include "platform/Engine.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/DrawListRenderer.h"
#include "platform/backends/sdl/SdlBackend.h"

using namespace ink;

namespace {

// A decoded screenshot with four bytes per pixel and no gaps between rows. A file that cannot be
// loaded gives W and H of 0. At does not check its arguments, so callers must stay inside the
// picture.
struct Png {
    int W = 0, H = 0;
    std::vector<uint8_t> Px;
    static Png Load(const std::filesystem::path& path) {
        Png p;
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (!raw) return p;
        // Brings whatever format the PNG was loaded in to the byte order R, G, B, A that At reads.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        p.W = s->w;
        p.H = s->h;
        p.Px.resize(static_cast<size_t>(p.W) * p.H * 4);
        // Copied by rows because the surface may pad them, while Px holds them back to back.
        for (int y = 0; y < p.H; ++y)
            std::memcpy(&p.Px[static_cast<size_t>(y) * p.W * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch, p.W * 4);
        SDL_FreeSurface(s);
        return p;
    }
    Color At(int x, int y) const {
        const uint8_t* q = &Px[(static_cast<size_t>(y) * W + x) * 4];
        return {q[0] / 255.f, q[1] / 255.f, q[2] / 255.f, q[3] / 255.f};
    }
    // Cuts fractions off: (362.5, 275) reads pixel (362, 275).
    Color At(Vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
};

::testing::AssertionResult Near(Color a, Color b, float tol = 0.03f) {
    // Alpha is left out of the comparison. The usual tolerance of 0.03 is about 7 of 255 steps per
    // channel.
    if (std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.ToHex() << " is not " << b.ToHex();
}

// Gives each test a folder for its screenshots and a way to open an engine on a window of a chosen
// size.
class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the first window is opened. The 0 keeps a driver that the
        // environment has already chosen.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("inkling-sdl-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::filesystem::path Shot(const std::string& name) const { return m_dir / (name + ".png"); }

    /// An engine drawing into an offscreen window of the given size.
    static std::unique_ptr<Engine> Open(int w, int h, SdlBackend** out = nullptr) {
        SdlBackendOptions o;
        o.Width = w;
        o.Height = h;
        // Frames should not wait for a display.
        o.VSync = false;
        auto backend = std::make_unique<SdlBackend>(o);
        // Null tells the test that no window could be opened; the tests assert on it and print
        // SDL's error.
        if (!backend->IsOpen()) return nullptr;
        // Taken before the move. The engine owns the backend, so this pointer is good for as long
        // as the engine lives.
        if (out) *out = backend.get();
        return std::make_unique<Engine>(std::move(backend));
    }

    std::filesystem::path m_dir;
};

void PushMouse(Uint32 type, int x, int y, Uint32 nButtons = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = nButtons;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// SDL gives finger positions as fractions of the window from 0 to 1, so callers divide pixels by
// the window's size.
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

}  // namespace

TEST_F(SdlBackendTest, PresentsAQuadAndScreenshotsItLetterboxed) {
    SdlBackend* sdl = nullptr;
    auto engine = Open(600, 800, &sdl);  // wider than 9:16: bars left and right
    ASSERT_TRUE(engine) << SDL_GetError();
    EXPECT_FALSE(sdl->RendererName().empty());
    Node* quad = engine->CreateNode("RedQuad");
    quad->Position = {100, 200};
    quad->Size = {200, 120};
    quad->SetImage("", Color::Hex(0xFF0000));
    engine->Tick(1 / 60.f);
    ASSERT_TRUE(engine->SaveScreenshot(Shot("quad").string()));

    Png png = Png::Load(Shot("quad"));
    ASSERT_EQ(png.W, 600);
    ASSERT_EQ(png.H, 800);
    // The scale is the smaller of 600 / 720 and 800 / 1280, which is 0.625. The canvas is then 450
    // pixels wide and leaves (600 - 450) / 2 = 75 on either side.
    Letterbox box = Letterbox::Fit(600, 800);
    EXPECT_FLOAT_EQ(box.X, 75.f);
    EXPECT_TRUE(Near(png.At(box.ToPixels({100, 200})), Color::Hex(0xFF0000)));
    // The quad ends at (200, 260), so this point lies 15 units inside both edges, and the next one
    // 15 units beyond the right edge.
    EXPECT_TRUE(Near(png.At(box.ToPixels({185, 245})), Color::Hex(0xFF0000)));   // near its corner
    EXPECT_TRUE(Near(png.At(box.ToPixels({215, 200})), engine->GetDrawList().Background));  // just past it
    // The bars cover x from 0 to 75 and from 525 to 600; the columns lie 5 pixels from their
    // edges.
    for (int x : {5, 70, 530, 595}) EXPECT_TRUE(Near(png.At(x, 400), SdlBackendOptions().Letterbox)) << x;
}

TEST_F(SdlBackendTest, WindowPointsMapToCanvasThroughTheLetterbox) {
    struct Case { int w, h; Vec2 window, canvas; };
    // Three shapes of window: an exact fit, one with side bars and one with bars of 100 pixels
    // above and below. For the side bar point, (0 - 75) / 0.625 - 360 = -480, which is beyond the
    // canvas edge at -360.
    const Case cases[] = {
        {450, 800, {0, 0}, {-360, 640}},    {450, 800, {225, 400}, {0, 0}},     {450, 800, {450, 800}, {360, -640}},
        {600, 800, {75, 0}, {-360, 640}},   {600, 800, {300, 400}, {0, 0}},     {600, 800, {525, 800}, {360, -640}},
        {600, 800, {0, 400}, {-480, 0}},    // in a side bar: outside the canvas, not clamped
        {450, 1000, {0, 100}, {-360, 640}}, {450, 1000, {225, 500}, {0, 0}},    {450, 1000, {450, 900}, {360, -640}},
    };
    for (const auto& c : cases) {
        // The mapping needs just the backend, so no engine is built.
        SdlBackendOptions o;
        o.Width = c.w;
        o.Height = c.h;
        SdlBackend sdl(o);
        ASSERT_TRUE(sdl.IsOpen()) << SDL_GetError();
        Vec2 p = sdl.WindowToCanvas(c.window);
        EXPECT_NEAR(p.x, c.canvas.x, 0.01f) << c.w << "x" << c.h << " at " << c.window.x << "," << c.window.y;
        EXPECT_NEAR(p.y, c.canvas.y, 0.01f) << c.w << "x" << c.h << " at " << c.window.x << "," << c.window.y;
    }
}

TEST_F(SdlBackendTest, MouseAndFirstFingerDriveButtons) {
    auto engine = Open(600, 800);
    ASSERT_TRUE(engine) << SDL_GetError();
    int clicks = 0;
    Node* bt = engine->CreateNode("BtPlay");
    bt->Position = {120, 80};  // window (375, 350) in a 600 x 800 window
    bt->Size = {100, 100};
    bt->SetImage("rbox:20");
    bt->Button.emplace().OnClick = [&] { ++clicks; };
    engine->Tick(1 / 60.f);

    PushMouse(SDL_MOUSEBUTTONDOWN, 375, 350);
    // Press and release get a Tick each, so that the pressed state can be seen in between.
    engine->Tick(1 / 60.f);
    EXPECT_TRUE(engine->GetInput().PointerDown());
    EXPECT_NEAR(engine->GetInput().CanvasPosition().x, 120, 0.01f);
    EXPECT_NEAR(engine->GetInput().CanvasPosition().y, 80, 0.01f);
    PushMouse(SDL_MOUSEBUTTONUP, 375, 350);
    engine->Tick(1 / 60.f);
    EXPECT_EQ(clicks, 1);

    // A second finger wandering elsewhere neither moves the pointer nor lifts it.
    PushFinger(SDL_FINGERDOWN, 7, 375 / 600.f, 350 / 800.f);
    PushFinger(SDL_FINGERDOWN, 8, 0.1f, 0.9f);
    PushFinger(SDL_FINGERMOTION, 8, 0.2f, 0.9f);
    PushFinger(SDL_FINGERUP, 8, 0.2f, 0.9f);
    engine->Tick(1 / 60.f);
    EXPECT_TRUE(engine->GetInput().PointerHeld());
    // Finger 8 ended at window (120, 720), which is canvas (-288, -512). Had it taken over the
    // pointer, these checks would be far off.
    EXPECT_NEAR(engine->GetInput().CanvasPosition().x, 120, 0.5f);
    EXPECT_NEAR(engine->GetInput().CanvasPosition().y, 80, 0.5f);
    // Finger 7 has been down on the button all along, so lifting it makes the second click.
    PushFinger(SDL_FINGERUP, 7, 375 / 600.f, 350 / 800.f);
    engine->Tick(1 / 60.f);
    EXPECT_EQ(clicks, 2);
}

// A release the window never saw (the button let go while it was minimised or hidden):
// the first motion that comes back with the button up, or the next press, ends the press
// as a release does, with no click, and the pointer moving on drags nothing.
TEST_F(SdlBackendTest, AReleaseTheWindowMissedEndsThePressWithoutAClick) {
    auto engine = Open(600, 800);
    ASSERT_TRUE(engine) << SDL_GetError();
    int clicks = 0, drags = 0, ends = 0;
    Node* bt = engine->CreateNode("BtPlay");
    bt->Position = {120, 80};  // window (375, 350) in a 600 x 800 window
    bt->Size = {100, 100};
    bt->SetImage("rbox:20");
    bt->Button.emplace().OnClick = [&] { ++clicks; };
    bt->Drag.emplace();
    bt->Drag->OnDrag = [&](Vec2) { ++drags; };
    bt->Drag->OnEnd = [&](Vec2) { ++ends; };
    engine->Tick(1 / 60.f);

    PushMouse(SDL_MOUSEBUTTONDOWN, 375, 350);
    PushMouse(SDL_MOUSEMOTION, 380, 350, SDL_BUTTON_LMASK);
    engine->Tick(1 / 60.f);
    ASSERT_EQ(drags, 1);
    ASSERT_TRUE(engine->GetInput().PointerHeld());
    // Back over the button with the button up.
    PushMouse(SDL_MOUSEMOTION, 376, 351);
    PushMouse(SDL_MOUSEMOTION, 300, 300);
    engine->Tick(1 / 60.f);
    EXPECT_FALSE(engine->GetInput().PointerHeld());
    EXPECT_EQ(ends, 1) << "the press ended";
    EXPECT_EQ(drags, 1) << "a pointer with no button down drags nothing";
    EXPECT_EQ(clicks, 0) << "it was not let go over the button";

    // Missed, then a new press straight away: the old press ends first.
    PushMouse(SDL_MOUSEBUTTONDOWN, 375, 350);
    engine->Tick(1 / 60.f);
    PushMouse(SDL_MOUSEBUTTONDOWN, 375, 350);
    PushMouse(SDL_MOUSEBUTTONUP, 375, 350);
    engine->Tick(1 / 60.f);
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(clicks, 1) << "the press and release the window saw click";

    // Minimised mid-press: SDL, having missed the release as well, still reports the
    // button down in the motions that follow; the pointer itself says it is up.
    PushMouse(SDL_MOUSEBUTTONDOWN, 375, 350);
    engine->Tick(1 / 60.f);
    SDL_Event away{};
    away.type = SDL_WINDOWEVENT;
    away.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&away);
    engine->Tick(1 / 60.f);
    ASSERT_FALSE(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) << "no real button is down here";
    PushMouse(SDL_MOUSEMOTION, 360, 340, SDL_BUTTON_LMASK);
    engine->Tick(1 / 60.f);
    EXPECT_FALSE(engine->GetInput().PointerHeld());
    EXPECT_EQ(ends, 4);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(clicks, 1);
    // SDL, thinking the button still down, drops the next press and sends only its release:
    // that tap still clicks.
    PushMouse(SDL_MOUSEBUTTONUP, 375, 350);
    engine->Tick(1 / 60.f);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(engine->GetInput().PointerHeld());
}

// Both ways of ending are tried, the general quit event and the close event of the window, each
// with a new engine.
TEST_F(SdlBackendTest, ClosingTheWindowEndsTheLoop) {
    for (Uint32 type : {Uint32(SDL_QUIT), Uint32(SDL_WINDOWEVENT)}) {
        SdlBackend* sdl = nullptr;
        auto engine = Open(450, 800, &sdl);
        ASSERT_TRUE(engine) << SDL_GetError();
        // Shows that polling says "go on" before the event, so the false at the end is due to the
        // event.
        EXPECT_TRUE(sdl->PollEvents(*engine));
        SDL_Event e{};
        e.type = type;
        // The window fields are filled in for both types; a quit event has no use for them.
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        // A window event names its window by this number.
        e.window.windowID = SDL_GetWindowID(sdl->Window());
        SDL_PushEvent(&e);
        engine->Tick(1 / 60.f);
        EXPECT_TRUE(sdl->QuitRequested());
        // The queue was emptied by the Tick, so the request to quit has to be remembered.
        EXPECT_FALSE(sdl->PollEvents(*engine));
    }
}

TEST_F(SdlBackendTest, TextIsDrawnWhereHeadlessLayoutMeasuredIt) {
    struct Case { const char* text; float size; float wrap; Vec2 box; TextAlign align; FontId font; Vec2 pos; };
    const Case cases[] = {
        {"Hello, reader", 44, 0, {0, 0}, TextAlign::Center, FontId::Bold, {0, 480}},
        {"Wisdom begins in wonder, said the old teacher", 34, 420, {420, 180}, TextAlign::Left, FontId::Regular, {0, 200}},
        {"Level 12", 50, 0, {500, 90}, TextAlign::Right, FontId::Bold, {0, -60}},
        {"Knowledge is power", 40, 0, {0, 0}, TextAlign::Center, FontId::Serif, {0, -300}},
    };
    // Builds the same texts in either engine and returns the nodes in the order of cases, so index
    // i means the same text everywhere below.
    auto build = [&](Engine& e) {
        std::vector<Node*> nodes;
        for (const auto& c : cases) {
            Node* n = e.CreateNode(c.text);
            n->Position = c.pos;
            n->Size = c.box;
            TextFacet& t = n->SetText(c.text);
            t.FontSize = c.size;
            t.WrapWidth = c.wrap;
            t.Align = c.align;
            t.Font = c.font;
            t.Tint = Color::White();
            nodes.push_back(n);
        }
        return nodes;
    };
    std::vector<Vec2> headless;
    {
        // Measures without a window; these sizes are what the SDL renderer is held to.
        Engine e;  // headless
        for (Node* n : build(e)) headless.push_back(n->PreferredTextSize());
    }
    // The second text has the smaller font, 34 against 44, so it can be taller just by having more
    // lines.
    ASSERT_GT(headless[1].y, headless[0].y);  // the long one wraps

    SdlBackend* sdl = nullptr;
    auto engine = Open(450, 800, &sdl);
    ASSERT_TRUE(engine) << SDL_GetError();
    auto nodes = build(*engine);
    engine->Tick(1 / 60.f);
    ASSERT_TRUE(engine->SaveScreenshot(Shot("text").string()));
    Png png = Png::Load(Shot("text"));
    // The layouts and the letterbox come from the frame just drawn, so both are in that frame's
    // window pixels.
    const Letterbox box = sdl->Drawer().LastLetterbox();
    const auto& layouts = sdl->Drawer().LastTextLayouts();
    ASSERT_EQ(layouts.size(), std::size(cases));
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        const auto& l = layouts[i];
        ASSERT_EQ(l.Source, nodes[i]);
        // Size is in canvas units and must be equal exactly; the line rectangles are in pixels and
        // are compared after scaling.
        EXPECT_EQ(l.Size, headless[i]);
        ASSERT_FALSE(l.Lines.empty());
        float widest = 0, left = 1e9f, right = -1e9f;
        // Finds the widest line and the outer edges of all lines together.
        for (auto& r : l.Lines) widest = std::max(widest, r.w), left = std::min(left, r.x), right = std::max(right, r.x + r.w);
        EXPECT_NEAR(widest, headless[i].x * box.Scale, 0.5f);
        // Aligned text must touch its side of the box. For the left-aligned text the edge is at
        // -210, so (360 - 210) * 0.625 = 93.75 pixels; centred texts have no such edge to check.
        if (cases[i].align == TextAlign::Left) {
            EXPECT_NEAR(left, box.ToPixels(cases[i].pos - cases[i].box / 2).x, 0.5f);
        } else if (cases[i].align == TextAlign::Right) {
            EXPECT_NEAR(right, box.ToPixels(cases[i].pos + cases[i].box / 2).x, 0.5f);
        }

        // The ink fills the measured lines and stays inside them.
        int inside = 0, outside = 0, inkLeft = png.W, inkRight = -1;
        Vec2 c = box.ToPixels(cases[i].pos);
        // Half the text's height in pixels plus 20, so the search sees ink that spills over the
        // lines but does not reach the next text.
        int half = static_cast<int>((headless[i].y * box.Scale) / 2 + 20);
        for (int y = std::max(0, int(c.y) - half); y < std::min(png.H, int(c.y) + half); ++y)
            for (int x = 0; x < png.W; ++x) {
                Color p = png.At(x, y);
                // White adds up to 3. Darker pixels are background or the soft edges of letters
                // and are not counted as ink.
                if (p.r + p.g + p.b < 2.2f) continue;
                bool in = false;
                // Two pixels of slack around each line allow for rounding and smoothing.
                for (auto& r : l.Lines) in |= x >= r.x - 2 && x <= r.x + r.w + 2 && y >= r.y - 2 && y <= r.y + r.h + 2;
                (in ? inside : outside)++;
                if (in) inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
            }
        EXPECT_GT(inside, 50);
        EXPECT_EQ(outside, 0);
        // Letters leave a little room at the ends of a line, so 85 percent of the width is enough.
        // Text drawn at too small a size would fail here.
        EXPECT_GT(inkRight - inkLeft, 0.85f * (right - left));
    }
}

// First shows that drawing an unchanged list makes no new textures, then changes everything for
// 400 frames and checks that old textures are thrown away.
TEST_F(SdlBackendTest, CachesKeepUnchangedTextAndStayFlatWhileThingsChange) {
    SdlBackend* sdl = nullptr;
    auto engine = Open(450, 800, &sdl);
    ASSERT_TRUE(engine) << SDL_GetError();
    Node* label = engine->CreateNode("TextScore");
    label->SetText("Score 0");
    Node* grow = engine->CreateNode("Grow");
    grow->SetImage("rbox:12");
    Node* dot = engine->CreateNode("Dot");
    dot->SetImage("circle");
    grow->Size = dot->Size = {40, 40};
    engine->Tick(1 / 60.f);
    // One label, and two pictures of different kinds.
    EXPECT_EQ(sdl->Drawer().LastStats().TextsRasterised, 1);
    EXPECT_EQ(sdl->Drawer().LastStats().PicturesDrawn, 2);
    // The engine leaves an unchanged frame undrawn, so draw the same list again by hand.
    sdl->Present(engine->GetDrawList());
    EXPECT_EQ(sdl->Drawer().LastStats().TextsRasterised, 0);
    EXPECT_EQ(sdl->Drawer().LastStats().PicturesDrawn, 0);

    // The limit depends on how long unused textures are kept and not on the number of frames. Each
    // frame brings one new text and two new picture sizes, hence twice the limit for pictures.
    const size_t bound = static_cast<size_t>(sdl->Drawer().EvictAfterFrames + 31);
    for (int i = 1; i <= 400; ++i) {
        label->Text->Content = "Score " + std::to_string(i);
        grow->Size = dot->Size = {40.f + i, 40.f + i};
        engine->Tick(1 / 60.f);
        EXPECT_EQ(sdl->Drawer().LastStats().TextsRasterised, 1);
        ASSERT_LE(sdl->Drawer().LastStats().TextTextures, bound) << "frame " << i;
        ASSERT_LE(sdl->Drawer().LastStats().PictureTextures, 2 * bound) << "frame " << i;
    }
}

TEST_F(SdlBackendTest, FillFractionsRotationAndMirroringClipThePicture) {
    // Quadrants of a 400 x 400 white quad at the centre: top-left, top-right, bottom-left, bottom-right.
    struct Case { const char* name; FillMethod method; float fill; float rotation; Vec2 scale; std::array<bool, 4> shown; };
    // Horizontal fills from the left, vertical from the bottom and radial clockwise from the top.
    // The fill belongs to the picture and turns with it: the left half, turned 90 degrees to the
    // left, ends up at the bottom.
    const Case cases[] = {
        {"horizontal half", FillMethod::Horizontal, 0.5f, 0, {1, 1}, {true, false, true, false}},
        {"vertical half", FillMethod::Vertical, 0.5f, 0, {1, 1}, {false, false, true, true}},
        {"radial quarter", FillMethod::Radial, 0.25f, 0, {1, 1}, {false, true, false, false}},
        {"radial three quarters", FillMethod::Radial, 0.75f, 0, {1, 1}, {false, true, true, true}},
        {"horizontal half turned left", FillMethod::Horizontal, 0.5f, 90, {1, 1}, {false, false, true, true}},
        {"horizontal half mirrored", FillMethod::Horizontal, 0.5f, 0, {-1, 1}, {false, true, false, true}},
        {"vertical half upside down", FillMethod::Vertical, 0.5f, 0, {1, -1}, {true, true, false, false}},
    };
    // In the order of Case::shown. Each point is the middle of its quadrant, 200 units wide.
    const Vec2 probes[4] = {{-100, 100}, {100, 100}, {-100, -100}, {100, -100}};
    auto engine = Open(720, 1280);
    ASSERT_TRUE(engine) << SDL_GetError();
    Node* quad = engine->CreateNode("Quad");
    quad->Size = {400, 400};
    quad->SetImage("", Color::Hex(0x00FF00));
    // At this window size the scale is 1 with no bars, so canvas (-100, 100) is pixel (260, 540).
    Letterbox box = Letterbox::Fit(720, 1280);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same node serves all cases, so all four settings are written each time and none is
        // left over from the case before.
        quad->Image->Method = c.method;
        quad->Image->Fill = c.fill;
        quad->Rotation = c.rotation;
        quad->Scale = c.scale;
        engine->Tick(1 / 60.f);
        ASSERT_TRUE(engine->SaveScreenshot(Shot("fill").string()));
        Png png = Png::Load(Shot("fill"));
        // Hidden quadrants are checked as well: there the fill colour must not be found.
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(static_cast<bool>(Near(png.At(box.ToPixels(probes[q])), Color::Hex(0x00FF00), 0.1f)), c.shown[q]) << "quadrant " << q;
    }
}

TEST_F(SdlBackendTest, HeadlessScreenshotsGoThroughTheOffscreenRenderer) {
    // The writer is a static member shared by the process, so the old one is put back for other
    // tests.
    auto previous = HeadlessBackend::s_offscreenWriter;
    InstallOffscreenRenderer();
    {
        Engine engine(std::make_unique<HeadlessBackend>());
        Node* n = engine.CreateNode("Blue");
        n->Position = {-200, 300};
        n->Size = {100, 100};
        n->SetImage("circle", Color::Hex(0x2040FF));
        engine.Tick(1 / 60.f);
        ASSERT_TRUE(engine.SaveScreenshot(Shot("headless").string()));
        Png png = Png::Load(Shot("headless"));
        ASSERT_EQ(png.W, 720);
        ASSERT_EQ(png.H, 1280);
        // The centre (-200, 300) is pixel (-200 + 360, 640 - 300) = (160, 340).
        EXPECT_TRUE(Near(png.At(160, 340), Color::Hex(0x2040FF)));
        // 48 pixels left of and above the centre is about 68 away, beyond the radius of 50 but
        // still within the square.
        EXPECT_TRUE(Near(png.At(112, 292), engine.GetDrawList().Background));  // outside the disc, inside its box
    }
    HeadlessBackend::s_offscreenWriter = previous;
}

// Lays out pictures of many kinds, with labels, a part-filled bar and a countdown ring, then looks
// for the magenta that marks a picture the art kit does not know.
TEST_F(SdlBackendTest, EveryPictureDrawsOnOneSheet) {
    auto engine = Open(720, 1280);
    ASSERT_TRUE(engine) << SDL_GetError();
    struct Item { std::string picture; Vec2 pos, size; Color tint; std::string label; };
    std::vector<Item> items = {{"bg:7", {0, 0}, {720, 1280}, Color::White(), ""}};
    // Twelve small backgrounds in two rows of six, 116 units apart. For i = 7 the column is 1, so
    // x is -174, in the lower row.
    for (int i = 0; i < 12; ++i)
        items.push_back({"bg:" + std::to_string(i + 1), {-290.f + (i % 6) * 116.f, i < 6 ? 520.f : 316.f}, {108, 192}, Color::White(), ""});
    items.push_back({"shadow:30", {0, -262}, {712, 760}, Color::White(), ""});
    items.push_back({"gradv-rbox:36:FFFFFF:E6ECF7", {0, -250}, {680, 720}, Color::White(), ""});
    const std::vector<Item> shapes = {
        {"rbox:20", {-250, 130}, {120, 80}, Color::Hex(0xFF7A59), ""},
        {"rbox:20:5", {-110, 130}, {120, 80}, Color::Hex(0x17A2A0), ""},
        {"gradv-rbox:28:FFD86B:FF9F2E", {50, 130}, {160, 80}, Color::White(), "PLAY"},
        {"bar", {230, 130}, {170, 34}, Color::Hex(0xD5DCE8), ""},
        {"circle", {-270, 10}, {80, 80}, Color::Hex(0x4CC9F0), ""},
        {"ring:8", {-170, 10}, {80, 80}, Color::Hex(0xB388FF), ""},
        {"star", {-60, 10}, {96, 96}, Color::Hex(0xFFC93C), ""},
        {"heart", {50, 10}, {96, 96}, Color::Hex(0xFF5D73), ""},
        {"coin", {160, 10}, {96, 96}, Color::White(), ""},
        {"", {260, 10}, {60, 60}, Color::Hex(0x34495E), ""},
        {"logo:en", {-220, -110}, {200, 90}, Color::White(), "Inkling"},
        {"logo:es", {0, -110}, {200, 90}, Color::White(), "Inkling"},
        {"logo:fr", {220, -110}, {200, 90}, Color::White(), "Inkling"},
        {"title:en", {-170, -230}, {300, 100}, Color::White(), "Wisdom"},
        {"stamp:en", {60, -230}, {100, 100}, Color::White(), "EN"},
        {"stamp:es", {170, -230}, {100, 100}, Color::White(), "ES"},
        {"stamp:fr", {280, -230}, {100, 100}, Color::White(), "FR"},
        {"gradv:8EC5FC:E0C3FC", {-230, -360}, {160, 100}, Color::White(), ""},
        {"shadow:16", {-50, -368}, {150, 110}, Color::White(), ""},
        {"rbox:18", {-50, -360}, {130, 90}, Color::White(), ""},
        {"title:fr", {-50, -520}, {260, 90}, Color::White(), "Temps"},
        {"title:es", {220, -520}, {200, 80}, Color::White(), "Tiempo"},
        {"nope", {240, -360}, {80, 80}, Color::White(), ""},
    };
    items.insert(items.end(), shapes.begin(), shapes.end());
    for (auto& it : items) {
        Node* n = engine->CreateNode(it.picture.empty() ? "Plain" : it.picture);
        n->Position = it.pos;
        n->Size = it.size;
        n->SetImage(it.picture, it.tint);
        if (!it.label.empty()) {
            Node* t = n->AddChild("Label");
            TextFacet& f = t->SetText(it.label);
            // Scales the label with its picture: a height of 90 gives a font size of 32.4.
            f.FontSize = it.size.y * 0.36f;
            f.Tint = Color::White();
            f.Outline = Color(0.35f, 0.2f, 0.05f, 0.8f);
        }
    }
    Node* fill = engine->CreateNode("BarFill");  // progress on the bar
    fill->Position = {230, 130};
    fill->Size = {170, 34};
    // Same place and size as the grey bar, so 65 percent of it is covered.
    fill->SetImage("bar", Color::Hex(0x5DBB4C)).Fill = 0.65f;
    Node* timer = engine->CreateNode("Timer");  // a countdown ring
    timer->Position = {110, -360};
    timer->Size = {100, 100};
    ImageFacet& ring = timer->SetImage("ring:10", Color::Hex(0x4CAF50));
    ring.Fill = 0.7f;
    ring.Method = FillMethod::Radial;
    timer->AddChild("Seconds")->SetText("7").Tint = Color::Hex(0x2E7D32);
    engine->Tick(1 / 60.f);
    ASSERT_TRUE(engine->SaveScreenshot(Shot("sheet").string()));
    // When the variable is set, the sheet is copied to that path to be looked at, replacing an
    // older one.
    if (const char* keep = std::getenv("INKLING_ART_SHEET")) std::filesystem::copy_file(Shot("sheet"), keep, std::filesystem::copy_options::overwrite_existing);

    Png png = Png::Load(Shot("sheet"));
    Letterbox box = Letterbox::Fit(720, 1280);
    // Looks for one magenta pixel in a square reaching r pixels to each side. The scale is 1, so r
    // is in canvas units too.
    auto magentaNear = [&](Vec2 canvas, float r) {
        Vec2 c = box.ToPixels(canvas);
        for (int y = int(c.y - r); y <= int(c.y + r); ++y)
            for (int x = int(c.x - r); x <= int(c.x + r); ++x)
                if (Near(png.At(x, y), Color::Hex(0xFF00FF), 0.05f)) return true;
        return false;
    };
    // Just "nope" may show magenta. The full-size background is left out by its width of 720.
    for (auto& it : items) {
        if (it.picture == "nope") {
            EXPECT_TRUE(magentaNear(it.pos, 20));
        } else if (it.size.x < 720) {
            EXPECT_FALSE(magentaNear(it.pos, 20)) << it.picture;
        }
    }
}

TEST_F(SdlBackendTest, PicturesKeepTheirOrientationUnderRotationAndMirroring) {
    // A red-to-blue gradient: where its top (red) ends up shows how the picture was turned.
    struct Case { const char* name; float rotation; Vec2 scale; Vec2 redSide; };
    // redSide is where a point 150 units above the centre should land. The last case fixes the
    // order of the two steps: mirroring takes (0, 150) to (0, -150), and the quarter turn left
    // takes that to (150, 0). Turning first would end at (-150, 0).
    const Case cases[] = {
        {"upright", 0, {1, 1}, {0, 150}},
        {"upside down by mirroring", 0, {1, -1}, {0, -150}},
        {"mirrored left to right", 0, {-1, 1}, {0, 150}},
        {"turned a quarter left", 90, {1, 1}, {-150, 0}},
        {"turned a quarter right", -90, {1, 1}, {150, 0}},
        {"turned half", 180, {1, 1}, {0, -150}},
        {"turned left and mirrored", 90, {1, -1}, {150, 0}},
    };
    auto engine = Open(720, 1280);
    ASSERT_TRUE(engine) << SDL_GetError();
    Node* quad = engine->CreateNode("Gradient");
    quad->Size = {400, 400};
    quad->SetImage("gradv:FF0000:0000FF");
    Letterbox box = Letterbox::Fit(720, 1280);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quad->Rotation = c.rotation;
        quad->Scale = c.scale;
        engine->Tick(1 / 60.f);
        ASSERT_TRUE(engine->SaveScreenshot(Shot("turn").string()));
        Png png = Png::Load(Shot("turn"));
        // The point opposite redSide must be blue.
        Color red = png.At(box.ToPixels(c.redSide)), blue = png.At(box.ToPixels(c.redSide * -1.f));
        // The probe is 50 of 400 units from the red edge, so an even gradient gives about 0.875
        // red and 0.125 blue there.
        EXPECT_GT(red.r, 0.75f);
        EXPECT_LT(red.b, 0.25f);
        EXPECT_GT(blue.b, 0.75f);
        EXPECT_LT(blue.r, 0.25f);
    }
}

// Textures a scene alone drew go with it, once the next scene has shown, not 90 frames later.
TEST_F(SdlBackendTest, ASceneChangeFreesWhatOnlyTheOldSceneDrew) {
    SdlBackend* sdl = nullptr;
    auto engine = Open(450, 800, &sdl);
    ASSERT_TRUE(engine) << SDL_GetError();
    engine->RegisterScene("Busy", [](Engine& e) {
        for (int i = 0; i < 40; ++i) {
            Node* n = e.CreateNode("Box" + std::to_string(i));
            n->SetImage("rbox:" + std::to_string(4 + i));
            n->Size = {120, 90};
            n->Position = {-300.f + 15 * i, -400.f + 20 * i};
            Node* t = e.CreateNode("Label" + std::to_string(i));
            t->SetText("Line " + std::to_string(i));
        }
    });
    engine->RegisterScene("Calm", [](Engine& e) {
        Node* n = e.CreateNode("Dot");
        n->SetImage("circle");
        n->Size = {60, 60};
        e.CreateNode("Title")->SetText("Calm");
    });
    engine->LoadScene("Busy");
    engine->Tick(1 / 60.f);
    const auto& stats = sdl->Drawer().LastStats();
    ASSERT_GE(stats.PictureTextures, 40u);
    ASSERT_GE(stats.TextTextures, 40u);
    const size_t busyPages = sdl->Drawer().AtlasPageCount();
    engine->LoadScene("Calm");
    engine->Tick(1 / 60.f);
    EXPECT_EQ(stats.PictureTextures, 1u);
    EXPECT_EQ(stats.TextTextures, 1u);
    EXPECT_LE(sdl->Drawer().AtlasPageCount(), busyPages);
    EXPECT_EQ(sdl->Drawer().AtlasPageCount(), 1u);
    // Coming back draws the old scene again in full.
    engine->LoadScene("Busy");
    engine->Tick(1 / 60.f);
    EXPECT_GE(stats.PicturesDrawn, 40);
    ASSERT_TRUE(engine->SaveScreenshot(Shot("busy").string()));
}

// A window's rasters share atlas pages sized for it, a megabyte each at phone size: a GL
// driver holds a whole page however little sits on it. A raster as wide as larger pages
// took (a line of a quotation, a wide panel) still shares a page rather than taking a
// texture of its own.
TEST_F(SdlBackendTest, AWindowsRastersShareOnePageSizedForIt) {
    struct Case {
        int W, H;
        Vec2 WidePixels;  // the widest raster, near the most a page takes
        size_t PageBytes;
    };
    for (const Case& c : {Case{450, 800, {500, 240}, size_t{512} * 512 * 4}, Case{1080, 1920, {1000, 480}, size_t{1024} * 1024 * 4}}) {
        SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
        SdlBackend* sdl = nullptr;
        auto engine = Open(c.W, c.H, &sdl);
        ASSERT_TRUE(engine) << SDL_GetError();
        const float k = Letterbox::Fit(c.W, c.H).Scale;
        Node* wide = engine->CreateNode("Wide");
        wide->SetImage("rbox:12");
        wide->Size = c.WidePixels / k;
        wide->Position = {0, 300};
        for (int i = 0; i < 10; ++i) {
            Node* dot = engine->CreateNode("Dot" + std::to_string(i));
            dot->SetImage("circle");
            dot->Size = {40, 40};
            dot->Position = {-300.f + 60 * i, -200};
            engine->CreateNode("Label" + std::to_string(i))->SetText("Line " + std::to_string(i));
        }
        engine->Tick(1 / 60.f);
        const auto& stats = sdl->Drawer().LastStats();
        ASSERT_GE(stats.PictureTextures, 2u);
        ASSERT_GE(stats.TextTextures, 10u);
        EXPECT_EQ(stats.OwnTextureBytes, 0u) << "every raster shares a page";
        EXPECT_EQ(sdl->Drawer().AtlasPageCount(), 1u);
        EXPECT_EQ(sdl->Drawer().AtlasPageBytes(), c.PageBytes);
    }
}

// The first frame has nothing to free; a frame after a scene change frees the old
// scene's textures whether that scene held only text or only pictures.
TEST_F(SdlBackendTest, ASceneChangeFreesAnOldSceneOfOnlyTextOrOnlyPictures) {
    struct Case { const char* name; bool pictures, texts; };
    for (const Case c : {Case{"only pictures", true, false}, Case{"only text", false, true}}) {
        SCOPED_TRACE(c.name);
        SdlBackend* sdl = nullptr;
        auto engine = Open(450, 800, &sdl);
        ASSERT_TRUE(engine) << SDL_GetError();
        engine->RegisterScene("Old", [c](Engine& e) {
            for (int i = 0; i < 12; ++i) {
                if (c.pictures) {
                    Node* n = e.CreateNode("Box" + std::to_string(i));
                    n->SetImage("rbox:" + std::to_string(4 + i));
                    n->Size = {120, 90};
                    n->Position = {-300.f + 40 * i, -400.f + 60 * i};
                }
                if (c.texts) e.CreateNode("Label" + std::to_string(i))->SetText("Line " + std::to_string(i));
            }
        });
        engine->RegisterScene("Empty", [](Engine& e) { e.CreateNode("Nothing"); });
        engine->LoadScene("Old");
        engine->Tick(1 / 60.f);
        const auto& stats = sdl->Drawer().LastStats();
        EXPECT_EQ(stats.PictureTextures, c.pictures ? 12u : 0u);
        EXPECT_EQ(stats.TextTextures, c.texts ? 12u : 0u);
        EXPECT_EQ(stats.PicturesDrawn, c.pictures ? 12 : 0);
        EXPECT_EQ(stats.TextsRasterised, c.texts ? 12 : 0);
        engine->LoadScene("Empty");
        engine->Tick(1 / 60.f);
        EXPECT_EQ(stats.PictureTextures, 0u);
        EXPECT_EQ(stats.TextTextures, 0u);
        EXPECT_EQ(sdl->Drawer().AtlasPageCount(), 1u) << "one page stays open for the next scene";
    }
}

// A growing picture leaves a trail of sizes; that trail makes room instead of holding
// atlas pages, or textures of their own for large pictures, until it is evicted.
TEST_F(SdlBackendTest, AGrowingPictureDoesNotKeepItsPastSizes) {
    struct Case {
        const char* Name;
        int Boxes, Frames;
        Vec2 From, Step;  // canvas units, and per frame
        size_t MaxPageBytes;  // open atlas pages
        size_t MaxOwnBytes;
    };
    // At 450 x 800 a canvas unit is 0.625 pixels. The small ones share atlas pages; the large
    // one (a dialog popping in) is over half a page wide and gets textures of its own: at
    // most the sizes of the last three frames may stay.
    const Case cases[] = {
        {"small", 2, 100, {200, 100}, {2.5f, 1.2f}, 3 << 20, 0},
        {"large", 1, 40, {860, 420}, {1.5f, 2.5f}, 1 << 20, 3 * (600 * 340 * 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SdlBackend* sdl = nullptr;
        auto engine = Open(450, 800, &sdl);
        ASSERT_TRUE(engine) << SDL_GetError();
        std::vector<Node*> boxes;
        for (int i = 0; i < c.Boxes; ++i) {
            Node* n = engine->CreateNode("Grow" + std::to_string(i));
            n->SetImage("rbox:" + std::to_string(10 + i));
            n->Position = {0, -300.f + 600 * i};
            boxes.push_back(n);
        }
        size_t mostPageBytes = 0, mostOwn = 0;
        for (int f = 0; f < c.Frames; ++f) {
            for (Node* n : boxes) n->Size = c.From + c.Step * static_cast<float>(f);
            engine->Tick(1 / 60.f);
            mostPageBytes = std::max(mostPageBytes, sdl->Drawer().AtlasPageBytes());
            mostOwn = std::max(mostOwn, sdl->Drawer().LastStats().OwnTextureBytes);
        }
        EXPECT_LE(mostPageBytes, c.MaxPageBytes);
        EXPECT_LE(mostOwn, c.MaxOwnBytes);
    }
}

// The pixels a whole, exact frame of the list gives, on a software renderer of its own.
std::vector<uint32_t> ExactFrame(Engine& engine, int w, int h) {
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    {
        DrawListRenderer drawer(r);
        drawer.Render(engine.GetDrawList(), &engine.Text(), /*bExact=*/true);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, px.data(), w * 4);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surf);
    return px;
}

// A photo-sized print shrinking away (a ceremony's photo): each frame of the tween would
// otherwise paint both large pictures again and hold the sizes of the last frames. Kept
// sizes stand in while it moves; where it rests it is drawn at its own size, exactly.
// Over a smaller picture the print is first asked whether it hides it, so each is looked
// up twice a frame: the second lookup must see the tween as the first did.
TEST_F(SdlBackendTest, AShrinkingPhotoIsShownFromKeptSizesAndDrawnExactWhereItRests) {
    for (const bool bOverSomething : {false, true}) {
        SCOPED_TRACE(bOverSomething ? "over a smaller picture" : "alone");
        SdlBackend* sdl = nullptr;
        auto engine = Open(450, 800, &sdl);
        ASSERT_TRUE(engine) << SDL_GetError();
        if (bOverSomething) {
            Node* badge = engine->CreateNode("Badge");
            badge->Size = {120, 120};
            badge->SetImage("star", Color::Hex(0xFFCC33));
        }
        Node* photo = engine->CreateNode("Photo");
        Node* paper = engine->CreateNode("Paper", photo);
        paper->Size = {1000, 1320};
        paper->SetImage("rbox:24", Color::Hex(0xF8F4EC));
        Node* picture = engine->CreateNode("Picture", photo);
        picture->Position = {0, 90};
        picture->Size = {920, 1060};
        picture->SetImage("bg:4");
        engine->Tick(1 / 60.f);
        const auto& stats = sdl->Drawer().LastStats();
        ASSERT_EQ(stats.PicturesDrawn, 2) << "the print hides the smaller picture";
        const size_t nFullSize = stats.OwnTextureBytes;
        ASSERT_GT(nFullSize, size_t{3} << 20);
        int nDrawn = 0;
        size_t nMostOwn = 0;
        for (int f = 1; f <= 30; ++f) {
            const float s = 1 - 0.5f * f / 30;
            photo->Scale = {s, s};
            engine->Tick(1 / 60.f);
            nDrawn += stats.PicturesDrawn;
            nMostOwn = std::max(nMostOwn, stats.OwnTextureBytes);
        }
        EXPECT_LE(nDrawn, 8) << "a tween's sizes are not each painted";
        EXPECT_LE(nMostOwn, 2 * nFullSize);
        // At rest: drawn again at the size asked, and shown as an exact frame shows it.
        for (int f = 0; f < 3; ++f) engine->Tick(1 / 60.f);
        EXPECT_EQ(stats.PicturesStretched, 0);
        std::vector<uint32_t> shown(450 * 800);
        SDL_RenderReadPixels(sdl->Renderer(), nullptr, SDL_PIXELFORMAT_RGB888, shown.data(), 450 * 4);
        const std::vector<uint32_t> exact = ExactFrame(*engine, 450, 800);
        size_t nDiffer = 0;
        for (size_t k = 0; k < shown.size(); ++k) nDiffer += (shown[k] & 0xFFFFFF) != (exact[k] & 0xFFFFFF);
        EXPECT_EQ(nDiffer, 0u);
        EXPECT_LE(stats.OwnTextureBytes, nFullSize / 3) << "the sizes it passed through are freed";
    }
}

// A tween passes through a box's pixel size at a slightly other scale, whose corner radius
// (in canvas units) comes out a fraction of a pixel off. A live frame may show that; a
// screenshot of the box at rest shows it as its own scale draws it.
TEST_F(SdlBackendTest, AScreenshotDrawsAPictureAtItsOwnScaleWhateverWasDrawnAtThatSizeBefore) {
    SdlBackend* sdl = nullptr;
    auto engine = Open(450, 800, &sdl);
    ASSERT_TRUE(engine) << SDL_GetError();
    Node* box = engine->CreateNode("Box");
    box->Size = {300, 300};
    box->SetImage("rbox:90:14", Color::Hex(0xFFD04A));
    box->Scale = {1.0026f, 1.0026f};  // 188 pixels wide, as at rest
    engine->Tick(1 / 60.f);
    box->Scale = {1, 1};
    engine->Tick(1 / 60.f);
    EXPECT_EQ(sdl->Drawer().LastStats().PicturesDrawn, 0) << "a live frame takes the size it has";
    ASSERT_TRUE(engine->SaveScreenshot(Shot("rest").string()));
    const Png shot = Png::Load(Shot("rest"));
    ASSERT_EQ(shot.W, 450);
    const std::vector<uint32_t> exact = ExactFrame(*engine, 450, 800);
    size_t nDiffer = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 450; ++x) {
            const uint8_t* p = &shot.Px[(static_cast<size_t>(y) * 450 + x) * 4];
            const uint32_t q = exact[static_cast<size_t>(y) * 450 + x];
            nDiffer += p[0] != ((q >> 16) & 0xFF) || p[1] != ((q >> 8) & 0xFF) || p[2] != (q & 0xFF);
        }
    EXPECT_EQ(nDiffer, 0u);
}

// A scene change to another full-screen backdrop (a new theme's): the old scene's
// textures go before the new scene's are made, so the two are never held at once.
TEST_F(SdlBackendTest, ASceneChangeFreesTheOldScenesTexturesBeforeMakingTheNewOnes) {
    SdlBackend* sdl = nullptr;
    auto engine = Open(450, 800, &sdl);
    ASSERT_TRUE(engine) << SDL_GetError();
    for (int i : {1, 2})
        engine->RegisterScene("Theme" + std::to_string(i), [i](Engine& e) {
            Node* bg = e.CreateNode("Bg");
            bg->Size = {720, 1280};
            bg->SetImage("bg:" + std::to_string(i));
            Node* title = e.CreateNode("Title");
            title->Position = {0, 500};
            title->SetText("Theme " + std::to_string(i));
        });
    engine->LoadScene("Theme1");
    engine->Tick(1 / 60.f);
    const auto& stats = sdl->Drawer().LastStats();
    const size_t nBackdrop = size_t{450} * 800 * 4;
    ASSERT_GE(stats.OwnTextureBytes, nBackdrop);
    const size_t nOld = sdl->Drawer().TextureBytes();
    engine->LoadScene("Theme2");
    engine->Tick(1 / 60.f);
    EXPECT_EQ(stats.PicturesDrawn, 1);
    EXPECT_LT(stats.PeakTextureBytes, nOld + nBackdrop / 2);
    EXPECT_EQ(stats.OwnTextureBytes, nBackdrop);
}

// After a device reset every texture is made again; the frame looks as it did.
TEST_F(SdlBackendTest, TexturesLostInADeviceResetAreMadeAgain) {
    SdlBackend* sdl = nullptr;
    auto engine = Open(450, 800, &sdl);
    ASSERT_TRUE(engine) << SDL_GetError();
    Node* n = engine->CreateNode("Badge");
    n->SetImage("rbox:16", Color::Hex(0x2E8B57));
    n->Size = {300, 120};
    Node* t = engine->CreateNode("Caption");
    t->SetText("Kept");
    engine->Tick(1 / 60.f);
    ASSERT_TRUE(engine->SaveScreenshot(Shot("before").string()));
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
    engine->Tick(1 / 60.f);
    EXPECT_TRUE(engine->LastFramePresented());
    EXPECT_EQ(sdl->Drawer().LastStats().PicturesDrawn, 1);
    EXPECT_EQ(sdl->Drawer().LastStats().TextsRasterised, 1);
    ASSERT_TRUE(engine->SaveScreenshot(Shot("after").string()));
    Png before = Png::Load(Shot("before")), after = Png::Load(Shot("after"));
    ASSERT_EQ(before.W, 450);
    EXPECT_EQ(before.Px, after.Px);
}

// A backdrop has a texture of its own and no translucent pixel: at full opacity it is
// copied instead of blended, which must show exactly its pixels, and faded or turned it
// must still blend over what lies beneath (a turned copy would paint its corners black).
TEST_F(SdlBackendTest, AnOpaqueBackdropShowsItsOwnPixelsAndStillBlendsWhenFadedOrTurned) {
    auto engine = Open(720, 1280);
    ASSERT_TRUE(engine) << SDL_GetError();
    Node* under = engine->CreateNode("Under");
    under->Size = {720, 1280};
    under->SetImage("", Color::Hex(0xFF0000));
    Node* backdrop = engine->CreateNode("Backdrop");
    backdrop->Size = {600, 600};
    const Bitmap raster = ArtKit::Render(ArtKit::Parse("bg:3"), 600, 600, 1.f);
    const Letterbox box = Letterbox::Fit(720, 1280);
    const Vec2 centre = box.ToPixels({0, 0}), corner = box.ToPixels({-290, 290});
    struct Case {
        const char* what;
        float alpha, rotation;
    };
    for (const Case& c : {Case{"whole", 1.f, 0.f}, Case{"faded", 0.5f, 0.f}, Case{"turned", 1.f, 30.f}, Case{"whole again", 1.f, 0.f}}) {
        SCOPED_TRACE(c.what);
        backdrop->SetImage("bg:3", Color::Hex(0xFFFFFF).WithAlpha(c.alpha));
        backdrop->Rotation = c.rotation;
        engine->Tick(1 / 60.f);
        ASSERT_TRUE(engine->SaveScreenshot(Shot("backdrop").string()));
        const Png png = Png::Load(Shot("backdrop"));
        ASSERT_EQ(png.W, 720);
        const Color own = raster.At(300, 300), seen = png.At(centre);
        if (c.rotation != 0) {
            EXPECT_TRUE(Near(png.At(corner), Color::Hex(0xFF0000))) << "the turned picture's corner shows what lies beneath";
        } else if (c.alpha < 1) {
            EXPECT_TRUE(Near(seen, {0.5f * own.r + 0.5f, 0.5f * own.g, 0.5f * own.b, 1}, 0.02f));
        } else {
            const int x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
            const uint8_t* px = &png.Px[(static_cast<size_t>(y) * png.W + x) * 4];
            const uint8_t* want = &raster.Rgba[(static_cast<size_t>(300) * 600 + 300) * 4];
            EXPECT_EQ(std::memcmp(px, want, 3), 0) << seen.ToHex() << " is not the picture's " << own.ToHex();
            EXPECT_EQ(want[3], 255) << "the backdrop is not opaque where it is probed";
        }
    }
}

TEST_F(SdlBackendTest, AGlScreenshotHoldsThePixelsTheWindowShows) {
    // GL keeps the frame in a texture and shows that. Its edges rasterise unlike the back
    // buffer's, so a shot drawn there differed from the window at about a thousand pixels.
    if (ink::test::kAddressSanitizer)
        GTEST_SKIP() << "the GL driver keeps allocations for the process, which LeakSanitizer reports";
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengl", SDL_HINT_OVERRIDE);
    SdlBackend* sdl = nullptr;
    auto engine = Open(360, 640, &sdl);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    if (!engine || sdl->RendererName() != "opengl") GTEST_SKIP() << "no GL renderer here";
    Node* back = engine->CreateNode("Backdrop");
    back->Size = {720, 1280};
    back->SetImage("rbox:40", Color::Hex(0x2A3F66));
    Node* card = engine->CreateNode("Card");
    card->Size = {336, 176};
    card->Rotation = 7;
    card->SetImage("rbox:24", Color::Hex(0x3366CC));
    engine->CreateNode("Label", card)->SetText("Wisdom").Tint = Color::White();
    Node* dot = engine->CreateNode("Dot");
    dot->Position = {-200, 400};
    dot->Size = {47, 47};
    dot->SetImage("circle", Color::Hex(0xFF5050));
    // Edges through the middle of a row or column of pixels, where the two rasterise apart.
    Node* bar = engine->CreateNode("Bar");
    bar->Position = {0, -300};
    bar->Size = {102, 102};
    bar->SetImage("", Color::Hex(0xE09010));
    for (int i = 0; i < 3; ++i) {
        dot->Position += Vec2{13.3f, -21.7f};
        engine->Tick(1 / 60.f);
    }
    ASSERT_TRUE(engine->SaveScreenshot(Shot("gl").string()));
    // What the next present copies to the window, read back as the shot's pixels are.
    ASSERT_NE(sdl->KeptFrameTexture(), nullptr);
    SDL_Renderer* r = sdl->Renderer();
    SDL_SetRenderTarget(r, sdl->KeptFrameTexture());
    std::vector<uint8_t> shown(static_cast<size_t>(360) * 640 * 4);
    ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(), 360 * 4), 0) << SDL_GetError();
    SDL_SetRenderTarget(r, nullptr);
    const Png png = Png::Load(Shot("gl"));
    ASSERT_EQ(png.W, 360);
    ASSERT_EQ(png.H, 640);
    size_t nDiffer = 0;
    for (size_t k = 0; k < shown.size(); k += 4) nDiffer += std::memcmp(&shown[k], &png.Px[k], 3) != 0;
    EXPECT_EQ(nDiffer, 0u) << "pixels of the shot unlike the window's";
    // And the window goes on from what the shot drew: the next frame is still exact.
    dot->Position += Vec2{5, 5};
    engine->Tick(1 / 60.f);
    ASSERT_TRUE(engine->SaveScreenshot(Shot("gl2").string()));
    SDL_SetRenderTarget(r, sdl->KeptFrameTexture());
    ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(), 360 * 4), 0);
    SDL_SetRenderTarget(r, nullptr);
    const Png png2 = Png::Load(Shot("gl2"));
    nDiffer = 0;
    for (size_t k = 0; k < shown.size(); k += 4) nDiffer += std::memcmp(&shown[k], &png2.Px[k], 3) != 0;
    EXPECT_EQ(nDiffer, 0u) << "after a live frame";
}
