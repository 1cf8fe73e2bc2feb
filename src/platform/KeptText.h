#pragma once
// The text a start's first frame lays out and draws, kept between starts: the width of
// each line it measured, the height of each font size, and each line's raster as drawn.
// A warm start takes them instead of opening fonts and shaping, so its first frame costs
// no font at all. The entry names the font files (size, time written) and the versions
// of the text libraries; any difference makes it stale, and the asset cache's digest
// turns a damaged one away. Either way the text is made again and the entry rewritten.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ink {

class AssetCache;

struct KeptText {
    /// RGBA32 rows, top first, no padding (W * H * 4 bytes): what the renderer stores
    /// for a line. A loaded entry's rasters point into its mapped file.
    struct Raster {
        int W = 0, H = 0;
        std::shared_ptr<const uint8_t> Rgba;
        static Raster Copy(int nW, int nH, const uint8_t* pRows, int nPitch);
        size_t Bytes() const { return static_cast<size_t>(W) * static_cast<size_t>(H) * 4; }
    };
    std::map<std::string, float, std::less<>> Widths;  // by TextSystem's measuring key
    std::map<std::pair<int, int>, float> Heights;      // by (font, point size)
    std::map<std::string, Raster, std::less<>> Rasters;  // by the renderer's text key
    /// Something was asked that could not be recorded whole (a raster drawn before the
    /// record began): such a record is never stored.
    bool Partial = false;
    /// Something was measured or drawn with a font while recording.
    bool MadeAnew = false;

    /// The entry's name in the cache.
    static constexpr const char* kKey = "first-frame.text";
    /// What decides the kept values besides their keys: the fonts in fontDir and the
    /// libraries that shape and rasterise them. Empty when a font cannot be found.
    static std::string Identity(const std::filesystem::path& fontDir);
    /// The entry stored for sIdentity; nullopt when it is missing, damaged or stale.
    static std::optional<KeptText> Load(const AssetCache& cache, const std::string& sIdentity);
    /// Stores this under sIdentity; false when the cache cannot be written.
    bool Save(AssetCache& cache, const std::string& sIdentity) const;

    static std::vector<uint8_t> Encode(const KeptText& kept, const std::string& sIdentity);
    /// nullopt for bytes that are not an entry of sIdentity, whatever they hold. The
    /// rasters point into the bytes, which keep holds alive.
    static std::optional<KeptText> Decode(const uint8_t* pBytes, size_t nBytes, std::shared_ptr<const void> keep,
                                          const std::string& sIdentity);
};

}  // namespace ink
