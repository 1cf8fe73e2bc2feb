#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/ArtKit.h"
#include "platform/Engine.h"

namespace ink {

void Engine::CollectDrawOrder(Node* n, int nLayer, std::vector<std::pair<int64_t, Node*>>& out) const {
    for (auto& up : n->m_listChildren) {
        Node* c = up.get();
        // An inactive node is skipped with its whole subtree, so testing the node's own flag is
        // enough.
        if (c->m_bDestroyed || !c->m_bActiveSelf) continue;
        // The layer passes down: children of a node that overrides to 5 are also in layer 5 unless
        // they override it themselves. The value is absolute, not added to the parent's.
        int layer = c->OverrideSorting ? c->SortingOrder : nLayer;
        out.emplace_back(layer, c);
        CollectDrawOrder(c, layer, out);
    }
}

// Refills and returns one shared list, so the reference shows the newest order and a further call
// changes it while it is being walked.
const std::vector<Node*>& Engine::DrawOrder() {
    auto& v = m_listOrderScratch;
    v.clear();
    CollectDrawOrder(m_pRoot.get(), 0, v);
    // Tree order within a layer; the index keeps the sort stable without a buffer.
    // 64-bit keys: any int layer times any tree size fits without overflow.
    for (size_t i = 0; i < v.size(); ++i) v[i].first = v[i].first * (int64_t{1} << 32) + static_cast<int64_t>(i);
    std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.first < b.first; });
    m_listDrawOrder.clear();
    for (auto& p : v) m_listDrawOrder.push_back(p.second);
    return m_listDrawOrder;
}

namespace {
uint32_t Hash(uint32_t x) {
    x ^= x >> 16; x *= 0x7feb352d; x ^= x >> 15; x *= 0x846ca68b; x ^= x >> 16;
    return x;
}
// Keeps 24 bits, which a float holds exactly, so the result runs from 0 to 1 with both ends
// possible. The same input gives the same number in each frame, which lets particles be drawn
// without storing their random values.
float Unit(uint32_t x) { return (Hash(x) & 0xFFFFFF) / float(0xFFFFFF); }
}  // namespace

void Engine::EmitNode(Node* n, float fAlpha) {
    Affine2 m = n->CanvasMatrix();
    if (n->Image && n->Image->Tint.a > 0) {
        DrawItem d;
        d.Type = DrawItem::Kind::Quad;
        d.Transform = m;
        d.Size = n->Size;
        d.Pivot = n->Pivot;
        d.Picture = &n->Image->Picture;
        d.Tint = MapTint(n->Image->Tint);
        if (m_fnPictureSwap) MapPicture(d, *n->Image);
        d.Tint.a *= fAlpha;
        d.Fill = n->Image->Fill;
        d.Method = n->Image->Method;
        d.Source = n;
        if (d.Fill > 0) m_drawList.Items.push_back(d);
    }
    if (n->Skeleton) {
        // Stand-in motion: "idle" bobs, "show"/"open" grow in, "hit"/"hurt" shake, others pulse.
        auto& s = *n->Skeleton;
        auto it = s.Tracks.find(0);
        float t = it != s.Tracks.end() ? it->second.Time : 0.f;
        const std::string anim = it != s.Tracks.end() ? it->second.Animation : std::string();
        float len = s.Duration(anim);
        float ph = len > 0 ? std::fmod(t, len) / len : 0.f;
        if (it != s.Tracks.end() && it->second.Done) ph = 1.f;
        Vec2 off{0, 0};
        float sc = 1.f, rot = 0.f;
        const bool bHide = anim.find("close") != std::string::npos || anim.find("hide") != std::string::npos;
        if (m_bReducedMotion) sc = bHide && ph >= 1.f ? 0.f : 1.f;  // shown or gone, never moving
        else if (anim.find("idle") != std::string::npos) off.y = std::sin(ph * 6.2831853f) * 8.f;
        else if (anim.find("show") != std::string::npos || anim.find("open") != std::string::npos) sc = std::min(1.f, ph * 1.25f);
        else if (anim.find("hit") != std::string::npos || anim.find("hurt") != std::string::npos) rot = std::sin(ph * 6.2831853f * 3) * 12.f * (1 - ph);
        else if (anim.find("close") != std::string::npos || anim.find("hide") != std::string::npos) sc = 1.f - ph;
        else if (!anim.empty()) sc = 1.f + 0.08f * std::sin(ph * 6.2831853f);
        DrawItem d;
        d.Transform = m * Affine2::Trs(off, rot, {sc, sc});
        d.Size = n->Size;
        d.Pivot = n->Pivot;
        d.Picture = &s.Picture;
        d.Tint = s.Tint;
        d.Tint.a *= fAlpha;
        d.Source = n;
        // A rigged character draws its own parts; its skeleton has no picture.
        if (sc > 0 && !anim.empty() && !s.Picture.empty()) m_drawList.Items.push_back(d);
    }
    if (n->Text && !n->Text->Content.empty() && n->Text->Tint.a > 0) {
        DrawItem d;
        d.Type = DrawItem::Kind::Text;
        d.Transform = m;
        d.Size = n->Size;
        d.Pivot = n->Pivot;
        d.Text = &*n->Text;
        d.Tint = MapTint(n->Text->Tint);
        d.Tint.a *= fAlpha;
        d.Source = n;
        m_drawList.Items.push_back(d);
    }
    // Bursts and sparkles are motion only; they still run (and end) unseen.
    if (n->Particles && n->Particles->Playing && !m_bReducedMotion) {
        auto& p = *n->Particles;
        for (int i = 0; i < p.Count; ++i) {
            uint32_t key = p.Seed * 7919u + static_cast<uint32_t>(i) * 104729u;
            float age = p.Elapsed;
            if (p.Loop) age = std::fmod(p.Elapsed + Unit(key + 3) * p.Lifetime, p.Lifetime);
            float u = std::clamp(age / p.Lifetime, 0.f, 1.f);
            if (!p.Loop && u >= 1.f) continue;
            float ang = Unit(key) * 6.2831853f;
            float speed = p.Speed * (0.5f + Unit(key + 1));
            float dist = speed * age * (1.f - 0.45f * u);
            Vec2 off{std::cos(ang) * dist, std::sin(ang) * dist - 120.f * age * age};
            float sc = (0.6f + 0.6f * Unit(key + 2)) * (1.f - 0.6f * u);
            DrawItem d;
            d.Transform = m * Affine2::Trs(off, Unit(key + 4) * 360.f * (1 + u), {sc, sc});
            d.Size = {p.ParticleSize, p.ParticleSize};
            d.Picture = &p.Shape;
            d.Tint = p.Tint;
            d.Tint.a *= fAlpha * (1.f - u);
            d.Source = n;
            m_drawList.Items.push_back(d);
        }
    }
}

