#include "platform/backends/sdl/DrawListRenderer.h"

#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/PictureCache.h"
#include "platform/Text.h"

namespace ink {

namespace {

constexpr float kPi = 3.14159265f;
// Pixels of art-kit drawing per frame before a resizing picture reuses a near size.
constexpr long kPixelBudget = 2'000'000;
// Frames a raster stays in the atlas, once the atlas is full, without being drawn.
constexpr uint64_t kRecentFrames = 2;
// What one more clipped pass of a partial frame costs a geometry renderer, in pixels it
// could have drawn instead: the clip, the clear and a batch per texture run, each a call
// into the driver. Measured on a software GL, where pixels are dearest; a GPU, whose
// pixels are nearly free, gets a few passes more than it needs.
constexpr long kPassPixels = 8000;
// Atlas pages sized for the output: a phone-sized window's rasters (up to 510 x 254)
// fit pages of 512, a large one's pages of 1024; either way up to 64 MiB of them. A
// scene's rasters come to a few megabytes and leave pages partly used as they go: pages
// of 1 MiB each keep that waste small, where pages of 4 MiB held three times what sat on
// them. A GL driver keeps a whole page in memory however little of it is used.
int AtlasPage(SDL_Renderer* r) {
    int w = 0, h = 0;
    if (r) SDL_GetRendererOutputSize(r, &w, &h);
    return std::max(w, h) <= 1024 ? 512 : 1024;
}
int AtlasPages(SDL_Renderer* r) { return AtlasPage(r) == 512 ? 64 : 16; }

// Adding a half before the cast rounds to the nearest step: 0.5 becomes 128, not 127.
Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Stretchable pictures are drawn at a few sizes only, at most an eighth larger than asked,
// so particles and tweened scales do not each get their own texture.
int Quantise(int n) {
    if (n <= 16) return 16;
    if (n <= 64) return (n + 7) / 8 * 8;
    // The step ends up between a sixteenth and an eighth of n. For n = 100 it is 8, giving 104;
    // for n = 200 it is 16, giving 208.
    int step = 1;
    while ((step << 4) <= n) step <<= 1;
    return (n + step - 1) / step * step;
}

long Area(const SDL_Rect& r) { return long{r.w} * r.h; }

// Output pixels inside clip that the box of local rectangle [x0,x1]x[y0,y1] through m covers.
long Covered(const Affine2& m, float x0, float y0, float x1, float y1, const SDL_Rect& clip) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}}) {
        const Vec2 q = m.Apply(p);
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    const float w = std::min(maxX, float(clip.x + clip.w)) - std::max(minX, float(clip.x));
    const float h = std::min(maxY, float(clip.y + clip.h)) - std::max(minY, float(clip.y));
    return w > 0 && h > 0 ? std::lround(w * h) : 0;
}

}  // namespace

Letterbox Letterbox::Fit(int nOutWidth, int nOutHeight) {
    Letterbox b;
    // The smaller ratio lets the whole canvas fit, and the other axis gets equal bars. The lower
    // bound keeps the scale positive for an output of size zero.
    b.Scale = std::max(1e-4f, std::min(nOutWidth / kCanvasWidth, nOutHeight / kCanvasHeight));
    b.X = (nOutWidth - kCanvasWidth * b.Scale) / 2;
    b.Y = (nOutHeight - kCanvasHeight * b.Scale) / 2;
    return b;
}

DrawListRenderer::DrawListRenderer(SDL_Renderer* pRenderer)
    : m_pRenderer(pRenderer), m_pAtlas(std::make_unique<TextureAtlas>(pRenderer, AtlasPage(pRenderer), AtlasPages(pRenderer))) {
    SDL_RendererInfo info;
    if (m_pRenderer && SDL_GetRendererInfo(m_pRenderer, &info) == 0) {
        if (info.max_texture_width > 0) m_nMaxTexture = std::min(info.max_texture_width, info.max_texture_height);
        BatchGeometry = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
        KeepsFrame = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
}

DrawListRenderer::~DrawListRenderer() {
    for (auto& [name, e] : m_mapPictures)
        for (auto& c : e.Sizes) Release(c);
    for (auto& [key, c] : m_mapTexts) Release(c);
    DropCopies(/*bAll=*/true);
}

void DrawListRenderer::DropTextures() {
    Flush();
    for (auto& [name, e] : m_mapPictures)
        for (auto& c : e.Sizes) Release(c);
    for (auto& [key, c] : m_mapTexts) Release(c);
    m_mapPictures.clear();
    m_mapTexts.clear();
    DropCopies(/*bAll=*/true);
    // New pages too: after a device reset the old ones hold nothing.
    m_pAtlas = std::make_unique<TextureAtlas>(m_pRenderer, AtlasPage(m_pRenderer), AtlasPages(m_pRenderer));
}

bool DrawListRenderer::Store(const uint8_t* pRgba, int nPitch, int nW, int nH, Cached& out) {
    out.W = nW;
    out.H = nH;
    out.LastUsed = m_nFrame;
    out.Uniform = true;
    for (int y = 0; y < nH && out.Uniform; ++y) {
        const uint8_t* row = pRgba + static_cast<size_t>(y) * nPitch;
        for (int x = 0; x < nW && out.Uniform; ++x) out.Uniform = std::memcmp(row + 4 * x, pRgba, 4) == 0;
    }
    out.Serial = ++m_nSerial;
    if (out.Uniform) std::memcpy(&out.Pixel, pRgba, 4);
    TextureAtlas::Slot slot;
    // Before the atlas opens another page, what no recent frame drew makes room: a scale
    // tween leaves a trail of sizes that would otherwise hold pages for EvictAfterFrames.
    // On the page the frame is drawing from now, where there is room: pages are small, and a
    // scene's rasters scattered over the holes of several would cost a batch each time the
    // frame goes from one to the next.
    bool placed = m_pAtlas->Insert(pRgba, nPitch, nW, nH, slot, /*bMayGrow=*/false, m_pBatchTexture);
    if (!placed && m_pAtlas->Fits(nW, nH)) {
        MarkShown();
        Evict(kRecentFrames, /*bEntries=*/false, /*bOwnOnly=*/false);
        placed = m_pAtlas->Insert(pRgba, nPitch, nW, nH, slot, /*bMayGrow=*/true, m_pBatchTexture);
    }
    if (placed) {
        m_stats.PeakTextureBytes = std::max(m_stats.PeakTextureBytes, TextureBytes());
        out.Texture = slot.Texture;
        out.Src = slot.Rect;
        out.Page = slot.Page;
        // Pages are square.
        SDL_QueryTexture(slot.Texture, nullptr, nullptr, &out.TexW, &out.TexH);
        return true;
    }
    // A large picture has a texture of its own, a megabyte or more: the sizes a dialog's
    // pop-in or a scaled panel went through are freed before another is made.
    MarkShown();
    Evict(kRecentFrames, /*bEntries=*/false, /*bOwnOnly=*/true);
    SDL_Texture* tex = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, nW, nH);
    if (!tex) {
        spdlog::error("render: cannot create a {}x{} texture: {}", nW, nH, SDL_GetError());
        return false;
    }
    SDL_UpdateTexture(tex, nullptr, pRgba, nPitch);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    uint8_t nAlpha = 255;
    for (int y = 0; y < nH; ++y) {
        const uint8_t* row = pRgba + static_cast<size_t>(y) * nPitch;
        for (int x = 0; x < nW; ++x) nAlpha &= row[4 * x + 3];
    }
    out.Opaque = nAlpha == 255;
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    out.Texture = tex;
    out.Src = {0, 0, nW, nH};
    out.TexW = nW;
    out.TexH = nH;
    out.Page = -1;
    m_nOwnBytes += static_cast<size_t>(nW) * nH * 4;
    m_stats.PeakTextureBytes = std::max(m_stats.PeakTextureBytes, TextureBytes());
    return true;
}

void DrawListRenderer::Release(const Cached& c) {
    if (c.Page >= 0) {
        m_pAtlas->Release({c.Texture, c.Src, c.Page});
        return;
    }
    SDL_DestroyTexture(c.Texture);
    m_nOwnBytes -= static_cast<size_t>(c.TexW) * c.TexH * 4;
}

size_t DrawListRenderer::AtlasPageBytes() const {
    return m_pAtlas->PageCount() * static_cast<size_t>(m_pAtlas->PageSize()) * m_pAtlas->PageSize() * 4;
}

