/*
 * Puts drawn pictures behind an on-disk cache of uncompressed BMP files. Render and View both ask
 * Keeps whether a picture goes through the cache, build its key with KeyOf and fall back to
 * ArtKit::Render when nothing usable is stored. An entry that IsOwnLayout accepts gives up its
 * pixels unconverted; another BMP goes through DecodeBmp, and Render writes it back with
 * EncodeBmp. All of them share the one cache in Slot, so until UseFolder is given a folder every
 * picture is simply drawn.
 */
#include "platform/PictureCache.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "GeneratorVersions.h"

namespace ink {

namespace {
// The layout written here: a file header, a version 4 info header, then rows top first in
// R G B A byte order (negative height, bit fields), so reading one back is a single move.
constexpr size_t kFileHeader = 14, kInfoHeader = 108, kPixelsAt = kFileHeader + kInfoHeader;
std::unique_ptr<AssetCache>& Slot() {
    static std::unique_ptr<AssetCache> s_cache;
    return s_cache;
}
}  // namespace

// Replacing the slot destroys the previous cache, so a pointer taken earlier from Current must not
// be used after this call.
void PictureCache::UseFolder(const std::filesystem::path& folder) {
    Slot() = folder.empty() ? nullptr : std::make_unique<AssetCache>(folder, INKLING_ART_VERSION);
}

AssetCache* PictureCache::Current() { return Slot().get(); }

std::string PictureCache::KeyOf(std::string_view sName, int nWidth, int nHeight, float fPixelsPerUnit) {
    // The scale in full: a picture drawn at another scale has other corners and borders.
    uint32_t bits;
    std::memcpy(&bits, &fPixelsPerUnit, 4);
    char buf[64];
    std::snprintf(buf, sizeof buf, "@%dx%d@%08x.bmp", nWidth, nHeight, bits);
    return std::string(sName) + buf;
}

bool PictureCache::Keeps(const PictureSpec& spec, int nWidth, int nHeight) {
    using K = PictureSpec::Kind;
    if (spec.Type == K::Unknown) return false;
    const bool bEmblem = spec.Type == K::Logo || spec.Type == K::Title || spec.Type == K::Stamp;
    // A 100 x 60 picture has 6000 pixels: kept as an emblem (at least 4096), drawn afresh as any
    // other kind (at least 25600).
    return static_cast<long>(nWidth) * nHeight >= (bEmblem ? kMinEmblemPixels : kMinPixels);
}

Bitmap PictureCache::Render(const PictureSpec& spec, std::string_view sName, int nWidth, int nHeight, float k, bool bStore) {
    AssetCache* cache = Current();
    if (!cache || !Keeps(spec, nWidth, nHeight)) return ArtKit::Render(spec, nWidth, nHeight, k);
    const std::string key = KeyOf(sName, nWidth, nHeight, k);
    AssetCache::Bytes head;
    if (std::optional<AssetCache::Bytes> pixels = cache->Read(key, kPixelsAt, head)) {
        if (IsOwnLayout(head.data(), head.size() + pixels->size(), nWidth, nHeight)) {
            Bitmap bmp;
            bmp.Width = nWidth;
            bmp.Height = nHeight;
            bmp.Rgba = std::move(*pixels);
            return bmp;
        }
        // The pixels have not been moved out at this point, so joining them to the header gives
        // DecodeBmp the whole file again. If that fails too, the picture is drawn below and, with
        // bStore, replaces the entry.
        head.insert(head.end(), pixels->begin(), pixels->end());
        if (std::optional<Bitmap> bmp = DecodeBmp(std::move(head), nWidth, nHeight)) {
            cache->Write(key, EncodeBmp(*bmp));  // an older layout: kept in the quick one from now on
            return std::move(*bmp);
        }
    }
    Bitmap bmp = ArtKit::Render(spec, nWidth, nHeight, k);
    // bStore holds back only newly drawn pictures; the rewrite of an older layout above happens
    // regardless.
    if (!bStore) return bmp;
    AssetCache::Bytes file = EncodeBmp(bmp);
    if (!file.empty()) cache->Write(key, file);
    return bmp;
}

PictureCache::Pixels PictureCache::View(const PictureSpec& spec, std::string_view sName, int nWidth, int nHeight, float k,
                                        bool bStore) {
    AssetCache* cache = Current();
    if (cache && Keeps(spec, nWidth, nHeight)) {
        // The quick layout is used where it lies; anything else takes Render's way.
        if (std::optional<AssetCache::View> file = cache->Map(KeyOf(sName, nWidth, nHeight, k)))
            if (file->Size >= kPixelsAt && IsOwnLayout(file->Data, file->Size, nWidth, nHeight))
                return {std::move(file->Keep), file->Data + kPixelsAt, nWidth, nHeight};
    }
    // An older layout is rewritten by Render on this way, so a later View can map it directly.
    auto bmp = std::make_shared<Bitmap>(Render(spec, sName, nWidth, nHeight, k, bStore));
    if (bmp->Empty() || bmp->Rgba.size() < static_cast<size_t>(bmp->Width) * bmp->Height * 4) return {};
    // Pointer and size are read before the return, because its first initializer moves bmp away
    // and leaves it null. Moving the shared pointer does not move the pixels, so p stays valid
    // while Keep lives.
    const uint8_t* p = bmp->Rgba.data();
    const int w = bmp->Width, h = bmp->Height;
    return {std::move(bmp), p, w, h};
}

namespace {
// Written low byte first, these masks put R in the first byte of a pixel and A in the last, the
// order Bitmap holds.
constexpr uint32_t kMaskR = 0x000000FF, kMaskG = 0x0000FF00, kMaskB = 0x00FF0000, kMaskA = 0xFF000000;

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift; as a plain int, a high byte of 128 or
    // more would be shifted into the sign bit.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
}  // namespace

bool PictureCache::IsOwnLayout(const AssetCache::Bytes& bytes, int nWidth, int nHeight) {
    return bytes.size() >= kPixelsAt && IsOwnLayout(bytes.data(), bytes.size(), nWidth, nHeight);
}

bool PictureCache::IsOwnLayout(const uint8_t* p, size_t nSize, int nWidth, int nHeight) {
    // A negative side counts as 0 and is refused. The size test comes before any byte is read, so
    // a short file is never read past its end. For 160 x 160 the size must be 102400 + 122 =
    // 102522.
    const size_t nPixels = static_cast<size_t>(std::max(nWidth, 0)) * std::max(nHeight, 0) * 4;
    return nPixels > 0 && nSize == kPixelsAt + nPixels && p[0] == 'B' && p[1] == 'M' && Get32(p + 10) == kPixelsAt &&
           Get32(p + 14) == kInfoHeader && Get32(p + 18) == static_cast<uint32_t>(nWidth) &&
           Get32(p + 22) == static_cast<uint32_t>(-nHeight) && Get32(p + 26) == (32u << 16 | 1u) && Get32(p + 30) == 3 &&
           Get32(p + 54) == kMaskR && Get32(p + 58) == kMaskG && Get32(p + 62) == kMaskB && Get32(p + 66) == kMaskA;
}

AssetCache::Bytes PictureCache::EncodeBmp(const Bitmap& bmp) {
    // A bitmap whose bytes don't match its size gives an empty result, which Render takes as
    // nothing to store.
    if (bmp.Empty() || bmp.Rgba.size() != static_cast<size_t>(bmp.Width) * bmp.Height * 4) return {};
    AssetCache::Bytes out(kPixelsAt + bmp.Rgba.size());
    uint8_t* p = out.data();
    p[0] = 'B', p[1] = 'M';
    Put32(p + 2, static_cast<uint32_t>(out.size()));
    Put32(p + 10, kPixelsAt);
    uint8_t* h = p + kFileHeader;
    Put32(h + 0, kInfoHeader);
    Put32(h + 4, static_cast<uint32_t>(bmp.Width));
    Put32(h + 8, static_cast<uint32_t>(-bmp.Height));  // top row first
    Put16(h + 12, 1);                                   // planes
    Put16(h + 14, 32);                                  // bits per pixel
    Put32(h + 16, 3);                                   // bit fields
    Put32(h + 20, static_cast<uint32_t>(bmp.Rgba.size()));
    Put32(h + 24, 2835), Put32(h + 28, 2835);  // 72 dpi
    Put32(h + 40, kMaskR), Put32(h + 44, kMaskG), Put32(h + 48, kMaskB), Put32(h + 52, kMaskA);
    Put32(h + 56, 0x73524742);  // sRGB
    std::memcpy(p + kPixelsAt, bmp.Rgba.data(), bmp.Rgba.size());
    return out;
}

std::optional<Bitmap> PictureCache::DecodeBmp(AssetCache::Bytes bytes, int nWidth, int nHeight) {
    if (IsOwnLayout(bytes, nWidth, nHeight)) {
        // Our own layout: the pixels are already in place, only the headers go.
        bytes.erase(bytes.begin(), bytes.begin() + kPixelsAt);
        Bitmap bmp;
        bmp.Width = nWidth;
        bmp.Height = nHeight;
        bmp.Rgba = std::move(bytes);
        return bmp;
    }
    // Any other BMP of the right size (an older entry, say) through SDL's reader.
    SDL_Surface* raw = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!raw) return std::nullopt;
    // RGBA32 names the byte order R G B A on any machine, so the rows below can be copied as they
    // are.
    SDL_Surface* s = raw->format->format == SDL_PIXELFORMAT_RGBA32 ? raw : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    std::optional<Bitmap> out;
    if (s && s->w == nWidth && s->h == nHeight) {
        Bitmap bmp;
        bmp.Width = s->w;
        bmp.Height = s->h;
        bmp.Rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
        // Row by row, since a surface's pitch may be wider than its pixels while Bitmap has no
        // padding.
        for (int y = 0; y < s->h; ++y)
            std::memcpy(&bmp.Rgba[static_cast<size_t>(y) * s->w * 4], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                        static_cast<size_t>(s->w) * 4);
        out = std::move(bmp);
    }
    // s may be raw itself, which must be freed only once; when the conversion failed s is null and
    // raw still has to go.
    if (s && s != raw) SDL_FreeSurface(s);
    SDL_FreeSurface(raw);
    return out;
}

}  // namespace ink