void Engine::MapPicture(DrawItem& d, const ImageFacet& img) {
    std::string key = img.Picture;
    key += '#';
    key += img.Tint.WithAlpha(1).ToHex();  // opacity kept apart, so a fade adds no entries...
    if (img.Tint.a < 0.3f) key += 'g';      // ...but a faint glaze may be drawn otherwise
    auto it = m_mapPictureSwaps.find(key);
    if (it == m_mapPictureSwaps.end()) it = m_mapPictureSwaps.emplace(key, m_fnPictureSwap(img.Picture, img.Tint)).first;
    if (!it->second) return;
    d.Picture = &it->second->first;
    const Color to = it->second->second;
    d.Tint = {to.r, to.g, to.b, to.a * img.Tint.a};
}

namespace {
// What a quad is as a surface under text.
enum class Under : uint8_t { Solid, SeeThrough, Art };

Under SurfaceKind(const DrawItem& d) {
    using K = PictureSpec::Kind;
    if (d.Tint.a < 0.3f) return Under::SeeThrough;  // a glaze or a faint glow
    switch (ArtKit::Parse(d.Picture ? *d.Picture : std::string()).Type) {
        case K::Plain: case K::RoundBox: case K::Circle: case K::Bar: case K::RimmedBox:
            return d.Tint.a >= 0.9f && d.Fill >= 1.f ? Under::Solid : Under::Art;
        case K::RoundOutline: case K::Ring: case K::Shadow:
            return Under::SeeThrough;  // hollow: what shows in the middle is below
        default:
            return Under::Art;
    }
}

bool Contains(const DrawItem& d, Vec2 p) {
    const float x0 = -d.Pivot.x * d.Size.x, y0 = -d.Pivot.y * d.Size.y;
    const Vec2 corners[4] = {d.Transform.Apply({x0, y0}), d.Transform.Apply({x0 + d.Size.x, y0}),
                             d.Transform.Apply({x0, y0 + d.Size.y}), d.Transform.Apply({x0 + d.Size.x, y0 + d.Size.y})};
    float lx = corners[0].x, hx = lx, ly = corners[0].y, hy = ly;
    for (const Vec2& c : corners) lx = std::min(lx, c.x), hx = std::max(hx, c.x), ly = std::min(ly, c.y), hy = std::max(hy, c.y);
    return p.x >= lx && p.x <= hx && p.y >= ly && p.y <= hy;
}
}  // namespace