size_t DrawListRenderer::TextureBytes() const { return m_nOwnBytes + m_nCopyBytes + AtlasPageBytes(); }

const DrawListRenderer::Cached* DrawListRenderer::Picture(std::string_view sName, int nW, int nH, float fPixelsPerUnit) {
    auto it = m_mapPictures.find(sName);
    if (it == m_mapPictures.end()) {
        PictureSpec spec = ArtKit::Parse(sName);
        if (spec.Type == PictureSpec::Kind::Unknown) ArtKit::ReportUnknown(sName);
        it = m_mapPictures.emplace(std::string(sName), PictureEntry{spec, {}, {}, {}, 0}).first;
    }
    PictureEntry& e = it->second;
    if (e.LookedFrame != m_nFrame) {
        e.LookedFrame = m_nFrame;
        e.DrawnBefore = std::any_of(e.Sizes.begin(), e.Sizes.end(), [&](const Cached& c) { return c.LastUsed + 1 == m_nFrame; });
    }
    if (e.Spec.Type == PictureSpec::Kind::Plain) {
        nW = nH = 8;
    } else if (!ArtKit::NeedsExactSize(e.Spec)) {
        nW = Quantise(nW);
        nH = Quantise(nH);
    }
    nW = std::clamp(nW, 1, m_nMaxTexture);
    nH = std::clamp(nH, 1, m_nMaxTexture);
    bool bSettled = false;
    if (!m_bTouchOnly) {
        if (e.AskedFrame != m_nFrame) {
            if (e.AskedFrame + 1 == m_nFrame) std::swap(e.AskedBefore, e.AskedNow);
            else e.AskedBefore.clear();
            e.AskedNow.clear();
            e.AskedFrame = m_nFrame;
        }
        const std::pair<int, int> size{nW, nH};
        bSettled = std::find(e.AskedBefore.begin(), e.AskedBefore.end(), size) != e.AskedBefore.end();
        if (std::find(e.AskedNow.begin(), e.AskedNow.end(), size) == e.AskedNow.end()) e.AskedNow.push_back(size);
    }
    // A live frame takes a size drawn at a slightly other scale (a tween passing through
    // it); an exact frame shows the picture as its own scale draws it, whatever frames
    // came before, so a screenshot depends on the frame alone.
    const bool bScaleMatters = m_bExact && ArtKit::DependsOnScale(e.Spec);
    for (auto& c : e.Sizes)
        if (c.W == nW && c.H == nH && (!bScaleMatters || c.PixelsPerUnit == fPixelsPerUnit)) {
            c.LastUsed = m_nFrame;
            return &c;
        }
    if (m_bTouchOnly) return nullptr;
    if (m_nPixelBudget <= 0 && !e.Sizes.empty()) {
        // Out of budget this frame (a box being tweened, say): stretch the nearest size.
        Cached* best = nullptr;
        float bestScore = 1e9f;
        for (auto& c : e.Sizes) {
            float score = std::fabs(std::log(float(c.W) / nW)) + std::fabs(std::log(float(c.H) / nH));
            if (score < bestScore) bestScore = score, best = &c;
        }
        best->LastUsed = m_nFrame;
        ++m_stats.PicturesStretched;
        return best;
    }
    // Drawn at another size in the frame before: a size a tween (a pulse, a pop-in) passes
    // through, at a scale of its own. Kept on disk, each would be a new file at every frame.
    const bool bResizing = e.DrawnBefore;
    // A large picture in the middle of a tween (a photo shrinking away, a panel growing
    // in) is shown from a kept size near the one asked until it comes to rest: drawing
    // each size the tween passes through would hold a canvas and several full-size
    // textures at every frame, tens of megabytes, only to free them a frame later.
    if (bResizing && !bSettled && !m_bExact && !m_pAtlas->Fits(nW, nH))
        if (Cached* near = NearSize(e, nW, nH)) {
            near->LastUsed = m_nFrame;
            ++m_stats.PicturesStretched;
            return near;
        }
    const PictureCache::Pixels px = PictureCache::View(e.Spec, it->first, nW, nH, fPixelsPerUnit, /*bStore=*/!bResizing);
    m_nPixelBudget -= static_cast<long>(nW) * nH;
    ++m_stats.PicturesDrawn;
    Cached c;
    if (!px.Rgba || !Store(px.Rgba, px.Width * 4, px.Width, px.Height, c)) return nullptr;
    c.PixelsPerUnit = fPixelsPerUnit;
    e.Sizes.push_back(c);
    return &e.Sizes.back();
}

DrawListRenderer::Cached* DrawListRenderer::NearSize(PictureEntry& e, int nW, int nH) {
    // Shrinking a raster up to half looks as drawn; growing it blurs, so only a little.
    // The shape must match, or the picture would show squashed.
    auto fits = [](int nHave, int nWant) { return nHave * 4 >= nWant * 3 && nHave <= nWant * 2; };
    Cached* best = nullptr;
    float bestScore = 0;
    for (Cached& c : e.Sizes) {
        if (!fits(c.W, nW) || !fits(c.H, nH)) continue;
        const float fSkew = std::fabs(float(c.W) * nH / c.H - nW);
        if (fSkew > 2 + nW / 50.f) continue;
        const float f = std::log(float(c.W) / nW) + std::log(float(c.H) / nH);
        const float score = f >= 0 ? f : -3 * f;
        if (!best || score < bestScore) best = &c, bestScore = score;
    }
    return best;
}

const DrawListRenderer::Cached* DrawListRenderer::TextLine(TextSystem& text, FontId font, int nPoint, int nOutline,
                                                           const std::string& sLine) {
    std::string& key = m_sKeyScratch;
    key.clear();
    key.push_back(static_cast<char>('0' + static_cast<int>(font)));
    key += std::to_string(nPoint);
    key.push_back('/');
    key += std::to_string(nOutline);
    key.push_back('|');
    key += sLine;
    if (auto it = m_mapTexts.find(key); it != m_mapTexts.end()) {
        it->second.LastUsed = m_nFrame;
        // Its bytes are in a texture now: a record that needs them cannot be whole.
        if (m_pTextRecord && !m_bTouchOnly && !m_pTextRecord->Rasters.contains(key)) m_pTextRecord->Partial = true;
        return &it->second;
    }
    if (m_bTouchOnly) return nullptr;
    if (m_pKeptText)
        if (auto k = m_pKeptText->Rasters.find(key); k != m_pKeptText->Rasters.end()) {
            const KeptText::Raster& r = k->second;
            Cached c;
            if (!Store(r.Rgba.get(), r.W * 4, r.W, r.H, c)) return nullptr;
            if (m_pTextRecord) m_pTextRecord->Rasters.insert_or_assign(key, r);
            return &m_mapTexts.emplace(key, c).first->second;
        }
    TTF_Font* f = text.Font(font, nPoint);
    if (!f) return nullptr;
    // The font is shared with measuring, so its outline is put back at once.
    if (nOutline > 0) TTF_SetFontOutline(f, nOutline);
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, sLine.c_str(), SDL_Color{255, 255, 255, 255});
    if (nOutline > 0) TTF_SetFontOutline(f, 0);
    if (!surf) {
        spdlog::warn("render: cannot rasterise text '{}': {}", sLine, TTF_GetError());
        return nullptr;
    }
    Cached c;
    bool stored = false;
    if (surf->w <= m_nMaxTexture && surf->h <= m_nMaxTexture) {
        // Same bytes as every other raster, so text shares the atlas pages.
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0)) {
            stored = Store(static_cast<const uint8_t*>(rgba->pixels), rgba->pitch, rgba->w, rgba->h, c);
            if (stored && m_pTextRecord)
                m_pTextRecord->Rasters.insert_or_assign(
                    key, KeptText::Raster::Copy(rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch));
            SDL_FreeSurface(rgba);
        }
    }
    SDL_FreeSurface(surf);
    if (!stored) {
        spdlog::warn("render: text '{}' too large to draw at {} pt", sLine, nPoint);
        return nullptr;
    }
    ++m_stats.TextsRasterised;
    return &m_mapTexts.emplace(key, c).first->second;
}

