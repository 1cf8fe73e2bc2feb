#pragma once
// Draws the engine's draw list with any SDL_Renderer: the window's, or a software one
// onto a surface for screenshots without a window. The 9:16 canvas is fitted into the
// output and the rest is letterboxed.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ArtKit.h"
#include "platform/DrawList.h"
#include "platform/KeptText.h"
#include "platform/backends/sdl/TextureAtlas.h"

namespace ink {

class TextSystem;

/// Where the canvas sits in an output of some pixel size.
struct Letterbox {
    float X = 0, Y = 0;  // top-left of the canvas area, pixels
    float Scale = 1;     // pixels per canvas unit
    static Letterbox Fit(int nOutWidth, int nOutHeight);
    Vec2 ToPixels(Vec2 canvas) const { return {X + (canvas.x + kCanvasWidth / 2) * Scale, Y + (kCanvasHeight / 2 - canvas.y) * Scale}; }
    Vec2 ToCanvas(Vec2 px) const { return {(px.x - X) / Scale - kCanvasWidth / 2, kCanvasHeight / 2 - (px.y - Y) / Scale}; }
};

class DrawListRenderer {
public:
    explicit DrawListRenderer(SDL_Renderer* pRenderer);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    /// Clears the output with the letterbox colour and draws the list; text needs pText.
    /// A live frame may stretch a near size of a picture that is being resized, to keep
    /// within its drawing budget; an exact frame (a screenshot) draws each at its own size.
    void Render(const DrawList& list, TextSystem* pText, bool bExact = false);
    /// Draws a live frame. Where the output keeps its pixels from one frame to the next
    /// (KeepsFrame), only the pixels where the list differs from the last one drawn here
    /// are drawn again; bFull draws everything (the window lost its picture). A Render in
    /// between (a screenshot) makes the next one whole.
    void RenderChanges(const DrawList& list, TextSystem* pText, bool bFull);
    /// Rectangles of output pixels the last RenderChanges drew (the whole output for a
    /// full frame; none when nothing changed).
    const std::vector<SDL_Rect>& LastDamage() const { return m_listDamage; }

    /// Every cached texture goes now (the device lost them, say); the next frame makes
    /// what it draws again.
    void DropTextures();
    /// The scene changed: the next frame frees whatever it does not draw before it draws,
    /// rather than keeping it for EvictAfterFrames.
    void ReleaseUnusedAfterNextFrame() { m_bReleaseAfterFrame = true; }
    size_t AtlasPageCount() const { return m_pAtlas->PageCount(); }
    /// Bytes of the atlas pages open now.
    size_t AtlasPageBytes() const;
    /// Bytes of every texture held now: open atlas pages and textures of their own.
    size_t TextureBytes() const;

    Color LetterboxColor = Color::Hex(0x0B0F17);
    /// Frames a cached texture may go unused before it is freed.
    int EvictAfterFrames = 90;
    /// Sends runs of quads on one texture as one geometry call. On unless the renderer is
    /// the software one, whose triangles sample nearest where its copies filter.
    bool BatchGeometry = true;
    /// The output still holds the last frame when the next one begins: true of the
    /// software renderer (its window surface), not promised by GL or Direct3D, whose back
    /// buffers are undefined after a present.
    bool KeepsFrame = false;
    /// Where pictures are copied one by one (the software renderer, which resamples a
    /// stretched or turned raster at every copy): keeps each stretched or turned raster at
    /// the size drawn while frames draw it, and lays a plain colour from a tile of it, so a
    /// frame copies pixels SDL made once and a clip through them cuts without resampling.
    /// Off, every copy goes through SDL as it is asked (what the kept copies must equal).
    bool KeepResampled = true;
    /// Leaves out quads that a later quad in the list wholly covers with opaque pixels,
    /// so their rasters are neither made nor kept. Off, every item is drawn (what the
    /// frames drawn with it on must equal).
    bool SkipHidden = true;