void Engine::AddTextPlates() {
    auto& items = m_drawList.Items;
    // Kept for the buttons' rims, which read the same surfaces.
    m_listSurfaceKinds.assign(items.size(), static_cast<uint8_t>(Under::SeeThrough));
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Type == DrawItem::Kind::Quad) m_listSurfaceKinds[i] = static_cast<uint8_t>(SurfaceKind(items[i]));
    auto kinds = [this](size_t i) { return static_cast<Under>(m_listSurfaceKinds[i]); };
    const Color background = MapTint(m_drawList.Background);
    for (size_t i = 0; i < items.size(); ++i) {
        DrawItem& t = items[i];
        if (t.Type != DrawItem::Kind::Text) continue;
        const Vec2 mid = t.Transform.Apply({(0.5f - t.Pivot.x) * t.Size.x, (0.5f - t.Pivot.y) * t.Size.y});
        std::optional<Color> surface = background;
        for (size_t j = i; j-- > 0;) {
            if (items[j].Type != DrawItem::Kind::Quad || kinds(j) == Under::SeeThrough || !Contains(items[j], mid)) continue;
            surface = kinds(j) == Under::Solid ? std::optional<Color>(items[j].Tint) : std::nullopt;
            break;
        }
        if (surface && ContrastRatio(t.Tint, *surface) >= m_fPlateContrast) continue;
        if (surface) {
            // A plain surface: the text itself turns black or white, whichever stands out
            // (a plate there would hide what lies beside the text).
            t.Tint = Luminance(*surface) >= 0.179f ? Color(0, 0, 0, t.Tint.a) : Color(1, 1, 1, t.Tint.a);
            continue;
        }
        // Over art: black behind light text, white behind dark, at least 7:1 whatever is below.
        t.Plate = Luminance(t.Tint) >= 0.179f ? Color(0, 0, 0, t.Tint.a) : Color(1, 1, 1, t.Tint.a);
    }
}

namespace {
bool Descends(const Node* n, const Node* top) {
    for (; n; n = n->Parent())
        if (n == top) return true;
    return false;
}
}  // namespace

namespace {
// The button whose face f draws: its own picture, or (a button without one) a child of
// its size that draws it.
const Node* ButtonOfFace(const Node* f) {
    if (!f || !f->Image) return nullptr;
    if (f->Button) return f;
    const Node* p = f->Parent();
    if (p && p->Button && !p->Image && std::abs(p->Size.x - f->Size.x) < 1.f && std::abs(p->Size.y - f->Size.y) < 1.f &&
        f->Position.x == 0 && f->Position.y == 0)
        return p;
    return nullptr;
}
}  // namespace

void Engine::AddControlRims() {
    // A button must show where it is. Its face too close to the plain surface behind it
    // gets a rim inside its edge, black or white, whichever stands out from the surface;
    // over art or a photo, whose colours are anything, it stands on a halo just wider
    // than itself, black or white, whichever stands out from its face (as text gets a
    // plate).
    // Right after the plates, on the same items: their surfaces are known.
    auto& items = m_drawList.Items;
    assert(m_listSurfaceKinds.size() == items.size());
    auto kinds = [this](size_t i) { return static_cast<Under>(m_listSurfaceKinds[i]); };
    const Color background = MapTint(m_drawList.Background);
    constexpr float kHalo = 6.f;
    auto contrasting = [](Color c, float a) { return Luminance(c) >= 0.179f ? Color(0, 0, 0, a) : Color(1, 1, 1, a); };
    std::vector<std::pair<size_t, DrawItem>> listAdd;  // (index to insert at, item)
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& b = items[i];
        const Node* n = ButtonOfFace(b.Source);
        if (b.Type != DrawItem::Kind::Quad || !n || kinds(i) != Under::Solid) continue;
        const PictureSpec spec = ArtKit::Parse(b.Picture ? *b.Picture : std::string());
        const bool bCircle = spec.Type == PictureSpec::Kind::Circle;
        if (spec.Type != PictureSpec::Kind::RoundBox && !bCircle) continue;
        const Vec2 mid = b.Transform.Apply({(0.5f - b.Pivot.x) * b.Size.x, (0.5f - b.Pivot.y) * b.Size.y});
        std::optional<Color> surface = background;
        for (size_t j = i; j-- > 0;) {
            if (items[j].Type != DrawItem::Kind::Quad || kinds(j) == Under::SeeThrough || !Contains(items[j], mid)) continue;
            surface = kinds(j) == Under::Solid ? std::optional<Color>(items[j].Tint) : std::nullopt;
            break;
        }
        if (surface && ContrastRatio(b.Tint, *surface) >= m_fPlateContrast) continue;
        // The button's own drawing follows its face; an outline of its size among it is
        // what shows at its edge.
        size_t nEnd = i + 1;
        Color edge = b.Tint;
        for (; nEnd < items.size() && Descends(items[nEnd].Source, n); ++nEnd) {
            const DrawItem& c = items[nEnd];
            const auto kind = ArtKit::Parse(c.Picture ? *c.Picture : std::string()).Type;
            if (c.Type == DrawItem::Kind::Quad && (kind == PictureSpec::Kind::RoundOutline || kind == PictureSpec::Kind::Ring) &&
                std::abs(c.Size.x - b.Size.x) < 1.f && std::abs(c.Size.y - b.Size.y) < 1.f)
                edge = Color::Lerp(edge, c.Tint.WithAlpha(1), c.Tint.a);
        }
        DrawItem add = b;
        if (surface) {
            // Over the rest of the button, so its own outline does not hide it.
            add.Tint = contrasting(*surface, b.Tint.a);
            const std::string sRim = bCircle ? "ring:4" : "rbox:" + std::to_string(static_cast<int>(spec.Radius)) + ":4";
            add.Picture = &*m_setRimPictures.insert(sRim).first;
            listAdd.emplace_back(nEnd, add);
        } else {
            add.Tint = contrasting(edge, b.Tint.a);
            add.Size = {b.Size.x + 2 * kHalo, b.Size.y + 2 * kHalo};
            add.Pivot = {(b.Pivot.x * b.Size.x + kHalo) / add.Size.x, (b.Pivot.y * b.Size.y + kHalo) / add.Size.y};
            const std::string sHalo = bCircle ? "circle" : "rbox:" + std::to_string(static_cast<int>(spec.Radius + kHalo));
            add.Picture = &*m_setRimPictures.insert(sHalo).first;
            listAdd.emplace_back(i, add);
        }
    }
    // In order of place (a rim goes after its button's own drawing, which may hold another
    // button), so inserting from the back leaves the places still to come as they were.
    std::stable_sort(listAdd.begin(), listAdd.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = listAdd.size(); k-- > 0;)
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(listAdd[k].first), listAdd[k].second);
}

