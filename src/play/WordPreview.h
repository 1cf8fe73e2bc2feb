#pragma once
// The pill above the wheel that shows the letters linked so far, each in its link
// colour, and plays the outcome the word check chooses.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Tween.h"

namespace ink {

class Node;

class WordPreview : public Behaviour {
public:
    static WordPreview* instance;

    static constexpr float kBoxPadding = 50.f;

    // TextWord holds the whole word and gives its width; its own tint is clear because
    // the letters are drawn one by one in their link colours by its children.
    Node* TextWord = nullptr;
    // A short line that says what went wrong, so a wrong word is not told by motion and
    // colour alone. A sibling of the box: the box's shake and fade stay its own.
    Node* NoteBg = nullptr;
    Node* TextNote = nullptr;
    static constexpr float kNoteTime = 1.4f;
    static constexpr float kNoteFont = 28.f, kNoteFontMin = 18.f;
    static constexpr float kNoteWidth = 196.f;  // inside the ring of letters

    void Awake() override;
    void OnDestroy() override;

    /// Stops a running hide; at rest and fully shown with sWord; box width follows the text.
    void ShowWord(const std::string& sWord);
    /// bRight: grow to 1.2 in 0.5 s then vanish; bShake: shake then fade; else vanish at once.
    void HideWord(bool bShake = false, bool bRight = false);
    /// Shakes the box where it is (a typed letter the wheel lacks); with sShow the box
    /// shows that letter during the shake and then vanishes.
    void ShakeRefused(const std::string& sShow = "");
    /// Shows sText in the note for a moment.
    void ShowNote(const std::string& sText);
    void HideNote();
    bool NoteShown() const;
    /// Makes letter nodes ahead, so showing a word of up to n letters creates none.
    void ReserveLetters(size_t n);
    /// The text's preferred width.
    float GetWordLength() const;
    /// The opacity of the whole preview.
    float Opacity() const;
    /// The coloured letter nodes in use, in word order.
    std::vector<Node*> ShownLetters() const;

private:
    void LayoutLetters(const std::string& sWord);
    Node* MakeLetter();

    TweenHandle m_seqHide;
    TweenHandle m_seqNote;
    std::vector<Node*> m_listLetterText;  // pool, grown as longer words appear
    size_t m_nShownLetter = 0;
};

}  // namespace ink
