// Every text colour is readable on the surface it is drawn on (contrast at least 4.5:1).
#include <gtest/gtest.h>

#include <cmath>

#include "ui/Palette.h"

using namespace ink;

namespace {
double RelLuminance(Color c) {
    auto f = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * f(c.r) + 0.7152 * f(c.g) + 0.0722 * f(c.b);
}
double Contrast(Color a, Color b) {
    double la = RelLuminance(a), lb = RelLuminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}
struct Pair {
    const char* what;
    Color text, surface;
};

// Every text and control the game draws on its surface: one list, so the high-contrast
// check can never miss a pair the ordinary one covers.
std::vector<Pair> TextSurfacePairs() {
    std::vector<Pair> pairs{
        {"ink on paper", Palette::Ink, Palette::Paper},
        {"ink on card", Palette::Ink, Palette::Card},
        {"soft ink on paper", Palette::InkSoft, Palette::Paper},
        {"soft ink on card", Palette::InkSoft, Palette::Card},
        {"ink on blank bar", Palette::Ink, Palette::BlankBar},
        {"ink on chosen blank", Palette::Ink, Palette::BlankChosen},
        {"found word on paper", Palette::Found, Palette::Paper},
        {"white on night", Palette::OnDark, Palette::Night},
        {"gold on night", Palette::GoldText, Palette::Night},
    };
    const Color buttons[] = {Palette::Primary, Palette::Success, Palette::Warning, Palette::Danger,
                             Palette::Video,   Palette::Neutral, Palette::Badge};
    for (Color b : buttons) pairs.push_back({"white on a button", Palette::OnDark, b});
    for (Color l : Palette::LinkColors) pairs.push_back({"white on link colour", Palette::OnDark, l});
    return pairs;
}
}  // namespace

TEST(Palette, TextContrastIsAtLeast4_5) {
    for (auto& p : TextSurfacePairs()) EXPECT_GE(Contrast(p.text, p.surface), 4.5) << p.what;
}

// High contrast: the same pairs drawn through the high-contrast palette reach 7:1, and so
// do the buttons against the cards and paper they sit on.
TEST(Palette, HighContrastReaches7To1OnEveryTextSurfacePairAndForEveryButton) {
    using Palette::HighContrastOf;
    std::vector<Pair> pairs = TextSurfacePairs();
    const Color buttons[] = {Palette::Primary, Palette::Success, Palette::Warning, Palette::Danger,
                             Palette::Video,   Palette::Neutral, Palette::Badge};
    for (Color b : buttons) {
        pairs.push_back({"a button on a card", b, Palette::Card});
        pairs.push_back({"a button on paper", b, Palette::Paper});
    }
    for (auto& p : pairs) {
        const double c = Contrast(HighContrastOf(p.text), HighContrastOf(p.surface));
        EXPECT_GE(c, 7.0) << p.what << " " << HighContrastOf(p.text).ToHex() << " on " << HighContrastOf(p.surface).ToHex();
    }
    // Every colour that has a counterpart keeps its opacity through it.
    EXPECT_FLOAT_EQ(HighContrastOf(Palette::Shade).a, Palette::Shade.a);
}
