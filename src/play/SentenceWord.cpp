/*
 * Runs one word of the sentence, from plain text or an empty blank to a filled word. Init measures
 * the word and, for a blank, builds its bar, tap button and sparkles; later calls act on that
 * state. A blank is filled by LinkRight, which flies the preview's text in, or by Magic at once,
 * and both end in WordDone. m_bDone turns true before any animation starts, because WordRegion
 * looks for the next open blank straight away. The knowledge animation started by WordDone also
 * closes the level when this word completed the win.
 */
#include "play/SentenceWord.h"

#include <algorithm>

#include "content/Utf8.h"
#include "platform/Engine.h"
#include "play/Pan.h"
#include "play/PlayManager.h"
#include "play/WordPreview.h"
#include "play/WordRegion.h"
#include "play/LinkLineController.h"
#include "play/GuideSwitch.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"

namespace ink {

namespace {
// The first n UTF-8 characters of s.
std::string Prefix(const std::string& s, int n) {
    std::string out;
    // Cutting by characters rather than bytes keeps a multi-byte letter whole. An n beyond the end
    // simply gives all of s.
    auto chars = SplitUtf8Chars(s);
    for (int i = 0; i < n && i < static_cast<int>(chars.size()); ++i) out += chars[i];
    return out;
}

void PlayWordEffect(AudioEffect e) {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(e);
}

bool LevelWasPassed() { return PlayManager::instance && PlayManager::instance->IsPassedLevel(); }
}  // namespace

int SentenceWord::LetterCount() const { return Utf8Length(m_sUpperWord); }

float SentenceWord::Width() const { return GetNode()->Size.x; }

Vec2 SentenceWord::GetPosition() const { return TextWord->WorldPosition(); }

// The text and m_bBlank are set before FitWordLength, which measures the one and tests the other.
// SetClickable also depends on m_bBlank. WordRegion::Hide runs this on its closing copies too, so
// it must not rely on the region's lists.
void SentenceWord::Init(const std::string& sWord, bool bBlank) {
    m_sShownWord = sWord;
    m_sUpperWord = ToUpperLetters(sWord);
    TextWord->Text->Content = sWord;
    m_bBlank = bBlank;
    FitWordLength();
    if (m_bBlank) {
        ImgBlank->SetActive(true);
        TextWord->SetActive(false);
        TextLetterCount->Text->Content = std::to_string(LetterCount());
        SetBlankColor(false);
        SetClickable(true);
    } else {
        ImgBlank->SetActive(false);
        BtChoose->SetActive(false);
    }
}

// Measures the text and sizes everything around it. A blank adds kBlankPad, so text 95 wide gives
// a blank of 130, and the region lays lines out from that width. Plain words stop before the
// particle nodes, leaving Particle1 null and Particle2List empty.
void SentenceWord::FitWordLength() {
    Node* root = GetNode();
    float t = TextWord->PreferredTextWidth();
    float w = m_bBlank ? t + kBlankPad : t;
    root->Size = {w, kHeight};
    // The bar is a rounded pill a little shorter than the word, so lines never touch.
    ImgBlank->Size = {w, kBarHeight};
    TextWord->Size = {t, kHeight};
    BtChoose->Size = {w + 10, kHeight + 14};
    ImgLetterCountBg->Position = {w / 2 - 4, kBarHeight / 2 - 2};
    if (ImgChosenRim) ImgChosenRim->Size = {w + 10, kBarHeight + 10};
    if (ImgChosenMark) ImgChosenMark->Position = {0, kBarHeight / 2 + 13};
    if (!m_bBlank) return;

    Engine& e = Engine::Get();
    Particle1 = e.CreateNode("Particle1", root);
    Particle1->Particles = ParticleFacet{.Shape = "star", .Tint = Palette::Gold, .Count = 14, .Lifetime = 0.7f,
                                         .Speed = 220.f, .ParticleSize = 18.f};

    // Long blanks sparkle all along: one sparkle per 25 units, the first at the centre.
    int nWidth = static_cast<int>(w);
    // A blank 130 wide gets 130 / 25 = 5 sparkles; anything under 50 keeps a single one.
    int nCount = nWidth >= 50 ? nWidth / 25 : 1;
    auto makeSparkle = [&](Node* holder) {
        Node* s = e.CreateNode("Particle2", holder);
        s->Particles = ParticleFacet{.Shape = "circle", .Tint = Palette::BlankChosen, .Count = 6, .Lifetime = 0.5f,
                                     .Speed = 120.f, .ParticleSize = 10.f};
        Particle2List.push_back(s);
    };
    NodeSparkle->Position = {0, 0};
    makeSparkle(NodeSparkle);
    for (int i = 1; i < nCount; ++i) {
        Node* copy = e.CreateNode("Node", root);
        // Spread the copies evenly to both sides of the centre.
        float step = w / static_cast<float>(nCount);
        // Odd i goes right and even i left, k steps out from the centre. With w = 130 and nCount =
        // 5 the step is 26, so i = 1 to 4 land at 26, -26, 52 and -52.
        int k = (i + 1) / 2;
        copy->Position = {(i % 2 ? 1.f : -1.f) * step * static_cast<float>(k), 0};
        makeSparkle(copy);
    }
}

void SentenceWord::SetBlankColor(bool bRed) {
    ImgBlank->Image->Tint = bRed ? Red : Palette::BlankBar;
    ImgLetterCountBg->Image->Tint = bRed ? Palette::Badge : Palette::Neutral;
    TextLetterCount->Text->Tint = Palette::OnDark;
    if (ImgChosenRim) ImgChosenRim->SetActive(bRed);
    if (ImgChosenMark) ImgChosenMark->SetActive(bRed);
}

// An unfilled blank keeps its button node active even when bClickable is false; just the button's
// Interactable flag changes. Once m_bDone is set the node goes away as well, so callers set that
// flag first.
void SentenceWord::SetClickable(bool bClickable) {
    bool b = bClickable && m_bBlank && !m_bDone;
    BtChoose->SetActive(m_bBlank && !m_bDone);
    BtChoose->Button->Interactable = b;
}

// The checks come before any change, so a refused call leaves the previous choice standing. On
// success the region unchooses the other blanks first, then the wheel gets this word's letters.
void SentenceWord::ChooseWord(bool bRotate) {
    if (Pan::instance && !Pan::instance->CanRotate()) return;
    if (m_bChoosen || m_bDone || !m_bBlank) return;
    if (WordRegion::instance && WordRegion::instance->IsWin()) return;
    m_bChoosen = true;
    SetBlankColor(true);
    if (WordRegion::instance) WordRegion::instance->ChooseSentenceWord(this);
    if (Pan::instance) Pan::instance->UpdateLetters(m_sUpperWord, bRotate);
    if (GuideSwitch::instance) GuideSwitch::instance->ShowSecondTip(this);
}

// Called by the region on the blanks that lost the choice. A filled word is left alone, so its
// look is not touched again.
void SentenceWord::CancleWord() {
    if (!m_bChoosen || m_bDone) return;
    m_bChoosen = false;
    SetBlankColor(false);
}

// Reveals one more letter: for "Cat" with m_nHint at 1 the text becomes "Ca". Revealing the last
// letter hides the count badge but does not fill the blank; the word still has to be linked or
// filled by Magic. The caller has already checked that the player can pay.
void SentenceWord::Hint() {
    if (m_bDone || m_nHint >= LetterCount()) return;
    TextWord->SetActive(true);
    ++m_nHint;
    TextWord->Text->Content = Prefix(m_sShownWord, m_nHint);
    // Revealed letters sit in the bar; Ink keeps them readable on both bar colours.
    TextWord->Text->Tint = Palette::Ink;
    if (m_nHint == LetterCount()) ImgLetterCountBg->SetActive(false);
    if (auto* dm = DataManager::instance) {
        // The revealed letter and its price are one commit.
        dm->Atomically([&] {
            if (dm->CurrentBoard) dm->CurrentBoard->SetHint(m_sShownWord, m_nHint);
            dm->SaveLevelDictionary();
            dm->ConsumeCurrency(Currency::Hint, 1, "level:click:lamp");
        });
    }
    if (!ParticleHint) {
        ParticleHint = Engine::Get().CreateNode("ParticleHint", GetNode());
        ParticleHint->Particles = ParticleFacet{.Shape = "star", .Tint = Palette::Gold, .Count = 8, .Lifetime = 0.5f,
                                                .Speed = 150.f, .ParticleSize = 16.f};
    }
    ParticleHint->Particles->Play();
    PlayWordEffect(AudioEffect::Hint);
}

// Restores a saved hint without charging, saving or playing anything. Counts of zero or beyond the
// word's length are ignored, leaving the blank as Init made it.
void SentenceWord::ResumeHint(int nHint) {
    if (nHint <= 0 || nHint > LetterCount()) return;
    m_nHint = nHint;
    TextWord->SetActive(true);
    TextWord->Text->Content = Prefix(m_sShownWord, m_nHint);
    TextWord->Text->Tint = Palette::Ink;
    if (m_nHint == LetterCount()) ImgLetterCountBg->SetActive(false);
}

void SentenceWord::LinkRight() {
    // Set now rather than when the word lands: CheckWord calls ChooseNextWord right after this,
    // and that must already skip this blank.
    m_bDone = true;
    SetBlankColor(false);
    SetClickable(false);
    if (WordRegion::instance) WordRegion::instance->ResetWrongTimes();
    // Puts the container's origin on the word, so the flying copy's target in FlyWord is simply
    // {0, 0}.
    LetterContainer->Position = TextWord->Position;
    // The half second matches the preview's growth after a right word, so the copy leaves as the
    // preview vanishes.
    Invoke(0.5f, [this] { FlyWord(); });
}

void SentenceWord::FlyWord() {
    WordPreview* preview = WordPreview::instance;
    if (!preview || !preview->TextWord) {
        // Without a preview there is nothing to fly, but the wait equals the flight time, so
        // WordDone still comes one second after the link.
        Invoke(0.5f, [this] { WordDone(); });
        return;
    }
    Node* src = preview->TextWord;
    if (!m_pFlyCopy) {
        m_pFlyCopy = Engine::Get().CreateNode("FlyWord", LetterContainer);
        m_pFlyCopy->OverrideSorting = true;
        m_pFlyCopy->SortingOrder = 15;
    }
    Node* copy = m_pFlyCopy;
    copy->SetActive(true);
    auto& t = copy->SetText(src->Text->Content);
    t.FontSize = src->Text->FontSize;
    t.Font = src->Text->Font;
    t.Tint = Purple;
    copy->SetCanvasPosition(src->CanvasPosition());
    // The sentence may be shrunk to fit; start at the preview's on-screen size.
    float fParent = LetterContainer->CanvasMatrix().ScaleFactors().x;
    // Divides out the container's own scale: a preview at 1.0 over a container at 0.8 starts at
    // 1.25, which looks the same size on screen.
    float fStart = fParent > 0 ? src->CanvasMatrix().ScaleFactors().x / fParent : 1.f;
    copy->Scale = {fStart, fStart};
    float fCopyWidth = copy->PreferredTextWidth();
    float fRatio = fCopyWidth > 0 ? TextWord->PreferredTextWidth() / fCopyWidth : 1.f;
    Tw::LocalMove(copy, {0, 0}, 0.5f).SetEase(Ease::Linear);
    Tw::ScaleTo(copy, fRatio, 0.5f).SetEase(Ease::Linear);
    Invoke(0.5f, [this] {
        m_pFlyCopy->SetActive(false);
        WordDone();
    });
}

void SentenceWord::Magic() {
    if (m_bDone) return;
    if (WordRegion::instance) WordRegion::instance->ResetWrongTimes();
    // Must precede ChooseNextWord in pay, which would otherwise find this blank still open and
    // could neither move on nor win.
    m_bDone = true;
    SetClickable(false);
    // The filled word (with the win it may complete) and its price are one commit.
    auto pay = [this] {
        if (WordRegion::instance) WordRegion::instance->ChooseNextWord(m_sUpperWord);
        if (DataManager::instance) DataManager::instance->ConsumeCurrency(Currency::Magic, 1, "level:click:magic");
    };
    if (DataManager::instance) DataManager::instance->Atomically(pay);
    else pay();
    // Runs after pay, so AddKnowledge sees IsWin() already true when this was the last blank.
    WordDone();
    PlayWordEffect(AudioEffect::Magic);
    if (WordRegion::instance) WordRegion::instance->AddRight();
    if (LinkLineController::instance) LinkLineController::instance->SetLinkStatus(false);
}

void SentenceWord::ShowFilledLook() {
    ImgBlank->SetActive(false);
    BtChoose->SetActive(false);
    TextWord->SetActive(true);
    TextWord->Text->Content = m_sShownWord;
    TextWord->Text->Tint = Purple;
    // The word takes its own width, so no gap is left before the punctuation after it.
    const float t = TextWord->PreferredTextWidth();
    // Dropping the blank's padding, for example from 130 to 95, leaves a hole in the row, so the
    // region recentres it. Words stay on the lines they already have.
    if (GetNode()->Size.x != t) {
        GetNode()->Size.x = t;
        if (WordRegion::instance) WordRegion::instance->PlaceWordsInLines();
    }
}

void SentenceWord::WordDone() {
    ShowParticle();
    ShowFilledLook();
    AddKnowledge();
}

// For blanks found in an earlier session: no particles and no knowledge, since those were given
// when the word was first filled.
void SentenceWord::ResumeFinished() {
    m_bDone = true;
    ShowFilledLook();
}

void SentenceWord::ShowParticle() {
    if (Particle1) Particle1->Particles->Play();
    for (Node* p : Particle2List) p->Particles->Play();
}

// Gives one point per letter, so a three-letter word shows "+3", and passes the same number to the
// region. On a level passed before, the label is hidden, but the sequence still runs because its
// last callback is what closes a won level.
void SentenceWord::AddKnowledge() {
    int n = LetterCount();
    TextKnowledge->SetActive(!LevelWasPassed());
    if (WordRegion::instance) WordRegion::instance->AddKnowledge(n);
    TextKnowledge->Text->Content = "+" + std::to_string(n);
    Node* k = TextKnowledge;
    k->Size = {k->PreferredTextWidth() + 24, 40};
    k->Position = {0, 0};
    k->Scale = {1, 1};
    k->SetAlpha(0.f);
    m_seqKnowledge.Kill();
    m_seqKnowledge = Tw::Sequence(GetNode());
    m_seqKnowledge.Insert(0.f, Tw::LocalMoveY(k, 48.f, 0.8f).SetEase(Ease::Linear))
        .Insert(0.f, Tw::Fade(k, 1.f, 0.4f).SetEase(Ease::Linear))
        .Insert(0.f, Tw::ScaleTo(k, 1.15f, 0.4f).SetEase(Ease::Linear))
        .Insert(0.4f, Tw::ScaleTo(k, 1.f, 0.4f).SetEase(Ease::Linear))
        .Insert(1.1f, Tw::Fade(k, 0.f, 0.3f).SetEase(Ease::Linear))
        .InsertCallback(1.4f, [bWinning = WordRegion::instance && WordRegion::instance->IsWin()] {
            // Only the blank that won closes the level: an earlier blank's animation may
            // end after the win, before the winning word has even flown in.
            WordRegion* region = WordRegion::instance;
            if (!bWinning || !region) return;
            if (Pan::instance) Pan::instance->Hide();
            region->Hide();
        });
}

void SentenceWord::PlayBomeParticle() {
    if (!BomeParticle) return;
    BomeParticle->SetActive(true);
    BomeParticle->Particles->Play();
}

}  // namespace ink
