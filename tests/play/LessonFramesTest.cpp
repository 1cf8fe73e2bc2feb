// The link lesson as a window's software renderer draws it: the hand traces the wheel
// under a shade. What each frame costs is counted by the drawer (pictures turned or
// stretched again, pixels drawn), never timed; what it shows must stay what SDL's own
// resampling of every copy in a whole frame shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "GameTestApp.h"
#include "platform/backends/sdl/DrawListRenderer.h"
#include "play/PlayScene.h"

using namespace ink;
using ink::test::GameTestApp;

namespace {

// A software renderer on a surface of the default window's size and format.
struct Window {
    static constexpr int kW = 450, kH = 800;
    SDL_Surface* Surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* Renderer = SDL_CreateSoftwareRenderer(Surface);
    DrawListRenderer* Drawer = new DrawListRenderer(Renderer);
    ~Window() {
        delete Drawer;
        SDL_DestroyRenderer(Renderer);
        SDL_FreeSurface(Surface);
    }
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
        SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_RGB888, px.data(), kW * 4);
        for (uint32_t& p : px) p &= 0xFFFFFF;
        return px;
    }
};

}  // namespace

TEST(LessonFrames, TheHandCrossingTheWheelTurnsNothingAgainAndIsDrawnWhereItIs) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GameTestApp app;
    app.engine().RegisterScene(kPlaySceneName, [](Engine& e) { BuildPlayScene(e); });
    app.data().SetCurrentLevel(1);
    app.engine().LoadScene(kPlaySceneName);
    app.Frame();
    Window kept, sdl;
    sdl.Drawer->KeepResampled = false;
    kept.Drawer->RenderChanges(app.engine().GetDrawList(), &app.engine().Text(), true);
    Node* finger = app.engine().FindNode("ImgFinger");
    Node* wheel = app.engine().FindNode("ImgPan");
    ASSERT_TRUE(finger && wheel);

    // Frames where the hand glides from letter to letter at its resting size: it neither
    // turns nor changes size, and the wheel under it stays as it was. The first frame at
    // that size may turn its parts once; the frames after it copy them.
    int nGliding = 0, nTurned = 0, nStretched = 0, nWheelWhole = 0;
    bool bWasGliding = false;
    long nDamage = 0;
    Vec2 was = finger->CanvasPosition();
    for (int f = 0; f < 60 * 4; ++f) {
        app.Frame();
        const DrawList& list = app.engine().GetDrawList();
        // As the window does: a frame that stood a near size in for a picture being
        // resized is followed by a whole one.
        kept.Drawer->RenderChanges(list, &app.engine().Text(), kept.Drawer->LastStats().PicturesStretched > 0);
        // Every frame, so that both drawers hold the same sizes of what is being resized.
        sdl.Drawer->Render(list, &app.engine().Text());
        const Vec2 at = finger->CanvasPosition();
        const bool bGliding = finger->ActiveInHierarchy() && finger->Scale.x == 1.f && Vec2::Distance(at, was) > 0.5f;
        was = at;
        const bool bGlidingOn = bGliding && bWasGliding;
        bWasGliding = bGliding;
        if (f % 24 == 0 || (bGliding && nGliding % 40 == 0))
            ASSERT_TRUE(kept.Pixels() == sdl.Pixels()) << "frame " << f << " unlike SDL's whole frame";
        if (!bGliding) continue;
        ++nGliding;
        if (bGlidingOn) nTurned += kept.Drawer->LastStats().Turned;
        nStretched += kept.Drawer->LastStats().Stretched;
        const Letterbox box = kept.Drawer->LastLetterbox();
        const Vec2 c = box.ToPixels(wheel->CanvasPosition()), half = wheel->Size * (box.Scale / 2);
        const SDL_Rect disc{int(c.x - half.x) + 1, int(c.y - half.y) + 1, int(2 * half.x) - 2, int(2 * half.y) - 2};
        for (const SDL_Rect& r : kept.Drawer->LastDamage()) {
            nDamage += long{r.w} * r.h;
            SDL_Rect both{};
            nWheelWhole += SDL_IntersectRect(&r, &disc, &both) && SDL_RectEquals(&both, &disc);
        }
    }
    ASSERT_GT(nGliding, 60) << "the hand glides over the wheel for more than a second";
    EXPECT_EQ(nTurned, 0) << "the hand's turned parts are copied as they were turned";
    EXPECT_EQ(nStretched, 0) << "nor is the wheel stretched again";
    EXPECT_EQ(nWheelWhole, 0) << "frames that drew the whole wheel again";
    // The hand's old and new places, with the letters they touch: less than half the wheel.
    const long nWheel = static_cast<long>(wheel->Size.x * wheel->Size.y * kept.Drawer->LastLetterbox().Scale *
                                          kept.Drawer->LastLetterbox().Scale);
    EXPECT_LT(nDamage / nGliding * 2, nWheel) << "pixels drawn in a frame, on average";
}