    struct Stats {
        int Quads = 0, TextRuns = 0;
        int PicturesDrawn = 0;   // art kit pictures generated this frame
        int TextsRasterised = 0; // text lines rasterised this frame
        size_t PictureTextures = 0, TextTextures = 0;  // cached after the frame
        size_t OwnTextureBytes = 0;                    // of those, in textures of their own
        size_t PeakTextureBytes = 0;  // the most held at once during the frame, pages and own textures
        int PicturesStretched = 0;  // drawn from a near size, out of budget: redraw soon
        // What the frame asked of the renderer: calls that draw (fills, copies, geometry),
        // changes of the clip, and output pixels those calls cover inside their clip
        // (a pixel covered twice counts twice).
        int DrawCalls = 0, ClipChanges = 0;
        long PixelsCovered = 0;
        int Turned = 0, Stretched = 0;  // pictures SDL turned or stretched this frame, kept copies made included
        int Hidden = 0;  // quads left out, wholly under an opaque one drawn after them
    };
    const Stats& LastStats() const { return m_stats; }
    const Letterbox& LastLetterbox() const { return m_box; }

    /// Where each text run of the last frame was laid out: block size in canvas units and
    /// its lines' rectangles in output pixels (before rotation).
    struct TextLayout {
        const Node* Source = nullptr;
        Vec2 Size;
        std::vector<SDL_FRect> Lines;
    };
    const std::vector<TextLayout>& LastTextLayouts() const { return m_listTextLayouts; }

    /// Text lines found in *pKept are stored from there instead of being rasterised; it
    /// must outlive its use here (null: none).
    void UseKeptText(const KeptText* pKept) { m_pKeptText = pKept; }
    /// Every text line drawn from now on goes into *pInto with its raster; null stops.
    void RecordTextInto(KeptText* pInto) { m_pTextRecord = pInto; }

private:
    struct Cached {
        SDL_Texture* Texture = nullptr;  // an atlas page, or the raster's own texture
        SDL_Rect Src{};                  // where the raster sits in Texture
        int W = 0, H = 0;                // raster size
        int TexW = 0, TexH = 0;          // Texture's size
        int Page = -1;                   // atlas page, -1 when the texture is its own
        bool Opaque = false;             // its own texture, every pixel of alpha 255
        bool Uniform = false;            // every pixel alike (a plain colour): any clip samples it alike
        float PixelsPerUnit = 0;         // the scale a picture was drawn at
        uint64_t LastUsed = 0;
        uint64_t Serial = 0;             // one per raster stored, never reused
        uint32_t Pixel = 0;              // of a uniform raster: its RGBA bytes
    };
    // A raster as SDL's software path resamples it: stretched to a whole-pixel size, or
    // turned (then Angle, the float size whose half is the centre, and Flip matter).
    struct CopyKey {
        uint64_t Serial = 0;
        int SrcX = 0, SrcY = 0, SrcW = 0, SrcH = 0;
        float W = 0, H = 0;
        double Angle = 0;
        bool Flip = false;
        bool operator==(const CopyKey&) const = default;
    };
    struct CopyKeyHash {
        size_t operator()(const CopyKey& k) const;
    };
    struct Copy {
        SDL_Texture* Texture = nullptr;
        int W = 0, H = 0;
        int X = 0, Y = 0;  // its corner from the whole-pixel corner SDL cuts the rectangle to
        uint64_t LastUsed = 0;
    };
    // The turned copies a picture was last asked for, to tell one at rest from one a
    // tween is turning or resizing, whose copy would serve a single frame.
    struct Turning {
        uint64_t Frame = 0, PrevFrame = 0;  // 0: none
        CopyKey Key, PrevKey;
    };
    struct PlainTile {
        uint32_t Pixel = 0;
        SDL_Texture* Texture = nullptr;
        uint64_t LastUsed = 0;
    };
    struct PictureEntry {
        PictureSpec Spec;
        std::vector<Cached> Sizes;
        // Sizes asked for in frame AskedFrame and in the frame before it: a size asked
        // for again is where a tween came to rest.
        std::vector<std::pair<int, int>> AskedNow, AskedBefore;
        uint64_t AskedFrame = 0;
        // Whether some size was drawn in the frame before, as it stood at this frame's first
        // lookup: a later lookup in the same frame (the quad in a second damaged area, or
        // first asked whether it hides others) finds the size it was given marked as now.
        uint64_t LookedFrame = 0;
        bool DrawnBefore = false;
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    using Map = std::unordered_map<std::string, PictureEntry, StringHash, std::equal_to<>>;
    using TextMap = std::unordered_map<std::string, Cached, StringHash, std::equal_to<>>;

