#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/Text.h"

using namespace ink;

// A scale tween asks for a new point size nearly every frame: the fonts opened for them must
// not pile up, and a size whose font was closed must measure and draw as it did before.
TEST(TextSystemTest, OpenFontsStayBoundedAndAClosedSizeMeasuresAsBefore) {
    TextSystem text(INKLING_ASSETS_DIR "/fonts");
    ASSERT_TRUE(text.IsReady());
    struct Case {
        FontId Font;
        float Size;
        const char* Text;
    };
    const std::vector<Case> cases = {
        {FontId::Regular, 12, "wheel"}, {FontId::Bold, 36, "Level 12"}, {FontId::Serif, 23.6f, "To be, or not"}};
    std::vector<Vec2> before;
    std::vector<float> heights;
    for (const Case& c : cases) {
        before.push_back(text.Measure(c.Font, c.Size, c.Text));
        heights.push_back(text.LineHeight(c.Font, c.Size));
    }
    for (int pt = 1; pt <= 3 * static_cast<int>(TextSystem::kMaxOpenFonts); ++pt) {
        ASSERT_NE(text.Font(FontId::Bold, 100 + pt), nullptr) << pt;
        ASSERT_LE(text.OpenFontCount(), TextSystem::kMaxOpenFonts);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(text.Measure(c.Font, c.Size, c.Text).x, before[i].x) << c.Text;
        EXPECT_EQ(text.Measure(c.Font, c.Size, c.Text).y, before[i].y) << c.Text;
        EXPECT_EQ(text.LineHeight(c.Font, c.Size), heights[i]) << c.Text;
        // Text not measured before needs the font itself again: it is opened anew.
        Vec2 fresh = text.Measure(c.Font, c.Size, std::string(c.Text) + "!");
        EXPECT_GT(fresh.x, before[i].x) << c.Text;
        EXPECT_EQ(fresh.y, before[i].y) << c.Text;
        TTF_Font* f = text.Font(c.Font, static_cast<int>(c.Size + 0.5f));
        ASSERT_NE(f, nullptr);
        int w = 0, h = 0;
        ASSERT_EQ(TTF_SizeUTF8(f, c.Text, &w, &h), 0);
        EXPECT_EQ(static_cast<float>(w), before[i].x) << c.Text;
    }
    EXPECT_LE(text.OpenFontCount(), TextSystem::kMaxOpenFonts);
}
