#pragma once
// Builders of the quiz's little characters and props, each made of art-kit shapes and
// posed by a CharacterRig: the moles in their holes, the monster, the sweets on their
// ropes with their scissors, and the broken heart.
#include "platform/Math.h"

namespace ink {

class Node;
class BtMouse;
class BtSugar;

BtMouse* BuildMouse(Node* parent, int nId);
BtSugar* BuildSugar(Node* parent, int nId);
Node* BuildMonster(Node* parent);
/// The big heart that breaks when a heart is lost; transparent until it plays.
Node* BuildHeartBorken(Node* parent, Vec2 pos);
/// A character's skeleton with the animations it knows and their lengths.
void AddSkeleton(Node* n, std::initializer_list<std::pair<const char*, float>> listAnimations);

}  // namespace ink