namespace {
// 64-bit mixing of whole words; a collision would need two different frames to agree on
// all 64 bits, far rarer than any fault the skip could hide.
struct Digest {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void Word(uint64_t v) {
        // The running value feeds into each step, so the same words in another order give another
        // digest.
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    void Floats(float x, float y) {
        // Takes the bits of the floats. 0 and -0 therefore count as different, which costs at most
        // one extra redraw.
        uint32_t a, b;
        std::memcpy(&a, &x, 4);
        std::memcpy(&b, &y, 4);
        Word(uint64_t{a} << 32 | b);
    }
    void Colour(const Color& c) { Floats(c.r, c.g), Floats(c.b, c.a); }
    // std::hash may give other values in another build or run, so digests are only for comparison
    // within one process.
    void Text(const std::string& s) { Word(s.size()), Word(std::hash<std::string>()(s)); }
};
}  // namespace

uint64_t DrawItemDigest(const DrawItem& it) {
    Digest d;
    d.Word(static_cast<uint64_t>(it.Type) << 8 | static_cast<uint64_t>(it.Method));
    const Affine2& m = it.Transform;
    d.Floats(m.a, m.b), d.Floats(m.c, m.d), d.Floats(m.tx, m.ty);
    d.Floats(it.Size.x, it.Size.y), d.Floats(it.Pivot.x, it.Pivot.y);
    d.Colour(it.Tint);
    d.Floats(it.Fill, 0);
    d.Text(it.Picture ? *it.Picture : std::string());
    if (const TextFacet* t = it.Text) {
        d.Text(t->Content);
        d.Floats(t->FontSize, t->WrapWidth), d.Floats(t->LineSpacing, 0);
        d.Word(static_cast<uint64_t>(t->Align) << 8 | static_cast<uint64_t>(t->Font));
        d.Colour(t->Tint), d.Colour(t->Outline);
        if (it.Plate.a > 0) d.Colour(it.Plate);
    }
    return d.h;
}

uint64_t DrawList::Fingerprint() const {
    Digest d;
    d.Colour(Background);
    d.Word(Items.size());
    for (const DrawItem& it : Items) d.Word(DrawItemDigest(it));
    return d.h;
}

void Engine::BuildDrawList() {
    m_drawList.Clear();
    // Only here, with no drawn item pointing into it: a new map, or a tint tweened
    // through colours adding one entry a frame.
    if (m_bPictureSwapsStale || m_mapPictureSwaps.size() > 4096) m_mapPictureSwaps.clear();
    m_bPictureSwapsStale = false;
    for (Node* n : DrawOrder()) {
        if (!n->Image && !n->Text && !n->Particles && !n->Skeleton) continue;
        float a = n->GroupAlpha();
        if (a <= 0.f) continue;
        EmitNode(n, a);
    }
    if (m_fPlateContrast > 0) {
        AddTextPlates();
        AddControlRims();
    }
    EmitFocusRing();
    UpdateTextInput();
}

}  // namespace ink
