#pragma once
// The tutorial overlays of the Play scene, each built under a parent node (the scene's
// GuideNode). Each returns the overlay's behaviour; the overlay starts hidden except
// where noted, and the caller opens it with the overlay's own Show call.
#include <string>

namespace ink {

class Node;
class GuideLink;
class GuideProps;
class GuideSwitch;
class GuideExtra;
class GuideRate;

// Where a happy player is sent and where feedback mail goes.
std::string DefaultStoreUrl();

GuideLink* BuildGuideLink(Node* parent);
GuideProps* BuildGuideProps(Node* parent);
GuideSwitch* BuildGuideSwitch(Node* parent);
/// Shown at once: the extra-word lesson opens as it is built.
GuideExtra* BuildGuideExtra(Node* parent);
/// Shown at once: the rating request opens as it is built.
GuideRate* BuildGuideRate(Node* parent);

}  // namespace ink
