// High contrast as the player sees it: the frames of the home screen, a level, the
// level-complete dialog and a quiz drawn by the software renderer, and every text on them
// read against the pixels around its letters; gradients drawn as one plain colour; the
// empty blank's bar with an edge that shows against the paper.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>

#include "../quiz/QuizTestApp.h"
#include "TestApp.h"
#include "platform/ArtKit.h"
#include "platform/backends/sdl/DrawListRenderer.h"
#include "frontend/LoadingManager.h"
#include "play/PlayManager.h"
#include "quiz/QuizController.h"
#include "play/SentenceWord.h"
#include "play/WordRegion.h"
#include "progression/WinDialog.h"
#include "state/Accessibility.h"
#include "ui/Palette.h"

namespace ink::test {
namespace {

struct Drawn {
    SDL_Surface* Surface = nullptr;
    std::vector<DrawListRenderer::TextLayout> Texts;
    ~Drawn() {
        if (Surface) SDL_FreeSurface(Surface);
    }
    Color At(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(Surface->pixels) + y * Surface->pitch + x * 4;
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
    }
};

// The frame at the canvas size (one pixel a canvas unit), as a window draws it.
void Draw(Engine& e, Drawn& out) {
    e.BuildDrawList();
    out.Surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight), 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out.Surface);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    {
        DrawListRenderer drawer(r);
        drawer.Render(e.GetDrawList(), &e.Text(), /*bExact=*/true);
        out.Texts = drawer.LastTextLayouts();
    }
    SDL_DestroyRenderer(r);
}

float Distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The colour most of a line's box shows apart from its letters: what the text stands on.
Color SurfaceUnder(const Drawn& d, const SDL_FRect& line, Color ink) {
    std::map<uint32_t, std::pair<int, Color>> buckets;
    const int nW = static_cast<int>(kCanvasWidth), nH = static_cast<int>(kCanvasHeight);
    const int x0 = std::max(0, int(line.x) - 2), x1 = std::min(nW, int(line.x + line.w) + 2);
    const int y0 = std::max(0, int(line.y)), y1 = std::min(nH, int(line.y + line.h));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color c = d.At(x, y);
            if (Distance(c, ink) < 0.6f) continue;  // the letters and their soft edges
            const uint32_t key = uint32_t(c.r * 15) << 8 | uint32_t(c.g * 15) << 4 | uint32_t(c.b * 15);
            auto& [n, sum] = buckets[key];
            ++n;
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
    int nBest = 0;
    Color best = ink;
    for (const auto& [key, v] : buckets)
        if (v.first > nBest) nBest = v.first, best = {v.second.r / v.first, v.second.g / v.first, v.second.b / v.first};
    return best;
}

// Texts of the frame that are on top (not under a dialog's shade), whole and settled,
// whose letters stand on less than 7:1, with what they stand on.
std::vector<std::string> PoorTexts(Engine& e) {
    Drawn d;
    Draw(e, d);
    if (!d.Surface) return {"not drawn"};
    const auto& items = e.GetDrawList().Items;
    std::vector<std::string> poor;
    for (const auto& layout : d.Texts) {
        auto it = std::find_if(items.begin(), items.end(), [&](const DrawItem& i) { return i.Source == layout.Source && i.Type == DrawItem::Kind::Text; });
        if (it == items.end() || it->Tint.a < 0.99f || layout.Lines.empty()) continue;
        const SDL_FRect& first = layout.Lines.front();
        const Vec2 mid{first.x + first.w / 2 - kCanvasWidth / 2.f, kCanvasHeight / 2.f - (first.y + first.h / 2)};
        if (std::abs(mid.x) > kCanvasWidth / 2.f - 8 || std::abs(mid.y) > kCanvasHeight / 2.f - 8) continue;  // off the canvas
        // Covered by something drawn later (a shade, a dialog): not what the player reads.
        bool bCovered = false;
        for (auto j = it + 1; j != items.end() && !bCovered; ++j) {
            if (j->Type != DrawItem::Kind::Quad || j->Tint.a < 0.3f || j->Size.x <= 0) continue;
            const auto kind = ArtKit::Parse(j->Picture ? *j->Picture : std::string()).Type;
            if (kind == PictureSpec::Kind::RoundOutline || kind == PictureSpec::Kind::Ring || kind == PictureSpec::Kind::Shadow) continue;
            const Affine2 inv = j->Transform.Inverse();
            const Vec2 local = inv.Apply(mid);
            const float lx = -j->Pivot.x * j->Size.x, ly = -j->Pivot.y * j->Size.y;
            bCovered = local.x >= lx && local.x <= lx + j->Size.x && local.y >= ly && local.y <= ly + j->Size.y;
        }
        if (bCovered) continue;
        for (const SDL_FRect& line : layout.Lines) {
            const Color under = SurfaceUnder(d, line, it->Tint);
            const float c = ContrastRatio(it->Tint, under);
            if (c < 6.8f)
                poor.push_back(fmt::format("{} \"{}\" {} on {} ({:.2f}:1)", layout.Source->Name, it->Text->Content.substr(0, 24),
                                           it->Tint.ToHex(), under.ToHex(), c));
        }
    }
    return poor;
}

