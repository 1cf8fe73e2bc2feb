#pragma once
// Large art-kit pictures kept between starts: a picture drawn at some pixel size is stored
// as an uncompressed 32-bit BMP (read back several times faster than a PNG, which would
// cost as much to decode as to draw) in the asset cache under the art kit's version and read back the next time it
// is drawn at that size. Small pictures are drawn afresh, which costs less than a read.
// Every picture of the art kit goes through here, so a new one is cached with no more ado.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ArtKit.h"
#include "platform/AssetCache.h"

namespace ink {

class PictureCache {
public:
    /// Pictures of at least this many pixels are kept.
    static constexpr long kMinPixels = 160 * 160;
    /// Painted emblems (logo, ribbon, stamp) cost tens of nanoseconds a pixel: kept from
    /// this size, which a read beats many times over; they come at few sizes.
    static constexpr long kMinEmblemPixels = 64 * 64;
    /// Whether a picture of that kind and size goes through the cache.
    static bool Keeps(const PictureSpec& spec, int nWidth, int nHeight);

    /// Keeps pictures under folder from now on (for the whole process); empty path: none.
    static void UseFolder(const std::filesystem::path& folder);
    /// The cache in use, or null.
    static AssetCache* Current();

    /// ArtKit::Render, through the cache when the picture is large enough. bStore false
    /// reads a kept picture but keeps no new one: a size a tween only passes through.
    static Bitmap Render(const PictureSpec& spec, std::string_view sName, int nWidth, int nHeight, float fPixelsPerUnit,
                         bool bStore = true);
    /// A picture's pixels (rows top first, R G B A, no padding) where they already lie: in
    /// the cache's file, mapped, or in a bitmap drawn now. Keep holds them.
    struct Pixels {
        std::shared_ptr<const void> Keep;
        const uint8_t* Rgba = nullptr;
        int Width = 0, Height = 0;
    };
    /// Render's picture without copying a cached one out of its file first.
    static Pixels View(const PictureSpec& spec, std::string_view sName, int nWidth, int nHeight, float fPixelsPerUnit,
                       bool bStore = true);
    /// The key a picture is kept under.
    static std::string KeyOf(std::string_view sName, int nWidth, int nHeight, float fPixelsPerUnit);

    /// A 32-bit BMP with straight alpha, rows top first; any BMP reader opens it.
    static AssetCache::Bytes EncodeBmp(const Bitmap& bmp);
    /// nullopt when the bytes are not a BMP of the expected size. Our own layout is taken
    /// over without a copy; any other BMP goes through SDL's reader.
    static std::optional<Bitmap> DecodeBmp(AssetCache::Bytes bytes, int nWidth, int nHeight);
    /// True for the layout EncodeBmp writes, at that size.
    static bool IsOwnLayout(const AssetCache::Bytes& bytes, int nWidth, int nHeight);
    /// The same from a file's first header bytes (at least 122) and its whole size.
    static bool IsOwnLayout(const uint8_t* pHead, size_t nSize, int nWidth, int nHeight);
};

}  // namespace ink
