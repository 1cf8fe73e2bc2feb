#pragma once
// The extra-word button: its counter, the letters of a new extra word flying into it,
// the "+1" of knowledge, and the payout check once the letters have landed.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Tween.h"

namespace ink {

class Node;

class Extra : public Behaviour {
public:
    static constexpr float kLetterFlight = 0.6f;  // one letter's flight
    static constexpr float kLetterStagger = 0.1f; // between two letters' starts

    Node* TextCount = nullptr;
    std::vector<Node*> LetterList;  // children of the button; grown for longer words
    Node* ParticleContainer = nullptr;
    Node* TextKnowledge = nullptr;

    /// Shows the number of extra words on the current board.
    void UpdateCount();
    /// The flight of a newly accepted extra word into the button. nPaid > 0: the word
    /// completed a payout of that many words, already paid and cleared from the board;
    /// the counter shows them until the coins fly.
    void LinkRight(const std::string& sWord, int nPaid = 0);
    /// A pulse for an extra word found again.
    void LinkExistExtra();
    /// One knowledge point with its "+1".
    void AddKnowledge();

private:
    Node* LetterAt(size_t i);
    void ShowCount(int n);
    void Burst();

    TweenHandle m_seqPulse;
    TweenHandle m_seqKnowledge;
};

}  // namespace ink
