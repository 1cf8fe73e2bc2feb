/*
 * Fills the wheel from two pools, letters and line segments, which Init makes from the board's
 * largest letter count, so Init must run before UpdateLetters can show anything. UpdateLetters
 * moves letters from the pool into the shown list, sets them round a circle and scrambles their
 * places; ClearShownLetter hides them again for reuse. Shuffle and LinkLine work on those same
 * objects: one trades the places in use, the other stretches pooled segments between the points it
 * is given. The link itself is held by LinkLineController, whose letter count picks the colours.
 */
#include "play/Pan.h"

#include <algorithm>
#include <cmath>

#include "content/Utf8.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "play/LinkLineController.h"
#include "play/SelectLetter.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"

namespace ink {

Pan* Pan::instance = nullptr;

void Pan::Awake() { instance = this; }

void Pan::OnDestroy() {
    // Another wheel may have taken over the pointer in its own Awake; the old one must not clear
    // it then.
    if (instance == this) instance = nullptr;
}

void Pan::Init(float fShowTime) {
    if (DataManager::instance) {
        m_board = DataManager::instance->CurrentBoard;
        // Rows set before Init win over those from the content.
        if (PanLetterSetList.empty()) PanLetterSetList = DataManager::instance->Content().Settings.PanLetterSetList;
    }
    CreateLetters();
    ShowAnim(fShowTime);
}

void Pan::CreateLetters() {
    // A second call with filled pools does nothing, so the objects are not doubled.
    if (!m_listAllLetter.empty() || !m_board || !LetterTemplate || !LineTemplate) return;
    int n = m_board->GetMaxLetterCount();
    m_listAllLetter.reserve(n);
    m_listLine.reserve(n);
    for (int i = 0; i < n; ++i) {
        SelectLetter* letter = LetterTemplate(LetterContainer);
        Node* ln = letter->GetNode();
        ln->Position = {0, 0};
        ln->Scale = {1, 1};
        ln->Name = "SelectLetter" + std::to_string(i);
        ln->SetActive(false);
        m_listAllLetter.push_back(letter);

        // One segment per letter is enough: with all n letters linked, the free end makes n + 1
        // points, which need n segments.
        Node* seg = LineTemplate(LineContainer);
        seg->Position = {0, 0};
        seg->Scale = {1, 1};
        seg->Size = {kLineThickness, kLineThickness};
        seg->Name = "Line" + std::to_string(i);
        seg->SetActive(false);
        m_listLine.push_back(seg);
    }
}

// Looked up at each draw, so a source given later through SetRandom counts from the next draw on.
Random& Pan::Rng() {
    if (m_pRandom) return *m_pRandom;
    if (DataManager::instance) return DataManager::instance->Rng();
    return Random::Default();
}

void Pan::ClearShownLetter() {
    // A tapped or typed link must not outlive the letters it holds.
    if (LinkLineController::instance) LinkLineController::instance->ClearLink();
    // A shuffle still moving a letter would carry it off its new place.
    for (SelectLetter* letter : m_listShownLetter) Tw::KillAll(letter->GetNode());
    for (SelectLetter* letter : m_listShownLetter) {
        letter->SetLetterLinked(false);
        letter->GetNode()->SetActive(false);
    }
    // Only the shown list is emptied; the letters stay in the pool for the next layout.
    m_listShownLetter.clear();
}

void Pan::UpdateLetters(const std::string& sWord, bool bRotate) {
    // Clearing comes before the checks, so each early return below leaves an empty wheel, not the
    // previous word's letters.
    ClearShownLetter();
    if (!m_board) return;
    if (m_board->FoundedWords.size() >= m_board->AllWords.size()) return;
    // The letters are kept on the board: once PanLetters is filled, sWord is not read, and a
    // repeated call shows the stored letters.
    if (m_board->PanLetters.empty()) m_board->PanLetters = WheelLetters(sWord);

    int n = static_cast<int>(m_board->PanLetters.size());
    auto row = std::find_if(PanLetterSetList.begin(), PanLetterSetList.end(),
                            [n](const PanLetterSetting& s) { return s.LetterCount == n; });
    // The settings need a row for exactly this letter count; without one there is no radius or
    // scale to use.
    if (row == PanLetterSetList.end()) return;
    // The pools hold the level's longest word; anything longer cannot be shown.
    if (n > static_cast<int>(m_listAllLetter.size())) return;

    for (int i = 0; i < n; ++i) {
        SelectLetter* letter = m_listAllLetter[i];
        m_listShownLetter.push_back(letter);
        letter->InitLetter(m_board->PanLetters[i]);
        // Whole degrees, truncated: seven letters sit at 90, 141, 192, ... not 51.43-degree steps.
        int nAngle = (360 * i) / n + 90;
        float fRad = nAngle * 3.1415927f / 180.f;
        Node* node = letter->GetNode();
        node->Position = {row->PanRadius * std::cos(fRad), row->PanRadius * std::sin(fRad)};
        node->Scale = {row->LetterScale, row->LetterScale};
        node->SetActive(true);
        letter->KeepUpright();
    }
    // Only the places move; the shown list keeps the word's order.
    for (int d = 0; d < n; ++d) {
        // The upper bound is exclusive, so e is a valid index. It may equal d, in which case that
        // swap changes nothing.
        int e = Rng().Range(0, n);
        std::swap(m_listShownLetter[d]->GetNode()->Position, m_listShownLetter[e]->GetNode()->Position);
    }

    if (!bRotate) return;
    if (LinkLineController::instance) LinkLineController::instance->SetLinkStatus(false);
    // A spin still running ends at once so that its flags come back before the new one.
    if (m_tweenSpin) m_tweenSpin.Kill(true);
    m_bCanRotate = false;
    // The target is a full turn from the present rotation, so the letters end where they began.
    // They are children of the container and turn with it, hence KeepUpright on each update.
    m_tweenSpin = Tw::RotateTo(LetterContainer, LetterContainer->Rotation + 360.f, kSpinTime)
                      .SetEase(Ease::Linear)
                      .OnUpdate([this] {
                          for (SelectLetter* letter : m_listShownLetter) letter->KeepUpright();
                      })
                      .OnComplete([this] {
                          m_bCanRotate = true;
                          if (LinkLineController::instance) LinkLineController::instance->SetLinkStatus(true);
                      });
}

void Pan::Shuffle() {
    if (!m_bShuffle) return;
    m_bShuffle = false;

    // All places are noted before any letter moves. Each draw removes its place from the list, so
    // no two letters get the same one: four letters draw from 4, 3, 2 and then 1 places. A letter
    // may draw the place it already has.
    std::vector<Vec2> listPlace;
    listPlace.reserve(m_listShownLetter.size());
    for (SelectLetter* letter : m_listShownLetter) listPlace.push_back(letter->GetNode()->Position);
    for (SelectLetter* letter : m_listShownLetter) {
        int k = Rng().Range(0, static_cast<int>(listPlace.size()));
        Tw::LocalMove(letter->GetNode(), listPlace[k], kShuffleTime).SetEase(Ease::Linear);
        listPlace.erase(listPlace.begin() + k);
    }
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Shuffle);
    // The flag comes back through a timer rather than a move's completion, so moves killed by
    // ClearShownLetter do not leave Shuffle refused.
    Invoke(kShuffleTime, [this] { m_bShuffle = true; });
}

