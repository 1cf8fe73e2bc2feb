#pragma once
// Text measured with the bundled fonts through SDL_ttf, headless or not, so widths in
// tests equal widths on screen.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Facets.h"
#include "platform/Math.h"

typedef struct _TTF_Font TTF_Font;

namespace ink {

struct KeptText;

class TextSystem {
public:
    explicit TextSystem(std::filesystem::path fontDir);
    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    bool IsReady() const { return m_bReady; }
    const std::filesystem::path& FontDir() const { return m_dir; }
    /// Width and height of one line, in the units of fSize.
    Vec2 Measure(FontId font, float fSize, std::string_view sText);
    float LineHeight(FontId font, float fSize);
    /// Breaks sText into lines no wider than fWidth (words longer than a line stand alone).
    std::vector<std::string> Wrap(FontId font, float fSize, const std::string& sText, float fWidth);
    /// Size of a text facet as laid out (wrapped when it has a wrap width).
    Vec2 LayoutSize(const TextFacet& t);
    /// Font at an integer point size. Fonts are kept open up to kMaxOpenFonts, the least
    /// recently used closed first, so the pointer holds only until the next call.
    TTF_Font* Font(FontId font, int nPointSize);
    size_t OpenFontCount() const { return m_mapFonts.size(); }
    /// Each open font holds its face, shaping tables and glyph cache (~200 KiB); a tweened
    /// scale asks for a new point size nearly every frame.
    static constexpr size_t kMaxOpenFonts = 24;
    static std::filesystem::path FontFile(const std::filesystem::path& dir, FontId font);

    /// Widths and line heights kept from an earlier start, taken as if measured now.
    void Preload(const KeptText& kept);
    /// From now on every width and line height asked for is recorded, and a font opened
    /// or used marks the record MadeAnew.
    void StartRecording();
    /// What was recorded since StartRecording (nothing when it was not called); stops.
    KeptText StopRecording();

private:
    std::filesystem::path m_dir;
    struct OpenFont {
        TTF_Font* Font = nullptr;
        uint64_t LastUse = 0;
    };
    std::map<std::pair<int, int>, OpenFont> m_mapFonts;
    // Line heights outlive their fonts, so measuring cached text needs no font open.
    std::map<std::pair<int, int>, float> m_mapHeights;
    uint64_t m_nUse = 0;
    std::map<std::string, float, std::less<>> m_mapWidthCache;
    bool m_bReady = false;
    std::unique_ptr<KeptText> m_pRecord;
};

}  // namespace ink
