/*
 * Shows the word being linked in a pill that fits its width, with one coloured node per letter
 * laid over an invisible full text. ShowWord puts the pill back to its resting state, and HideWord
 * and ShakeRefused animate it from there. The pill and the note each have their own sequence
 * handle, which is stopped before a new animation starts, so the two can run side by side. Letter
 * nodes are pooled and only switched on or off.
 */
#include "play/WordPreview.h"

#include "content/Utf8.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "play/Pan.h"
#include "ui/Palette.h"

namespace ink {

WordPreview* WordPreview::instance = nullptr;

void WordPreview::Awake() { instance = this; }

void WordPreview::OnDestroy() {
    // If another preview has taken over in the meantime, its pointer is left in place.
    if (instance == this) instance = nullptr;
}

void WordPreview::ShowWord(const std::string& sWord) {
    // Stopped first, or a running shake or fade would go on changing the position and alpha that
    // are reset below.
    m_seqHide.Kill();
    Node* n = GetNode();
    n->Scale = {1, 1};
    n->Position = {0, 0};
    if (!n->Group) n->Group.emplace();
    n->Group->Alpha = 1.f;
    if (TextWord) TextWord->SetText(sWord);
    // Read after the text is set, as the width is measured from it; LayoutLetters depends on the
    // same order.
    n->Size.x = GetWordLength() + kBoxPadding;
    LayoutLetters(sWord);
    HideNote();
}

void WordPreview::ShakeRefused(const std::string& sShow) {
    Node* n = GetNode();
    // With a word given, it is shown, shaken and faded out. With an empty one, the pill already on
    // screen is shaken and stays, and a hidden pill is left alone.
    if (!sShow.empty()) ShowWord(sShow);
    else if (!n->Group || n->Group->Alpha <= 0.f) return;
    m_seqHide.Kill();
    // A shake stopped halfway may have left the pill off centre.
    n->Position = {0, 0};
    auto seq = Tw::Sequence(n)
                   .Append(Tw::LocalMoveX(n, -8, 0.04f).SetEase(Ease::Linear))
                   .Append(Tw::LocalMoveX(n, 8, 0.08f).SetEase(Ease::Linear))
                   .Append(Tw::LocalMoveX(n, -8, 0.08f).SetEase(Ease::Linear))
                   .Append(Tw::LocalMoveX(n, 0, 0.04f).SetEase(Ease::Linear));
    if (!sShow.empty()) seq.Append(Tw::Fade(n, 0.f, 0.2f).SetEase(Ease::Linear));
    m_seqHide = seq;
}

void WordPreview::ShowNote(const std::string& sText) {
    if (!NoteBg || !TextNote || !TextNote->Text) return;
    // Otherwise the closing step of an earlier note would switch off the new one partway through.
    m_seqNote.Kill();
    TextNote->SetText(sText);
    // The note sits where it was built (the wheel's empty middle): a long text in a
    // smaller size rather than out over the letters.
    TextFacet& t = TextNote->Text.value();
    // Starts again from the full size, because a long note before this one may have shrunk it. The
    // size then drops by 2 until the text fits or the minimum is reached.
    t.FontSize = kNoteFont;
    TextSystem& ts = Engine::Get().Text();
    while (t.FontSize > kNoteFontMin && ts.Measure(t.Font, t.FontSize, sText).x > kNoteWidth) t.FontSize -= 2;
    // Leaves 16 on each side of the text and keeps the height. A text still too wide at the
    // smallest size widens the note instead of being cut.
    NoteBg->Size = {ts.Measure(t.Font, t.FontSize, sText).x + 32, NoteBg->Size.y};
    if (!NoteBg->Group) NoteBg->Group.emplace();
    NoteBg->Group->Alpha = 1.f;
    NoteBg->SetActive(true);
    Node* bg = NoteBg;
    m_seqNote = Tw::Sequence(bg).AppendInterval(kNoteTime).Append(Tw::Fade(bg, 0.f, 0.25f)).AppendCallback([bg] {
        bg->SetActive(false);
    });
}

void WordPreview::HideNote() {
    m_seqNote.Kill();
    if (NoteBg) NoteBg->SetActive(false);
}

// Checks the alpha as well as the active state, as a note can be active yet fully faded.
bool WordPreview::NoteShown() const { return NoteBg && NoteBg->ActiveInHierarchy() && NoteBg->GroupAlpha() > 0.f; }

void WordPreview::LayoutLetters(const std::string& sWord) {
    if (!TextWord || !TextWord->Text) return;
    const TextFacet& t = *TextWord->Text;
    TextSystem& ts = Engine::Get().Text();
    std::vector<std::string> listChar = SplitUtf8Chars(sWord);
    float fWidth = GetWordLength();
    float fLeft = -fWidth / 2;
    std::string sPrefix;
    for (size_t i = 0; i < listChar.size(); ++i) {
        // The pool grows by one node whenever the word is longer than any before it.
        if (i == m_listLetterText.size()) MakeLetter();
        Node* ch = m_listLetterText[i];
        TextFacet& ct = ch->SetText(listChar[i]);
        ct.Font = t.Font;
        ct.FontSize = t.FontSize;
        const auto& colors = Pan::instance ? Pan::instance->ColorList : std::vector<Color>{};
        // Letters beyond the last colour repeat it: with three colours, the fourth and fifth
        // letters take the third.
        ct.Tint = colors.empty() ? Palette::Ink : colors[i < colors.size() ? i : colors.size() - 1];
        // Measuring the whole text before the letter, rather than adding up single widths, keeps
        // any kerning in step with the full word. For a word 100 wide, a prefix of 40 and a letter
        // of 20, the centre is -50 + 40 + 10 = 0.
        float fStart = ts.Measure(t.Font, t.FontSize, sPrefix).x;
        float fChar = ts.Measure(t.Font, t.FontSize, listChar[i]).x;
        ch->Position = {fLeft + fStart + fChar / 2, 0};
        ch->SetActive(true);
        sPrefix += listChar[i];
    }
    // When a word of five letters gives way to one of three, the last two nodes are switched off
    // and kept for later.
    for (size_t i = listChar.size(); i < m_listLetterText.size(); ++i) m_listLetterText[i]->SetActive(false);
    m_nShownLetter = listChar.size();
}

Node* WordPreview::MakeLetter() {
    // The number in the name is the node's index in the pool.
    Node* ch = Engine::Get().CreateNode("TextLetter" + std::to_string(m_listLetterText.size()), TextWord);
    ch->SetText("");
    ch->SetActive(false);
    m_listLetterText.push_back(ch);
    return ch;
}

void WordPreview::ReserveLetters(size_t n) {
    while (TextWord && m_listLetterText.size() < n) MakeLetter();
}

void WordPreview::HideWord(bool bShake, bool bRight) {
    m_seqHide.Kill();
    Node* n = GetNode();
    if (!n->Group) n->Group.emplace();
    // Being right takes priority over the shake. The pill stays enlarged at 1.2 after vanishing,
    // and ShowWord sets the scale back.
    if (bRight) {
        m_seqHide = Tw::Sequence(n)
                        .Append(Tw::ScaleTo(n, 1.2f, 0.5f).SetEase(Ease::Linear))
                        .AppendCallback([n] { n->Group->Alpha = 0.f; });
    } else if (bShake) {
        m_seqHide = Tw::Sequence(n)
                        .Append(Tw::LocalMoveX(n, -10, 0.05f).SetEase(Ease::Linear))
                        .Append(Tw::LocalMoveX(n, 10, 0.1f).SetEase(Ease::Linear))
                        .Append(Tw::LocalMoveX(n, -10, 0.1f).SetEase(Ease::Linear))
                        .Append(Tw::LocalMoveX(n, 10, 0.1f).SetEase(Ease::Linear))
                        .Append(Tw::LocalMoveX(n, 0, 0.05f).SetEase(Ease::Linear))
                        .AppendInterval(0.1f)
                        .Append(Tw::Fade(n, 0.f, 0.25f).SetEase(Ease::Linear));
    } else {
        n->Group->Alpha = 0.f;
    }
}

float WordPreview::GetWordLength() const { return TextWord ? TextWord->PreferredTextWidth() : 0.f; }

// A node without a group counts as fully opaque.
float WordPreview::Opacity() const { return GetNode()->Group ? GetNode()->Group->Alpha : 1.f; }

std::vector<Node*> WordPreview::ShownLetters() const {
    // Returns a copy of the pointers for the last word laid out. Hiding the pill does not clear
    // the count, so the letters are still listed afterwards.
    return {m_listLetterText.begin(), m_listLetterText.begin() + static_cast<long>(m_nShownLetter)};
}

}  // namespace ink
