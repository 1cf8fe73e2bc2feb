#include "state/FitLanguageItem.h"

#include "platform/Node.h"
#include "state/LanguageManager.h"

namespace ink {

std::function<std::optional<Vec2>(const std::string&)> FitLanguageItem::PictureSize;

void FitLanguageItem::Start()
{
    Node* pNode = GetNode();
    if (!pNode || !LanguageManager::instance) return;
    if (pNode->Text) {
        pNode->Text->Content = LanguageManager::instance->GetTextById(Id);
        return;
    }
    if (!pNode->Image) return;
    std::optional<std::string> picture = LanguageManager::instance->GetImageById(Id);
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
