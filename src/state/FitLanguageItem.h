#pragma once
// Fills one text or image of a screen from the language tables when the screen starts,
// and again whenever the language in play changes while the screen is up.
#include <functional>
#include <optional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "content/ContentTypes.h"

namespace ink {

class FitLanguageItem : public Behaviour {
public:
    explicit FitLanguageItem(int nId = 0) : Id(nId) {}

    int Id = 0;  // the text or image number to show
    // When above 0, a text on one line wider than this (canvas units) is drawn in a
    // smaller font until it fits: a longer word in another language stays in its box.
    float MaxWidth = 0;

    // A node with a text takes GetTextById(Id), or keeps the text it was built with when
    // the language has none; otherwise a node with an image takes GetImageById(Id) at the
    // picture's natural size, or shows no picture when none.
    void Start() override;
    // Also when the node is attached or shown: a screen built or hidden before a switch
    // shows the language in play from its first frame.
    void OnEnable() override;
    // A switch while the screen is up reaches it on the next frame.
    void Update(float dt) override;

    // The natural size of a picture, in canvas units; set by whoever draws pictures.
    // Without it (or for a picture it does not know) the node keeps its size.
    static std::function<std::optional<Vec2>(const std::string& sPicture)> PictureSize;

private:
    void Fit();

    std::optional<CountryType> m_shown;  // the language last filled in; none before the first
    std::optional<std::string> m_sBuilt;  // the text the node was built with
    float m_fBuiltSize = 0;                // and its font size
};

}  // namespace ink
