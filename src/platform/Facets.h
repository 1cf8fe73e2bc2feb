#pragma once
// Plain-data facets a node may carry. Behaviour lives in behaviours, not here.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Math.h"

namespace ink {

enum class FontId { Regular = 0, Bold = 1, Serif = 2 };
enum class TextAlign { Left, Center, Right };

struct TextFacet {
    std::string Content;
    float FontSize = 40;  // canvas units
    Color Tint = Color::Black();
    TextAlign Align = TextAlign::Center;
    FontId Font = FontId::Bold;
    float WrapWidth = 0;    // 0: one line
    float LineSpacing = 1.15f;
    Color Outline = Color::Clear();  // drawn when alpha > 0
};

enum class FillMethod { Horizontal, Vertical, Radial };

struct ImageFacet {
    /// Picture name understood by the art kit ("rbox:24", "circle", "coin", ...); empty is a plain rect.
    std::string Picture;
    Color Tint = Color::White();
    float Fill = 1.f;  // fraction shown
    FillMethod Method = FillMethod::Horizontal;
};

struct GroupFacet {
    float Alpha = 1.f;
    bool Interactable = true;
    bool BlocksRaycasts = true;
};

struct ButtonFacet {
    bool Interactable = true;
    std::function<void()> OnClick;
    std::function<void()> OnDown;
    std::function<void()> OnUp;
};

/// An editable line of text that takes keyboard focus. Value is UTF-8; Caret is a byte
/// offset on a letter boundary. The engine edits it (TextEdit.h); a TextField behaviour
/// draws it.
struct TextFieldFacet {
    std::string Value;
    size_t Caret = 0;
    int MaxLength = 0;                       // letters (code points); 0: no limit
    std::function<bool(char32_t)> Accepts;   // none: every printable letter
    std::function<void(const std::string&)> OnChange;
    std::function<void(const std::string&)> OnSubmit;  // Enter
    std::function<void()> OnCancel;                    // Escape; none lets Escape reach the dialog
};

/// Marks a dialog: while it is the topmost active one, the focus ring stays inside it
/// and Escape calls OnEscape.
struct KeyScopeFacet {
    std::function<void()> OnEscape;
    // The scope's own keys and typed text (letters on a board, answer keys), offered
    // before the focus ring acts on them; returns true when it used the key.
    std::function<bool(const KeyEvent&)> OnKey;
    // While this scope is on top, typed text is delivered even with no text field focused.
    bool WantsText = false;
};

/// A box for point queries; Size 0 means the node's size.
struct HitBoxFacet {
    Vec2 Size{0, 0};
    Vec2 Offset{0, 0};
};

struct DragFacet {
    std::function<void(Vec2 world)> OnBegin;
    std::function<void(Vec2 world)> OnDrag;
    std::function<void(Vec2 world)> OnEnd;
};

/// Stand-in particle effect: a burst or a stream of simple shapes.
struct ParticleFacet {
    std::string Shape = "star";  // art kit picture
    Color Tint = Color::Hex(0xFFD54F);
    int Count = 12;
    float Lifetime = 0.6f;
    float Speed = 260.f;      // canvas units per second
    float ParticleSize = 22.f;
    bool Loop = false;
    bool Playing = false;
    float Elapsed = 0;
    uint32_t Seed = 1;
    void Play() { Playing = true; Elapsed = 0; ++Seed; }
    void Stop() { Playing = false; }
};

/// Stand-in skeletal animation: named animations on numbered tracks, drawn as procedural motion.
struct SkeletonFacet {
    struct Track {
        std::string Animation;
        bool Loop = false;
        float Time = 0;
        bool Done = false;
    };
    std::map<std::string, float> Durations;  // authored length of each animation, seconds
    std::map<int, Track> Tracks;
    float TimeScale = 1.f;
    Color Tint = Color::White();
    std::string Picture = "circle";
    std::function<void(int track, const std::string& animation)> OnComplete;

    void SetAnimation(int nTrack, const std::string& sName, bool bLoop) { Tracks[nTrack] = Track{sName, bLoop, 0, false}; }
    void ClearTrack(int nTrack) { Tracks.erase(nTrack); }
    float Duration(const std::string& sName) const {
        auto it = Durations.find(sName);
        return it == Durations.end() ? 1.f : it->second;
    }
};

}  // namespace ink
