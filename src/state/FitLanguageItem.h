#pragma once
// Fills one text or image of a screen from the language tables when the screen starts.
#include <functional>
#include <optional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace ink {

class FitLanguageItem : public Behaviour {
public:
    explicit FitLanguageItem(int nId = 0) : Id(nId) {}

    int Id = 0;  // the text or image number to show

    // A node with a text takes GetTextById(Id); otherwise a node with an image takes
    // GetImageById(Id) at the picture's natural size, or shows no picture when none.
    void Start() override;

    // The natural size of a picture, in canvas units; set by whoever draws pictures.
    // Without it (or for a picture it does not know) the node keeps its size.
    static std::function<std::optional<Vec2>(const std::string& sPicture)> PictureSize;
};

}  // namespace ink
