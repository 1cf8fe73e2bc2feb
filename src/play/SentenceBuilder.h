#pragma once
// Builds the nodes of the sentence region, its words, the extra-word button, the
// praise and the extra-word list.
namespace ink {

class Node;
class WordRegion;
class SentenceWord;
class Extra;
class Combo;
class ExtraDialog;

WordRegion* BuildSentence(Node* parent);
/// One word of the sentence (the region's word template).
SentenceWord* BuildSentenceWord(Node* parent);
Extra* BuildExtraButton(Node* parent);
Combo* BuildCombo(Node* parent);
/// Built hidden; Show() opens it.
ExtraDialog* BuildExtraDialog(Node* parent);

}  // namespace ink
