#pragma once
// One word of the sentence on screen: plain text, or a blank the player fills by
// linking its word, by Hint letter by letter, or at once by Magic.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Tween.h"
#include "ui/Palette.h"

namespace ink {

class Node;

class SentenceWord : public Behaviour {
public:
    static constexpr float kHeight = 45.f;     // a word's height in the sentence's units
    static constexpr float kBlankPad = 35.f;   // a blank is this much wider than its word
    static constexpr float kBarHeight = 40.f;  // the rounded bar of a blank

    /// Split from the same piece of text as the word before it ("(", blank, ")."): no
    /// space between them.
    bool GluedToPrevious = false;

    // Built by SentenceBuilder.
    Node* BtChoose = nullptr;
    Node* TextWord = nullptr;
    Node* ImgBlank = nullptr;
    Node* ImgLetterCountBg = nullptr;
    Node* TextLetterCount = nullptr;
    Node* ImgChosenRim = nullptr;   // outline of the chosen blank
    Node* ImgChosenMark = nullptr;  // the pointer above it
    Node* NodeSparkle = nullptr;  // holder of one fill sparkle, copied along long blanks
    Node* LetterContainer = nullptr;
    Node* TextKnowledge = nullptr;
    Node* BomeParticle = nullptr;
    Color Red = Palette::BlankChosen;  // the chosen blank's bar
    Color Purple = Palette::Found;     // a filled blank's word

    Node* Particle1 = nullptr;
    std::vector<Node*> Particle2List;
    Node* ParticleHint = nullptr;

    void Init(const std::string& sWord, bool bBlank = false);
    /// Chooses this blank; refused while the wheel spins, once filled, or when already chosen.
    void ChooseWord(bool bRotate);
    void CancleWord();
    void LinkRight();
    void Hint();
    void Magic();
    void ResumeHint(int nHint);
    void ResumeFinished();
    /// Lets taps choose the blank (only blanks that are not filled ever take taps).
    void SetClickable(bool bClickable);
    void PlayBomeParticle();

    bool IsDone() const { return m_bDone; }
    bool IsBlank() const { return m_bBlank; }
    bool IsChoosen() const { return m_bChoosen; }
    int GetHintCount() const { return m_nHint; }
    int LetterCount() const;
    const std::string& GetUpperWord() const { return m_sUpperWord; }
    const std::string& GetShownWord() const { return m_sShownWord; }
    /// World position of the word's text.
    Vec2 GetPosition() const;
    /// Width in the sentence's units, as laid out.
    float Width() const;

private:
    void SetBlankColor(bool bRed);
    void FitWordLength();
    void FlyWord();
    void WordDone();
    void ShowParticle();
    void AddKnowledge();
    void ShowFilledLook();

    std::string m_sShownWord;
    std::string m_sUpperWord;
    bool m_bBlank = false;
    bool m_bDone = false;
    bool m_bChoosen = false;
    int m_nHint = 0;
    Node* m_pFlyCopy = nullptr;
    TweenHandle m_seqKnowledge;
};

}  // namespace ink