// Buttons on top whose edge does not stand out 7:1 from what lies just outside it: the
// pixels a little inside either side of the button at its middle height (its face, or
// its rim) against those a little outside.
std::vector<std::string> PoorControls(Engine& e) {
    Drawn d;
    Draw(e, d);
    if (!d.Surface) return {"not drawn"};
    const auto& items = e.GetDrawList().Items;
    const int nW = static_cast<int>(kCanvasWidth), nH = static_cast<int>(kCanvasHeight);
    auto inside = [](const Node* n, const Node* top) {
        for (; n; n = n->Parent())
            if (n == top) return true;
        return false;
    };
    std::vector<std::string> poor;
    for (auto it = items.begin(); it != items.end(); ++it) {
        // A button's own picture, or the child of its size that draws the face of one without.
        const Node* n = it->Source;
        if (n && !n->Button && n->Parent() && n->Parent()->Button && !n->Parent()->Image && n->Size == n->Parent()->Size) n = n->Parent();
        if (it->Type != DrawItem::Kind::Quad || !n || !n->Button || !n->Button->Interactable || it->Tint.a < 0.9f) continue;
        // Its rim (drawn over its face) or its halo (under it): the face is what is checked.
        if (it->Picture && ArtKit::Parse(*it->Picture).Type == PictureSpec::Kind::RoundOutline) continue;
        if (it + 1 != items.end() && (it + 1)->Source == it->Source && (it + 1)->Type == DrawItem::Kind::Quad) continue;
        // Its box on the canvas, y down.
        const Vec2 a = it->Transform.Apply({-it->Pivot.x * it->Size.x, -it->Pivot.y * it->Size.y});
        const Vec2 b = it->Transform.Apply({(1 - it->Pivot.x) * it->Size.x, (1 - it->Pivot.y) * it->Size.y});
        const int x0 = int(std::min(a.x, b.x) + kCanvasWidth / 2.f), x1 = int(std::max(a.x, b.x) + kCanvasWidth / 2.f);
        const int y = int(kCanvasHeight / 2.f - (a.y + b.y) / 2.f);
        if (x1 - x0 < 24 || x0 < 6 || x1 > nW - 6 || y < 0 || y >= nH) continue;
        // Covered by something drawn later that is not its own (a shade, a dialog).
        const Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        bool bCovered = false;
        for (auto j = it + 1; j != items.end() && !bCovered; ++j) {
            if (j->Type != DrawItem::Kind::Quad || j->Tint.a < 0.3f || j->Size.x <= 0 || inside(j->Source, n)) continue;
            const auto kind = ArtKit::Parse(j->Picture ? *j->Picture : std::string()).Type;
            if (kind == PictureSpec::Kind::RoundOutline || kind == PictureSpec::Kind::Ring || kind == PictureSpec::Kind::Shadow) continue;
            const Vec2 local = j->Transform.Inverse().Apply(mid);
            const float lx = -j->Pivot.x * j->Size.x, ly = -j->Pivot.y * j->Size.y;
            bCovered = local.x >= lx && local.x <= lx + j->Size.x && local.y >= ly && local.y <= ly + j->Size.y;
        }
        if (bCovered) continue;
        // Its four sides at their middles; a neighbour may touch one of them.
        const int yTop = int(kCanvasHeight / 2.f - std::max(a.y, b.y)), yBottom = int(kCanvasHeight / 2.f - std::min(a.y, b.y));
        const int x = (x0 + x1) / 2;
        struct Side {
            int InX, InY, OutX, OutY;
        };
        std::vector<std::pair<float, std::string>> listSide;
        for (const Side& s : {Side{x0 + 2, y, x0 - 4, y}, Side{x1 - 3, y, x1 + 3, y}, Side{x, yTop + 2, x, yTop - 4},
                              Side{x, yBottom - 3, x, yBottom + 3}}) {
            if (s.OutY < 0 || s.OutY >= nH || s.InY < 0 || s.InY >= nH) continue;
            const Color in = d.At(s.InX, s.InY), out = d.At(s.OutX, s.OutY);
            listSide.emplace_back(ContrastRatio(in, out), in.ToHex() + " on " + out.ToHex());
        }
        std::sort(listSide.begin(), listSide.end());
        const size_t nPoor = std::count_if(listSide.begin(), listSide.end(), [](const auto& p) { return p.first < 6.8f; });
        if (nPoor > 1) poor.push_back(fmt::format("control {} {} ({:.2f}:1)", n->Name, listSide[1].second, listSide[1].first));
    }
    return poor;
}

