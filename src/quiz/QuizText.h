#pragma once
// Fitting the quiz's texts (questions, answers on buttons, moles and sweets) into their
// boxes: one line at the largest size that fits, else wrapped lines, shrinking down to
// a size that stays readable.
namespace ink {
class Node;
namespace QuizText {
/// Sets the font size (between fMin and fMax) and wrap width of node's text so that it
/// fits fWidth x fHeight canvas units; at fMin it wraps and may run taller.
void Fit(Node* n, float fWidth, float fHeight, float fMax, float fMin);
}  // namespace QuizText
}  // namespace ink