void DrawListRenderer::Blit(const Cached& raster, const SDL_Rect& src, const Affine2& m, float x0, float y0, float x1,
                            float y1, Color tint, bool bKeep) {
    SDL_Texture* tex = raster.Texture;
    const SDL_Color mod{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    float lx = std::sqrt(m.a * m.a + m.b * m.b), ly = std::sqrt(m.c * m.c + m.d * m.d);
    float wpx = (x1 - x0) * lx, hpx = (y1 - y0) * ly;
    if (wpx <= 0 || hpx <= 0) return;
    Vec2 c = m.Apply({(x0 + x1) / 2, (y0 + y1) / 2});
    float ang = std::atan2(m.b, m.a);
    // Texture rows run down, local y runs up: the picture is upright when local -y lands
    // where the rotated picture's down points; otherwise the transform mirrors it.
    bool flip = (m.c * std::sin(ang) - m.d * std::cos(ang)) < 0;
    SDL_FRect dst{c.x - wpx / 2, c.y - hpx / 2, wpx, hpx};
    // This path serves the software renderer, which cuts the rectangle to whole pixels and
    // stretches the raster into what is left. A raster within a pixel of the size asked is
    // copied at its own size, about the same centre: no resampling, and a copy that a clip
    // or the output's edge cuts shows the same pixels as a whole one.
    const bool bSameSize = std::fabs(wpx - src.w) < 1 && std::fabs(hpx - src.h) < 1;
    if (bSameSize) {
        dst.w = static_cast<float>(src.w), dst.h = static_cast<float>(src.h);
        dst.x = std::round(c.x - dst.w / 2), dst.y = std::round(c.y - dst.h / 2);
    }
    const bool bUpright = std::fabs(ang) < 1e-4f && !flip;
    const double fDegrees = ang * 180.0 / kPi;
    // Stretching a plain colour gives that colour wherever a clip cuts it (a shade over
    // the whole screen is one), so it is laid from a tile without stretching anything.
    if (!bSameSize && bUpright && raster.Uniform && KeepResampled && FillPlain(raster, dst, mod)) return;
    if (bKeep && KeepResampled && (!bSameSize || !bUpright))
        if (const Copy* copy = Resampled(raster, src, dst, fDegrees, flip, bUpright)) {
            // The copy is what SDL would blend here: the same pixels, tint and blending.
            const SDL_Rect at{static_cast<int>(dst.x) - copy->X, static_cast<int>(dst.y) - copy->Y, copy->W, copy->H};
            SDL_SetTextureColorMod(copy->Texture, mod.r, mod.g, mod.b);
            SDL_SetTextureAlphaMod(copy->Texture, mod.a);
            SDL_RenderCopy(m_pRenderer, copy->Texture, nullptr, &at);
            ++m_stats.DrawCalls;
            m_stats.PixelsCovered += Covered(m, x0, y0, x1, y1, m_drawClip);
            return;
        }
    // Only a plain colour samples alike wherever a clip cuts a stretched raster.
    m_bResampled = m_bResampled || (!bSameSize && !raster.Uniform) || !bUpright;
    if (bKeep && !bUpright) ++m_stats.Turned;
    else if (bKeep && !bSameSize && !raster.Uniform) ++m_stats.Stretched;
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, mod.a);
    // Blending an opaque raster at full opacity leaves its own pixels exactly, so a plain
    // copy shows the same and costs a fraction. Only the same-size upright copy: a
    // stretched or turned one passes through pixels of other alphas.
    if (raster.Opaque)
        SDL_SetTextureBlendMode(tex, mod.a == 255 && bSameSize && bUpright ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    ++m_stats.DrawCalls;
    m_stats.PixelsCovered += Covered(m, x0, y0, x1, y1, m_drawClip);
    if (bUpright)
        SDL_RenderCopyF(m_pRenderer, tex, &src, &dst);
    else
        SDL_RenderCopyExF(m_pRenderer, tex, &src, &dst, fDegrees, nullptr, flip ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

size_t DrawListRenderer::CopyKeyHash::operator()(const CopyKey& k) const {
    uint64_t h = k.Serial * 0x9E3779B97F4A7C15ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
    mix(static_cast<uint32_t>(k.SrcX) | uint64_t{static_cast<uint32_t>(k.SrcY)} << 32);
    mix(static_cast<uint32_t>(k.SrcW) | uint64_t{static_cast<uint32_t>(k.SrcH)} << 32);
    uint32_t w, hh;
    std::memcpy(&w, &k.W, 4), std::memcpy(&hh, &k.H, 4);
    mix(w | uint64_t{hh} << 32);
    uint64_t a;
    std::memcpy(&a, &k.Angle, 8);
    mix(a ^ k.Flip);
    return static_cast<size_t>(h);
}

const DrawListRenderer::Copy* DrawListRenderer::Resampled(const Cached& tex, const SDL_Rect& src, const SDL_FRect& dst,
                                                          double fAngle, bool bFlip, bool bUpright) {
    // SDL cuts the rectangle to whole pixels by truncation, as here.
    const int nW = static_cast<int>(dst.w), nH = static_cast<int>(dst.h);
    if (nW <= 0 || nH <= 0 || tex.Serial == 0) return nullptr;
    if (bUpright) {
        // A stretch that the canvas's edge cuts samples by what is left of it, in a whole
        // frame too: only a stretch the canvas holds whole equals its kept copy.
        const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), nW, nH};
        SDL_Rect inside{};
        if (!SDL_IntersectRect(&whole, &m_clip, &inside) || !SDL_RectEquals(&inside, &whole)) return nullptr;
    }
    // A turned copy depends on the float size (its centre is half of it); a stretched
    // one on the whole-pixel size alone.
    const CopyKey key{tex.Serial, src.x, src.y, src.w, src.h, bUpright ? float(nW) : dst.w, bUpright ? float(nH) : dst.h,
                      bUpright ? 0.0 : fAngle, bUpright ? false : bFlip};
    if (auto it = m_mapCopies.find(key); it != m_mapCopies.end()) {
        it->second.LastUsed = m_nFrame;
        return &it->second;
    }
    if (!bUpright && m_pQuadSource) {
        // Turned another way or at another size in the frame before: a tween is turning
        // or resizing it, and SDL turns it as cheaply as it would make the copy.
        Turning& t = m_mapTurning[m_pQuadSource];
        if (t.Frame != m_nFrame) t.PrevFrame = t.Frame, t.PrevKey = t.Key, t.Frame = m_nFrame, t.Key = key;
        if (t.PrevFrame != 0 && t.PrevFrame + 1 == m_nFrame && !(t.PrevKey == key)) return nullptr;
    }
    Copy c;
    SDL_FRect at{0, 0, dst.w, dst.h};
    if (!bUpright) {
        // Room on every side for the turned rectangle, whose corners reach past the
        // upright one; the copy is drawn as far up and left of SDL's corner.
        const double rad = fAngle * kPi / 180.0, cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
        c.X = static_cast<int>(std::ceil((nW * cs + nH * sn - nW) / 2)) + 2;
        c.Y = static_cast<int>(std::ceil((nW * sn + nH * cs - nH) / 2)) + 2;
        at.x = static_cast<float>(c.X), at.y = static_cast<float>(c.Y);
    }
    c.W = nW + 2 * c.X, c.H = nH + 2 * c.Y;
    if (c.W > m_nMaxTexture || c.H > m_nMaxTexture) return nullptr;
    // The format SDL resamples in: a stretch keeps the raster's, a turn works in ARGB
    // unless it turns a whole texture of its own at its own size.
    const bool bWholeOwn = src.x == 0 && src.y == 0 && src.w == tex.TexW && src.h == tex.TexH && src.w == nW && src.h == nH;
    const Uint32 format = bUpright || bWholeOwn ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888;
    c.Texture = SDL_CreateTexture(m_pRenderer, format, SDL_TEXTUREACCESS_TARGET, c.W, c.H);
    if (!c.Texture) return nullptr;
    Flush();
    SDL_Texture* pTarget = SDL_GetRenderTarget(m_pRenderer);
    SDL_Rect clip{}, view{};
    const bool bClip = SDL_RenderIsClipEnabled(m_pRenderer);
    SDL_RenderGetClipRect(m_pRenderer, &clip);
    SDL_RenderGetViewport(m_pRenderer, &view);
    SDL_SetRenderTarget(m_pRenderer, c.Texture);
    SDL_RenderSetClipRect(m_pRenderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 0);
    SDL_RenderClear(m_pRenderer);
    // Unblended and untinted, the copy holds the resampled pixels themselves: SDL
    // blends and tints them only as it puts them on the output.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex.Texture, &blend);
    SDL_SetTextureBlendMode(tex.Texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex.Texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex.Texture, 255);
    m_stats.DrawCalls += 2;  // the clear and the copy, off the output
    if (bUpright) {
        ++m_stats.Stretched;
        SDL_RenderCopyF(m_pRenderer, tex.Texture, &src, &at);
    } else {
        ++m_stats.Turned;
        SDL_RenderCopyExF(m_pRenderer, tex.Texture, &src, &at, fAngle, nullptr, bFlip ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    }
    SDL_SetTextureBlendMode(tex.Texture, blend);
    SDL_SetRenderTarget(m_pRenderer, pTarget);
    SDL_RenderSetViewport(m_pRenderer, &view);
    SDL_RenderSetClipRect(m_pRenderer, bClip ? &clip : nullptr);
    SDL_SetTextureBlendMode(c.Texture, SDL_BLENDMODE_BLEND);
    c.LastUsed = m_nFrame;
    m_nCopyBytes += static_cast<size_t>(c.W) * c.H * 4;
    m_stats.PeakTextureBytes = std::max(m_stats.PeakTextureBytes, TextureBytes());
    return &m_mapCopies.emplace(key, c).first->second;
}

bool DrawListRenderer::FillPlain(const Cached& tex, const SDL_FRect& dst, const SDL_Color& mod) {
    constexpr int kTile = 256;
    // What SDL's stretch covers: the rectangle cut to whole pixels by truncation, inside the clip.
    SDL_Rect area{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    if (area.w <= 0 || area.h <= 0) return true;
    SDL_Rect cut{};
    if (!SDL_IntersectRect(&area, &m_drawClip, &cut)) return true;
    auto it = std::find_if(m_listTiles.begin(), m_listTiles.end(), [&](const PlainTile& t) { return t.Pixel == tex.Pixel; });
    if (it == m_listTiles.end()) {
        SDL_Texture* t = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kTile, kTile);
        if (!t) return false;
        std::vector<uint32_t> px(static_cast<size_t>(kTile) * kTile, tex.Pixel);
        SDL_UpdateTexture(t, nullptr, px.data(), kTile * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        m_listTiles.push_back({tex.Pixel, t, 0});
        m_nCopyBytes += static_cast<size_t>(kTile) * kTile * 4;
        it = m_listTiles.end() - 1;
    }
    it->LastUsed = m_nFrame;
    SDL_SetTextureColorMod(it->Texture, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(it->Texture, mod.a);
    for (int y = cut.y; y < cut.y + cut.h; y += kTile)
        for (int x = cut.x; x < cut.x + cut.w; x += kTile) {
            const SDL_Rect part{x, y, std::min(kTile, cut.x + cut.w - x), std::min(kTile, cut.y + cut.h - y)};
            const SDL_Rect from{0, 0, part.w, part.h};
            SDL_RenderCopy(m_pRenderer, it->Texture, &from, &part);
            ++m_stats.DrawCalls;
            m_stats.PixelsCovered += Area(part);
        }
    return true;
}

void DrawListRenderer::DropCopies(bool bAll) {
    std::erase_if(m_mapTurning, [&](const auto& kv) { return bAll || kv.second.Frame + kRecentFrames < m_nFrame; });
    std::erase_if(m_mapCopies, [&](const auto& kv) {
        if (!bAll && kv.second.LastUsed + kRecentFrames >= m_nFrame) return false;
        SDL_DestroyTexture(kv.second.Texture);
        m_nCopyBytes -= static_cast<size_t>(kv.second.W) * kv.second.H * 4;
        return true;
    });
    std::erase_if(m_listTiles, [&](const PlainTile& t) {
        if (!bAll && t.LastUsed + static_cast<uint64_t>(EvictAfterFrames) >= m_nFrame) return false;
        SDL_DestroyTexture(t.Texture);
        m_nCopyBytes -= size_t{256} * 256 * 4;
        return true;
    });
}

void DrawListRenderer::Emit(const Cached& tex, const SDL_Rect& src, const Affine2& m, float x0, float y0, float x1, float y1,
                            Color tint, bool bKeep) {
    if (!BatchGeometry) {
        Blit(tex, src, m, x0, y0, x1, y1, tint, bKeep);
        return;
    }
    if (x1 <= x0 || y1 <= y0) return;
    if (tex.Texture != m_pBatchTexture) Flush(), m_pBatchTexture = tex.Texture;
    // The corners mapped straight through m: rotation and mirroring come out of the
    // transform itself, and the texture's top row lands on the local top edge.
    const SDL_Color col{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    const float u0 = float(src.x) / tex.TexW, u1 = float(src.x + src.w) / tex.TexW;
    const float v0 = float(src.y) / tex.TexH, v1 = float(src.y + src.h) / tex.TexH;
    m_stats.PixelsCovered += Covered(m, x0, y0, x1, y1, m_drawClip);
    const int base = static_cast<int>(m_listVerts.size());
    auto corner = [&](float x, float y, float u, float v) {
        Vec2 p = m.Apply({x, y});
        m_listVerts.push_back({{p.x, p.y}, col, {u, v}});
    };
    corner(x0, y1, u0, v0);
    corner(x1, y1, u1, v0);
    corner(x1, y0, u1, v1);
    corner(x0, y0, u0, v1);
    for (int i : {0, 1, 2, 0, 2, 3}) m_listIndices.push_back(base + i);
}

void DrawListRenderer::Flush() {
    if (!m_listIndices.empty()) {
        SDL_RenderGeometry(m_pRenderer, m_pBatchTexture, m_listVerts.data(), static_cast<int>(m_listVerts.size()),
                           m_listIndices.data(), static_cast<int>(m_listIndices.size()));
        ++m_stats.DrawCalls;
    }
    m_listVerts.clear();
    m_listIndices.clear();
    m_pBatchTexture = nullptr;
}

void DrawListRenderer::BlitRadial(const Cached& tex, const Affine2& m, float x0, float y0, float x1, float y1, float fFill,
                                  Color tint) {
    // A fan from the centre, clockwise from twelve o'clock, through the corners it passes.
    auto edgePoint = [](float th) {
        float dx = std::sin(th), dy = -std::cos(th);
        float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return Vec2{0.5f + dx * t, 0.5f + dy * t};
    };
    float end = fFill * 2 * kPi;
    std::vector<Vec2> rim{edgePoint(0)};
    for (float corner : {0.25f, 0.75f, 1.25f, 1.75f})
        if (corner * kPi < end) rim.push_back(edgePoint(corner * kPi));
    rim.push_back(edgePoint(end));
    SDL_Color col{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    // Raster coordinates 0..1 to the texture's, which may be an atlas page.
    const float su = float(tex.W) / tex.TexW, sv = float(tex.H) / tex.TexH;
    const float ou = float(tex.Src.x) / tex.TexW, ov = float(tex.Src.y) / tex.TexH;
    auto vert = [&](Vec2 uv) {
        Vec2 p = m.Apply({x0 + uv.x * (x1 - x0), y1 - uv.y * (y1 - y0)});
        return SDL_Vertex{{p.x, p.y}, col, {ou + uv.x * su, ov + uv.y * sv}};
    };
    if (tex.Texture != m_pBatchTexture) Flush(), m_pBatchTexture = tex.Texture;
    m_stats.PixelsCovered += Covered(m, x0, y0, x1, y1, m_drawClip);
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        for (Vec2 uv : {Vec2{0.5f, 0.5f}, rim[i], rim[i + 1]}) {
            m_listIndices.push_back(static_cast<int>(m_listVerts.size()));
            m_listVerts.push_back(vert(uv));
        }
    }
    if (BatchGeometry) return;
    if (tex.Opaque) SDL_SetTextureBlendMode(tex.Texture, SDL_BLENDMODE_BLEND);  // Blit may have left it copying
    SDL_SetTextureColorMod(tex.Texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex.Texture, 255);
    Flush();
}

void DrawListRenderer::DrawQuad(const DrawItem& d) {
    if (d.Size.x <= 0 || d.Size.y <= 0 || d.Tint.a <= 0) return;
    Affine2 m = m_toPixels * d.Transform;
    float lx = std::sqrt(m.a * m.a + m.b * m.b), ly = std::sqrt(m.c * m.c + m.d * m.d);
    float x0 = -d.Pivot.x * d.Size.x, y0 = -d.Pivot.y * d.Size.y, x1 = x0 + d.Size.x, y1 = y0 + d.Size.y;
    Vec2 c = m.Apply({(x0 + x1) / 2, (y0 + y1) / 2});
    float reach = 0.5f * (d.Size.x * lx + d.Size.y * ly);
    if (c.x + reach < m_clip.x || c.y + reach < m_clip.y || c.x - reach > m_clip.x + m_clip.w ||
        c.y - reach > m_clip.y + m_clip.h)
        return;
    int pw = static_cast<int>(std::lround(d.Size.x * lx)), ph = static_cast<int>(std::lround(d.Size.y * ly));
    if (pw <= 0 || ph <= 0) return;
    static const std::string kPlain;
    const Cached* tex = Picture(d.Picture ? *d.Picture : kPlain, pw, ph, 0.5f * (lx + ly));
    if (!tex || m_bTouchOnly) return;
    ++m_stats.Quads;
    float f = std::clamp(d.Fill, 0.f, 1.f);
    if (f < 1 && d.Method == FillMethod::Radial) {
        BlitRadial(*tex, m, x0, y0, x1, y1, f, d.Tint);
        return;
    }
    SDL_Rect src = tex->Src;
    if (f < 1 && d.Method == FillMethod::Horizontal) {
        x1 = x0 + (x1 - x0) * f;
        src.w = std::max(1, static_cast<int>(std::lround(tex->W * f)));
    } else if (f < 1) {
        y1 = y0 + (y1 - y0) * f;  // fills from the bottom up
        src.h = std::max(1, static_cast<int>(std::lround(tex->H * f)));
        src.y = tex->Src.y + tex->H - src.h;
    }
    m_pQuadSource = d.Source;
    Emit(*tex, src, m, x0, y0, x1, y1, d.Tint, /*bKeep=*/true);
    m_pQuadSource = nullptr;
}

bool DrawListRenderer::PlanText(const DrawItem& d, TextSystem& text, TextPlan& plan) {
    const TextFacet& t = *d.Text;
    Affine2 m = m_toPixels * d.Transform;
    float ly = std::sqrt(m.c * m.c + m.d * m.d);
    if (ly <= 1e-4f) return false;
    // Lines and widths come from the same measuring as headless layout; the raster is
    // then fitted into those rectangles, so what is drawn is what tests measured.
    m_listLines.clear();
    if (t.WrapWidth > 0 || t.Content.find('\n') != std::string::npos)
        m_listLines = text.Wrap(t.Font, t.FontSize, t.Content, t.WrapWidth);
    else
        m_listLines.push_back(t.Content);
    const size_t n = m_listLines.size();
    float lh = text.LineHeight(t.Font, t.FontSize), step = lh * t.LineSpacing;
    plan.Lines.resize(n);
    float blockW = 0;
    for (size_t i = 0; i < n; ++i) {
        plan.Lines[i].W = m_listLines[i].empty() ? 0.f : text.Measure(t.Font, t.FontSize, m_listLines[i]).x;
        blockW = std::max(blockW, plan.Lines[i].W);
    }
    plan.Block = {blockW, lh + step * static_cast<float>(n - 1)};
    plan.LineHeight = lh;
    float rx0 = -d.Pivot.x * d.Size.x, rx1 = rx0 + d.Size.x;
    if (d.Size.x <= 0) rx0 = -plan.Block.x / 2, rx1 = plan.Block.x / 2;  // no box: centred on the node
    float top = -d.Pivot.y * d.Size.y + d.Size.y / 2 + plan.Block.y / 2;
    for (size_t i = 0; i < n; ++i) {
        TextPlan::Line& l = plan.Lines[i];
        l.X0 = t.Align == TextAlign::Left ? rx0 : t.Align == TextAlign::Right ? rx1 - l.W : (rx0 + rx1 - l.W) / 2;
        l.YTop = top - step * static_cast<float>(i);
        l.YBot = l.YTop - lh;
    }
    plan.Point = std::clamp(static_cast<int>(std::lround(t.FontSize * ly)), 1, 512);
    plan.Outline = t.Outline.a > 0 ? std::max(1, static_cast<int>(std::lround(plan.Point * 0.08f))) : 0;
    return true;
}

namespace {
// Pixels a local rectangle may touch through m, with a margin for filtering and rounding.
SDL_Rect PixelBox(const Affine2& m, float x0, float y0, float x1, float y1, float fMargin) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}}) {
        Vec2 q = m.Apply(p);
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    // Far off the output: clamp before the conversion to int.
    auto px = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    const int ix0 = px(std::floor(minX - fMargin)), iy0 = px(std::floor(minY - fMargin));
    return {ix0, iy0, px(std::ceil(maxX + fMargin)) - ix0, px(std::ceil(maxY + fMargin)) - iy0};
}

SDL_Rect Unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (SDL_RectEmpty(&a)) return b;
    if (SDL_RectEmpty(&b)) return a;
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}
}  // namespace

SDL_Rect DrawListRenderer::QuadBox(const DrawItem& d) const {
    if (d.Size.x <= 0 || d.Size.y <= 0 || d.Tint.a <= 0) return {};
    const float x0 = -d.Pivot.x * d.Size.x, y0 = -d.Pivot.y * d.Size.y;
    return PixelBox(m_toPixels * d.Transform, x0, y0, x0 + d.Size.x, y0 + d.Size.y, 2.f);
}

namespace {
// The solid plate behind a text block (high contrast over art), in the text's local units.
struct PlateRect {
    float X0, Y0, X1, Y1;
};
template <class Lines>
PlateRect PlateOf(const Lines& lines, float fLineHeight) {
    PlateRect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& l : lines) {
        r.X0 = std::min(r.X0, l.X0), r.X1 = std::max(r.X1, l.X0 + l.W);
        r.Y0 = std::min(r.Y0, l.YBot), r.Y1 = std::max(r.Y1, l.YTop);
    }
    const float padX = fLineHeight * 0.22f, padY = fLineHeight * 0.08f;
    return {r.X0 - padX, r.Y0 - padY, r.X1 + padX, r.Y1 + padY};
}
}  // namespace

