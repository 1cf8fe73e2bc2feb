#pragma once
// Text measured with the bundled fonts through SDL_ttf, headless or not, so widths in
// tests equal widths on screen.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Facets.h"
#include "platform/Math.h"

typedef struct _TTF_Font TTF_Font;

namespace ink {

class TextSystem {
public:
    explicit TextSystem(std::filesystem::path fontDir);
    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    bool IsReady() const { return m_bReady; }
    /// Width and height of one line, in the units of fSize.
    Vec2 Measure(FontId font, float fSize, std::string_view sText);
    float LineHeight(FontId font, float fSize);
    /// Breaks sText into lines no wider than fWidth (words longer than a line stand alone).
    std::vector<std::string> Wrap(FontId font, float fSize, const std::string& sText, float fWidth);
    /// Size of a text facet as laid out (wrapped when it has a wrap width).
    Vec2 LayoutSize(const TextFacet& t);
    /// Font at an integer point size, opened once.
    TTF_Font* Font(FontId font, int nPointSize);
    static std::filesystem::path FontFile(const std::filesystem::path& dir, FontId font);

private:
    std::filesystem::path m_dir;
    std::map<std::pair<int, int>, TTF_Font*> m_mapFonts;
    std::map<std::string, float, std::less<>> m_mapWidthCache;
    bool m_bReady = false;
};

}  // namespace ink