void Pan::CancleLink() {
    for (SelectLetter* letter : m_listShownLetter)
        if (letter->IsLetterLinked()) letter->SetLetterLinked(false);
    for (Node* seg : m_listLine) {
        seg->Position = {0, 0};
        seg->Scale = {1, 1};
        seg->Size = {kLineThickness, kLineThickness};
        seg->SetActive(false);
    }
}

void Pan::LinkLine(const std::vector<Vec2>& posList) {
    for (size_t i = 0; i < m_listLine.size(); ++i) {
        Node* seg = m_listLine[i];
        // Writing i + 1 on the left keeps an empty list harmless, where size() - 1 would wrap
        // round. Three points light two segments and the rest are hidden.
        if (i + 1 < posList.size()) {
            Vec2 a = LineContainer->WorldToLocal(posList[i]);
            Vec2 b = LineContainer->WorldToLocal(posList[i + 1]);
            seg->SetActive(true);
            if (seg->Image) seg->Image->Tint = GetLineColor();
            // Placed at a, as long as the gap and turned towards b. From (0, 0) to (30, 40) the
            // length is 50 and the angle about 53 degrees.
            seg->Position = a;
            seg->Size = {Vec2::Distance(a, b), kLineThickness};
            seg->Rotation = std::atan2(b.y - a.y, b.x - a.x) * 57.29578f;
        } else {
            seg->SetActive(false);
        }
    }
}

void Pan::ShowAnim(float fDelay) {
    Node* n = GetNode();
    // A running entrance or Hide is stopped first, as both change the same node's scale.
    m_seqShow.Kill();
    n->SetActive(false);
    // The sequence belongs to the wheel's node and runs while the node is hidden.
    m_seqShow = Tw::Sequence(n)
                    .AppendInterval(fDelay)
                    .AppendCallback([n] {
                        n->Scale = {0, 0};
                        n->SetActive(true);
                    })
                    .Append(Tw::ScaleTo(n, 1.f, 0.5f).SetEase(Ease::Linear));
}

void Pan::Hide() {
    // Sharing the handle with ShowAnim lets Hide also cancel an entrance still waiting out its
    // delay. The node stays active at scale 0.
    m_seqShow.Kill();
    m_seqShow = Tw::ScaleTo(GetNode(), 0.f, 0.5f).SetEase(Ease::Linear);
}

Color Pan::ColorAt(int k) const {
    if (ColorList.empty()) return Color::White();
    // The content guarantees enough colours; never read past the list all the same.
    return ColorList[std::clamp(k, 0, static_cast<int>(ColorList.size()) - 1)];
}

// The controller's count decides when there is one; the letters' own flags are counted only
// without it.
static int LinkedCount(const std::vector<SelectLetter*>& shown) {
    if (LinkLineController::instance) return LinkLineController::instance->GetLinkedLetterCount();
    return static_cast<int>(std::count_if(shown.begin(), shown.end(), [](SelectLetter* l) { return l->IsLetterLinked(); }));
}

// With two letters linked, the next letter takes entry 2 and the line entry 1. With none linked,
// the line's index of -1 is clamped to 0.
Color Pan::GetLetterColor() const { return ColorAt(LinkedCount(m_listShownLetter)); }

Color Pan::GetLineColor() const { return ColorAt(LinkedCount(m_listShownLetter) - 1); }

}  // namespace ink
