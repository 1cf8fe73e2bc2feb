#pragma once
// The tween library: tweens of node properties and sequences of them.
// A tween belongs to an owner node and dies with it; it never touches a destroyed node.
// A tween consumes exactly its duration, and a sequence hands leftover time to its next step.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Ease.h"
#include "platform/Math.h"

namespace ink {

class Node;

enum class LoopType { Restart, Yoyo };
enum class PathType { Linear, CatmullRom };

class TweenHandle {
public:
    bool IsAlive() const;
    bool IsPlaying() const;  // alive and not paused
    explicit operator bool() const { return IsAlive(); }
    /// Kills the tween; with bComplete it first jumps to the end and fires OnComplete.
    void Kill(bool bComplete = false);
    void Pause();
    void Resume();
    float Duration() const;  // one loop, delay excluded
    float Elapsed() const;   // including delay and finished loops

    TweenHandle& SetEase(Ease e);
    TweenHandle& SetDelay(float fSeconds);
    TweenHandle& SetLoops(int nLoops, LoopType type = LoopType::Restart);  // -1: forever
    TweenHandle& SetRelative();  // end value is an offset from the start value
    TweenHandle& From();         // play from the given value to the current one
    TweenHandle& OnComplete(std::function<void()> fn);
    TweenHandle& OnUpdate(std::function<void()> fn);

    // Sequences. A tween placed in a sequence is driven by it and no longer on its own.
    TweenHandle& Append(TweenHandle t);
    TweenHandle& Join(TweenHandle t);  // at the start time of the last appended step
    TweenHandle& Insert(float fAt, TweenHandle t);
    TweenHandle& AppendInterval(float fSeconds);
    TweenHandle& AppendCallback(std::function<void()> fn);
    TweenHandle& InsertCallback(float fAt, std::function<void()> fn);

    bool operator==(const TweenHandle&) const = default;

    uint32_t Index = 0;
    uint32_t Generation = 0;
};

namespace Tw {
// World-space move (world units); the others are local.
TweenHandle Move(Node* n, Vec2 world, float fDuration);
TweenHandle LocalMove(Node* n, Vec2 local, float fDuration);
TweenHandle LocalMoveX(Node* n, float x, float fDuration);
TweenHandle LocalMoveY(Node* n, float y, float fDuration);
TweenHandle ScaleTo(Node* n, Vec2 scale, float fDuration);
TweenHandle ScaleTo(Node* n, float fScale, float fDuration);
TweenHandle RotateTo(Node* n, float fDegrees, float fDuration);  // local rotation
TweenHandle Fade(Node* n, float fAlpha, float fDuration);  // group alpha if present, else tints
TweenHandle Fill(Node* n, float fFill, float fDuration);
TweenHandle SizeTo(Node* n, Vec2 size, float fDuration);
TweenHandle ColorTo(Node* n, Color c, float fDuration);  // image tint, else text tint
/// Local path through waypoints, starting from the current position.
TweenHandle LocalPath(Node* n, std::vector<Vec2> waypoints, float fDuration, PathType type = PathType::Linear);
/// World-space path (world units).
TweenHandle Path(Node* n, std::vector<Vec2> waypoints, float fDuration, PathType type = PathType::Linear);
/// A number driven from fFrom to fTo; owner decides its lifetime.
TweenHandle Float(Node* owner, float fFrom, float fTo, float fDuration, std::function<void(float)> setter);
TweenHandle Sequence(Node* owner);
/// Kills every tween that targets or is owned by n.
int KillAll(Node* n, bool bComplete = false);
}  // namespace Tw

}  // namespace ink