SDL_Rect DrawListRenderer::TextBox(const DrawItem& d, TextSystem* pText) {
    if (!pText || !d.Text || d.Text->Content.empty() || !PlanText(d, *pText, m_plan)) return {};
    const Affine2 m = m_toPixels * d.Transform;
    const float ly = std::sqrt(m.c * m.c + m.d * m.d), lx = std::sqrt(m.a * m.a + m.b * m.b);
    // The outline grows each raster by its width in pixels on every side.
    const float margin = (m_plan.Outline + 2.f) / std::max(1e-4f, std::min(lx, ly));
    SDL_Rect box{};
    for (const TextPlan::Line& l : m_plan.Lines)
        if (l.W > 0) box = Unite(box, PixelBox(m, l.X0 - margin, l.YBot - margin, l.X0 + l.W + margin, l.YTop + margin, 1.f));
    if (d.Plate.a > 0 && !m_plan.Lines.empty()) {
        const PlateRect r = PlateOf(m_plan.Lines, m_plan.LineHeight);
        box = Unite(box, PixelBox(m, r.X0, r.Y0, r.X1, r.Y1, 1.f));
    }
    return box;
}

SDL_Rect DrawListRenderer::DrawText(const DrawItem& d, TextSystem& text) {
    const TextFacet& t = *d.Text;
    const SDL_Rect box = TextBox(d, &text);
    if (m_plan.Lines.empty() || SDL_RectEmpty(&box)) return box;
    Affine2 m = m_toPixels * d.Transform;
    const float lh = m_plan.LineHeight;
    const int pt = m_plan.Point, outline = m_plan.Outline;
    float group = t.Tint.a > 0 ? d.Tint.a / t.Tint.a : 0.f;
    if (!m_bTouchOnly) ++m_stats.TextRuns;
    TextLayout layout{d.Source, m_plan.Block, {}};
    if (d.Plate.a > 0 && !m_bTouchOnly) {
        // A solid plate behind the whole block, so the letters never sit on the art.
        const PlateRect r = PlateOf(m_plan.Lines, lh);
        const float lx = std::sqrt(m.a * m.a + m.b * m.b), ly = std::sqrt(m.c * m.c + m.d * m.d);
        const int pw = std::max(1, static_cast<int>(std::lround((r.X1 - r.X0) * lx)));
        const int ph = std::max(1, static_cast<int>(std::lround((r.Y1 - r.Y0) * ly)));
        static const std::string kPlate = "rbox:8";
        if (const Cached* plate = Picture(kPlate, pw, ph, 0.5f * (lx + ly))) Emit(*plate, plate->Src, m, r.X0, r.Y0, r.X1, r.Y1, d.Plate);
    }
    for (size_t i = 0; i < m_listLines.size(); ++i) {
        const std::string& line = m_listLines[i];
        if (line.empty()) continue;
        const float w = m_plan.Lines[i].W, lx0 = m_plan.Lines[i].X0;
        const float yTop = m_plan.Lines[i].YTop, yBot = m_plan.Lines[i].YBot;
        Vec2 a = m.Apply({lx0, yTop}), b = m.Apply({lx0 + w, yBot});
        layout.Lines.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
        const Cached* body = TextLine(text, t.Font, pt, 0, line);
        if (!body) continue;
        if (outline > 0) {
            if (const Cached* ring = TextLine(text, t.Font, pt, outline, line); ring && !m_bTouchOnly) {
                // The outline raster is the body's plus a margin; stretch it the same way.
                float ox = outline * w / body->W, oy = outline * lh / body->H;
                Color ink = t.Outline;
                ink.a *= group;
                Emit(*ring, ring->Src, m, lx0 - ox, yBot - oy, lx0 + w + ox, yTop + oy, ink);
            }
        }
        if (!m_bTouchOnly) Emit(*body, body->Src, m, lx0, yBot, lx0 + w, yTop, d.Tint);
    }
    if (!m_bTouchOnly) m_listTextLayouts.push_back(std::move(layout));
    return box;
}