std::string Join(const std::vector<std::string>& list) {
    std::string s;
    for (const auto& x : list) s += "\n  " + x;
    return s;
}

}  // namespace

namespace {
// Home, a level, its level-complete dialog and a quiz in high contrast: the poor texts of
// each screen, and how many texts got a plate.
struct Walk {
    std::vector<std::string> Poor;
    size_t Plates = 0;
};
Walk WalkScreens(bool bPlates) {
    Walk w;
    QuizApp app;
    Accessibility::instance->SetHighContrast(true);
    if (!bPlates) app.engine().SetTextPlates(0);
    auto check = [&](const char* sWhere) {
        for (const std::string& s : PoorTexts(app.engine())) w.Poor.push_back(std::string(sWhere) + ": " + s);
        for (const std::string& s : PoorControls(app.engine())) w.Poor.push_back(std::string(sWhere) + ": " + s);
        for (const DrawItem& i : app.engine().GetDrawList().Items) w.Plates += i.Plate.a > 0;
    };
    app.Enter(kHomeSceneName);
    app.Advance(2.f);
    check("home");
    if (!app.Click("BtPlay")) return {{"no Play button"}, 0};
    app.Advance(2.5f);
    check("level");
    auto winShown = [] { return PlayManager::instance && PlayManager::instance->m_dialogWin->GetNode()->ActiveInHierarchy(); };
    for (int nStep = 0; nStep < 900 && PlayManager::instance && !winShown(); ++nStep) app.PlayStep();
    if (!winShown()) return {{"the level was not won"}, 0};
    app.Advance(4.f);
    check("level complete");
    app.StartFromHome(QuizApp::Form::Grammar);
    app.Advance(1.5f);
    check("quiz");
    return w;
}
}  // namespace

TEST(HighContrastFrame, EveryTextOnHomeALevelTheWinDialogAndAQuizStandsOn7To1) {
    const Walk w = WalkScreens(/*bPlates=*/true);
    EXPECT_TRUE(w.Poor.empty()) << Join(w.Poor);
    EXPECT_GT(w.Plates, 0u) << "text over the pictures needs its plate";
}

// Each theme has its own picture behind the home screen, its levels and the quiz: over
// every one of them, text and buttons stand out 7:1 from what is really behind them.
TEST(HighContrastFrame, OverEveryThemesBackgroundTextAndControlsStandOut) {
    QuizApp app;
    Accessibility::instance->SetHighContrast(true);
    std::vector<std::string> listPoor;
    auto eachBackground = [&](const char* sWhere, Node* bg) {
        ASSERT_NE(bg, nullptr) << sWhere;
        ASSERT_TRUE(bg->Image) << sWhere;
        const Color tint = bg->Image->Tint;
        for (int n = 1; n <= ArtKit::kBackgroundCount; ++n) {
            bg->SetImage("bg:" + std::to_string(n), tint);
            app.Frame();
            for (const std::string& s : PoorTexts(app.engine())) listPoor.push_back(fmt::format("{} bg:{}: {}", sWhere, n, s));
            for (const std::string& s : PoorControls(app.engine())) listPoor.push_back(fmt::format("{} bg:{}: {}", sWhere, n, s));
        }
    };
    app.Enter(kHomeSceneName);
    app.Advance(2.f);
    eachBackground("home", LoadingManager::instance->ImgBg);
    ASSERT_TRUE(app.Click("BtPlay"));
    app.Advance(2.5f);
    eachBackground("level", PlayManager::instance->ImgBg);
    app.StartFromHome(QuizApp::Form::Grammar);
    app.Advance(1.5f);
    eachBackground("quiz", QuizController::instance->ImgBg);
    EXPECT_TRUE(listPoor.empty()) << Join(listPoor);
}

