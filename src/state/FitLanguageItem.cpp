#include "state/FitLanguageItem.h"

#include <cmath>

#include "platform/Node.h"
#include "state/LanguageManager.h"

namespace ink {

std::function<std::optional<Vec2>(const std::string&)> FitLanguageItem::PictureSize;

void FitLanguageItem::Start() { Fit(); }

void FitLanguageItem::OnEnable() { Fit(); }

void FitLanguageItem::Update(float) {
    if (LanguageManager::instance && m_shown != LanguageManager::instance->GetCurrentCountryType()) Fit();
}

void FitLanguageItem::Fit()
{
    Node* pNode = GetNode();
    if (!pNode || !LanguageManager::instance) return;
    const LanguageManager& lm = *LanguageManager::instance;
    m_shown = lm.GetCurrentCountryType();
    if (pNode->Text) {
        TextFacet& text = *pNode->Text;
        if (!m_sBuilt) {
            m_sBuilt = text.Content;
            m_fBuiltSize = text.FontSize;
        }
        std::string sText = lm.GetTextById(Id);
        // A language without the entry shows the built-in text, not a blank, and not the
        // text of the language switched away from.
        text.Content = sText.empty() ? *m_sBuilt : std::move(sText);
        if (MaxWidth > 0 && text.WrapWidth <= 0) {
            text.FontSize = m_fBuiltSize;
            const float fWidth = pNode->PreferredTextWidth();
            if (fWidth > MaxWidth) {
                // Widths do not scale exactly with the size (glyphs snap to pixels): from
                // the proportional guess, a point smaller until it fits.
                text.FontSize = std::floor(m_fBuiltSize * MaxWidth / fWidth);
                while (text.FontSize > 1 && pNode->PreferredTextWidth() > MaxWidth) text.FontSize -= 1;
            }
        }
        return;
    }
    if (!pNode->Image) return;
    std::optional<std::string> picture = lm.GetImageById(Id);
    if (!picture) {
        // An empty picture name draws a plain box; a missing image must show nothing.
        pNode->Image.reset();
        return;
    }
    pNode->Image->Picture = *picture;
    if (PictureSize) {
        if (std::optional<Vec2> size = PictureSize(*picture)) pNode->Size = *size;
    }
}

}  // namespace ink
