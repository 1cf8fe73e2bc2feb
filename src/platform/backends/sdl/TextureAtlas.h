#pragma once
// Shared texture pages for the renderer's small rasters (art-kit pictures, text lines).
// Switching textures between draws is what costs most on GL drivers, software GL above
// all, so pictures that live on one page draw without switches and can be batched.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace ink {

class TextureAtlas {
public:
    /// Pages are nPageSize square (clamped to what the renderer allows); at most nMaxPages.
    TextureAtlas(SDL_Renderer* pRenderer, int nPageSize, int nMaxPages);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    struct Slot {
        SDL_Texture* Texture = nullptr;
        SDL_Rect Rect{};  // the raster inside Texture, without its border
        int Page = -1;
    };
    /// Whether a raster of this size is small enough to share a page: with its border, as
    /// wide as a page and half as tall.
    bool Fits(int nW, int nH) const;
    /// Copies straight-alpha RGBA rows into a free slot, with a one-pixel border repeating
    /// its edges so that linear filtering reads the raster's own edge, as it would alone.
    /// False when it does not fit or every page is full; with bMayGrow false, also when
    /// it would need a page that is not open yet. pNear, a page, is tried first: rasters
    /// drawn one after another that share a page draw in one batch.
    bool Insert(const uint8_t* pRgba, int nPitch, int nW, int nH, Slot& out, bool bMayGrow = true,
                const SDL_Texture* pNear = nullptr);
    /// Frees the slot; a page left empty is closed, unless it is the last one open.
    void Release(const Slot& slot);
    /// Pages open now.
    size_t PageCount() const;
    /// A page's side in pixels.
    int PageSize() const { return m_nSize; }

private:
    struct Span { int X, W; };
    struct Shelf {
        int Y = 0, H = 0;
        std::vector<Span> listFree;  // sorted by X, never touching
        bool Empty(int nWidth) const { return listFree.size() == 1 && listFree[0].W == nWidth; }
    };
    struct Page {
        SDL_Texture* Texture = nullptr;  // null once closed; its place is reused
        std::vector<Shelf> listShelves;  // in Y order, stacked from the top
        int nTop = 0;                    // first row not taken by a shelf
    };
    bool Place(Page& page, int nW, int nH, SDL_Rect& out);
    static bool TakeSpan(Shelf& shelf, int nW, int& nX);

    SDL_Renderer* m_pRenderer;
    int m_nSize;
    int m_nMaxPages;
    std::vector<Page> m_listPages;
    std::vector<uint8_t> m_listScratch;
};

}  // namespace ink
