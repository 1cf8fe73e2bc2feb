/*
 * Holds one letter of the wheel and switches its look between linked and unlinked. Linking takes
 * its colour from Pan, and unlinking goes back to NormalColor. Every frame the letter is turned
 * upright again, whatever rotation its parents have.
 */
#include "play/SelectLetter.h"

#include "platform/Node.h"
#include "play/Pan.h"

namespace ink {

void SelectLetter::InitLetter(const std::string& sLetter) {
    // Only the letter and the flag are set here; the tints change in SetLetterLinked alone.
    m_sLetter = sLetter;
    m_bLinked = false;
    if (TextLetter) TextLetter->SetText(sLetter);
}

void SelectLetter::SetLetterLinked(bool bLinked) {
    if (bLinked) {
        // The colour belongs to the position in the link, so ask before the letter joins it.
        Color c = Pan::instance ? Pan::instance->GetLetterColor() : Palette::LinkColors[0];
        if (ImgBg && ImgBg->Image) ImgBg->Image->Tint = c;
        if (TextLetter && TextLetter->Text) TextLetter->Text->Tint = Palette::OnDark;
        if (SelectParticle && SelectParticle->Particles) {
            SelectParticle->Particles->Tint = c;
            SelectParticle->Particles->Play();
        }
    } else {
        if (ImgBg && ImgBg->Image) ImgBg->Image->Tint = NormalColor;
        if (TextLetter && TextLetter->Text) TextLetter->Text->Tint = Palette::Ink;
    }
    m_bLinked = bLinked;
}

void SelectLetter::KeepUpright() {
    if (Node* n = GetNode()) n->SetWorldRotation(0);
}

void SelectLetter::Update(float) { KeepUpright(); }

}  // namespace ink