// The same check finds text that does not stand out: without the plates, text over the
// pictures is poor.
TEST(HighContrastFrame, TheCheckFindsTextOverArtWithoutItsPlate) {
    const Walk w = WalkScreens(/*bPlates=*/false);
    EXPECT_TRUE(std::any_of(w.Poor.begin(), w.Poor.end(), [](const std::string& s) { return s.find("control") == std::string::npos; }));
    EXPECT_TRUE(std::any_of(w.Poor.begin(), w.Poor.end(), [](const std::string& s) { return s.find("control") != std::string::npos; }))
        << "the quiz's answers, dark on the night sky, need their rims";
}

// What each text gets, from what it is drawn on: a plain surface of enough contrast
// leaves it alone, a plain surface of too little turns it black or white (no plate to
// hide what lies beside it), art or the bare background gives it a plate.
TEST(HighContrastFrame, PlainSurfacesRecolourTheTextArtGivesItAPlate) {
    struct Case {
        const char* what;
        const char* picture;  // under the text; null: nothing but the background
        Color surface, text;
        bool bPlate;
        std::optional<Color> drawn;  // the text's colour as drawn; none: as authored
    };
    const Color gold = Color::Hex(0xFFB000), white = Color::White(), black = Color::Black();
    const std::vector<Case> cases = {
        {"black on white", "rbox:20", white, black, false, std::nullopt},
        {"gold on white: turned black", "rbox:20", white, gold, false, black},
        {"grey on black: turned white", "", black, Color::Hex(0x555555), false, white},
        {"white over a picture", "bg:3", white, white, true, std::nullopt},
        {"dark over a picture", "bg:3", white, black, true, std::nullopt},
        {"on a half-clear panel", "rbox:20", white.WithAlpha(0.6f), black, true, std::nullopt},
        {"on the bare background", nullptr, white, white, false, std::nullopt},
        {"dark on the bare background: turned white", nullptr, white, Color::Hex(0x101010), false, white},
    };
    for (const Case& c : cases) {
        TestApp app;
        app.engine().SetTextPlates(7);
        if (c.picture) {
            Node* under = app.engine().CreateNode("Under");
            under->Size = {400, 200};
            under->SetImage(c.picture, c.surface);
        }
        Node* label = app.engine().CreateNode("Label");
        label->SetText("Read me").FontSize = 40;
        label->Text->Tint = c.text;
        app.Frame();
        const auto& items = app.engine().GetDrawList().Items;
        auto it = std::find_if(items.begin(), items.end(), [](const DrawItem& d) { return d.Type == DrawItem::Kind::Text; });
        ASSERT_NE(it, items.end()) << c.what;
        EXPECT_EQ(it->Plate.a > 0, c.bPlate) << c.what;
        if (c.bPlate) {
            EXPECT_GE(ContrastRatio(it->Tint, it->Plate), 7.f) << c.what;
        }
        EXPECT_EQ(it->Tint, c.drawn.value_or(c.text)) << c.what;
    }
}

