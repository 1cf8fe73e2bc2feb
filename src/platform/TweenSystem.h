#pragma once
// Storage and stepping of tweens; game code uses Tween.h.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Handle.h"
#include "platform/Tween.h"

namespace ink {

class TweenSystem {
public:
    enum class Kind { Prop, Float, Sequence };
    enum class Prop { Move, LocalMove, LocalMoveX, LocalMoveY, Scale, Rotate, Fade, Fill, Size, Tint, LocalPath, Path };

    struct Item {
        float At = 0;
        uint32_t Child = 0;  // slot index of a child tween, when not a callback
        std::function<void()> Callback;
        bool Fired = false;
    };

    struct Core {
        uint32_t Generation = 1;
        bool Alive = false;
        bool Paused = false;
        bool Fresh = true;       // created this frame: first stepped next frame
        bool InSequence = false;
        bool Started = false;    // start values captured
        bool Completed = false;  // as a sequence child: reached its end this loop
        Kind Type = Kind::Prop;
        Prop Property = Prop::Move;
        NodeRef Owner, Target;
        float Delay = 0, Dur = 0;
        Ease EaseType = Ease::OutQuad;
        int Loops = 1;
        LoopType Loop = LoopType::Restart;
        bool Relative = false, FromMode = false;
        double Elapsed = 0;
        float Start[4] = {0, 0, 0, 0}, End[4] = {0, 0, 0, 0};
        std::vector<Vec2> PathPoints;
        PathType PathKind = PathType::Linear;
        std::function<void(float)> Setter;
        std::function<void()> OnComplete, OnUpdate;
        // Sequence
        std::vector<Item> Items;
        float SeqDur = 0, LastAppendAt = 0, Cursor = 0;
        int LoopsDone = 0;
        double RestAt = -1;  // while resting: the loop's end where it holds
    };

    TweenHandle Create(Kind kind, Node* owner, Node* target);
    Core* Get(TweenHandle h);
    const Core* Get(TweenHandle h) const;
    void Step(float dt);
    void Kill(TweenHandle h, bool bComplete);
    int KillFor(const Node* n, bool bComplete);
    size_t AliveCount() const;
    void AddToSequence(TweenHandle seq, float fAt, TweenHandle child, bool bAppend);
    void AddCallback(TweenHandle seq, float fAt, std::function<void()> fn, bool bAppend);
    static double TotalLength(const Core& c);  // delay + loops; infinity when looping forever

    /// Reduced motion: moves, paths, scales, rotations, size changes and number tweens made
    /// from now on jump to their end at once, fades, tints and short fills take at most
    /// kReducedFade, and an animation that would repeat is not started (its node stays at
    /// rest). A longer fill shows a wait (loading, a time limit): it becomes a sequence of
    /// the same length that steps the bar in short fills every kReducedFillStep or so.
    bool ReducedMotion = false;
    static constexpr float kReducedFade = 0.2f;
    static constexpr float kReducedFillStep = 1.f;
    static bool IsMotion(Prop p);
    /// A tween that only changes how something looks: no callback, no fill, no number.
    bool IsDecoration(const Core& c) const;
    /// Ends every repeating decoration now running, its node put back at rest (where the
    /// animation starts): reduced motion switched on mid-scene.
    void StopRepeatingDecoration();
    /// Repeating decorations move only on frames where a grid of this many steps a second
    /// (0: every frame) takes a step, all on the same frames, so the frames in between show
    /// nothing new and are not drawn. Their own time stays exact: lengths and loops are as
    /// without it, and a step shows the value of its frame.
    float DecorationRate = 0;
    /// Whether this frame's Step took a step of that grid (always, with no rate): when
    /// looping particles and stand-in skeleton motion move too.
    bool DecorationStep() const { return m_bStep; }
    /// While set, a decoration that repeats forever plays on to the end of its current
    /// loop and holds there, its clock held too; once cleared it goes on from that point.
    /// Nothing that repeats a finite number of times, or reports its progress, is held.
    bool Resting = false;
    /// Seconds in which such a decoration, caught mid-loop when Resting is set, eases from
    /// what it shows to where its loop ends, rather than playing the rest of the loop
    /// (0: it plays on to the loop's end). Its clock is at the loop's end at once.
    float RestEase = 0;
    /// Whether a live tween is such a decoration (what Resting holds).
    bool IsAmbient(const Core& c) const { return c.Loops < 0 && !c.OnUpdate && IsDecoration(c); }
    /// Calls fn for every live tween and sequence step (for checks over a whole scene).
    template <class Fn> void ForEachAlive(Fn fn) const {
        for (const Core& c : m_listSlots)
            if (c.Alive) fn(c);
    }

private:
    // A property of a node on its way from what it showed to its pose at rest.
    struct RestGlide {
        TweenHandle Owner;  // the tween that rests; gone or woken, the glide ends
        NodeRef Target;
        Prop Property = Prop::Move;
        float From[4] = {0, 0, 0, 0}, To[4] = {0, 0, 0, 0};
        float Time = 0;
    };
    /// Puts ambient tween idx at its rest point and has each property it moves glide there.
    void BeginRestGlide(uint32_t idx);
    void StepRestGlides(float dt);
    void CollectTargets(const Core& c, std::vector<std::pair<NodeRef, Prop>>& out) const;
    void ApplyAt(uint32_t idx, double t);
    void ApplyProp(uint32_t idx, float frac);
    void CaptureStart(Core& c, Node* target);
    void RunSequenceTo(uint32_t idx, float lt);
    void RewindSequence(uint32_t idx);
    void KillIndex(uint32_t idx, bool bComplete);
    void Free(uint32_t idx);

    std::deque<Core> m_listSlots;  // deque: a Core stays put while callbacks create tweens
    std::vector<uint32_t> m_listFree;
    std::vector<uint32_t> m_listActive;  // standalone tweens, in creation order
    bool m_bDirty = false;
    double m_dClock = 0;  // time stepped so far, for DecorationRate's grid
    int64_t m_nStep = 0;
    std::vector<RestGlide> m_listGlides;
    bool m_bStep = true;
};

}  // namespace ink
