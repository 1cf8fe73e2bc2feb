/*
 * Checks the drawing of pictures from short names such as "rbox:24": a name is parsed into a spec,
 * and the spec is painted into a bitmap of floating-point colours from 0 to 1, with row 0 at the
 * top. The parse tests compare spec fields, the shape and scenery tests probe chosen pixels or
 * whole-picture measures from the helpers, and the gradient and band tests demand identical bytes
 * from two ways of painting. Each test renders its own bitmaps, so none depends on another having
 * run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ArtCanvas.h"
#include "platform/ArtKit.h"

using namespace ink;
using K = PictureSpec::Kind;

namespace {

// Compares each column with its mirror image, for width 96 column 0 with 95 up to 47 with 48, and
// returns the largest alpha gap, 0 being perfect symmetry. Only left and right are compared, and
// colour is ignored.
float MaxMirrorAlphaDiff(const Bitmap& b) {
    float worst = 0;
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width / 2; ++x) worst = std::max(worst, std::fabs(b.At(x, y).a - b.At(b.Width - 1 - x, y).a));
    return worst;
}

// Averages alpha, so a soft edge pixel counts by its fraction. The bitmap must have at least one
// pixel, or the division gives no number.
float Coverage(const Bitmap& b) {
    double sum = 0;
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x) sum += b.At(x, y).a;
    return static_cast<float>(sum / (b.Width * b.Height));
}

bool HasPartialAlpha(const Bitmap& b) {
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x)
            if (float a = b.At(x, y).a; a > 0.1f && a < 0.9f) return true;
    return false;
}

// Both colours must occur somewhere in the picture. Alpha is not read, so a clear pixel stored as
// black also counts as dark, and the magenta is what tells the checker from a plain shape.
bool IsChecker(const Bitmap& b) {
    bool magenta = false, dark = false;
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x) {
            Color c = b.At(x, y);
            magenta |= c.r > 0.95f && c.g < 0.05f && c.b > 0.95f;
            dark |= c.r < 0.2f && c.g < 0.05f;
        }
    return magenta && dark;
}

}  // namespace

// Every row checks all five fields, so a value the name does not carry must stay zero or empty.
// The thickness of "ring:6" arrives in Radius, not in Border.
TEST(ArtKitParse, ReadsEveryNameWithItsParameters) {
    struct Case { const char* name; K kind; float radius, border; int index; const char* lang; };
    const Case cases[] = {
        {"", K::Plain, 0, 0, 0, ""},           {"rbox:24", K::RoundBox, 24, 0, 0, ""},
        {"rbox:12.5:3", K::RoundOutline, 12.5f, 3, 0, ""}, {"circle", K::Circle, 0, 0, 0, ""},
        {"ring:6", K::Ring, 6, 0, 0, ""},      {"star", K::Star, 0, 0, 0, ""},
        {"heart", K::Heart, 0, 0, 0, ""},      {"coin", K::Coin, 0, 0, 0, ""},
        {"bar", K::Bar, 0, 0, 0, ""},          {"shadow:18", K::Shadow, 18, 0, 0, ""},
        {"gradv:FF0000:0000ff", K::Gradient, 0, 0, 0, ""},
        {"gradv-rbox:30:FFFFFF:000000", K::GradientRoundBox, 30, 0, 0, ""},
        {"bg:1", K::Background, 0, 0, 1, ""},  {"bg:12", K::Background, 0, 0, 12, ""},
        {"logo:fr", K::Logo, 0, 0, 0, "fr"},   {"title:es", K::Title, 0, 0, 0, "es"},
        {"stamp:en", K::Stamp, 0, 0, 0, "en"},  {"rbox-rim:14:3", K::RimmedBox, 14, 3, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureSpec p = ArtKit::Parse(c.name);
        EXPECT_EQ(p.Type, c.kind);
        EXPECT_FLOAT_EQ(p.Radius, c.radius);
        EXPECT_FLOAT_EQ(p.Border, c.border);
        EXPECT_EQ(p.Index, c.index);
        EXPECT_EQ(p.Lang, c.lang);
    }
    // The table has no colour columns, so the colours are checked here, with lower-case hex digits
    // in the second.
    PictureSpec g = ArtKit::Parse("gradv:FF0000:0000ff");
    EXPECT_EQ(g.Top, Color::Hex(0xFF0000));
    EXPECT_EQ(g.Bottom, Color::Hex(0x0000FF));
}

TEST(ArtKitParse, MalformedNamesAreUnknownAndDrawTheChecker) {
    // Names must match exactly: "Circle" fails on its capital, "star " on the trailing space,
    // "circle:3" on a parameter it does not take and "rbox:4:0" on a border of zero.
    for (const char* name : {"nope", "rbox", "rbox:", "rbox:abc", "rbox:-4", "rbox:4:0", "rbox:4:2:1", "ring:0", "bg:0",
                             "bg:13", "bg:2.5", "gradv:FFF:000", "gradv:GG0000:000000", "gradv-rbox:10:FFFFFF",
                             "logo:de", "circle:3", "rbox-rim:14", "rbox-rim:14:0", "Circle", "glyph:★", "star "}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ArtKit::Parse(name).Type, K::Unknown);
        EXPECT_TRUE(IsChecker(ArtKit::Render(name, 64, 64)));
    }
    // Without this counter-check, a helper that took every picture for the checker would pass the
    // loop above.
    EXPECT_FALSE(IsChecker(ArtKit::Render("rbox:8", 64, 64)));
}

TEST(ArtKitShapes, CircleIsOpaqueInsideClearOutsideAndSoftAtTheEdge) {
    Bitmap b = ArtKit::Render("circle", 64, 64);
    ASSERT_EQ(b.Width, 64);
    ASSERT_EQ(b.Height, 64);
    EXPECT_FLOAT_EQ(b.At(32, 32).a, 1.f);
    EXPECT_EQ(b.At(32, 32), Color::White());
    // The first corner names std::pair because bare braces alone give the loop no type to deduce.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) EXPECT_EQ(b.At(x, y).a, 0.f);
    EXPECT_TRUE(HasPartialAlpha(b));
    EXPECT_NEAR(Coverage(b), 3.14159f / 4, 0.01f);  // area of the inscribed disc
    EXPECT_LT(MaxMirrorAlphaDiff(b), 0.01f);
}

// Sizes in a name are multiplied by ppu, the pixels per canvas unit. The centre of pixel (4, 4) is
// 5.5 px each way from an arc centre at (10, 10), about 7.8 px away and inside radius 10; at ppu 2
// it is 15.5 px each way from (20, 20), about 21.9 px away and outside radius 20.
TEST(ArtKitShapes, RoundBoxCornerRadiusIsInCanvasUnits) {
    struct Case { const char* name; float ppu; int x, y; bool opaque; };
    const Case cases[] = {
        {"rbox:10", 1, 50, 30, true},   // centre
        {"rbox:10", 1, 0, 0, false},    // the corner is cut
        {"rbox:10", 1, 4, 4, true},     // inside the 10 px arc
        {"rbox:10", 1, 10, 0, true},    // straight edge after the arc
        {"rbox:10", 2, 4, 4, false},    // twice the pixels per unit: a 20 px arc
        {"rbox:10", 2, 20, 0, true},
        {"rbox:0", 1, 0, 0, true},      // square corners
        {"rbox:10:3", 1, 50, 30, false}, // outline: hollow
        {"rbox:10:3", 1, 50, 1, true},   // ... with a 3 px border
        {"rbox:10:3", 1, 50, 4, false},
        {"bar", 1, 0, 0, false},        // pill: the ends are half circles of radius 30
        {"bar", 1, 4, 12, false},
        {"bar", 1, 1, 30, true},
        {"bar", 1, 30, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ppu " + std::to_string(c.ppu) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        Bitmap b = ArtKit::Render(c.name, 100, 60, c.ppu);
        if (c.opaque) EXPECT_GT(b.At(c.x, c.y).a, 0.95f);
        else EXPECT_LT(b.At(c.x, c.y).a, 0.05f);
    }
    EXPECT_TRUE(HasPartialAlpha(ArtKit::Render("rbox:10", 100, 60)));
}

// The outlined box: white inside (the tint colours it), a black border of its width in
// canvas units, clear past its corners; a radius past half the short side makes a pill.
TEST(ArtKitShapes, RimmedBoxIsWhiteInsideABlackBorder) {
    Bitmap b = ArtKit::Render("rbox-rim:10:3", 100, 60, 2.f);  // 6 px border
    EXPECT_EQ(b.At(50, 30), Color::White());
    // Row 2 lies in rows 0 to 5, which the border fills, and row 8 lies beyond them. Alpha is
    // checked as well because a clear pixel may also have dark channels.
    const Color edge = b.At(50, 2);
    EXPECT_GT(edge.a, 0.95f);
    EXPECT_LT(edge.r + edge.g + edge.b, 0.05f) << "black at the edge";
    EXPECT_GT(b.At(50, 8).r, 0.95f) << "white past the border";
    EXPECT_LT(b.At(0, 0).a, 0.05f) << "the corner is cut";
    // The radius is held to 30 px, half the height. Pixel (2, 6) is then about 36 px from the arc
    // centre at (30, 30), outside the pill.
    Bitmap pill = ArtKit::Render("rbox-rim:10000:3", 100, 60);
    EXPECT_LT(pill.At(2, 6).a, 0.05f) << "half circles at the ends";
    EXPECT_GT(pill.At(50, 30).a, 0.95f);
}

TEST(ArtKitShapes, RingIsHollowWithItsThickness) {
    // Down the middle column the band fills rows 0 to 7, so row 3 is in it and row 10 is in the
    // hole.
    Bitmap b = ArtKit::Render("ring:4", 80, 80, 2.f);  // 8 px thick
    EXPECT_EQ(b.At(40, 40).a, 0.f);
    EXPECT_GT(b.At(40, 3).a, 0.95f);   // inside the band
    EXPECT_LT(b.At(40, 10).a, 0.05f);  // past it
    EXPECT_LT(MaxMirrorAlphaDiff(b), 0.01f);
}

// The mirror check compares only left with right, so an upside-down shape would pass the loop; the
// single pixels probed after it settle which way is up.
TEST(ArtKitShapes, StarHeartAndCoinAreFilledSymmetricAndUpright) {
    for (const char* name : {"star", "heart", "coin"}) {
        SCOPED_TRACE(name);
        Bitmap b = ArtKit::Render(name, 96, 96);
        float cover = Coverage(b);
        EXPECT_GT(cover, 0.3f);
        EXPECT_LT(cover, 0.85f);
        EXPECT_GT(b.At(48, 52).a, 0.95f);
        EXPECT_LT(MaxMirrorAlphaDiff(b), 0.02f);
        EXPECT_EQ(b.At(1, 1).a, 0.f);
        EXPECT_TRUE(HasPartialAlpha(b));
    }
    Bitmap star = ArtKit::Render("star", 96, 96);
    EXPECT_GT(star.At(48, 4).a, 0.5f);   // a point straight up
    EXPECT_LT(star.At(48, 92).a, 0.05f); // and a notch between the two lower points
    Bitmap heart = ArtKit::Render("heart", 96, 96);
    EXPECT_GT(heart.At(48, 86).a, 0.5f);  // the tip at the bottom
    EXPECT_LT(heart.At(48, 10).a, 0.05f); // the dip between the lobes
    EXPECT_GT(heart.At(26, 14).a, 0.95f);
    Color face = ArtKit::Render("coin", 96, 96).At(74, 48);  // on the face, clear of the star
    EXPECT_GT(face.r, 0.8f);  // gold, not white
    EXPECT_LT(face.b, 0.4f);
}

TEST(ArtKitShapes, GradientsRunFromTheirTopColourToTheirBottomColour) {
    Bitmap g = ArtKit::Render("gradv:FF0000:0000FF", 20, 100);
    // Row 50 of 100 has its centre at 0.505 of the height, so red is near 0.495; the tolerances
    // allow for such half-row offsets.
    Color top = g.At(10, 0), bottom = g.At(10, 99), mid = g.At(10, 50);
    EXPECT_GT(top.r, 0.97f);
    EXPECT_LT(top.b, 0.03f);
    EXPECT_GT(bottom.b, 0.97f);
    EXPECT_LT(bottom.r, 0.03f);
    EXPECT_NEAR(mid.r, 0.5f, 0.06f);
    EXPECT_FLOAT_EQ(mid.a, 1.f);

    Bitmap r = ArtKit::Render("gradv-rbox:20:00FF00:000000", 100, 100);
    EXPECT_EQ(r.At(0, 0).a, 0.f);
    EXPECT_GT(r.At(50, 2).g, 0.9f);
    EXPECT_LT(r.At(50, 97).g, 0.1f);
    EXPECT_FLOAT_EQ(r.At(50, 50).a, 1.f);
}

// A gradient is painted as a narrow strip copied across; every byte, dither included, must
// equal a canvas as wide as the picture painted the plain way.
TEST(ArtKitShapes, AWideGradientEqualsOnePaintedAtItsFullWidth) {
    // A copied strip matches only if the dither pattern repeats at each seam. The widths include
    // exactly one period, as well as 37 and 5, which no even period divides.
    const struct {
        int W, H;
        const char* Name;
        Color Top, Bottom;
    } cases[] = {
        {704, 40, "gradv:1E1B4B:0F172A", Color::Hex(0x1E1B4B), Color::Hex(0x0F172A)},
        {37, 61, "gradv:FF0000:0000FF", Color::Hex(0xFF0000), Color::Hex(0x0000FF)},
        {5, 9, "gradv:84CC16:3F6212", Color::Hex(0x84CC16), Color::Hex(0x3F6212)},
        {art::Canvas::kDitherPeriod, 7, "gradv:FFFFFF:000000", Color::Hex(0xFFFFFF), Color::Hex(0x000000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.W));
        art::Canvas cv(c.W, c.H);
        cv.VerticalGradient({{0.f, c.Top}, {1.f, c.Bottom}});
        Bitmap expected;
        cv.WriteTo(expected);
        const Bitmap got = ArtKit::Render(c.Name, c.W, c.H);
        ASSERT_EQ(got.Width, c.W);
        ASSERT_EQ(got.Height, c.H);
        EXPECT_TRUE(got.Rgba == expected.Rgba);
    }
}

TEST(ArtKitShapes, ShadowIsSoftBlackFadingToTheEdge) {
    Bitmap s = ArtKit::Render("shadow:10", 120, 80);
    Color c = s.At(60, 40);
    EXPECT_NEAR(c.a, 0.5f, 0.02f);
    EXPECT_LT(c.r + c.g + c.b, 0.05f);
    EXPECT_LT(s.At(0, 40).a, 0.02f);
    // The range brackets 0.25, half of the 0.5 found at the centre.
    EXPECT_GT(s.At(10, 40).a, 0.15f);  // half way through the fade
    EXPECT_LT(s.At(10, 40).a, 0.35f);
}

TEST(ArtKitScenery, BackgroundsAreOpaqueAndEachLooksDifferent) {
    constexpr int W = 72, H = 128;
    std::vector<Bitmap> bgs;
    for (int i = 1; i <= ArtKit::kBackgroundCount; ++i) {
        Bitmap b = ArtKit::Render("bg:" + std::to_string(i), W, H);
        for (int y = 0; y < H; y += 7)
            for (int x = 0; x < W; x += 7) ASSERT_FLOAT_EQ(b.At(x, y).a, 1.f) << "bg:" << i;
        EXPECT_FALSE(IsChecker(b));
        bgs.push_back(std::move(b));
    }
    // Each pair is compared once. The score is the sum of the red, green and blue gaps averaged
    // over the pixels, so two pictures 0.05 apart in every channel score about 0.15, roughly the
    // limit.
    for (size_t i = 0; i < bgs.size(); ++i)
        for (size_t j = i + 1; j < bgs.size(); ++j) {
            double diff = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    Color a = bgs[i].At(x, y), b = bgs[j].At(x, y);
                    diff += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
                }
            EXPECT_GT(diff / (W * H), 0.15) << "bg:" << i + 1 << " looks like bg:" << j + 1;
        }
}

TEST(ArtKitScenery, BadgesAreDrawnAndTellTheirLanguagesApart) {
    for (const char* kind : {"logo", "title", "stamp"}) {
        std::vector<Bitmap> langs;
        for (const char* lang : {"en", "es", "fr"}) {
            Bitmap b = ArtKit::Render(std::string(kind) + ":" + lang, 160, 100);
            EXPECT_GT(Coverage(b), 0.25f) << kind << ":" << lang;
            EXPECT_FALSE(IsChecker(b));
            langs.push_back(std::move(b));
        }
        // The indices rely on the order of the language list above: 0 is "en" and 1 is "es".
        Color en = langs[0].At(80, 50), es = langs[1].At(80, 50);
        EXPECT_GT(std::fabs(en.r - es.r) + std::fabs(en.b - es.b), 0.3f) << kind;
    }
}

TEST(ArtKitScenery, APicturePaintedInBandsEqualsOnePaintedWhole) {
    // Every kind of picture, each band height from a single row to one that leaves a short
    // last band: a shape, gradient, glow, ridge or cloud that crosses a band's edge must
    // come out as on one canvas, dither and all.
    std::vector<std::string> listNames{"",         "rbox:20",   "rbox:20:4", "rbox-rim:30:5", "circle", "ring:6",
                                       "star",     "heart",     "coin",      "bar",          "shadow:12",
                                       "gradv-rbox:16:FF0000:0000FF", "logo:en", "title:fr", "stamp:es", "nonsense"};
    for (int i = 1; i <= ArtKit::kBackgroundCount; ++i) listNames.push_back("bg:" + std::to_string(i));
    constexpr int W = 90, H = 160;
    for (const std::string& sName : listNames) {
        const PictureSpec spec = ArtKit::Parse(sName);
        // A band as tall as the picture means a single band, which serves as the reference.
        const Bitmap whole = ArtKit::RenderInBands(spec, W, H, 0.5f, H);
        ASSERT_EQ(whole.Rgba.size(), size_t{W} * H * 4);
        // For 160 rows these heights give 160 single rows, 22 bands of 7 with 6 rows left, and two
        // bands of 64 with 32 left.
        for (int nRows : {1, 7, 64}) {
            SCOPED_TRACE(sName + " in bands of " + std::to_string(nRows));
            const Bitmap banded = ArtKit::RenderInBands(spec, W, H, 0.5f, nRows);
            ASSERT_EQ(banded.Width, W);
            ASSERT_EQ(banded.Height, H);
            EXPECT_TRUE(banded.Rgba == whole.Rgba);
        }
    }
    // Render bands what is large: the same pixels as one canvas would give.
    const int nTall = ArtKit::kBandPixels / 300 * 3 + 5;
    // The height is three times the whole rows of 300 px that fit in kBandPixels, plus five. Were
    // that constant 60000, it would be 200 * 3 + 5 = 605 rows, more than three full bands hold.
    const PictureSpec bg = ArtKit::Parse("bg:3");
    EXPECT_TRUE(ArtKit::Render(bg, 300, nTall).Rgba == ArtKit::RenderInBands(bg, 300, nTall, 1.f, nTall).Rgba);
}
