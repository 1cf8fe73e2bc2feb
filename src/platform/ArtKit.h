#pragma once
// Procedural pictures: every image of the game is drawn here, on the CPU, into RGBA
// pixels. Nothing is loaded from disk and nothing needs a window.
//
// Picture names (canvas units are converted to pixels with fPixelsPerUnit):
//   ""                           plain rectangle, white
//   "rbox:R"                     rounded box, corner radius R canvas units, white
//   "rbox:R:B"                   outline of that box, border B canvas units
//   "rbox-rim:R:B"               that box filled white with a black border B (the tint colours
//                                the fill; R larger than half the short side: a pill)
//   "circle"                     disc filling the quad, white
//   "ring:T"                     ring of thickness T canvas units, white
//   "star" / "heart"             five-pointed star / heart, white with soft shading (tint them)
//   "coin"                       gold coin with rim, embossed star and shine (full colour)
//   "gradv:RRGGBB:RRGGBB"        vertical gradient, top colour then bottom colour
//   "gradv-rbox:R:RRGGBB:RRGGBB" rounded box filled with that gradient
//   "shadow:R"                   soft black shadow of a rounded box; the edge fades over R
//                                canvas units inside the quad, peak alpha 0.5
//   "bar"                        pill (radius half the short side), white
//   "bg:N"                       full-screen theme background, N = 1..12
//   "logo:L" / "title:L" / "stamp:L"  decorative badge, ribbon banner and round seal for
//                                language L = en, es, fr; their words are drawn on top as text
// White pictures take the node's tint as their colour. Anything else is drawn as a
// magenta checker, and the name is logged once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace ink {

struct Bitmap {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgba;  // straight alpha, rows top first, R G B A bytes
    bool Empty() const { return Width <= 0 || Height <= 0; }
    /// Pixel as 0..1 channels; outside the bitmap reads as clear.
    Color At(int x, int y) const;
};

struct PictureSpec {
    enum class Kind {
        Plain, RoundBox, RoundOutline, Circle, Ring, Star, Heart, Coin, Gradient, GradientRoundBox,
        Shadow, Bar, Background, Logo, Title, Stamp, RimmedBox, Unknown
    };
    Kind Type = Kind::Unknown;
    float Radius = 0;   // corner radius, ring thickness or shadow softness (canvas units)
    float Border = 0;   // outline border (canvas units)
    Color Top, Bottom;  // gradient colours
    int Index = 0;      // background number
    std::string Lang;   // badge language
};

class ArtKit {
public:
    static constexpr int kBackgroundCount = 12;

    /// Reads a picture name; Kind::Unknown when it is not one of the names above.
    static PictureSpec Parse(std::string_view sPicture);
    /// Draws a picture at nWidth x nHeight pixels. Unknown names give the checker.
    static Bitmap Render(std::string_view sPicture, int nWidth, int nHeight, float fPixelsPerUnit = 1.f);
    static Bitmap Render(const PictureSpec& spec, int nWidth, int nHeight, float fPixelsPerUnit = 1.f);
    /// Pictures of more pixels than this are painted in bands of rows.
    static constexpr int kBandPixels = 128 * 1024;
    /// Render's picture painted nBandRows rows at a time: the same pixels, a band's canvas.
    static Bitmap RenderInBands(const PictureSpec& spec, int nWidth, int nHeight, float fPixelsPerUnit, int nBandRows);
    /// Whether the picture has features sized in canvas units (corners, borders) and so
    /// must be drawn at its exact pixel size; the others look right stretched a little.
    static bool NeedsExactSize(const PictureSpec& spec);
    /// Whether the picture's pixels depend on its pixels per unit, not only on its size
    /// (a corner radius or border given in canvas units).
    static bool DependsOnScale(const PictureSpec& spec);
    /// Logs an unknown picture name the first time it is seen.
    static void ReportUnknown(std::string_view sPicture);
};

namespace art {
class Canvas;
// Scenery painted by ArtScenes.cpp.
void PaintBackground(Canvas& cv, int nIndex);
void PaintBadge(Canvas& cv, PictureSpec::Kind kind, const std::string& sLang);
}  // namespace art

}  // namespace ink