void DrawListRenderer::Evict(uint64_t nFrames, bool bEntries, bool bOwnOnly) {
    auto stale = [&](const Cached& c) { return c.LastUsed + nFrames < m_nFrame && (!bOwnOnly || c.Page < 0); };
    for (auto& [name, e] : m_mapPictures)
        std::erase_if(e.Sizes, [&](const Cached& c) {
            if (!stale(c)) return false;
            Release(c);
            return true;
        });
    std::erase_if(m_mapTexts, [&](const auto& kv) {
        if (!stale(kv.second)) return false;
        Release(kv.second);
        return true;
    });
    // Names of pictures no longer drawn at any size (a past level's art, say).
    if (bEntries) std::erase_if(m_mapPictures, [](const auto& kv) { return kv.second.Sizes.empty(); });
}

void DrawListRenderer::BeginFrame(bool bExact) {
    ++m_nFrame;
    m_stats = {};
    m_stats.PeakTextureBytes = TextureBytes();
    m_listTextLayouts.clear();
    m_nPixelBudget = bExact ? std::numeric_limits<long>::max() : kPixelBudget;
    m_bExact = bExact;
    m_bShownMarked = false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_pRenderer, &w, &h);
    m_box = Letterbox::Fit(w, h);
    m_drawClip = {0, 0, w, h};
    float s = m_box.Scale;
    m_toPixels = {s, 0, 0, -s, m_box.X + kCanvasWidth / 2 * s, m_box.Y + kCanvasHeight / 2 * s};
    int cx0 = static_cast<int>(std::lround(m_box.X)), cy0 = static_cast<int>(std::lround(m_box.Y));
    m_clip = {cx0, cy0, static_cast<int>(std::lround(m_box.X + kCanvasWidth * s)) - cx0,
              static_cast<int>(std::lround(m_box.Y + kCanvasHeight * s)) - cy0};
}