    // What a frame drew, item by item, to find what the next frame must redraw.
    struct Shown {
        const Node* Source = nullptr;
        DrawItem::Kind Type = DrawItem::Kind::Quad;
        uint64_t Digest = 0;
        SDL_Rect Box{};  // output pixels the item may touch; empty when it draws nothing
        bool Resampled = false;  // drawn stretched or turned: a clip through it samples differently
        bool Redrawn = false;    // drawn in this frame (Resampled then says how)
    };
    // Lines of a text run in the node's local space, as DrawText lays them out.
    struct TextPlan {
        struct Line {
            float X0, W, YTop, YBot;
        };
        std::vector<Line> Lines;  // one per entry of m_listLines
        Vec2 Block;
        float LineHeight = 0;
        int Point = 0, Outline = 0;
    };

    void BeginFrame(bool bExact);
    /// Evicts what went unused and counts what is kept; bWhole: every item was drawn.
    void EndFrame(bool bWhole);
    /// After a scene change: frees every texture the list will not draw, before the list
    /// makes its own, so the two scenes' pictures are never held at once.
    void ReleaseUnused(const DrawList& list, TextSystem* pText);
    void Clear(const SDL_Rect& area, const DrawList& list);
    /// The renderer's clip (null: none), counted.
    void SetClip(const SDL_Rect* pArea);
    /// Fills area with the draw colour, counted.
    void Fill(const SDL_Rect& area);
    void DrawQuad(const DrawItem& d);
    /// Marks in m_listHidden the quads of list that a later quad wholly covers with
    /// opaque pixels: drawn, they would change no pixel, and their rasters need not exist.
    void FindHidden(const DrawList& list);
    /// Frees the textures of their own of pictures that only the hidden quads draw.
    void ReleaseHidden(const DrawList& list);
    /// Output pixels a quad is sure to paint opaque, as drawn now; empty when it may let
    /// anything show through.
    SDL_Rect OpaqueArea(const DrawItem& d);
    /// Whether d is a quad that OpaqueArea could find opaque, without its raster.
    bool MayCover(const DrawItem& d) const;
    /// Returns the pixels the run may touch.
    SDL_Rect DrawText(const DrawItem& d, TextSystem& text);
    bool PlanText(const DrawItem& d, TextSystem& text, TextPlan& plan);
    SDL_Rect QuadBox(const DrawItem& d) const;
    SDL_Rect TextBox(const DrawItem& d, TextSystem* pText);
    /// Keeps the textures of an item that a partial frame did not draw from being evicted.
    void Touch(const DrawItem& d, TextSystem* pText);
    /// Touches every item of the frame being drawn, once a frame: before rasters that no
    /// recent frame drew make room, since a partial frame leaves on screen what it does
    /// not draw, and what it evicted would be painted again (and sit elsewhere in the
    /// atlas, sampled a little differently) the next time a change reaches it.
    void MarkShown();
    const Cached* Picture(std::string_view sName, int nW, int nH, float fPixelsPerUnit);
    /// A kept size of e that can stand in for nW x nH, stretched, or null.
    static Cached* NearSize(PictureEntry& e, int nW, int nH);
    const Cached* TextLine(TextSystem& text, FontId font, int nPoint, int nOutline, const std::string& sLine);
    /// Where m_listNext (the list being drawn) differs from m_listShown, as rectangles of
    /// output pixels (that do not overlap, unless the renderer draws geometry); sets the
    /// boxes of m_listNext.
    void Damage(const DrawList& list, TextSystem* pText, std::vector<SDL_Rect>& out);
    /// Copies rect src of tex at local rect [x0,x1]x[y0,y1] through m (local -> pixels),
    /// tinted; bKeep: a stretched or turned copy may come from a kept one.
    void Blit(const Cached& tex, const SDL_Rect& src, const Affine2& m, float x0, float y0, float x1, float y1,
              Color tint, bool bKeep);
    /// The kept copy of tex's src as SDL resamples it into dst (turned by fAngle degrees
    /// when not bUpright), made now if need be; null where it cannot stand in exactly.
    const Copy* Resampled(const Cached& tex, const SDL_Rect& src, const SDL_FRect& dst, double fAngle, bool bFlip,
                          bool bUpright);
    /// Covers what SDL's stretch of a uniform raster into dst covers, from a tile of its colour.
    bool FillPlain(const Cached& tex, const SDL_FRect& dst, const SDL_Color& tint);
    /// Frees kept copies no recent frame drew (all with bAll).
    void DropCopies(bool bAll);
    /// Blit, queued into the batch when batching.
    void Emit(const Cached& tex, const SDL_Rect& src, const Affine2& m, float x0, float y0, float x1, float y1, Color tint,
              bool bKeep = false);
    void BlitRadial(const Cached& tex, const Affine2& m, float x0, float y0, float x1, float y1, float fFill, Color tint);
    /// Sends the queued geometry; before a texture change and at the end of the frame.
    void Flush();
    /// Puts RGBA rows on an atlas page, or in a texture of their own when too large.
    bool Store(const uint8_t* pRgba, int nPitch, int nW, int nH, Cached& out);
    void Release(const Cached& c);
    /// Frees what was last used more than nFrames frames ago (with bOwnOnly, only rasters
    /// with a texture of their own). Mid-frame it erases cached sizes only, never a
    /// picture's entry, which a caller may hold.
    void Evict(uint64_t nFrames, bool bEntries, bool bOwnOnly);

