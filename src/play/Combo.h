#pragma once
// Praise for right words in a row: a word that pops in over a frame with a sweep.
#include <array>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Tween.h"

namespace ink {

class Node;

class Combo : public Behaviour {
public:
    static Combo* instance;

    Node* TextCombo = nullptr;
    Node* ImgKuang = nullptr;
    Node* ImgMove = nullptr;
    std::array<std::string, 5> ComboList{"Great", "Wonderful", "Perfect", "Excellent", "Unbelievable"};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Takes the praise words of the current language, as far as it has them.
    void InitMultiCombo();
    /// Shows praise number nCombo (from 1; the last word from the fifth on).
    void ShowCombo(int nCombo);
    /// The praise word nCombo would show.
    std::string ComboWord(int nCombo) const;

private:
    TweenHandle m_seq;
};

}  // namespace ink