// Paints the letterbox and the canvas background over area, and leaves the clip on the
// part of it inside the canvas.
void DrawListRenderer::Clear(const SDL_Rect& area, const DrawList& list) {
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
    SDL_Rect inside{};
    SDL_IntersectRect(&area, &m_clip, &inside);
    // The letterbox colour only where the canvas does not cover: most damage lies inside
    // it, and a fill the next one covers again is a layer of pixels for nothing.
    if (!SDL_RectEquals(&inside, &area)) {
        SetClip(&area);
        SDL_SetRenderDrawColor(m_pRenderer, Byte(LetterboxColor.r), Byte(LetterboxColor.g), Byte(LetterboxColor.b), 255);
        Fill(area);
    }
    SetClip(&inside);
    const Color& bg = list.Background;
    SDL_SetRenderDrawColor(m_pRenderer, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    Fill(inside);
}

void DrawListRenderer::SetClip(const SDL_Rect* pArea) {
    SDL_RenderSetClipRect(m_pRenderer, pArea);
    ++m_stats.ClipChanges;
    if (pArea) {
        m_drawClip = *pArea;
        return;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_pRenderer, &w, &h);
    m_drawClip = {0, 0, w, h};
}

void DrawListRenderer::Fill(const SDL_Rect& area) {
    SDL_RenderFillRect(m_pRenderer, &area);
    ++m_stats.DrawCalls;
    SDL_Rect on{};
    if (SDL_IntersectRect(&area, &m_drawClip, &on)) m_stats.PixelsCovered += Area(on);
}

void DrawListRenderer::Render(const DrawList& list, TextSystem* pText, bool bExact) {
    BeginFrame(bExact);
    m_pFrameList = &list, m_pFrameText = pText;
    // What RenderChanges keeps may be the picture this draws over.
    m_bKeptValid = false;
    SetClip(nullptr);
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_pRenderer, Byte(LetterboxColor.r), Byte(LetterboxColor.g), Byte(LetterboxColor.b), 255);
    SDL_RenderClear(m_pRenderer);
    ++m_stats.DrawCalls;
    m_stats.PixelsCovered += Area(m_drawClip);
    Clear(m_clip, list);
    FindHidden(list);
    if (m_bReleaseAfterFrame) ReleaseUnused(list, pText);

    static bool s_bWarnedNoText = false;
    for (size_t i = 0; i < list.Items.size(); ++i) {
        const DrawItem& d = list.Items[i];
        if (m_listHidden[i]) continue;
        if (d.Type == DrawItem::Kind::Quad) {
            DrawQuad(d);
        } else if (d.Text && !d.Text->Content.empty()) {
            if (pText) DrawText(d, *pText);
            else if (!s_bWarnedNoText) s_bWarnedNoText = true, spdlog::warn("render: no text system, text skipped");
        }
    }
    Flush();
    SetClip(nullptr);
    EndFrame(/*bWhole=*/true);
}

bool DrawListRenderer::MayCover(const DrawItem& d) const {
    if (d.Type != DrawItem::Kind::Quad || d.Size.x <= 0 || d.Size.y <= 0 || Byte(d.Tint.a) != 255 || d.Fill < 1)
        return false;
    // Upright and unmirrored: texture rows run down the output as local y runs up.
    const Affine2 m = m_toPixels * d.Transform;
    return m.b == 0 && m.c == 0 && m.a > 0 && m.d < 0;
}