    SDL_Renderer* m_pRenderer;
    int m_nMaxTexture = 4096;
    Letterbox m_box;
    Affine2 m_toPixels;
    SDL_Rect m_clip{};
    SDL_Rect m_drawClip{};  // the renderer's clip now (the whole output when none)
    Map m_mapPictures;
    TextMap m_mapTexts;
    std::string m_sKeyScratch;
    std::vector<std::string> m_listLines;
    std::unique_ptr<TextureAtlas> m_pAtlas;
    std::vector<SDL_Vertex> m_listVerts;   // queued geometry, all on m_pBatchTexture
    std::vector<int> m_listIndices;
    SDL_Texture* m_pBatchTexture = nullptr;
    std::vector<TextLayout> m_listTextLayouts;
    uint64_t m_nFrame = 0;
    bool m_bReleaseAfterFrame = false;
    bool m_bExact = false;
    size_t m_nOwnBytes = 0;  // in textures of their own
    uint64_t m_nSerial = 0;
    std::unordered_map<CopyKey, Copy, CopyKeyHash> m_mapCopies;
    std::vector<PlainTile> m_listTiles;
    std::unordered_map<const Node*, Turning> m_mapTurning;
    const Node* m_pQuadSource = nullptr;  // of the quad being drawn
    size_t m_nCopyBytes = 0;  // in kept copies and plain tiles
    long m_nPixelBudget = 0;
    Stats m_stats;
    TextPlan m_plan;
    bool m_bTouchOnly = false;  // look textures up (marking them used) without drawing
    const DrawList* m_pFrameList = nullptr;  // the list being drawn, for MarkShown
    TextSystem* m_pFrameText = nullptr;
    const KeptText* m_pKeptText = nullptr;
    KeptText* m_pTextRecord = nullptr;
    bool m_bShownMarked = false;
    std::vector<char> m_listHidden;  // per item of the frame's list: covered, not drawn
    std::vector<SDL_Rect> m_listHiddenBoxes, m_listCovers;  // FindHidden's scratch
    std::vector<PictureEntry*> m_listHiddenEntries;          // ReleaseHidden's
    bool m_bResampled = false;  // a Blit since this was last cleared stretched or turned its raster
    // What the output shows since the last RenderChanges.
    int m_nKeptW = 0, m_nKeptH = 0;
    bool m_bKeptValid = false;
    Color m_keptBackground;
    std::vector<Shown> m_listShown, m_listNext;
    std::vector<SDL_Rect> m_listDamage;
};

}  // namespace ink
