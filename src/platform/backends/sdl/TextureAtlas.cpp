/*
 * Packs small RGBA rasters into shared square textures, so that many pictures can be drawn from a
 * few pages. Insert picks a page, Place finds or stacks a shelf (a full-width strip) on it, and
 * TakeSpan cuts the width out of that shelf's free spans; the raster is then uploaded with its
 * border. The Slot handed back is all Release has to find the page and shelf again, so callers
 * keep it unchanged. Sizes inside pages and shelves include the border, while a Slot's rectangle
 * leaves it out.
 */
#include "platform/backends/sdl/TextureAtlas.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstring>

namespace ink {

namespace {
constexpr int kBorder = 1;
// Shelf heights go up in steps of 4 rows, and a raster takes a shelf at most a quarter
// taller than itself, so text of one size keeps reusing the same shelves.
int ShelfHeight(int n) { return (n + 3) / 4 * 4; }
}  // namespace

// The floor of 64 is applied before the renderer's limit, so a smaller limit still wins. A
// renderer that reports 0 as its largest width leaves the size as asked.
TextureAtlas::TextureAtlas(SDL_Renderer* pRenderer, int nPageSize, int nMaxPages)
    : m_pRenderer(pRenderer), m_nSize(std::max(64, nPageSize)), m_nMaxPages(nMaxPages) {
    SDL_RendererInfo info;
    if (m_pRenderer && SDL_GetRendererInfo(m_pRenderer, &info) == 0 && info.max_texture_width > 0)
        m_nSize = std::min({m_nSize, info.max_texture_width, info.max_texture_height});
}

// Has to run while the renderer still exists, because SDL_DestroyRenderer frees the renderer's
// textures itself.
TextureAtlas::~TextureAtlas() {
    for (auto& p : m_listPages)
        if (p.Texture) SDL_DestroyTexture(p.Texture);
}

size_t TextureAtlas::PageCount() const {
    return static_cast<size_t>(std::count_if(m_listPages.begin(), m_listPages.end(), [](const Page& p) { return p.Texture; }));
}

// With 1024 pages the largest raster is 1022 x 510, which with its border is 1024 x 512.
bool TextureAtlas::Fits(int nW, int nH) const {
    return nW > 0 && nH > 0 && nW + 2 * kBorder <= m_nSize && nH + 2 * kBorder <= m_nSize / 2;
}

// First fit from the left: taking 102 from {0, 1024} returns 0 and leaves {102, 922}. Used-up
// spans are erased, so no span of zero width stays in the list; nX is untouched on failure.
bool TextureAtlas::TakeSpan(Shelf& shelf, int nW, int& nX) {
    for (size_t i = 0; i < shelf.listFree.size(); ++i) {
        Span& s = shelf.listFree[i];
        if (s.W < nW) continue;
        nX = s.X;
        s.X += nW;
        s.W -= nW;
        if (s.W == 0) shelf.listFree.erase(shelf.listFree.begin() + static_cast<long>(i));
        return true;
    }
    return false;
}

bool TextureAtlas::Place(Page& page, int nW, int nH, SDL_Rect& out) {
    // The tightest shelf that takes it; an empty shelf may take anything up to twice as short.
    Shelf* best = nullptr;
    for (auto& sh : page.listShelves) {
        if (sh.H < nH) continue;
        // For nH = 22 a shelf of up to 27 rows is snug, and an empty one may have up to 44.
        bool snug = sh.H <= nH + std::max(4, nH / 4);
        if (!snug && !(sh.Empty(m_nSize) && sh.H <= 2 * nH)) continue;
        if (best && best->H <= sh.H) continue;
        // Only a shelf with a wide enough span becomes best, so a full tight shelf does not hide a
        // looser one with room.
        bool room = std::any_of(sh.listFree.begin(), sh.listFree.end(), [&](const Span& s) { return s.W >= nW; });
        if (room) best = &sh;
    }
    if (!best) {
        int h = ShelfHeight(nH);
        if (page.nTop + h > m_nSize) return false;
        page.listShelves.push_back({page.nTop, h, {{0, m_nSize}}});
        page.nTop += h;
        best = &page.listShelves.back();
    }
    int x = 0;
    if (!TakeSpan(*best, nW, x)) return false;
    out = {x, best->Y, nW, nH};
    return true;
}

bool TextureAtlas::Insert(const uint8_t* pRgba, int nPitch, int nW, int nH, Slot& out, bool bMayGrow,
                          const SDL_Texture* pNear) {
    if (!Fits(nW, nH)) return false;
    const int bw = nW + 2 * kBorder, bh = nH + 2 * kBorder;
    SDL_Rect r{};
    size_t p = static_cast<size_t>(std::find_if(m_listPages.begin(), m_listPages.end(),
                                                [&](const Page& pg) { return pNear && pg.Texture == pNear; }) -
                                   m_listPages.begin());
    // p equal to the list's size means no page found: first that pNear is null or unknown, then,
    // after the loop, that no open page had room.
    if (p == m_listPages.size() || !Place(m_listPages[p], bw, bh, r))
        for (p = 0; p < m_listPages.size(); ++p)
            if (m_listPages[p].Texture && m_listPages[p].Texture != pNear && Place(m_listPages[p], bw, bh, r)) break;
    if (p == m_listPages.size()) {
        if (!bMayGrow || static_cast<int>(PageCount()) >= m_nMaxPages) return false;
        SDL_Texture* tex = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, m_nSize, m_nSize);
        if (!tex) {
            spdlog::warn("render: cannot create a {0}x{0} atlas page: {1}", m_nSize, SDL_GetError());
            // Caps the atlas at the pages it has, so a failing creation is not repeated on later
            // inserts while they all stay open.
            m_nMaxPages = static_cast<int>(PageCount());
            return false;
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        // A closed page's place first, so slots' page numbers stay small and valid.
        p = static_cast<size_t>(std::find_if(m_listPages.begin(), m_listPages.end(), [](const Page& pg) { return !pg.Texture; }) -
                                m_listPages.begin());
        if (p == m_listPages.size()) m_listPages.emplace_back();
        m_listPages[p] = {tex, {}, 0};
        if (!Place(m_listPages[p], bw, bh, r)) return false;
    }
    // The raster with its edge rows and columns repeated once around it.
    const size_t row = static_cast<size_t>(bw) * 4;
    m_listScratch.resize(row * bh);
    for (int y = 0; y < bh; ++y) {
        // Clamping repeats the outer rows: with nH = 20, y = 0 and 1 both read row 0, and y = 20
        // and 21 both read row 19. The corners follow from the side copies below.
        const uint8_t* src = pRgba + static_cast<size_t>(std::clamp(y - kBorder, 0, nH - 1)) * nPitch;
        uint8_t* dst = &m_listScratch[row * y];
        std::memcpy(dst + 4 * kBorder, src, static_cast<size_t>(nW) * 4);
        for (int b = 0; b < kBorder; ++b) {
            std::memcpy(dst + 4 * b, src, 4);
            std::memcpy(dst + 4 * (kBorder + nW + b), src + 4 * (nW - 1), 4);
        }
    }
    Page& page = m_listPages[p];
    SDL_UpdateTexture(page.Texture, &r, m_listScratch.data(), static_cast<int>(row));
    out = {page.Texture, {r.x + kBorder, r.y + kBorder, nW, nH}, static_cast<int>(p)};
    return true;
}

// Release a slot once only: its span goes back without a test for overlap.
void TextureAtlas::Release(const Slot& slot) {
    if (slot.Page < 0 || slot.Page >= static_cast<int>(m_listPages.size())) return;
    Page& page = m_listPages[static_cast<size_t>(slot.Page)];
    // A closed page's place may hold another texture by now, and a slot from the old one must not
    // free space there.
    if (!page.Texture || page.Texture != slot.Texture) return;
    const int x = slot.Rect.x - kBorder, y = slot.Rect.y - kBorder, w = slot.Rect.w + 2 * kBorder;
    auto sh = std::find_if(page.listShelves.begin(), page.listShelves.end(), [&](const Shelf& s) { return s.Y == y; });
    SDL_assert(sh != page.listShelves.end());
    if (sh == page.listShelves.end()) return;
    auto& spans = sh->listFree;
    // Inserting in X order is what lets the joins look only at direct neighbours. With {0, 100}
    // and {150, 874} free, releasing x = 100, w = 50 joins right to {100, 924}, then left to {0,
    // 1024}, which on a 1024 page makes the shelf Empty again.
    auto at = std::lower_bound(spans.begin(), spans.end(), x, [](const Span& s, int v) { return s.X < v; });
    at = spans.insert(at, {x, w});
    // Join the neighbours it touches so wide rasters can come back.
    if (at + 1 != spans.end() && at->X + at->W == (at + 1)->X) at->W += (at + 1)->W, spans.erase(at + 1);
    if (at != spans.begin() && (at - 1)->X + (at - 1)->W == at->X) (at - 1)->W += at->W, spans.erase(at);
    // Empty shelves at the bottom of the stack give their rows back.
    while (!page.listShelves.empty() && page.listShelves.back().Empty(m_nSize)) {
        // Only the lowest shelf can go, since nTop is a single edge; an empty shelf higher up
        // stays for Place to reuse.
        page.nTop = page.listShelves.back().Y;
        page.listShelves.pop_back();
    }
    // An empty page is a whole texture of memory held for nothing (4 MiB at 1024).
    if (page.listShelves.empty() && PageCount() > 1) {
        SDL_DestroyTexture(page.Texture);
        // The entry is cleared, not erased, because other slots hold page numbers that would
        // shift.
        page = {};
    }
}

}  // namespace ink