SDL_Rect DrawListRenderer::OpaqueArea(const DrawItem& d) {
    if (!MayCover(d)) return {};
    // As DrawQuad and Blit work them out, to the bit.
    const Affine2 m = m_toPixels * d.Transform;
    const float lx = std::sqrt(m.a * m.a + m.b * m.b), ly = std::sqrt(m.c * m.c + m.d * m.d);
    const float x0 = -d.Pivot.x * d.Size.x, y0 = -d.Pivot.y * d.Size.y, x1 = x0 + d.Size.x, y1 = y0 + d.Size.y;
    const Vec2 lo = m.Apply({x0, y1}), hi = m.Apply({x1, y0});
    const int pw = static_cast<int>(std::lround(d.Size.x * lx)), ph = static_cast<int>(std::lround(d.Size.y * ly));
    if (pw <= 0 || ph <= 0) return {};
    // The raster DrawQuad will draw: the same lookup, so the same size and scale.
    static const std::string kPlain;
    const Cached* tex = Picture(d.Picture ? *d.Picture : kPlain, pw, ph, 0.5f * (lx + ly));
    if (!tex) return {};
    // A plain opaque colour is that colour wherever it is sampled (an atlas slot repeats
    // its edges around it), stretched or laid from a tile.
    const bool bPlain = tex->Uniform && reinterpret_cast<const uint8_t*>(&tex->Pixel)[3] == 255;
    if (!bPlain) {
        // Opaque is known of a texture of its own only.
        if (tex->Page >= 0 || !tex->Opaque) return {};
        // Copied one by one, only a copy at its own size is laid without blending.
        if (!BatchGeometry && (std::fabs((x1 - x0) * lx - tex->W) >= 1 || std::fabs((y1 - y0) * ly - tex->H) >= 1))
            return {};
    }
    // Two pixels in from each edge: whatever the rounding of a copy or of a triangle's
    // pixel centres, every pixel left is painted.
    const int ix0 = static_cast<int>(std::ceil(lo.x)) + 2, iy0 = static_cast<int>(std::ceil(lo.y)) + 2;
    const int ix1 = static_cast<int>(std::floor(hi.x)) - 2, iy1 = static_cast<int>(std::floor(hi.y)) - 2;
    if (ix1 <= ix0 || iy1 <= iy0) return {};
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

void DrawListRenderer::FindHidden(const DrawList& list) {
    const size_t n = list.Items.size();
    m_listHidden.assign(n, 0);
    if (!SkipHidden || n < 2) return;
    // Only a large quad over something can hide it (below): most frames have none but
    // their backdrop, drawn first, and need no boxes at all.
    const long nLarge = Area(m_clip) / 16;
    bool bMayHide = false;
    for (size_t i = 1; i < n && !bMayHide; ++i) {
        // From the item's own transform, which the canvas only scales and flips: a turned
        // quad never covers, and the size is known without the whole transform.
        const DrawItem& d = list.Items[i];
        const Affine2& t = d.Transform;
        if (d.Type != DrawItem::Kind::Quad || t.b != 0 || t.c != 0) continue;
        const float w = m_box.Scale * std::fabs(t.a) * d.Size.x, h = m_box.Scale * std::fabs(t.d) * d.Size.y;
        // With the margin of its box.
        bMayHide = (w + 4) * (h + 4) >= static_cast<float>(nLarge) && MayCover(d);
    }
    if (!bMayHide) return;
    // Each quad's pixels inside the canvas, which clips everything drawn.
    std::vector<SDL_Rect>& boxes = m_listHiddenBoxes;
    boxes.assign(n, SDL_Rect{});
    for (size_t i = 0; i < n; ++i) {
        const DrawItem& d = list.Items[i];
        if (d.Type != DrawItem::Kind::Quad) continue;
        const SDL_Rect box = QuadBox(d);
        if (!SDL_IntersectRect(&box, &m_clip, &boxes[i])) boxes[i] = {};
    }
    auto inside = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
    };
    std::vector<SDL_Rect>& covers = m_listCovers;
    covers.clear();
    for (size_t i = n; i-- > 0;) {
        if (SDL_RectEmpty(&boxes[i])) continue;
        if (std::any_of(covers.begin(), covers.end(), [&](const SDL_Rect& c) { return inside(boxes[i], c); })) {
            m_listHidden[i] = 1;
            ++m_stats.Hidden;
            continue;
        }
        // Only a large quad is asked whether it hides anything: what a cover saves is the
        // large textures under it (a dialog under a ceremony's backdrop), and asking each
        // small one took a pass over the list per quad, most of a busy partial frame.
        if (Area(boxes[i]) < nLarge) continue;
        // Looked up only where it could hide something: the lookup makes the raster.
        if (!MayCover(list.Items[i])) continue;
        bool bOver = false;
        for (size_t j = 0; j < i && !bOver; ++j) bOver = !SDL_RectEmpty(&boxes[j]) && inside(boxes[j], boxes[i]);
        if (!bOver) continue;
        const SDL_Rect area = OpaqueArea(list.Items[i]);
        if (!SDL_RectEmpty(&area)) covers.push_back(area);
    }
    if (m_stats.Hidden > 0) ReleaseHidden(list);
}

void DrawListRenderer::ReleaseHidden(const DrawList& list) {
    // Pictures with a texture of their own that only hidden quads draw: a dialog's
    // backdrop under a ceremony's, megabytes that would otherwise wait for eviction while
    // the cover's own large pictures are made. Atlas slots stay, as eviction leaves them.
    std::vector<PictureEntry*>& gone = m_listHiddenEntries;
    gone.clear();
    for (size_t i = 0; i < list.Items.size(); ++i) {
        const DrawItem& d = list.Items[i];
        if (!m_listHidden[i] || !d.Picture) continue;
        auto it = m_mapPictures.find(*d.Picture);
        if (it == m_mapPictures.end()) continue;
        PictureEntry* e = &it->second;
        const bool bOwn = std::any_of(e->Sizes.begin(), e->Sizes.end(), [](const Cached& c) { return c.Page < 0; });
        if (bOwn && std::find(gone.begin(), gone.end(), e) == gone.end()) gone.push_back(e);
    }
    if (gone.empty()) return;
    // Whatever is drawn this frame keeps its textures: a picture a visible quad shares,
    // and the plate behind text.
    static const std::string kPlate = "rbox:8";
    for (size_t i = 0; i < list.Items.size() && !gone.empty(); ++i) {
        const DrawItem& d = list.Items[i];
        if (m_listHidden[i]) continue;
        const std::string* pName = d.Type == DrawItem::Kind::Quad ? d.Picture : d.Plate.a > 0 ? &kPlate : nullptr;
        if (!pName) continue;
        if (auto it = m_mapPictures.find(*pName); it != m_mapPictures.end()) std::erase(gone, &it->second);
    }
    for (PictureEntry* e : gone)
        std::erase_if(e->Sizes, [&](const Cached& c) {
            if (c.Page >= 0) return false;
            Release(c);
            return true;
        });
}

void DrawListRenderer::ReleaseUnused(const DrawList& list, TextSystem* pText) {
    m_bReleaseAfterFrame = false;
    // Nothing held yet (the first frame): nothing to keep or free, and no layout to do twice.
    if (m_mapPictures.empty() && m_mapTexts.empty()) return;
    for (size_t i = 0; i < list.Items.size(); ++i)
        if (!m_listHidden[i]) Touch(list.Items[i], pText);
    Evict(0, /*bEntries=*/true, /*bOwnOnly=*/false);
}

void DrawListRenderer::EndFrame(bool bWhole) {
    m_pFrameList = nullptr, m_pFrameText = nullptr;
    // A kept copy serves the frames that draw it; a picture that moves on to other sizes
    // (a pulse) leaves none behind.
    DropCopies(/*bAll=*/false);
    // A whole frame drew everything on screen: a large picture shown at one size here
    // keeps no texture of another size it no longer shows (where a tween took it from, or
    // what stood in while it moved).
    if (bWhole)
        for (auto& [name, e] : m_mapPictures) {
            const bool bShown = std::any_of(e.Sizes.begin(), e.Sizes.end(), [&](const Cached& c) { return c.LastUsed == m_nFrame; });
            if (!bShown) continue;
            std::erase_if(e.Sizes, [&](const Cached& c) {
                if (c.Page >= 0 || c.LastUsed == m_nFrame) return false;
                Release(c);
                return true;
            });
        }
    if (m_nFrame % 30 == 0) {
        Evict(static_cast<uint64_t>(EvictAfterFrames), /*bEntries=*/true, /*bOwnOnly=*/false);
    }
    auto own = [](const Cached& c) { return c.Page < 0 ? static_cast<size_t>(c.TexW) * c.TexH * 4 : size_t{0}; };
    for (auto& [name, e] : m_mapPictures) {
        m_stats.PictureTextures += e.Sizes.size();
        for (const Cached& c : e.Sizes) m_stats.OwnTextureBytes += own(c);
    }
    m_stats.TextTextures = m_mapTexts.size();
    for (const auto& [key, c] : m_mapTexts) m_stats.OwnTextureBytes += own(c);
}

namespace {
// Joins rectangles that overlap, or lie so close that one covers them with little more
// than their own area, until none do.
void Merge(std::vector<SDL_Rect>& list) {
    for (bool bJoined = true; bJoined;) {
        bJoined = false;
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                SDL_Rect both;
                SDL_UnionRect(&list[i], &list[j], &both);
                if (!SDL_HasIntersection(&list[i], &list[j]) && Area(both) > (Area(list[i]) + Area(list[j])) * 3 / 2 + 256)
                    continue;
                list[i] = both;
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
                bJoined = true;
                --j;
            }
    }
}

// Joins rectangles wherever one pass over their union costs less than a pass over each:
// a pass costs nPass pixels' worth of calls and clip changes on top of its pixels.
// Rectangles left apart may overlap; each pass draws its own whole, so that is drawn alike.
void MergeByCost(std::vector<SDL_Rect>& list, long nPass) {
    for (bool bJoined = true; bJoined;) {
        bJoined = false;
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                SDL_Rect both;
                SDL_UnionRect(&list[i], &list[j], &both);
                if (Area(both) > Area(list[i]) + Area(list[j]) + nPass) continue;
                list[i] = both;
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
                bJoined = true;
                j = i;
            }
    }
}
}  // namespace

