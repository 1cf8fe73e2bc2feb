/*
 * Animates node properties, plain numbers and timed sequences of both from one pool of reusable
 * slots. The Tw factories take a slot through Create and return a handle whose chained calls set
 * it up; Step then advances each top-level tween, ApplyAt turns its time into a loop and a
 * fraction, and ApplyProp writes the value. A sequence drives its own children through
 * RunSequenceTo. Start values are read when a tween first shows, so its settings belong before
 * that. Killed slots are recycled at the end of Step, and a generation number makes old handles
 * fail.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/TweenSystem.h"

namespace ink {

namespace {
// Absorbs rounding in summed frame times: at 0.9999995 s a one-second tween counts as finished
// instead of waiting another frame.
constexpr double kEps = 1e-6;
TweenSystem& Sys() { return Engine::Get().Tweens(); }
}  // namespace

// ---- TweenSystem -------------------------------------------------------------

TweenHandle TweenSystem::Create(Kind kind, Node* owner, Node* target) {
    uint32_t idx;
    if (!m_listFree.empty()) {
        idx = m_listFree.back();
        m_listFree.pop_back();
    } else {
        idx = static_cast<uint32_t>(m_listSlots.size());
        m_listSlots.emplace_back();
    }
    Core& c = m_listSlots[idx];
    // The generation survives the reset, so handles to the slot's former tween do not match the
    // new one.
    uint32_t gen = c.Generation;
    c = Core{};
    c.Generation = gen;
    c.Alive = true;
    c.Fresh = Engine::Get().InFrame();  // made during a frame: first stepped by the next one
    c.Type = kind;
    c.Owner = owner ? owner->Ref() : NodeRef{};
    c.Target = target ? target->Ref() : NodeRef{};
    m_listActive.push_back(idx);
    // The index is stored plus one, leaving 0 to mean no tween.
    return TweenHandle{idx + 1, gen};
}

TweenSystem::Core* TweenSystem::Get(TweenHandle h) {
    // A handle holds while its slot is alive and the generations agree. A handle with generation 7
    // finds nothing once its tween is freed, since the slot then counts 8, even when a new tween
    // lives there.
    if (h.Index == 0 || h.Index > m_listSlots.size()) return nullptr;
    Core& c = m_listSlots[h.Index - 1];
    return c.Alive && c.Generation == h.Generation ? &c : nullptr;
}

const TweenSystem::Core* TweenSystem::Get(TweenHandle h) const {
    return const_cast<TweenSystem*>(this)->Get(h);
}

// Divides what reduced motion treats differently: MakeProp gives these properties no duration,
// while fades, fills and tints merely get shorter.
bool TweenSystem::IsMotion(Prop p) {
    return p != Prop::Fade && p != Prop::Fill && p != Prop::Tint;
}

// Tells whether a tween can be stopped or shown less often without the game noticing. A fill does
// not qualify, nor does a float, whose setter may do anything; a sequence qualifies when it has no
// callback and each child does. One with no items yet qualifies too.
bool TweenSystem::IsDecoration(const Core& c) const {
    if (c.Type == Kind::Prop) return c.Property != Prop::Fill;
    if (c.Type != Kind::Sequence) return false;
    for (const Item& it : c.Items)
        if (it.Callback || !IsDecoration(m_listSlots[it.Child])) return false;
    return true;
}

// The delay counts once, not per loop, and 0 loops count as one: delay 0.5 with 3 loops of 2 s
// gives 6.5. A negative loop count is endless, so callers that need a finite time check for
// infinity.
double TweenSystem::TotalLength(const Core& c) {
    double one = c.Type == Kind::Sequence ? c.SeqDur : c.Dur;
    if (c.Loops < 0) return std::numeric_limits<double>::infinity();
    return c.Delay + one * std::max(1, c.Loops);
}

size_t TweenSystem::AliveCount() const {
    size_t n = 0;
    for (auto& c : m_listSlots) n += c.Alive ? 1 : 0;
    return n;
}

// Runs when the tween first shows, not when it is made, so a later child of a sequence starts from
// where the earlier ones left the node.
void TweenSystem::CaptureStart(Core& c, Node* n) {
    auto put = [&](float* v, std::initializer_list<float> l) { std::copy(l.begin(), l.end(), v); };
    float* s = c.Start;
    switch (c.Property) {
        case Prop::Move: { Vec2 w = n->WorldPosition(); put(s, {w.x, w.y}); break; }
        case Prop::LocalMove: put(s, {n->Position.x, n->Position.y}); break;
        case Prop::LocalMoveX: put(s, {n->Position.x}); break;
        case Prop::LocalMoveY: put(s, {n->Position.y}); break;
        case Prop::Scale: put(s, {n->Scale.x, n->Scale.y}); break;
        case Prop::Rotate: put(s, {n->Rotation}); break;
        case Prop::Fade: put(s, {n->Group ? n->Group->Alpha : n->GetAlpha()}); break;
        case Prop::Fill: put(s, {n->Image ? n->Image->Fill : 1.f}); break;
        case Prop::Size: put(s, {n->Size.x, n->Size.y}); break;
        case Prop::Tint: {
            Color col = n->Image ? n->Image->Tint : (n->Text ? n->Text->Tint : Color::White());
            put(s, {col.r, col.g, col.b, col.a});
            break;
        }
        case Prop::LocalPath:
            // The node's present place becomes the first waypoint, so even a path of one given
            // point has a segment to travel.
            c.PathPoints.insert(c.PathPoints.begin(), n->Position);
            break;
        case Prop::Path:
            c.PathPoints.insert(c.PathPoints.begin(), n->WorldPosition());
            break;
    }
    // Relative has to come before the swap. With x at 100 and an end of 30, both flags together
    // give a tween that starts at 130 and comes back to 100.
    if (c.Relative)
        for (int i = 0; i < 4; ++i) c.End[i] += c.Start[i];
    if (c.FromMode)
        for (int i = 0; i < 4; ++i) std::swap(c.Start[i], c.End[i]);
}

static Vec2 PathPoint(const std::vector<Vec2>& p, PathType type, float e) {
    if (p.size() == 1) return p[0];
    size_t segs = p.size() - 1;
    if (type == PathType::Linear) {
        // Constant speed along the whole path.
        float total = 0;
        // For points at x 0, 10 and 40, e = 0.5 asks for 20 of 40 units: the first segment uses up
        // 10, and the other 10 are a third of the second, giving x = 20.
        for (size_t i = 0; i < segs; ++i) total += Vec2::Distance(p[i], p[i + 1]);
        float want = total * e;
        for (size_t i = 0; i < segs; ++i) {
            float len = Vec2::Distance(p[i], p[i + 1]);
            // The last segment takes whatever rounding leaves over, and a segment of zero length
            // returns its end instead of dividing by zero.
            if (want <= len || i + 1 == segs) return len > 0 ? Vec2::Lerp(p[i], p[i + 1], std::min(1.f, want / len)) : p[i + 1];
            want -= len;
        }
        return p.back();
    }
    // A Catmull-Rom curve through the points, each segment taking an equal share of the time
    // whatever its length. With three points, e = 0.75 gives f = 1.5, halfway along the second
    // segment; e = 1 is held to the last segment with t = 1. At the ends the outermost point
    // stands in for its absent neighbour.
    float f = e * segs;
    size_t i = std::min(static_cast<size_t>(f), segs - 1);
    float t = f - i;
    Vec2 p0 = p[i > 0 ? i - 1 : 0], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(i + 2, p.size() - 1)];
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.f + (p2 - p0) * t + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * t2 + (p1 * 3.f - p0 - p2 * 3.f + p3) * t3) * 0.5f;
}

namespace {
void WriteProp(Node* n, TweenSystem::Prop p, const float* v);
}  // namespace

void TweenSystem::ApplyProp(uint32_t idx, float frac) {
    Core& c = m_listSlots[idx];
    float e = Evaluate(c.EaseType, frac);
    float v[4];
    // All four numbers are worked out whatever the property; those it does not use are ignored
    // when writing.
    for (int i = 0; i < 4; ++i) v[i] = c.Start[i] + (c.End[i] - c.Start[i]) * e;
    if (c.Type == Kind::Float) {
        if (c.Setter) c.Setter(v[0]);
        return;
    }
    Node* n = c.Target.Get();
    if (!n) return;
    switch (c.Property) {
        // A move along one axis leaves the other as it is; a rest glide writes both.
        case Prop::LocalMoveX: n->Position.x = v[0]; break;
        case Prop::LocalMoveY: n->Position.y = v[0]; break;
        case Prop::LocalPath: n->Position = PathPoint(c.PathPoints, c.PathKind, e); break;
        case Prop::Path: n->SetWorldPosition(PathPoint(c.PathPoints, c.PathKind, e)); break;
        default: WriteProp(n, c.Property, v); break;
    }
}

// Puts tween idx at time t of its own timeline (delay included).
void TweenSystem::ApplyAt(uint32_t idx, double t) {
    Core& c = m_listSlots[idx];
    // During the delay nothing is written and no start value is read, so a From tween leaves its
    // node alone until the delay is over.
    if (t + kEps < c.Delay) return;
    double local = std::max(0.0, t - c.Delay);
    if (c.Type == Kind::Sequence) {
        // Shown once: from now on the decoration grid may hold it between its steps.
        c.Started = true;
        double d = c.SeqDur;
        // A sequence without length runs the items at time 0 and stops here, before the divisions
        // by d.
        if (d <= 0) {
            RunSequenceTo(idx, 0);
            return;
        }
        // With loops of 2 s, local time 5 is loop 2 at 1 s. At the end of 3 loops, time 6 would be
        // loop 3, so it is pulled back to loop 2 at its full 2 s.
        int loop = static_cast<int>(std::floor(local / d + kEps));
        double lt = local - loop * d;
        if (c.Loops >= 0 && loop >= std::max(1, c.Loops)) {
            loop = std::max(1, c.Loops) - 1;
            lt = d;
        }
        // A long frame may cross several loops. Each one is run to its end and rewound before the
        // next, so its callbacks still fire; one of them may kill the sequence, hence the check.
        while (m_listSlots[idx].LoopsDone < loop) {
            RunSequenceTo(idx, static_cast<float>(d));
            if (!m_listSlots[idx].Alive) return;
            m_listSlots[idx].LoopsDone++;
            RewindSequence(idx);
        }
        RunSequenceTo(idx, static_cast<float>(std::max(0.0, lt)));
        return;
    }
    if (c.Type == Kind::Prop) {
        Node* n = c.Target.Get();
        if (!n) return;
        // Started is not cleared by a rewind, so later loops of a sequence reuse the start values
        // captured the first time.
        if (!c.Started) {
            CaptureStart(c, n);
            c.Started = true;
        }
    } else if (!c.Started) {
        c.Started = true;
    }
    // A tween with no duration goes straight to its end value.
    float frac = 1.f;
    if (c.Dur > 0) {
        int loop = static_cast<int>(std::floor(local / c.Dur + kEps));
        double rem = local - loop * static_cast<double>(c.Dur);
        if (c.Loops >= 0 && loop >= std::max(1, c.Loops)) {
            loop = std::max(1, c.Loops) - 1;
            rem = c.Dur;
        }
        frac = static_cast<float>(std::clamp(rem / c.Dur, 0.0, 1.0));
        // Odd loops run backwards: a yoyo of 2 loops ends in loop 1 with the fraction turned from
        // 1 to 0, back at its start.
        if (c.Loop == LoopType::Yoyo && (loop & 1)) frac = 1.f - frac;
    }
    ApplyProp(idx, frac);
    if (m_listSlots[idx].OnUpdate) m_listSlots[idx].OnUpdate();
}

void TweenSystem::RunSequenceTo(uint32_t idx, float lt) {
    // Items are kept sorted by start time; callbacks may kill the sequence or add tweens.
    for (size_t i = 0; i < m_listSlots[idx].Items.size(); ++i) {
        Core& s = m_listSlots[idx];
        if (!s.Alive) return;
        Item& it = s.Items[i];
        if (lt + kEps < it.At) continue;
        if (it.Callback) {
            // Fired lets a callback run once per loop; RewindSequence clears it for the next.
            if (it.Fired) continue;
            it.Fired = true;
            auto fn = it.Callback;  // copy: the callback may kill and reuse this sequence
            fn();
            continue;
        }
        Core& ch = m_listSlots[it.Child];
        // A finished child stops writing. Otherwise the first of two moves in a row would fight
        // the second over the node's position.
        if (!ch.Alive || ch.Completed) continue;
        double len = TotalLength(ch);
        // An endless child would never finish, so inside a sequence it is given the time of one
        // loop.
        if (std::isinf(len)) len = ch.Delay + (ch.Type == Kind::Sequence ? ch.SeqDur : ch.Dur);
        // Holding the time to the child's length makes a long frame land on its end instead of
        // past it.
        double ct = std::min<double>(lt - it.At, len);
        uint32_t child = it.Child;
        ApplyAt(child, ct);
        Core& ch2 = m_listSlots[child];
        ch2.Elapsed = ct;
        if (ct + kEps >= len && ch2.Alive) {
            ch2.Completed = true;
            if (ch2.OnComplete) {
                // Copied rather than moved out, because a looping sequence plays this child again
                // and has to call it again.
                auto fn = ch2.OnComplete;
                fn();
            }
        }
    }
    if (m_listSlots[idx].Alive) m_listSlots[idx].Cursor = lt;
}

void TweenSystem::RewindSequence(uint32_t idx) {
    Core& s = m_listSlots[idx];
    // Goes backwards so that the earliest child on a property writes last. After moves from 0 to
    // 100 and from 100 to 50, the rewind writes 100 and then 0, the true start.
    for (size_t i = s.Items.size(); i-- > 0;) {
        Item& it = s.Items[i];
        it.Fired = false;
        if (it.Callback) continue;
        Core& ch = m_listSlots[it.Child];
        if (!ch.Alive) continue;
        if (ch.Type == Kind::Sequence) {
            ch.LoopsDone = 0;
            RewindSequence(it.Child);
        } else if (ch.Started) {
            // A child that has not started has no captured start to return to, so it is left
            // alone. Calling ApplyProp directly also keeps OnUpdate from running during a rewind.
            ApplyProp(it.Child, 0.f);
        }
        ch.Completed = false;
        ch.Elapsed = 0;
    }
    s.Cursor = 0;
}

void TweenSystem::Step(float dt) {
    m_dClock += dt;
    if (DecorationRate > 0) {
        // Repeating decorations share one clock grid and so change on the same frames. At a rate
        // of 10, going from 0.98 s to 1.02 s moves the count from 9 to 10 and makes this frame a
        // step.
        const auto nStep = static_cast<int64_t>(std::floor(m_dClock * DecorationRate));
        m_bStep = nStep != m_nStep;
        m_nStep = nStep;
    } else {
        m_bStep = true;
    }
    size_t n = m_listActive.size();  // tweens made during the walk start next frame
    for (size_t i = 0; i < n; ++i) {
        uint32_t idx = m_listActive[i];
        Core& c = m_listSlots[idx];
        // Children of a sequence are advanced by RunSequenceTo; stepping them here as well would
        // move them twice.
        if (!c.Alive || c.InSequence || c.Paused || c.Fresh) continue;
        // An Index of 0 means the tween was made without an owner, so there is no node whose end
        // could stop it.
        if (c.Owner.Index && !c.Owner.Get()) {  // owner died without telling us
            KillIndex(idx, false);
            continue;
        }
        if (c.Type == Kind::Prop && !c.Target.Get()) {
            KillIndex(idx, false);
            continue;
        }
        c.Elapsed += dt;
        if (!Resting) {
            c.RestAt = -1;
        } else if (const double one = c.Type == Kind::Sequence ? c.SeqDur : c.Dur; one > 0 && IsAmbient(c)) {
            const double before = c.Elapsed - dt;
            if (c.RestAt < 0) {
                // Rest falls on the next loop boundary, or on the end of the delay if that has not
                // passed. With delay 0.5, loops of 2 s and time 3.1, 2.6 / 2 rounds up to 2 loops
                // and gives 4.5.
                c.RestAt = before <= c.Delay ? c.Delay : c.Delay + std::ceil((before - c.Delay) / one - kEps) * one;
                if (RestEase > 0 && c.Started && before + kEps < c.RestAt) {
                    BeginRestGlide(idx);
                    continue;
                }
            }
            if (c.Elapsed + kEps >= c.RestAt) {
                // Shown once where the loop ends; after that nothing moves.
                const bool bArrive = before + kEps < c.RestAt;
                // Time is pinned to the rest point each frame, so a woken tween goes on from there
                // without a jump.
                c.Elapsed = c.RestAt;
                if (bArrive) ApplyAt(idx, c.RestAt);
                continue;
            }
        }
        double total = TotalLength(c);
        bool done = c.Elapsed + kEps >= total;
        // Between steps a repeating decoration keeps what it shows; its time runs on.
        if (!m_bStep && !done && c.Started && c.Loops != 1 && IsDecoration(c)) continue;
        ApplyAt(idx, done ? total : c.Elapsed);
        Core& after = m_listSlots[idx];
        if (done && after.Alive) {
            // The callback is taken out first because KillIndex clears it, and it runs after the
            // kill, so it sees a dead handle and can start a new tween on the same node.
            auto fn = std::move(after.OnComplete);
            KillIndex(idx, false);
            if (fn) fn();
        }
    }
    StepRestGlides(dt);
    // Tweens made before or during this walk become ready for the next Step.
    for (uint32_t idx : m_listActive) m_listSlots[idx].Fresh = false;
    if (m_bDirty) {
        // Slots return to the free list here and not when killed. Reused during the walk, a slot
        // would stand in the active list twice and be stepped twice.
        std::erase_if(m_listActive, [this](uint32_t idx) {
            if (m_listSlots[idx].Alive) return false;
            m_listFree.push_back(idx);
            return true;
        });
        m_bDirty = false;
    }
}

namespace {
using Prop = TweenSystem::Prop;

// Reads both axes even for a move along one, unlike CaptureStart, because a rest glide handles the
// whole position as one value.
void ReadProp(const Node* n, Prop p, float* v) {
    switch (p) {
        case Prop::Move:
        case Prop::Path: { Vec2 w = n->WorldPosition(); v[0] = w.x, v[1] = w.y; break; }
        case Prop::LocalMove:
        case Prop::LocalPath:
        case Prop::LocalMoveX:
        case Prop::LocalMoveY: v[0] = n->Position.x, v[1] = n->Position.y; break;
        case Prop::Scale: v[0] = n->Scale.x, v[1] = n->Scale.y; break;
        case Prop::Rotate: v[0] = n->Rotation; break;
        case Prop::Fade: v[0] = n->Group ? n->Group->Alpha : n->GetAlpha(); break;
        case Prop::Fill: v[0] = n->Image ? n->Image->Fill : 1.f; break;
        case Prop::Size: v[0] = n->Size.x, v[1] = n->Size.y; break;
        case Prop::Tint: {
            const Color col = n->Image ? n->Image->Tint : (n->Text ? n->Text->Tint : Color::White());
            v[0] = col.r, v[1] = col.g, v[2] = col.b, v[3] = col.a;
            break;
        }
    }
}

void WriteProp(Node* n, Prop p, const float* v) {
    switch (p) {
        case Prop::Move:
        case Prop::Path: n->SetWorldPosition({v[0], v[1]}); break;
        case Prop::LocalMove:
        case Prop::LocalPath:
        case Prop::LocalMoveX:
        case Prop::LocalMoveY: n->Position = {v[0], v[1]}; break;
        case Prop::Scale: n->Scale = {v[0], v[1]}; break;
        case Prop::Rotate: n->Rotation = v[0]; break;
        case Prop::Fade:
            // A node with a group fades through the group's alpha, the same place the reading side
            // looks, so a value read and written back lands where it came from.
            if (n->Group) n->Group->Alpha = v[0];
            else n->SetAlpha(v[0]);
            break;
        case Prop::Fill: if (n->Image) n->Image->Fill = v[0]; break;
        case Prop::Size: n->Size = {v[0], v[1]}; break;
        case Prop::Tint: {
            const Color col{v[0], v[1], v[2], v[3]};
            if (n->Image) n->Image->Tint = col;
            else if (n->Text) n->Text->Tint = col;
            break;
        }
    }
}

// One key per thing a node shows, so two moves along x and y glide together.
Prop Channel(Prop p) {
    switch (p) {
        case Prop::Path: return Prop::Move;
        case Prop::LocalPath:
        case Prop::LocalMoveX:
        case Prop::LocalMoveY: return Prop::LocalMove;
        default: return p;
    }
}
}  // namespace

void TweenSystem::CollectTargets(const Core& c, std::vector<std::pair<NodeRef, Prop>>& out) const {
    // Gathers the distinct node properties a tween touches, going down through nested sequences.
    // Floats are left out, having no node property to read back.
    if (c.Type == Kind::Sequence) {
        for (const Item& it : c.Items)
            if (!it.Callback) CollectTargets(m_listSlots[it.Child], out);
        return;
    }
    if (c.Type != Kind::Prop || !c.Target.Get()) return;
    const std::pair<NodeRef, Prop> key{c.Target, Channel(c.Property)};
    if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
}

// Finds the glide's two ends by trying the pose out: it notes what is shown, applies the rest
// point, notes that, then writes the first pose back. All of this happens within one call, so the
// jump is not drawn.
void TweenSystem::BeginRestGlide(uint32_t idx) {
    std::vector<std::pair<NodeRef, Prop>> targets;
    CollectTargets(m_listSlots[idx], targets);
    std::vector<RestGlide> glides(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) ReadProp(targets[i].first.Get(), targets[i].second, glides[i].From);
    // The pose at the loop's end, as the loop itself would leave it; then back to what is
    // on screen, to glide from there.
    Core& c = m_listSlots[idx];
    // With the time already at RestAt, the next Step sees the tween as arrived and leaves the node
    // to the glide.
    c.Elapsed = c.RestAt;
    ApplyAt(idx, c.RestAt);
    // ApplyAt can run callbacks that kill the tween. The glide's owner handle then finds nothing,
    // and StepRestGlides drops the glide.
    const TweenHandle owner{idx + 1, m_listSlots[idx].Generation};
    for (size_t i = 0; i < targets.size(); ++i) {
        Node* n = targets[i].first.Get();
        if (!n) continue;
        RestGlide& g = glides[i];
        g.Owner = owner;
        g.Target = targets[i].first;
        g.Property = targets[i].second;
        ReadProp(n, g.Property, g.To);
        if (std::equal(g.From, g.From + 4, g.To)) continue;
        WriteProp(n, g.Property, g.From);
        m_listGlides.push_back(g);
    }
}

void TweenSystem::StepRestGlides(float dt) {
    if (m_listGlides.empty()) return;
    std::erase_if(m_listGlides, [&](RestGlide& g) {
        const Core* owner = Get(g.Owner);
        Node* n = g.Target.Get();
        // Woken (the tween goes on from its rest point) or gone: nothing to glide.
        if (!Resting || !owner || !n) return true;
        g.Time += dt;
        const bool bDone = g.Time + kEps >= RestEase;
        // Between the grid's steps it keeps what it shows, as the loop did.
        if (!bDone && !m_bStep) return false;
        // A RestEase of 0 counts as done at once, so the division is not reached with it.
        const float e = bDone ? 1.f : Evaluate(Ease::OutQuad, g.Time / RestEase);
        float v[4];
        for (int i = 0; i < 4; ++i) v[i] = g.From[i] + (g.To[i] - g.From[i]) * e;
        // The last write uses To itself, so no rounding from the interpolation remains in the
        // resting pose.
        WriteProp(n, g.Property, bDone ? g.To : v);
        return bDone;
    });
}

void TweenSystem::StopRepeatingDecoration() {
    for (uint32_t idx = 0; idx < m_listSlots.size(); ++idx) {
        Core& c = m_listSlots[idx];
        // Children are skipped because their sequence rewinds and frees them. Sequences with
        // callbacks fail IsDecoration and keep running.
        if (!c.Alive || c.InSequence || c.Loops == 1 || !IsDecoration(c)) continue;
        // The node goes back to its starting pose before the kill; otherwise a pulse would leave
        // it stuck at some in-between size.
        if (c.Type == Kind::Sequence) RewindSequence(idx);
        else if (c.Started) ApplyProp(idx, 0.f);
        KillIndex(idx, false);
    }
}

// With bComplete the tween is first taken to its total time, which for a sequence also runs the
// callbacks still due in its remaining loops. Without it the node stays as it is and OnComplete
// does not run.
void TweenSystem::KillIndex(uint32_t idx, bool bComplete) {
    Core& c = m_listSlots[idx];
    if (!c.Alive) return;
    if (bComplete) {
        double total = TotalLength(c);
        // An endless tween has no total, so the time at which its first loop ends is used.
        if (std::isinf(total)) total = c.Delay + (c.Type == Kind::Sequence ? c.SeqDur : c.Dur);
        ApplyAt(idx, total);
        Core& again = m_listSlots[idx];
        // A callback run by ApplyAt may already have killed this tween; going on would free it a
        // second time.
        if (!again.Alive) return;
        auto fn = std::move(again.OnComplete);
        Free(idx);
        if (fn) fn();
        return;
    }
    Free(idx);
}

void TweenSystem::Free(uint32_t idx) {
    Core& c = m_listSlots[idx];
    if (!c.Alive) return;
    c.Alive = false;
    // Every handle to this tween stops matching from here on. The slot itself is not reusable
    // until the end of Step, which m_bDirty asks for.
    c.Generation++;
    if (c.Generation == 0) c.Generation = 1;
    // Children die with their sequence; drop captured state now.
    std::vector<Item> items = std::move(c.Items);
    c.Setter = nullptr;
    c.OnComplete = nullptr;
    c.OnUpdate = nullptr;
    c.PathPoints.clear();
    m_bDirty = true;
    // A child's life belongs to its sequence, so nested sequences are freed all the way down,
    // without their OnComplete.
    for (auto& it : items)
        if (!it.Callback) Free(it.Child);
}

void TweenSystem::Kill(TweenHandle h, bool bComplete) {
    if (Get(h)) KillIndex(h.Index - 1, bComplete);
}

int TweenSystem::KillFor(const Node* n, bool bComplete) {
    if (!n) return 0;
    NodeRef r = n->Ref();
    int killed = 0;
    for (uint32_t i = 0; i < m_listSlots.size(); ++i) {
        Core& c = m_listSlots[i];
        // A child is not killed on its own, even when it targets n; it goes when its sequence
        // does. The returned count therefore covers top-level tweens.
        if (!c.Alive || c.InSequence) continue;
        if (c.Owner == r || c.Target == r) {
            KillIndex(i, bComplete);
            ++killed;
        }
    }
    return killed;
}

void TweenSystem::AddToSequence(TweenHandle seq, float fAt, TweenHandle child, bool bAppend) {
    Core* s = Get(seq);
    Core* ch = Get(child);
    if (!s || !ch || s == ch) return;
    ch->InSequence = true;
    // The length is taken now, so a child needs its delay and loops set before it is added; later
    // changes do not lengthen the sequence.
    double len = TotalLength(*ch);
    if (std::isinf(len)) len = ch->Delay + (ch->Type == Kind::Sequence ? ch->SeqDur : ch->Dur);
    float at = bAppend ? s->SeqDur : fAt;
    if (bAppend) s->LastAppendAt = at;
    // Appending 1 s and 2 s gives a length of 3, the second starting at 1. Joining 3 s then also
    // starts at 1 and stretches the length to 4.
    s->SeqDur = std::max(s->SeqDur, at + static_cast<float>(len));
    Item it;
    it.At = at;
    it.Child = child.Index - 1;
    // upper_bound puts an item after those with the same start time, so equal times run in the
    // order they were added.
    auto pos = std::upper_bound(s->Items.begin(), s->Items.end(), at, [](float a, const Item& x) { return a < x.At; });
    s->Items.insert(pos, std::move(it));
}

void TweenSystem::AddCallback(TweenHandle seq, float fAt, std::function<void()> fn, bool bAppend) {
    Core* s = Get(seq);
    if (!s) return;
    // LastAppendAt is left alone, so a Join after a callback still lines up with the last appended
    // tween or interval.
    float at = bAppend ? s->SeqDur : fAt;
    s->SeqDur = std::max(s->SeqDur, at);
    Item it;
    it.At = at;
    it.Callback = std::move(fn);
    auto pos = std::upper_bound(s->Items.begin(), s->Items.end(), at, [](float a, const Item& x) { return a < x.At; });
    s->Items.insert(pos, std::move(it));
}

// ---- TweenHandle ------------------------------------------------------------

bool TweenHandle::IsAlive() const {
    // A handle can be asked after the engine is gone, so Current is checked for null before its
    // tweens are used.
    Engine* e = Engine::Current();
    return e && e->Tweens().Get(*this) != nullptr;
}

bool TweenHandle::IsPlaying() const {
    Engine* e = Engine::Current();
    auto* c = e ? e->Tweens().Get(*this) : nullptr;
    return c && !c->Paused;
}

void TweenHandle::Kill(bool bComplete) {
    if (Engine* e = Engine::Current()) e->Tweens().Kill(*this, bComplete);
}

void TweenHandle::Pause() {
    // Step looks at the flag, RunSequenceTo does not: pausing a child has no effect while its
    // sequence runs, so the sequence is the one to pause.
    if (auto* c = Engine::Current() ? Sys().Get(*this) : nullptr) c->Paused = true;
}

void TweenHandle::Resume() {
    if (auto* c = Engine::Current() ? Sys().Get(*this) : nullptr) c->Paused = false;
}

float TweenHandle::Duration() const {
    auto* c = Engine::Current() ? Sys().Get(*this) : nullptr;
    // One loop's length, without the delay. Elapsed differs in that it counts from the tween's
    // start, delay and earlier loops included.
    return c ? (c->Type == TweenSystem::Kind::Sequence ? c->SeqDur : c->Dur) : 0.f;
}

float TweenHandle::Elapsed() const {
    auto* c = Engine::Current() ? Sys().Get(*this) : nullptr;
    return c ? static_cast<float>(c->Elapsed) : 0.f;
}

TweenHandle& TweenHandle::SetEase(Ease e) {
    // On a dead or empty handle the setters change nothing and still return it, so a chain on a
    // factory's empty result is harmless.
    if (auto* c = Sys().Get(*this)) c->EaseType = e;
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float f) {
    if (auto* c = Sys().Get(*this)) c->Delay = std::max(0.f, f);
    return *this;
}
// Call this on a sequence after its items are added: under reduced motion the choice rests on what
// it holds at that moment, and an empty one counts as decoration and is killed.
TweenHandle& TweenHandle::SetLoops(int n, LoopType t) {
    if (auto* c = Sys().Get(*this)) {
        // A repeating animation (a pulse, a bob, a spin, a blink) under reduced motion is
        // not started and leaves its node at rest; a repeating sequence that calls back
        // is a clock and keeps running.
        if (Sys().ReducedMotion && n != 1 && Sys().IsDecoration(*c)) {
            Sys().Kill(*this, false);
            return *this;
        }
        c->Loops = n;
        c->Loop = t;
    }
    return *this;
}
TweenHandle& TweenHandle::SetRelative() {
    // Read once, when the start value is captured, so it has no effect on a tween already showing.
    // The same holds for From.
    if (auto* c = Sys().Get(*this)) c->Relative = true;
    return *this;
}
TweenHandle& TweenHandle::From() {
    if (auto* c = Sys().Get(*this)) c->FromMode = true;
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto* c = Sys().Get(*this)) c->OnComplete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    if (auto* c = Sys().Get(*this)) c->OnUpdate = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::Append(TweenHandle t) {
    Sys().AddToSequence(*this, 0, t, true);
    return *this;
}
TweenHandle& TweenHandle::Join(TweenHandle t) {
    auto* c = Sys().Get(*this);
    // Starts the tween together with the last appended one.
    Sys().AddToSequence(*this, c ? c->LastAppendAt : 0, t, false);
    return *this;
}
TweenHandle& TweenHandle::Insert(float fAt, TweenHandle t) {
    Sys().AddToSequence(*this, fAt, t, false);
    return *this;
}
TweenHandle& TweenHandle::AppendInterval(float f) {
    if (auto* c = Sys().Get(*this)) {
        // A Join after an interval starts where the interval begins: after a tween of 1 s and an
        // interval of 0.5 it starts at 1, not 1.5.
        c->LastAppendAt = c->SeqDur;
        c->SeqDur += std::max(0.f, f);
    }
    return *this;
}
TweenHandle& TweenHandle::AppendCallback(std::function<void()> fn) {
    Sys().AddCallback(*this, 0, std::move(fn), true);
    return *this;
}
TweenHandle& TweenHandle::InsertCallback(float fAt, std::function<void()> fn) {
    Sys().AddCallback(*this, fAt, std::move(fn), false);
    return *this;
}

// ---- Factories --------------------------------------------------------------

namespace Tw {
namespace {
TweenHandle MakeProp(Node* n, TweenSystem::Prop p, std::initializer_list<float> end, float dur) {
    assert(n && "tween target is null");
    // Where assert is compiled out, a null node gives an empty handle instead of a crash, as a
    // destroyed one does.
    if (!n || n->IsDestroyed()) return {};
    TweenHandle h = Sys().Create(TweenSystem::Kind::Prop, n, n);
    auto* c = Sys().Get(h);
    c->Property = p;
    c->Dur = std::max(0.f, dur);
    // Under reduced motion a move, scale or turn jumps to its end when first stepped, while a fade
    // keeps a short duration.
    if (Sys().ReducedMotion) c->Dur = TweenSystem::IsMotion(p) ? 0.f : std::min(c->Dur, TweenSystem::kReducedFade);
    std::copy(end.begin(), end.end(), c->End);
    return h;
}
}  // namespace

TweenHandle Move(Node* n, Vec2 w, float d) { return MakeProp(n, TweenSystem::Prop::Move, {w.x, w.y}, d); }
TweenHandle LocalMove(Node* n, Vec2 p, float d) { return MakeProp(n, TweenSystem::Prop::LocalMove, {p.x, p.y}, d); }
TweenHandle LocalMoveX(Node* n, float x, float d) { return MakeProp(n, TweenSystem::Prop::LocalMoveX, {x}, d); }
TweenHandle LocalMoveY(Node* n, float y, float d) { return MakeProp(n, TweenSystem::Prop::LocalMoveY, {y}, d); }
TweenHandle ScaleTo(Node* n, Vec2 s, float d) { return MakeProp(n, TweenSystem::Prop::Scale, {s.x, s.y}, d); }
TweenHandle ScaleTo(Node* n, float s, float d) { return MakeProp(n, TweenSystem::Prop::Scale, {s, s}, d); }
TweenHandle RotateTo(Node* n, float deg, float d) { return MakeProp(n, TweenSystem::Prop::Rotate, {deg}, d); }
TweenHandle Fade(Node* n, float a, float d) { return MakeProp(n, TweenSystem::Prop::Fade, {a}, d); }
TweenHandle Fill(Node* n, float f, float d) {
    if (!Sys().ReducedMotion || d <= TweenSystem::kReducedFade || !n || n->IsDestroyed())
        return MakeProp(n, TweenSystem::Prop::Fill, {f}, d);
    // A long fill is a wait the player watches (loading, a time limit): it keeps its length
    // and its OnComplete time, while the bar moves in short steps about once a second.
    const float from = n->Image ? n->Image->Fill : 1.f;
    // At least one step, so the divisions below hold. Filling 0 to 1 over 10 s in 10 steps, step 3
    // reaches 0.3 at 3 s, starting its short fill kReducedFade earlier.
    const int nStep = std::max(1, static_cast<int>(std::lround(d / TweenSystem::kReducedFillStep)));
    TweenHandle seq = Sequence(n);
    for (int i = 1; i <= nStep; ++i) {
        const float at = d * static_cast<float>(i) / static_cast<float>(nStep);
        TweenHandle step = MakeProp(n, TweenSystem::Prop::Fill, {from + (f - from) * i / nStep}, TweenSystem::kReducedFade);
        Sys().Get(step)->EaseType = Ease::Linear;
        seq.Insert(std::max(0.f, at - TweenSystem::kReducedFade), step);
    }
    if (auto* c = Sys().Get(seq)) c->SeqDur = d;  // ends exactly when the plain fill would
    return seq;
}
TweenHandle SizeTo(Node* n, Vec2 s, float d) { return MakeProp(n, TweenSystem::Prop::Size, {s.x, s.y}, d); }
TweenHandle ColorTo(Node* n, Color c, float d) { return MakeProp(n, TweenSystem::Prop::Tint, {c.r, c.g, c.b, c.a}, d); }

static TweenHandle MakePath(Node* n, TweenSystem::Prop p, std::vector<Vec2> pts, float d, PathType type) {
    // The end values stay empty because the waypoints say where to go. Linear easing keeps the
    // speed even unless SetEase is called afterwards.
    TweenHandle h = MakeProp(n, p, {}, d);
    if (auto* c = Sys().Get(h)) {
        c->PathPoints = std::move(pts);
        c->PathKind = type;
        c->EaseType = Ease::Linear;
    }
    return h;
}
TweenHandle LocalPath(Node* n, std::vector<Vec2> w, float d, PathType t) { return MakePath(n, TweenSystem::Prop::LocalPath, std::move(w), d, t); }
TweenHandle Path(Node* n, std::vector<Vec2> w, float d, PathType t) { return MakePath(n, TweenSystem::Prop::Path, std::move(w), d, t); }

TweenHandle Float(Node* owner, float from, float to, float d, std::function<void(float)> setter) {
    // The owner ends the tween when it dies and may be null; a setter that captures a node needs
    // that node as owner, or it could be called after the node is gone.
    TweenHandle h = Sys().Create(TweenSystem::Kind::Float, owner, nullptr);
    auto* c = Sys().Get(h);
    // A number that counts up or a place driven along a curve: shown at its end at once
    // (a wait belongs in a sequence interval or Invoke, which keep their time).
    c->Dur = Sys().ReducedMotion ? 0.f : std::max(0.f, d);
    c->Start[0] = from;
    c->End[0] = to;
    c->Setter = std::move(setter);
    return h;
}

TweenHandle Sequence(Node* owner) {
    // Starts with no length and grows as items are added. The owner governs the sequence alone;
    // each child keeps its own target.
    TweenHandle h = Sys().Create(TweenSystem::Kind::Sequence, owner, nullptr);
    Sys().Get(h)->EaseType = Ease::Linear;
    return h;
}

int KillAll(Node* n, bool bComplete) { return Sys().KillFor(n, bComplete); }
}  // namespace Tw

}  // namespace ink
