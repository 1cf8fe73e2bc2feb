/*
 * Plays the feedback for extra words and keeps the button's counter current. LinkRight drives the
 * main path: it lays the word's letters over the preview, flies them into the button, and once
 * they have landed adds a knowledge point and either refreshes the counter or hands the payout to
 * WordRegion. Letter nodes are pooled and reused between words, while each burst gets a node of
 * its own.
 */
#include "play/Extra.h"

#include "content/Utf8.h"
#include "platform/Engine.h"
#include "play/WordPreview.h"
#include "play/WordRegion.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "ui/Palette.h"

namespace ink {

// Counts as 0 while there is no DataManager or no current board.
void Extra::UpdateCount() {
    DataManager* dm = DataManager::instance;
    size_t n = dm && dm->CurrentBoard ? dm->CurrentBoard->ExtraWords.size() : 0;
    ShowCount(static_cast<int>(n));
}

void Extra::ShowCount(int n) {
    TextCount->Text->Content = std::to_string(n);
    // Red asks for attention; an empty count has nothing to say.
    if (Node* badge = TextCount->Parent(); badge && badge->Image)
        badge->Image->Tint = n > 0 ? Palette::Badge : Palette::Neutral;
}

// Grows the pool up to index i: with two letters present, asking for 4 makes Letter2 to Letter4.
// New letters start hidden, so the caller has to activate them.
Node* Extra::LetterAt(size_t i) {
    while (LetterList.size() <= i) {
        Node* n = Engine::Get().CreateNode("Letter" + std::to_string(LetterList.size()), GetNode());
        auto& t = n->SetText("");
        t.FontSize = 46;
        t.Font = FontId::Bold;
        t.Tint = Palette::OnDark;
        t.Outline = Palette::Night;
        // Letters fly over the wheel and the preview; draw them in front.
        n->OverrideSorting = true;
        n->SortingOrder = 20;
        n->SetActive(false);
        LetterList.push_back(n);
    }
    return LetterList[i];
}

void Extra::Burst() {
    Node* b = Engine::Get().CreateNode("Particle1", ParticleContainer);
    auto& p = b->Particles.emplace(ParticleFacet{.Shape = "star", .Tint = Palette::Gold, .Count = 8, .Lifetime = 0.5f,
                                                 .Speed = 160.f, .ParticleSize = 16.f});
    p.Play();
    // The burst node removes itself after one particle lifetime, 0.5 s here.
    Tw::Sequence(b).AppendInterval(p.Lifetime).OnComplete([b] { b->Destroy(); });
}

void Extra::LinkRight(const std::string& sWord, int nPaid) {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::FlyExtra);
    WordPreview* preview = WordPreview::instance;
    float W = preview ? preview->GetWordLength() : 0.f;
    // Without a preview the letters start on the button itself, all at one point because W is 0.
    Vec2 P = preview && preview->TextWord ? preview->TextWord->WorldPosition() : GetNode()->WorldPosition();
    auto listChar = SplitUtf8Chars(sWord);
    size_t n = listChar.size();
    for (size_t i = 0; i < n; ++i) {
        Node* letter = LetterAt(i);
        letter->Text->Content = listChar[i];
        letter->SetActive(true);
        letter->Scale = {1, 1};
        float fi = static_cast<float>(i), fn = static_cast<float>(n);
        // Spreads the letters over the preview's width, centred on P: with W = 300 and three
        // letters the offsets are -150, -50 and 50 canvas units, then converted to world units.
        letter->SetWorldPosition({P.x + (W * fi / fn - W * 0.5f) / kCanvasPerWorld, P.y});
        // A pooled letter may still be flying for the previous word; that tween would compete with
        // the new one and hide the letter on landing.
        Tw::KillAll(letter);
        Tw::LocalMove(letter, {0, 0}, kLetterFlight)
            .SetEase(Ease::Linear)
            .SetDelay(fi * kLetterStagger)
            .OnComplete([this, letter] {
                letter->SetActive(false);
                Burst();
            });
    }
    // Runs one stagger after the last landing: for five letters that landing is at 1.0 s and this
    // at 1.1 s.
    Invoke(static_cast<float>(n) * kLetterStagger + kLetterFlight, [this, nPaid] {
        AddKnowledge();
        if (nPaid <= 0) {
            UpdateCount();
            return;
        }
        ShowCount(nPaid);
        Invoke(0.25f, [] {
            if (WordRegion::instance) WordRegion::instance->ClaimExtraReward();
        });
    });
}

void Extra::LinkExistExtra() {
    Node* bt = GetNode();
    // Finish a pulse still running, so the button always returns to its rest size.
    m_seqPulse.Kill(true);
    float s = bt->Scale.x;
    m_seqPulse = Tw::Sequence(bt);
    m_seqPulse.Append(Tw::ScaleTo(bt, s + 0.15f, 0.15f).SetEase(Ease::Linear))
        .Append(Tw::ScaleTo(bt, s, 0.15f).SetEase(Ease::Linear));
}

void Extra::AddKnowledge() {
    Node* k = TextKnowledge;
    k->Position = {42.5f, 0};
    k->Scale = {1, 1};
    k->Text->Content = "+1";
    k->SetActive(true);
    k->SetAlpha(0.f);
    if (WordRegion::instance) WordRegion::instance->AddKnowledge(1);
    m_seqKnowledge.Kill();
    m_seqKnowledge = Tw::Sequence(GetNode());
    // Insert takes absolute start times: the label rises until 0.8 s, holds, then fades out from
    // 1.1 to 1.4 s.
    m_seqKnowledge.Insert(0.f, Tw::LocalMoveY(k, 60.f, 0.8f).SetEase(Ease::Linear))
        .Insert(0.f, Tw::Fade(k, 1.f, 0.4f).SetEase(Ease::Linear))
        .Insert(0.f, Tw::ScaleTo(k, 1.15f, 0.4f).SetEase(Ease::Linear))
        .Insert(0.4f, Tw::ScaleTo(k, 1.f, 0.4f).SetEase(Ease::Linear))
        .Insert(1.1f, Tw::Fade(k, 0.f, 0.3f).SetEase(Ease::Linear));
}

}  // namespace ink