TEST(HighContrastFrame, GradientsAreDrawnAsOnePlainColourThatClearsSevenToOne) {
    struct Case {
        const char* what;
        Color top, bottom;
        bool bPale;  // dark text on it; else white text
    };
    const std::vector<Case> cases = {
        {"green Play button", Color::Hex(0x16A34A), Color::Hex(0x14532D), false},
        {"light green Collect button", Color::Hex(0x22C55E), Color::Hex(0x15803D), false},
        {"violet quiz button", Color::Hex(0xA855F7), Color::Hex(0x7E22CE), false},
        {"night panel", Color::Hex(0x1E1B4B), Color::Hex(0x0F172A), false},
        {"yellow sign", Color::Hex(0xFDE68A), Color::Hex(0xF59E0B), true},
        {"white dialog", Color::Hex(0xFFFFFF), Color::Hex(0xEEF2FF), true},
        {"paper dialog", Color::Hex(0xFFFFFF), Color::Hex(0xFFF8E7), true},
    };
    for (const Case& c : cases) {
        const Color fill = Palette::HighContrastFill(c.top, c.bottom);
        if (c.bPale) {
            EXPECT_GE(ContrastRatio(Palette::HcInk, fill), 7.f) << c.what << " " << fill.ToHex();
        } else {
            EXPECT_GE(ContrastRatio(Palette::OnDark, fill), 7.f) << c.what << " " << fill.ToHex();
            EXPECT_GE(ContrastRatio(Palette::HcPaper, fill), 7.f) << c.what << " against the card";
        }
        // Of its own hue: the greenest stays the greenest channel.
        const Color mean = Color::Lerp(c.top, c.bottom, 0.5f);
        const auto top = [](Color x) { return x.g >= x.r && x.g >= x.b ? 1 : x.r >= x.b ? 0 : 2; };
        if (!c.bPale) {
            EXPECT_EQ(top(fill), top(mean)) << c.what;
        }
    }
    // In the engine: a gradient button is drawn plain, with its own tint kept over it.
    auto swapped = Palette::HighContrastPicture("gradv-rbox:40:22C55E:15803D", Color::Hex(0x8A9099));
    ASSERT_TRUE(swapped);
    EXPECT_EQ(swapped->first, "rbox:40");
    const Color plain = Palette::HighContrastFill(Color::Hex(0x22C55E), Color::Hex(0x15803D));
    EXPECT_NEAR(swapped->second.g, plain.g * Color::Hex(0x8A9099).g, 1e-5);
    EXPECT_EQ(Palette::HighContrastPicture("rbox:40", Color::White()), std::nullopt) << "plain shapes keep their tint map";
}

TEST(HighContrastFrame, TheEmptyBlankIsABarWhoseEdgeShowsOnThePaper) {
    QuizApp app;
    app.Enter(kHomeSceneName);
    app.Advance(1.f);
    ASSERT_TRUE(app.Click("BtPlay"));
    app.Advance(2.5f);
    // An open blank that is not the chosen one: the bar alone tells it.
    SentenceWord* open = nullptr;
    for (SentenceWord* w : WordRegion::instance->BlankWordList)
        if (w && !w->IsDone() && w != WordRegion::instance->CurrentChoosenWord) open = w;
    if (!open) open = WordRegion::instance->CurrentChoosenWord;
    ASSERT_NE(open, nullptr);
    if (open == WordRegion::instance->CurrentChoosenWord) WordRegion::instance->SetAllBlankWordUnclick();
    app.Frame();
    Accessibility::instance->SetHighContrast(true);
    Drawn d;
    Draw(app.engine(), d);
    ASSERT_TRUE(d.Surface);
    const Node* bar = open->ImgBlank;
    const Vec2 c = bar->CanvasPosition();
    const float scale = WordRegion::instance->SentenceScale();
    auto pixel = [&](Vec2 p) { return d.At(int(p.x + kCanvasWidth / 2.f), int(kCanvasHeight / 2.f - p.y)); };
    // Across the bar's lower edge from the paper below it into the bar: the edge and the
    // fill inside it, the paper outside.
    const float half = bar->Size.y * scale / 2;
    const Color paper = pixel({c.x, c.y - half - 6});
    const Color inside = pixel({c.x, c.y});
    Color edge = inside;
    for (float y = c.y - half - 3; y <= c.y - half + 4; y += 1)
        if (Luminance(pixel({c.x, y})) < Luminance(edge)) edge = pixel({c.x, y});
    EXPECT_GE(ContrastRatio(paper, edge), 3.f) << "the edge " << edge.ToHex() << " against the paper " << paper.ToHex();
    EXPECT_GE(ContrastRatio(Palette::HcInk, inside), 7.f) << "ink on the bar " << inside.ToHex();
}

}  // namespace ink::test
