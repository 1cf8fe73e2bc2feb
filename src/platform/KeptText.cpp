/*
 * Turns the kept text into one flat run of bytes and back again. Save encodes the record and hands
 * it to the asset cache; Load maps the entry and passes it to Decode. Identity's string is written
 * just after the magic, and Decode must find the same string before it reads on. Encode and Decode
 * walk heights, widths and rasters in the same order with no section tags, so a change to one
 * needs the matching change in the other.
 */
#include "platform/KeptText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <limits>
#include <system_error>

#include "platform/AssetCache.h"
#include "platform/Text.h"

namespace ink {

namespace {
// The 20 characters open the entry without the closing zero, hence the sizeof - 1 below. A new
// layout needs a new text here, so that entries in the old one are turned away.
constexpr char kMagic[] = "inkling kept text 1\n";

// Lowest byte first on any machine: 0x0102 is written as 02 01 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Stores the bit pattern, so the value comes back exactly, with no rounding through text.
void PutF32(std::vector<uint8_t>& out, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}
// The length goes first, so a key may hold newlines or zero bytes.
void PutString(std::vector<uint8_t>& out, const std::string& s) {
    PutU32(out, static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// Reads what Encode wrote; every count and length is checked against the bytes left.
struct Reader {
    const uint8_t* Bytes;
    size_t Size;
    size_t At = 0;
    // Once false it stays false, and later reads give zero or empty without moving At, so a caller
    // can read several fields and test once.
    bool Ok = true;
    bool Has(size_t n) {
        // Subtracting cannot wrap, as At + n could for a huge n; At never passes Size, since it
        // advances only after this check.
        Ok = Ok && Size - At >= n;
        return Ok;
    }
    uint32_t U32() {
        if (!Has(4)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Bytes[At + i]) << (8 * i);
        At += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    std::string String() {
        const uint32_t n = U32();
        if (!Has(n)) return {};
        std::string s(reinterpret_cast<const char*>(Bytes + At), n);
        At += n;
        return s;
    }
};
}  // namespace

std::string KeptText::Identity(const std::filesystem::path& fontDir) {
    std::string s;
    for (FontId font : {FontId::Regular, FontId::Bold, FontId::Serif}) {
        const std::filesystem::path path = TextSystem::FontFile(fontDir, font);
        std::error_code ec;
        const uintmax_t nSize = std::filesystem::file_size(path, ec);
        if (ec) return {};
        const auto written = std::filesystem::last_write_time(path, ec);
        if (ec) return {};
        s += path.filename().string() + " " + std::to_string(nSize) + " " +
             std::to_string(written.time_since_epoch().count()) + "\n";
    }
    // The version of the library actually running, not of the headers compiled against, so a
    // swapped shared library also changes the identity.
    const SDL_version* ttf = TTF_Linked_Version();
    int ft[3] = {0, 0, 0}, hb[3] = {0, 0, 0};
    // FreeType names its version only while it is open; the count keeps it open for others.
    if (TTF_Init() != 0) return {};
    TTF_GetFreeTypeVersion(&ft[0], &ft[1], &ft[2]);
    TTF_GetHarfBuzzVersion(&hb[0], &hb[1], &hb[2]);
    TTF_Quit();
    SDL_version sdl;
    SDL_GetVersion(&sdl);  // converts the rasters to the stored layout
    s += "sdl " + std::to_string(sdl.major) + "." + std::to_string(sdl.minor) + "." + std::to_string(sdl.patch);
    s += " ttf " + std::to_string(ttf->major) + "." + std::to_string(ttf->minor) + "." + std::to_string(ttf->patch);
    s += " freetype " + std::to_string(ft[0]) + "." + std::to_string(ft[1]) + "." + std::to_string(ft[2]);
    s += " harfbuzz " + std::to_string(hb[0]) + "." + std::to_string(hb[1]) + "." + std::to_string(hb[2]) + "\n";
    return s;
}

std::vector<uint8_t> KeptText::Encode(const KeptText& kept, const std::string& sIdentity) {
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic - 1);
    PutString(out, sIdentity);
    PutU32(out, static_cast<uint32_t>(kept.Heights.size()));
    for (const auto& [key, h] : kept.Heights) {
        PutU32(out, static_cast<uint32_t>(key.first));
        PutU32(out, static_cast<uint32_t>(key.second));
        PutF32(out, h);
    }
    PutU32(out, static_cast<uint32_t>(kept.Widths.size()));
    for (const auto& [key, w] : kept.Widths) {
        PutString(out, key);
        PutF32(out, w);
    }
    PutU32(out, static_cast<uint32_t>(kept.Rasters.size()));
    for (const auto& [key, r] : kept.Rasters) {
        PutString(out, key);
        PutU32(out, static_cast<uint32_t>(r.W));
        PutU32(out, static_cast<uint32_t>(r.H));
        // No byte count is written, as Decode works it out from the sides: 3 by 2 takes 24 bytes.
        out.insert(out.end(), r.Rgba.get(), r.Rgba.get() + r.Bytes());
    }
    return out;
}

std::optional<KeptText> KeptText::Decode(const uint8_t* pBytes, size_t nBytes, std::shared_ptr<const void> keep,
                                         const std::string& sIdentity) {
    constexpr size_t nMagic = sizeof kMagic - 1;
    if (nBytes < nMagic || std::memcmp(pBytes, kMagic, nMagic) != 0) return std::nullopt;
    Reader in{pBytes, nBytes, nMagic};
    // A failed read also gives an empty string, so the comparison alone is not enough.
    if (in.String() != sIdentity || !in.Ok) return std::nullopt;
    KeptText kept;
    // A false count cannot run away: the loop ends at the first read that finds too few bytes.
    for (uint32_t i = 0, n = in.U32(); in.Ok && i < n; ++i) {
        // Declarators are evaluated left to right, which keeps the reads in the written order;
        // function arguments would not promise that.
        const int font = in.I32(), pt = in.I32();
        kept.Heights[{font, pt}] = in.F32();
    }
    for (uint32_t i = 0, n = in.U32(); in.Ok && i < n; ++i) {
        std::string key = in.String();
        kept.Widths[std::move(key)] = in.F32();
    }
    for (uint32_t i = 0, n = in.U32(); in.Ok && i < n; ++i) {
        std::string key = in.String();
        const int32_t w = in.I32(), h = in.I32();
        // Text lines are never larger than a texture; anything beyond is not ours.
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384) in.Ok = false;
        Raster r{w, h, nullptr};
        // Bytes is worked out only for sides that passed, so it is at most 16384 * 16384 * 4,
        // which fits even a 32-bit size_t.
        if (!in.Ok || !in.Has(r.Bytes())) break;
        // Shares ownership with keep but points at the pixels, so nothing is copied and the bytes
        // live as long as any raster does.
        r.Rgba = std::shared_ptr<const uint8_t>(keep, pBytes + in.At);
        in.At += r.Bytes();
        kept.Rasters[std::move(key)] = std::move(r);
    }
    // Leftover bytes reject the entry too, and a partly read record is never returned.
    if (!in.Ok || in.At != nBytes) return std::nullopt;
    return kept;
}

// nPitch is the distance between row starts and may exceed nW * 4: with width 3 and pitch 16, 12
// bytes of each row are kept and 4 skipped.
KeptText::Raster KeptText::Raster::Copy(int nW, int nH, const uint8_t* pRows, int nPitch) {
    auto px = std::make_shared<std::vector<uint8_t>>();
    px->reserve(static_cast<size_t>(nW) * static_cast<size_t>(nH) * 4);
    for (int y = 0; y < nH; ++y) {
        const uint8_t* row = pRows + static_cast<size_t>(y) * static_cast<size_t>(nPitch);
        px->insert(px->end(), row, row + static_cast<size_t>(nW) * 4);
    }
    // Taken before px is moved away; the returned pointer then owns the whole vector.
    const uint8_t* p = px->data();
    return {nW, nH, std::shared_ptr<const uint8_t>(std::move(px), p)};
}

std::optional<KeptText> KeptText::Load(const AssetCache& cache, const std::string& sIdentity) {
    if (sIdentity.empty()) return std::nullopt;
    // Mapped, not read: the rasters stay where the file holds them until they are stored.
    std::optional<AssetCache::View> view = cache.Map(kKey);
    if (!view) return std::nullopt;
    return Decode(view->Data, view->Size, view->Keep, sIdentity);
}

bool KeptText::Save(AssetCache& cache, const std::string& sIdentity) const {
    // Load refuses an empty identity, so an entry stored under one could never be used.
    if (sIdentity.empty() || Partial) return false;
    return cache.Write(kKey, Encode(*this, sIdentity));
}

}  // namespace ink
