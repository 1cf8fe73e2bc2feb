#include "platform/PictureCache.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <cstring>
#include <memory>

#include "GeneratorVersions.h"

namespace ink {

namespace {
std::unique_ptr<AssetCache>& Slot() {
    static std::unique_ptr<AssetCache> s_cache;
    return s_cache;
}
}  // namespace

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

Bitmap PictureCache::Render(const PictureSpec& spec, std::string_view sName, int nWidth, int nHeight, float k) {
    AssetCache* cache = Current();
    if (!cache || static_cast<long>(nWidth) * nHeight < kMinPixels || spec.Type == PictureSpec::Kind::Unknown)
        return ArtKit::Render(spec, nWidth, nHeight, k);
    const std::string key = KeyOf(sName, nWidth, nHeight, k);
    if (std::optional<AssetCache::Bytes> stored = cache->Read(key))
        if (std::optional<Bitmap> bmp = DecodeBmp(*stored, nWidth, nHeight)) return std::move(*bmp);
    Bitmap bmp = ArtKit::Render(spec, nWidth, nHeight, k);
    AssetCache::Bytes file = EncodeBmp(bmp);
    if (!file.empty()) cache->Write(key, file);
    return bmp;
}

AssetCache::Bytes PictureCache::EncodeBmp(const Bitmap& bmp) {
    if (bmp.Empty()) return {};
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bmp.Rgba.data()), bmp.Width, bmp.Height, 32,
                                                           bmp.Width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surf) return {};
    AssetCache::Bytes out;
    // A growing memory stream: SDL has none, so write through a small custom RWops.
    struct Sink {
        AssetCache::Bytes* Out;
        Sint64 Pos;
        static Sink& Of(SDL_RWops* ctx) { return *static_cast<Sink*>(ctx->hidden.unknown.data1); }
        static Sint64 Size(SDL_RWops* ctx) { return static_cast<Sint64>(Of(ctx).Out->size()); }
        static Sint64 Seek(SDL_RWops* ctx, Sint64 off, int whence) {
            Sink& k = Of(ctx);
            Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? k.Pos : static_cast<Sint64>(k.Out->size());
            if (base + off < 0) return -1;
            return k.Pos = base + off;
        }
        static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
        static size_t Write(SDL_RWops* ctx, const void* p, size_t size, size_t n) {
            Sink& k = Of(ctx);
            const size_t bytes = size * n, at = static_cast<size_t>(k.Pos);
            if (k.Out->size() < at + bytes) k.Out->resize(at + bytes);
            std::memcpy(k.Out->data() + at, p, bytes);
            k.Pos += static_cast<Sint64>(bytes);
            return n;
        }
        static int Close(SDL_RWops* ctx) {
            SDL_FreeRW(ctx);
            return 0;
        }
    };
    Sink state{&out, 0};
    SDL_RWops* sink = SDL_AllocRW();
    if (!sink) {
        SDL_FreeSurface(surf);
        return {};
    }
    sink->size = Sink::Size;
    sink->seek = Sink::Seek;
    sink->read = Sink::Read;
    sink->write = Sink::Write;
    sink->close = Sink::Close;
    sink->type = SDL_RWOPS_UNKNOWN;
    sink->hidden.unknown.data1 = &state;
    const bool ok = SDL_SaveBMP_RW(surf, sink, 1) == 0;
    SDL_FreeSurface(surf);
    if (!ok) {
        spdlog::warn("picture cache: cannot encode a BMP: {}", SDL_GetError());
        return {};
    }
    return out;
}

std::optional<Bitmap> PictureCache::DecodeBmp(const AssetCache::Bytes& bytes, int nWidth, int nHeight) {
    SDL_Surface* raw = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!raw) return std::nullopt;
    SDL_Surface* s = raw->format->format == SDL_PIXELFORMAT_RGBA32 ? raw : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    std::optional<Bitmap> out;
    if (s && s->w == nWidth && s->h == nHeight) {
        Bitmap bmp;
        bmp.Width = s->w;
        bmp.Height = s->h;
        bmp.Rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
        for (int y = 0; y < s->h; ++y)
            std::memcpy(&bmp.Rgba[static_cast<size_t>(y) * s->w * 4], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                        static_cast<size_t>(s->w) * 4);
        out = std::move(bmp);
    }
    if (s && s != raw) SDL_FreeSurface(s);
    SDL_FreeSurface(raw);
    return out;
}

}  // namespace ink
