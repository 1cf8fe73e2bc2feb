/*
 * Shows a prop's price or owned count and passes a click on to Pan or WordRegion. The price is
 * written once at start, while the count is read from DataManager at start and again after every
 * click, so no copy of it is kept here. The reminder tween moves only the icon and leaves the
 * badges alone.
 */
#include "play/Prop.h"

#include <string>

#include "play/Pan.h"
#include "play/WordRegion.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"

namespace ink {

void Prop::Start() {
    InitPrice();
    RefreshCount();
}

void Prop::InitPrice() {
    int nCost = 0;
    if (DataManager* dm = DataManager::instance) {
        if (Type == PropType::Magic) nCost = dm->MagicCost;
        if (Type == PropType::Hint) nCost = dm->HintCost;
    }
    if (TextCost) TextCost->SetText(std::to_string(nCost));
}

void Prop::RefreshCount() {
    if (FreeBg) FreeBg->SetActive(false);
    if (Type == PropType::Shuffle) {
        if (CostBg) CostBg->SetActive(false);
        if (CountBg) CountBg->SetActive(false);
        return;
    }
    int n = 0;
    if (DataManager::instance)
        n = DataManager::instance->GetCurrencyCount(Type == PropType::Hint ? Currency::Hint : Currency::Magic);
    // Hint and Magic show one badge at a time: 3 owned gives the count, 0 gives the price. Without
    // a DataManager n stays 0, so the price shows.
    if (CostBg) CostBg->SetActive(n <= 0);
    if (CountBg) CountBg->SetActive(n > 0);
    if (n > 0 && TextCount) TextCount->SetText(std::to_string(n));
}

void Prop::OnClickBtProp() {
    switch (Type) {
    case PropType::Shuffle:
        SdkManager::instance().LogEvent("level:click:brush");
        if (Pan::instance) Pan::instance->Shuffle();
        break;
    case PropType::Magic:
        SdkManager::instance().LogEvent("level:click:magic");
        if (WordRegion::instance) WordRegion::instance->Magic();
        break;
    case PropType::Hint:
        SdkManager::instance().LogEvent("level:click:lamp");
        if (WordRegion::instance) WordRegion::instance->Hint();
        break;
    }
    RefreshCount();
}

void Prop::RemindProp() {
    if (!Img || Type == PropType::Shuffle) return;
    m_seqRemind.Kill();
    m_seqRemind = Tw::Sequence(Img);
    if (Type == PropType::Magic) {
        m_seqRemind.Append(Tw::ScaleTo(Img, 1.15f, kRemindEdge).SetEase(Ease::Linear));
        for (float s : {0.85f, 1.15f, 0.85f, 1.15f, 0.85f, 1.15f})
            m_seqRemind.Append(Tw::ScaleTo(Img, s, kRemindStep).SetEase(Ease::Linear));
        m_seqRemind.Append(Tw::ScaleTo(Img, 1.f, kRemindEdge).SetEase(Ease::Linear));
    } else {
        // A killed reminder can leave the icon tilted, and the first swing is timed from upright.
        Img->Rotation = 0;
        m_seqRemind.Append(Tw::RotateTo(Img, -20.f, kRemindEdge).SetEase(Ease::Linear));
        // The edge steps turn half as far in half the time, 20 degrees in 0.2 s against 40 in 0.4
        // s, so the speed stays even.
        for (float r : {20.f, -20.f, 20.f, -20.f, 20.f, -20.f})
            m_seqRemind.Append(Tw::RotateTo(Img, r, kRemindStep).SetEase(Ease::Linear));
        m_seqRemind.Append(Tw::RotateTo(Img, 0.f, kRemindEdge).SetEase(Ease::Linear));
    }
}

}  // namespace ink
