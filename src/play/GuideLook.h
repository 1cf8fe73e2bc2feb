#pragma once
// The pieces every tutorial overlay is drawn with: the pointing hand, the speech bubble,
// look-alike copies of scene pieces lifted above the shade, and the pulse that marks them.
#include <functional>
#include <string>

#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink::GuideLook {

/// A white pointing hand with a soft shadow; its fingertip is at the node's origin.
Node* Finger(Node* parent, const std::string& sName = "ImgFinger");
/// A speech bubble: a rounded white panel on a soft shadow, with a wrapped message in
/// ink (child "TextTips"). Returns the panel.
Node* Bubble(Node* parent, const std::string& sName, Vec2 pos, Vec2 size, const std::string& sMessage,
             float fFontSize = 34.f);
/// Adds the bubble's tail (child "Tail"), hidden until PlaceBeside points it.
void AddTail(Node* bubble);
/// Stands the bubble beside a canvas point, on the far side of the screen's centre line,
/// with its tail (when bPoint) turned to the point. Returns the bubble's canvas position.
Vec2 PlaceBeside(Node* bubble, Vec2 target, bool bPoint = true);
/// A copy of what the source shows (its and its active descendants' images and texts),
/// with no button, hit box or drag surface, placed over the source.
Node* CopyLook(const Node* source, Node* parent, const std::string& sName);
/// Brings a copy's images and texts up to date with its source (a count that changed).
void RefreshLook(Node* copy, const Node* source);
/// Puts n at the source's canvas position, overall scale and rotation.
void PlaceOver(Node* n, const Node* source);
/// A ringed look-alike of a button, above the shade at the button's place; its ring
/// pulses through the returned handle.
Node* RingedCopy(const Node* source, Node* parent, const std::string& sName, TweenHandle& pulse);
/// Endless pulse: to scale 1.1 in 0.2 s, back to 1 in 0.2 s, then a pause of 0.2 s.
TweenHandle Pulse(Node* n);
/// Makes a lesson's overlay the key scope while it is up: Tab and the arrows reach only its
/// own controls, Enter or Space with nothing focused presses target(), and Escape does
/// nothing, as a tap on the lesson's shade does; no key reaches the level below.
void LessonKeys(Node* root, std::function<Node*()> target);
/// How much Pulse grows a node at its peak.
inline constexpr float kPulseScale = 1.1f;

}  // namespace ink::GuideLook
