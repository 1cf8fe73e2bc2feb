#include "play/GuideSwitch.h"

#include "platform/Engine.h"
#include "play/GuideLook.h"
#include "play/Pan.h"
#include "play/PlayManager.h"
#include "play/SelectLetter.h"
#include "play/SentenceWord.h"
#include "play/WordRegion.h"
#include "state/DataManager.h"

namespace ink {

GuideSwitch* GuideSwitch::instance = nullptr;

namespace {
constexpr float kSwitchFingerUp = 1.2f;
constexpr float kLetterLayer = 10;  // the letters' copies are drawn in front of everything
}  // namespace

void GuideSwitch::Awake() { instance = this; }

void GuideSwitch::OnDestroy() {
    if (instance == this) instance = nullptr;
}

SentenceWord* GuideSwitch::TargetBlank() const {
    WordRegion* region = WordRegion::instance;
    if (!region) return nullptr;
    // The second blank is the one to tap; when it cannot take a tap (filled, or already
    // the chosen one on a resumed board) the hand shows the first one that can.
    auto canTake = [](SentenceWord* w) { return w && !w->IsDone() && !w->IsChoosen(); };
    if (SentenceWord* second = region->GetBlankWord(1); canTake(second)) return second;
    for (SentenceWord* w : region->BlankWordList)
        if (canTake(w)) return w;
    return nullptr;
}

void GuideSwitch::Show() {
    WordRegion* region = WordRegion::instance;
    SentenceWord* target = TargetBlank();
    if (!region || !target) {
        // No other blank can be chosen: the lesson cannot be taken here, and an overlay
        // that waits for a tap that can never come would freeze the level.
        GetNode()->SetActive(false);
        return;
    }
    GetNode()->SetActive(true);
    m_bFirst = true;
    m_bSecond = false;
    if (PlayManager::instance && PlayManager::instance->BelowShadow) PlayManager::instance->BelowShadow->SetActive(true);
    if (ImgBg) {
        ImgBg->SetAlpha(0.f);
        ImgBg->RaycastTarget = false;  // the lent sentence below it must take the tap
    }
    if (FirstTip) FirstTip->SetActive(true);
    if (SecondTip) SecondTip->SetActive(false);
    if (ImgFinger) ImgFinger->SetActive(false);

    Node* regionNode = region->GetNode();
    m_regionParent = regionNode->Parent();
    m_nRegionIndex = regionNode->GetSiblingIndex();
    regionNode->SetParent(GetNode(), true);
    regionNode->SetAsFirstSibling();
    if (!ImgFinger) return;
    ImgFinger->SetAsLastSibling();

    Node* finger = ImgFinger;
    // Under reduced motion the hand stays on the blank instead of tapping it over and over.
    const bool bStill = Engine::Get().ReducedMotion();
    m_seqFinger = Tw::Sequence(GetNode());
    m_seqFinger.AppendInterval(0.4f).AppendCallback([this, finger, bStill] {
        SentenceWord* blank = TargetBlank();
        if (!blank) return;
        finger->SetWorldPosition(blank->GetPosition());
        finger->Scale = bStill ? Vec2{1.f, 1.f} : Vec2{kSwitchFingerUp, kSwitchFingerUp};
        finger->SetActive(true);
    });
    if (bStill) return;
    m_seqFinger
        .AppendInterval(0.2f)
        .Append(Tw::ScaleTo(finger, 1.f, 0.3f).SetEase(Ease::Linear))
        .AppendInterval(0.6f)
        .AppendCallback([finger] { finger->SetActive(false); })
        .AppendInterval(0.4f)
        .SetLoops(-1);
}

Node* GuideSwitch::KeyTarget() const {
    if (m_bSecond) return SecondTip ? SecondTip->Child("BtClose") : nullptr;
    SentenceWord* blank = TargetBlank();
    return blank ? blank->BtChoose : nullptr;
}

void GuideSwitch::ShowSecondTip(SentenceWord* sentenceWord) {
    // Only the first choice after the first tip counts; later choices in the level are
    // ordinary play.
    if (!m_bFirst || m_bSecond || !GetNode()->ActiveInHierarchy()) return;
    m_bSecond = true;
    if (DataManager::instance) DataManager::instance->SetGuideFinished(4);
    m_seqFinger.Kill();
    if (PlayManager::instance && PlayManager::instance->BelowShadow) PlayManager::instance->BelowShadow->SetActive(false);
    if (ImgBg) {
        if (ImgBg->Image) ImgBg->Image->Tint = Color::Black().WithAlpha(0.8f);
        ImgBg->RaycastTarget = true;
    }
    if (FirstTip) FirstTip->SetActive(false);
    if (ImgFinger) ImgFinger->SetActive(false);
    if (SecondTip) SecondTip->SetActive(true);
    ReturnRegion();

    auto lift = [this](const Node* source, const std::string& sName) {
        Node* copy = GuideLook::CopyLook(source, GetNode(), sName);
        if (ImgFinger) copy->SetSiblingIndex(ImgFinger->GetSiblingIndex());
        m_listCopy.push_back(copy);
        m_seqList.push_back(GuideLook::Pulse(copy));
        return copy;
    };
    if (sentenceWord) lift(sentenceWord->GetNode(), "ChoosenCopy");
    if (Pan::instance) {
        for (SelectLetter* letter : Pan::instance->GetShownLetters()) {
            Node* copy = lift(letter->GetNode(), "LetterCopy");
            copy->OverrideSorting = true;
            copy->SortingOrder = kLetterLayer;
        }
    }
}

void GuideSwitch::OnClickBtClose() {
    for (auto& seq : m_seqList) seq.Kill();
    m_seqList.clear();
    for (Node* copy : m_listCopy) copy->Destroy();
    m_listCopy.clear();
    m_seqFinger.Kill();
    ReturnRegion();
    GetNode()->SetActive(false);
}

void GuideSwitch::ReturnRegion() {
    if (!m_regionParent || !WordRegion::instance) return;
    Node* regionNode = WordRegion::instance->GetNode();
    if (regionNode->Parent() == GetNode()) {
        regionNode->SetParent(m_regionParent, true);
        regionNode->SetSiblingIndex(m_nRegionIndex);
    }
    m_regionParent = nullptr;
}

}  // namespace ink