void DrawListRenderer::Damage(const DrawList& list, TextSystem* pText, std::vector<SDL_Rect>& out) {
    out.clear();
    const std::vector<Shown>& was = m_listShown;
    std::vector<Shown>& now = m_listNext;
    auto same = [](const Shown& a, const Shown& b) { return a.Source == b.Source && a.Type == b.Type; };
    auto box = [&](size_t i) {
        const DrawItem& d = list.Items[i];
        return d.Type == DrawItem::Kind::Quad ? QuadBox(d) : TextBox(d, pText);
    };
    auto add = [&](const SDL_Rect& r) {
        if (!SDL_RectEmpty(&r)) out.push_back(r);
    };
    // Items that match at the front and at the back are drawn as before; between them,
    // a pixel keeps its colour unless some item there, as it was or as it is, covers it.
    size_t nFront = 0;
    while (nFront < was.size() && nFront < now.size() && same(was[nFront], now[nFront]) &&
           was[nFront].Digest == now[nFront].Digest)
        now[nFront].Box = was[nFront].Box, now[nFront].Resampled = was[nFront].Resampled, ++nFront;
    size_t nBack = 0;
    while (nBack < was.size() - nFront && nBack < now.size() - nFront) {
        const Shown& a = was[was.size() - 1 - nBack];
        Shown& b = now[now.size() - 1 - nBack];
        if (!same(a, b) || a.Digest != b.Digest) break;
        b.Box = a.Box, b.Resampled = a.Resampled, ++nBack;
    }
    const size_t nWas = was.size() - nFront - nBack, nNow = now.size() - nFront - nBack;
    bool bPaired = nWas == nNow;
    for (size_t k = 0; bPaired && k < nNow; ++k) bPaired = same(was[nFront + k], now[nFront + k]);
    for (size_t k = 0; k < nNow; ++k) {
        Shown& b = now[nFront + k];
        if (bPaired && was[nFront + k].Digest == b.Digest) {
            b.Box = was[nFront + k].Box;  // unchanged in place: neither its old nor its new pixels differ
            b.Resampled = was[nFront + k].Resampled;
            continue;
        }
        b.Box = box(nFront + k);
        add(b.Box);
        if (bPaired) add(was[nFront + k].Box);
    }
    if (!bPaired)
        for (size_t k = 0; k < nWas; ++k) add(was[nFront + k].Box);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_pRenderer, &w, &h);
    const SDL_Rect whole{0, 0, w, h};
    for (SDL_Rect& r : out) {
        SDL_Rect on{};
        SDL_IntersectRect(&r, &whole, &on);
        r = on;
    }
    std::erase_if(out, [](const SDL_Rect& r) { return SDL_RectEmpty(&r); });
    // A picture stretched by a pixel or two (text always is) samples differently when the
    // clip cuts through it; small ones are drawn whole, so their pixels come out as in a
    // whole frame. Large ones (backdrops, panels) are mostly copied at their own size; one
    // that was stretched or turned (an emblem drawn from a rounded-up size) is drawn whole too.
    // Geometry (GL and the others) is sampled where each pixel falls whatever the clip:
    // there a change is drawn only where it is, not over every small picture it touches
    // (which grew a few drifting sparkles into most of the screen).
    const long nSmall = long{w} * h / 16;
    for (int pass = 0; pass < 4 && !out.empty() && !BatchGeometry; ++pass) {
        Merge(out);
        bool bGrown = false;
        for (SDL_Rect& r : out)
            for (const Shown& it : now) {
                SDL_Rect both;
                if ((Area(it.Box) > nSmall && !it.Resampled) || !SDL_HasIntersection(&it.Box, &r)) continue;
                SDL_UnionRect(&it.Box, &r, &both);
                SDL_IntersectRect(&both, &whole, &both);
                if (!SDL_RectEquals(&both, &r)) r = both, bGrown = true;
            }
        if (!bGrown) break;
    }
    if (BatchGeometry) MergeByCost(out, kPassPixels);
    else Merge(out);
}

void DrawListRenderer::Touch(const DrawItem& d, TextSystem* pText) {
    m_bTouchOnly = true;
    if (d.Type == DrawItem::Kind::Quad) DrawQuad(d);
    else if (pText && d.Text && !d.Text->Content.empty()) DrawText(d, *pText);
    m_bTouchOnly = false;
}

void DrawListRenderer::MarkShown() {
    if (!m_pFrameList || m_bShownMarked) return;
    m_bShownMarked = true;
    // Called from inside a draw (a raster being stored): what that draw holds in the
    // scratch is kept aside while every item is looked up.
    std::string sKey;
    std::vector<std::string> listLines;
    TextPlan plan;
    std::swap(sKey, m_sKeyScratch);
    std::swap(listLines, m_listLines);
    std::swap(plan, m_plan);
    const std::vector<DrawItem>& items = m_pFrameList->Items;
    for (size_t i = 0; i < items.size(); ++i)
        if (i >= m_listHidden.size() || !m_listHidden[i]) Touch(items[i], m_pFrameText);
    std::swap(sKey, m_sKeyScratch);
    std::swap(listLines, m_listLines);
    std::swap(plan, m_plan);
}

void DrawListRenderer::RenderChanges(const DrawList& list, TextSystem* pText, bool bFull) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_pRenderer, &w, &h);
    const SDL_Rect whole{0, 0, w, h};
    if (!KeepsFrame) {
        Render(list, pText);
        m_listDamage.assign(1, whole);
        return;
    }
    // A new size (a new surface behind it) or another background keeps nothing.
    bFull = bFull || !m_bKeptValid || w != m_nKeptW || h != m_nKeptH || !(m_keptBackground == list.Background);
    BeginFrame(false);
    m_pFrameList = &list, m_pFrameText = pText;
    m_listNext.resize(list.Items.size());
    for (size_t i = 0; i < list.Items.size(); ++i) {
        const DrawItem& d = list.Items[i];
        m_listNext[i] = {d.Source, d.Type, DrawItemDigest(d), {}};
    }
    if (!bFull) {
        Damage(list, pText, m_listDamage);
        long nArea = 0;
        for (const SDL_Rect& r : m_listDamage) nArea += Area(r);
        // Most of the output changed, or in many places: one clear beats many pieces.
        if (BatchGeometry) bFull = nArea + static_cast<long>(m_listDamage.size() - 1) * kPassPixels >= Area(whole);
        else bFull = nArea * 2 > Area(whole) || m_listDamage.size() > 48;
    }
    if (bFull) m_listDamage.assign(1, whole);
    FindHidden(list);

    // Textures of what is not drawn again are still on screen: keep them from eviction.
    if (m_bReleaseAfterFrame) ReleaseUnused(list, pText);
    else if (m_nFrame % 30 == 0 && !bFull)
        for (size_t i = 0; i < list.Items.size(); ++i)
            if (!m_listHidden[i]) Touch(list.Items[i], pText);
    static bool s_bWarnedNoText = false;
    for (const SDL_Rect& damage : m_listDamage) {
        Clear(damage, list);
        // Clear left the clip on the damage inside the canvas.
        for (size_t i = 0; i < list.Items.size(); ++i) {
            const DrawItem& d = list.Items[i];
            SDL_Rect& box = m_listNext[i].Box;
            if (bFull) box = d.Type == DrawItem::Kind::Quad ? QuadBox(d) : SDL_Rect{};
            else if (!SDL_HasIntersection(&box, &damage)) continue;
            if (m_listHidden[i]) continue;
            m_bResampled = false;
            if (d.Type == DrawItem::Kind::Quad) {
                DrawQuad(d);
            } else if (d.Text && !d.Text->Content.empty()) {
                if (pText) box = DrawText(d, *pText);
                else if (!s_bWarnedNoText) s_bWarnedNoText = true, spdlog::warn("render: no text system, text skipped");
            }
            // How it was drawn now, in any of the frame's areas, not how it was once: a
            // picture first stretched by SDL and then copied from its kept copy may be cut.
            Shown& shown = m_listNext[i];
            shown.Resampled = (shown.Redrawn && shown.Resampled) || m_bResampled;
            shown.Redrawn = true;
        }
        Flush();
    }
    SetClip(nullptr);
    EndFrame(bFull);
    std::swap(m_listShown, m_listNext);
    m_keptBackground = list.Background;
    m_nKeptW = w, m_nKeptH = h;
    m_bKeptValid = true;
}

}  // namespace ink
