#pragma once
// Builds the nodes of the letter wheel, the link input and the word preview.
namespace ink {

class Node;
class Pan;
class LinkLineController;
class WordPreview;
class SelectLetter;

/// The wheel, centred at its place on the Play canvas. Its pools are made by Pan::Init.
Pan* BuildWheel(Node* parent);
/// The link input; it reads the pointer every frame.
LinkLineController* BuildLinkInput(Node* parent);
/// The preview pill above the wheel, hidden until a letter is linked.
WordPreview* BuildPreview(Node* parent);
/// The preview's note ("Try again"), shown over the wheel's middle; built after the wheel.
Node* BuildWordNote(Node* parent, WordPreview* preview);
/// The tick that submits a tapped or typed link, beside the preview (hidden until one waits).
Node* BuildSubmitButton(Node* previewRoot, LinkLineController* link);

/// One letter tile, the wheel's letter template.
SelectLetter* BuildLetter(Node* parent);
/// One line segment, the wheel's segment template: pivot at its start, vertically centred.
Node* BuildLineSegment(Node* parent);

}  // namespace ink
