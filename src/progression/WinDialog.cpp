/*
 * Runs the screen shown after a level is completed. Show resets it to its starting state, and
 * Update types the quotation out; when typing ends, ShowItems either goes straight to the buttons,
 * when bPassed was set, or starts the knowledge count and the ten-step box, which advance through
 * timers and a sequence. Next then flies the quotation away and LeaveLevel asks for the following
 * scene. m_bLeaving and m_bThemeChecked keep the leaving and the theme check from being repeated,
 * and Show must have found a board before the later steps run.
 */
#include "progression/WinDialog.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "content/Utf8.h"
#include "frontend/RewardVideoDialog.h"
#include "platform/Engine.h"
#include "play/GameHead.h"
#include "play/PlayManager.h"
#include "progression/ThemeFinishDialog.h"
#include "services/SdkManager.h"
#include "state/Accessibility.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "ui/Widgets.h"
#include "ui/SharePicture.h"
#include "ui/TipsDialog.h"

namespace ink {

namespace {
void PlayWinEffect(AudioEffect e) {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(e);
}

std::string BoxText(int n) { return std::to_string(n) + "/10"; }

// The card's height above the author's line that a quotation may fill, and the
// smallest size it is set in to get there.
constexpr float kSentenceRoom = 264.f;
constexpr float kMinSentenceSize = 30.f;
}  // namespace

// ---- Text helpers -----------------------------------------------------------------

int WinDialog::Utf16Length(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        n += c >= 0xF0 ? 2 : 1;            // four-byte characters need a surrogate pair
    }
    return n;
}

// Returns the whole characters that fit in nUnits UTF-16 units. For "a" followed by an emoji, 2
// units give "a" and 3 give both; a larger number returns the entire text.
std::string WinDialog::Utf16Prefix(const std::string& s, int nUnits) {
    int n = 0;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int nUnit = c >= 0xF0 ? 2 : 1;
        if (n + nUnit > nUnits) break;  // half a surrogate pair is never shown
        n += nUnit;
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return s.substr(0, i);
}

// Takes the whole steps left at 0.1 s a step, counts the full 0.3 s units in that time and gives
// 0.1 s for each. A remainder of 50 with step 5 makes 10 steps, 3 units and 0.3 s; 10 with step 5
// makes no full unit and gets the minimum of 0.1 s. A step of zero also yields the minimum.
float WinDialog::TurnPagePause(int nRemain, int nStep) {
    const int s = nStep > 0 ? nRemain / nStep : 0;
    // Single precision, as the pause was tuned with it.
    const float f = (static_cast<float>(s) * 0.1f) / 0.3f;
    const int t = static_cast<int>(f);
    return t != 0 ? t * 0.1f : 0.1f;
}

// ---- Opening and typing -----------------------------------------------------------

void WinDialog::SetClickable(Node* bt, bool b) {
    if (bt && bt->Button) bt->Button->Interactable = b;
}

void WinDialog::Show(bool bPassed) {
    // Keys stay inside while it is on top; Escape presses BtNext.
    Ui::KeyScope(GetNode(), {"BtNext"});
    DataManager* dm = DataManager::instance;
    m_board = dm ? dm->CurrentBoard : nullptr;
    if (!m_board) {
        spdlog::warn("level complete: no board to show");
        return;
    }
    SdkManager::instance().LogEvent("settlement:open", "level", m_board->Level);
    PlayWinEffect(AudioEffect::FireWork);
    PlayManager* pm = PlayManager::instance;
    if (pm && pm->BelowShadow) {
        if (pm->BelowShadow->Group) pm->BelowShadow->Group->Alpha = 0.f;
        else pm->BelowShadow->SetAlpha(0.f);
    }
    if (pm && pm->BgNode) pm->BgNode->SetActive(false);
    m_bPassed = bPassed;
    if (pm && pm->IsCollectEnable() && BtCollect && BtCollect->Image) BtCollect->Image->Tint = Color::White();

    // Every showing starts from the authored state.
    m_bTurnPage = true;
    m_bLeaving = false;
    m_bThemeChecked = false;
    m_nSentenceIndex = 0;
    for (Node* bt : {BtShare, BtSharePicture, BtNext}) {
        if (!bt) continue;
        // Hidden by zero scale and not pressable; ShowButtons grows them back and enables each as
        // its growth ends.
        bt->Scale = {0, 0};
        SetClickable(bt, false);
    }
    for (Node* n : {BtSkip, ImgKuang, FlySentenceParticle})
        if (n) n->SetActive(false);
    if (m_gameHead) m_gameHead->GetNode()->SetActive(false);
    if (ImgBg && ImgBg->Group) ImgBg->Group->Alpha = 0.f;
    if (Container) Container->SetActive(true);
    if (TextAuthor) TextAuthor->SetActive(false);
    if (Book && Book->Skeleton) {
        NodeRef self = GetNode()->Ref();
        Book->Skeleton->OnComplete = [this, self](int, const std::string&) {
            if (self.Get()) OnBookComplete();
        };
        Book->Skeleton->TimeScale = 0.f;  // frozen until the count starts
        Book->Skeleton->SetAnimation(0, kPageTurn, false);
    }

    GetNode()->SetActive(true);
    for (size_t k = 0; k < Fireworks.size(); ++k) {
        Node* fw = Fireworks[k];
        Invoke(0.35f * static_cast<float>(k), [fw] {
            if (fw->Particles) fw->Particles->Play();
        });
    }
    if (TextTitle) TextTitle->SetText(ToUpperLetters(m_board->Name) + std::to_string(m_board->Section));
    m_sSentence = CompleteSentence(m_board->Sentence, m_board->AllWords);
    m_nSentenceUnits = Utf16Length(m_sSentence);
    if (TextSentence) {
        // Read once, because TypeTo moves the node and the fitting below changes its font size; a
        // second showing would otherwise take those altered values as the authored ones.
        if (!m_bSentencePlaced) {
            m_bSentencePlaced = true;
            m_fSentenceCentre = TextSentence->Position.y;
            m_fSentenceSize = TextSentence->Text->FontSize;
        }
        // The whole text is set briefly just to measure it; it is cleared again below before
        // typing starts.
        TextSentence->SetText(m_sSentence);
        // The longest quotations (Spanish runs longest) would run into the author's
        // line: they are set smaller until they fit above it.
        TextSentence->Text->FontSize = m_fSentenceSize * (Accessibility::instance ? Accessibility::instance->TextScale() : 1.f);
        // Stops when the text fits or the size is down to the minimum, so an extreme text may
        // still exceed the room.
        while (TextSentence->PreferredTextSize().y > kSentenceRoom && TextSentence->Text->FontSize > kMinSentenceSize)
            TextSentence->Text->FontSize -= 2.f;
        if (ImgKuang)
            if (Node* copy = ImgKuang->Find("TextKuang"); copy && copy->Text) copy->Text->FontSize = TextSentence->Text->FontSize;
        m_fSentenceTop = m_fSentenceCentre + TextSentence->PreferredTextSize().y / 2.f;
        TextSentence->SetText("");
    }
    if (ImgKuang) {
        if (Node* copy = ImgKuang->Find("TextKuang")) copy->SetText(m_sSentence);
    }
    if (TextAuthor) {
        const LevelItem* item = dm->GetLevelData(m_board->Level);
        TextAuthor->SetText(item && !item->author.empty() ? "\u2014 " + item->author : "");
    }
    m_fTypeClock = 0.f;
    m_bTyping = true;
    if (SentenceCard && SentenceCard->Button) SentenceCard->Button->Interactable = true;
}

// nUnits counts UTF-16 units, as m_nSentenceIndex does. An unchanged count returns early, so the
// text is not set and measured again on frames without a new letter.
void WinDialog::TypeTo(int nUnits) {
    if (nUnits == m_nSentenceIndex) return;
    m_nSentenceIndex = nUnits;
    if (!TextSentence) return;
    TextSentence->SetText(Utf16Prefix(m_sSentence, m_nSentenceIndex));
    // Text is centred on its node; keep the first line where the whole quotation's
    // first line will be, so the lines do not creep up as they are typed.
    TextSentence->Position.y = m_fSentenceTop - TextSentence->PreferredTextSize().y / 2.f;
}

void WinDialog::UpdateTyping(float dt) {
    // Typed from the dialog's own clock, so the pace holds at any frame rate.
    m_fTypeClock += dt;
    const float fSince = m_fTypeClock - kTypeDelay;
    if (fSince < -1e-4f) return;
    // One unit shows at once and another per kTypeStep: 2.5 steps after the delay make 3. The
    // small addition stops a step from being lost to rounding, and a long frame simply reveals
    // several units. An empty quotation gives 0 and finishes immediately.
    const int nUnits = std::min(m_nSentenceUnits, 1 + static_cast<int>(std::floor(fSince / kTypeStep + 1e-3f)));
    TypeTo(nUnits);
    if (m_nSentenceIndex < m_nSentenceUnits) return;
    m_bTyping = false;
    if (SentenceCard && SentenceCard->Button) SentenceCard->Button->Interactable = false;
    if (TextAuthor) TextAuthor->SetActive(!TextAuthor->Text || !TextAuthor->Text->Content.empty());
    const float fLast = kTypeDelay + std::max(0, m_nSentenceUnits - 1) * kTypeStep;
    // The wait is reckoned from when the last unit was due, not from this frame: an overshoot of
    // 0.02 s shortens it by 0.02 s, and one longer than the wait makes it zero.
    const float fLeft = fLast + kTypeStep + kItemsDelay - m_fTypeClock;
    Invoke(std::max(0.f, fLeft), [this] { ShowItems(); });
}

void WinDialog::ShowWholeSentence() {
    if (!m_bTyping) return;
    // Moves the clock to the last unit's time and lets UpdateTyping finish in the ordinary way,
    // author line and items included. The maximum keeps the clock from running backwards.
    m_fTypeClock = std::max(m_fTypeClock, kTypeDelay + std::max(0, m_nSentenceUnits - 1) * kTypeStep);
    UpdateTyping(0.f);
}

// ---- Items, count and box ---------------------------------------------------------

void WinDialog::ShowHead() {
    if (!m_gameHead) return;
    // From here on the dialog's own bar is the one coins refresh.
    m_gameHead->GetNode()->SetActive(true);
    GameHead::instance = m_gameHead;
    if (DataManager* dm = DataManager::instance) {
        GameHead* head = m_gameHead;
        dm->RefreshGoldCountHook = [head] { head->RefreshGoldCount(); };
    }
    m_gameHead->RefreshGoldCount();
    m_gameHead->Init(0.f);
}

// A passed showing skips the count and box and goes to the buttons. Both routes wait for the
// background's fade, or continue at once when there is no background.
void WinDialog::ShowItems() {
    PlayWinEffect(AudioEffect::Win);
    TweenHandle fade;
    if (ImgBg) fade = Tw::Fade(ImgBg, 1.f, 0.5f).SetEase(Ease::Linear);
    if (m_bPassed) {
        if (Container) Container->SetActive(false);
        auto then = [this] {
            ShowHead();
            ShowButtons();
        };
        if (fade) fade.OnComplete(then);
        else then();
        return;
    }
    DataManager* dm = DataManager::instance;
    // The stored knowledge is taken to include this win already, so the display starts below it:
    // with 120 stored and 20 earned it counts from 100 to 120.
    m_nTargetGrade = dm ? dm->KnowledgeCount() : 0;
    m_nAddGrade = m_board->GetAllWordsLetterCount() + static_cast<int>(m_board->ExtraWords.size());
    m_nCurGrade = m_nTargetGrade - m_nAddGrade;
    if (TextGrade) TextGrade->SetText(std::to_string(m_nCurGrade));
    m_nAdd = CountStep(m_nAddGrade);

    // Position in the current run of ten, with multiples of ten read as 10: 13 gives 3, while 20
    // gives 10 and brings the box offer. Text and bar start one lower, and RunLoading fills the
    // last step.
    int a = dm ? dm->LevelBox() % 10 : 1;
    if (a <= 0) a = 10;
    m_numerator = a;
    if (TextPercent) TextPercent->SetText(BoxText(a - 1));
    if (ImgLoadingFill && ImgLoadingFill->Image) ImgLoadingFill->Image->Fill = (a - 1) / 10.f;

    auto then = [this, bBox = a == 10] {
        ShowHead();
        TurnPage(bBox);
    };
    if (fade) fade.OnComplete(then);
    else then();
}

void WinDialog::TurnPage(bool bBox) {
    if (Book && Book->Skeleton) Book->Skeleton->TimeScale = 1.f;
    // The count and m_seqTurn run side by side. The sequence pauses by the size of the count, then
    // claims the box after 1.5 s or checks the theme after 0.5 s; the buttons come from the
    // count's end instead.
    m_timerCount = Invoke(kCountStep, [this] { AddGrade(); });
    m_seqTurn.Kill();
    m_seqTurn = Tw::Sequence(GetNode());
    m_seqTurn.AppendInterval(TurnPagePause(m_nTargetGrade - m_nCurGrade, m_nAdd));
    if (bBox) {
        m_seqTurn.AppendCallback([this] { SetClickable(BtNext, false); })
            .AppendInterval(1.5f)
            .AppendCallback([this] { ClaimReward(); });
    } else {
        m_seqTurn.AppendInterval(0.5f).AppendCallback([this] { CollectTheme(false); });
    }
}

// Reschedules itself until one step or less is left, then EndCount sets the exact total, so an
// uneven count cannot overshoot: 12 in steps of 5 goes 5, 10, 12.
void WinDialog::AddGrade() {
    PlayWinEffect(AudioEffect::AddKnowledge);
    const int nLeft = m_nTargetGrade - m_nCurGrade;
    if (m_nAdd < nLeft && Engine::Get().ReducedMotion()) {
        // No ticking digits: the total at once, while the rest of the count's ticks pass
        // as a wait, so the box and the buttons come at their usual time.
        m_nCurGrade = m_nTargetGrade;
        if (TextGrade) TextGrade->SetText(std::to_string(m_nCurGrade));
        // Rounds up to the ticks an ordinary count takes: 12 left in steps of 5 make 3. This call
        // is the first, so 2 more are waited for.
        const int nTicks = (nLeft + m_nAdd - 1) / m_nAdd;
        m_timerCount = Invoke(kCountStep * static_cast<float>(nTicks - 1), [this] { EndCount(); });
        return;
    }
    if (m_nAdd < nLeft) {
        m_nCurGrade += m_nAdd;
        if (TextGrade) TextGrade->SetText(std::to_string(m_nCurGrade));
        m_timerCount = Invoke(kCountStep, [this] { AddGrade(); });
        return;
    }
    EndCount();
}

void WinDialog::EndCount() {
    m_nCurGrade = m_nTargetGrade;
    if (TextGrade) TextGrade->SetText(std::to_string(m_nCurGrade));
    m_bTurnPage = false;
    Invoke(0.5f, [this] { RunLoading(); });
}

void WinDialog::OnBookComplete() {
    // One more page for as long as the count runs.
    if (m_bTurnPage && Book && Book->Skeleton) Book->Skeleton->SetAnimation(0, kPageTurn, false);
}

void WinDialog::Update(float dt) {
    // Comes before the book check, so the quotation is typed even in a layout without a book.
    if (m_bTyping) UpdateTyping(dt);
    if (!Book || !Book->Skeleton || !BookPage) return;
    const auto& s = *Book->Skeleton;
    auto it = s.Tracks.find(0);
    float ph = 0.f;
    if (it != s.Tracks.end() && !it->second.Done) {
        const float len = s.Duration(it->second.Animation);
        ph = len > 0 ? std::fmod(it->second.Time, len) / len : 0.f;
    }
    // The page swings about the spine from the right-hand page to the left-hand one.
    const float c = std::cos(ph * 3.14159265f);
    // The cosine runs from 1 through 0 to -1 over one turn, which mirrors the page onto the left.
    // Near edge-on the width is held at 0.02 so that it does not vanish.
    BookPage->Scale.x = std::abs(c) < 0.02f ? 0.02f : c;
    if (BookPage->Image) {
        const float shade = 0.82f + 0.18f * std::abs(c);
        BookPage->Image->Tint = Color{shade, shade, shade * 0.96f, 1.f};
    }
}

void WinDialog::RunLoading() {
    PlayWinEffect(AudioEffect::Loading);
    const int a = m_numerator;
    auto then = [this, a] {
        if (TextPercent) TextPercent->SetText(BoxText(a));
        ShowButtons();
    };
    if (ImgLoadingFill) Tw::Fill(ImgLoadingFill, a / 10.f, 0.25f).SetEase(Ease::Linear).OnComplete(then);
    else then();
}

// The share buttons can be pressed after 0.5 s, Next after 2.3 s (1.8 s of delay and 0.5 s of
// growth).
void WinDialog::ShowButtons() {
    for (Node* bt : {BtShare, BtSharePicture})
        if (bt) Tw::ScaleTo(bt, 1.f, 0.5f).SetEase(Ease::Linear).OnComplete([this, bt] { SetClickable(bt, true); });
    if (BtNext)
        Tw::ScaleTo(BtNext, 1.f, 0.5f).SetEase(Ease::Linear).SetDelay(1.8f).OnComplete([this] {
            SetClickable(BtNext, true);
            if (NextParticle && NextParticle->Particles) NextParticle->Particles->Play();
        });
}

// ---- Theme check and box reward ---------------------------------------------------

bool WinDialog::IsThemeFinished() const {
    DataManager* dm = DataManager::instance;
    if (!dm || !m_board) return false;
    // The current level is taken to have moved on already, so the theme is over when that level
    // lies in a later chapter.
    if (const LevelItem* next = dm->GetLevelData(dm->CurrentLevel())) return next->chapter > m_board->Chapter;
    // No level follows: the theme ended if this was its last level.
    return m_board->Section >= dm->GetThemeLevelCount(m_board->Chapter);
}

// Checks for the theme's end and hands over to the ceremony if there is one; otherwise bReward
// decides between going straight on and leaving the choice to the player.
void WinDialog::CollectTheme(bool bReward) {
    DataManager* dm = DataManager::instance;
    if (!dm || !m_board) return;
    m_bThemeChecked = true;
    const bool bFinished = IsThemeFinished();
    ThemeFinishDialog* ceremony = PlayManager::instance ? PlayManager::instance->m_dialogThemeFinish : nullptr;
    // A scene without the ceremony (a stand-in of tests) leaves Next to the player.
    if (bFinished && (ShowThemeFinish || ceremony)) {
        // The ceremony takes over from here, so these buttons must not start a flight or a share
        // during the 1 s wait.
        SetClickable(BtNext, false);
        SetClickable(BtShare, false);
        SetClickable(BtSharePicture, false);
        Invoke(1.f, [this] {
            if (ShowThemeFinish) ShowThemeFinish();
            else if (PlayManager* pm = PlayManager::instance; pm && pm->m_dialogThemeFinish) pm->m_dialogThemeFinish->Show();
        });
        return;
    }
    if (bReward) Next();
}

void WinDialog::ClaimReward() {
    NodeRef self = GetNode()->Ref();
    auto after = [this, self] {
        if (self.Get()) CollectTheme(true);
    };
    // The box's coins were paid with the win; the offer only doubles them.
    if (RewardVideoDialog* dlg = RewardVideoDialog::instance) {
        dlg->Show(VideoType::Level, kBoxReward, true, after, true);
        return;
    }
    if (DataManager::instance && DataManager::instance->RefreshGoldCountHook) DataManager::instance->RefreshGoldCountHook();
    after();
}

// ---- Next, flight, skip, share ----------------------------------------------------

void WinDialog::OnClickBtNext() {
    if (m_bLeaving || m_seqFly.IsAlive()) return;
    // The box offer closed by its cross runs no continuation, so the theme check may not
    // have been made: a theme's end still gets its ceremony instead of a plain flight.
    if (!m_bPassed && !m_bThemeChecked && IsThemeFinished()) {
        CollectTheme(false);
        // CollectTheme disables Next when it starts a ceremony, so a disabled button means the
        // flight must not follow.
        if (BtNext && BtNext->Button && !BtNext->Button->Interactable) return;
    }
    SdkManager::instance().LogEvent("settlement:click:next");
    PlayWinEffect(AudioEffect::Next);
    SetClickable(BtNext, false);
    if (BtCollect && BtCollect->Image) BtCollect->Image->Tint = Color::White();
    FlySentence();
}

// Timeline in seconds: the framed quotation appears by 0.3 and shrinks away from 0.5 to 1.0, the
// trail starts at 1.0 and moves from 1.2 to 2.0, then the level is left.
void WinDialog::FlySentence() {
    if (BtSkip) BtSkip->SetActive(true);
    m_seqFly.Kill();
    m_seqFly = Tw::Sequence(GetNode());
    if (ImgKuang) {
        ImgKuang->SetActive(true);
        ImgKuang->Scale = {1.15f, 1.15f};
        if (ImgKuang->Group) ImgKuang->Group->Alpha = 0.f;
        m_seqFly.Insert(0.f, Tw::ScaleTo(ImgKuang, 1.f, 0.3f).SetEase(Ease::Linear))
            .Insert(0.f, Tw::Fade(ImgKuang, 1.f, 0.3f).SetEase(Ease::Linear))
            .Insert(0.5f, Tw::ScaleTo(ImgKuang, 0.f, 0.5f).SetEase(Ease::Linear))
            .Insert(0.5f, Tw::Fade(ImgKuang, 0.f, 0.5f).SetEase(Ease::Linear));
    }
    if (Node* trail = FlySentenceParticle) {
        trail->Position = ImgKuang ? ImgKuang->Position : Vec2{0, 0};
        m_seqFly.InsertCallback(1.f, [trail] {
            trail->SetActive(true);
            if (trail->Particles) trail->Particles->Play();
        });
        // Read after the trail has been placed, since without BtCollect its own position is the
        // target and it stays put.
        const Vec2 target = BtCollect ? BtCollect->WorldPosition() : trail->WorldPosition();
        m_seqFly.Insert(1.2f, Tw::Move(trail, target, 0.8f).SetEase(Ease::Linear));
    }
    m_seqFly.InsertCallback(2.f, [this] {
        if (FlySentenceParticle) FlySentenceParticle->SetActive(false);
        LeaveLevel();
    });
}

void WinDialog::OnClickBtSkip() {
    if (m_bLeaving) return;
    m_seqFly.Kill();
    LeaveLevel();
}

void WinDialog::LeaveLevel() {
    // Skip and the end of the flight may both ask; only the first leaves.
    if (m_bLeaving) return;
    m_bLeaving = true;
    if (BtSkip) BtSkip->SetActive(false);
    // The scene change is requested before the advert is considered, so the early returns below do
    // not keep the player here.
    Next();
    DataManager* dm = DataManager::instance;
    if (!dm || !dm->CanPlayInterstitialNext() || dm->levelCD) return;
    dm->CheckNetwork();
    const bool bShown = ShowInterstitial ? ShowInterstitial(kInterstitialPlace)
                                         : SdkManager::instance().ShowAdInterstitial({}, kInterstitialPlace);
    // Set just for an advert that was shown; a failed try leaves the flag clear.
    if (bShown) dm->levelCD = true;
}

void WinDialog::Next() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    Engine& e = Engine::Get();
    if (!e.PendingScene().empty()) return;  // already on the way
    if (dm->CreateBoard()) {
        e.LoadScene("Play");
        return;
    }
    // The content is exhausted: back home, at the first level again.
    dm->ThemeFinished = true;
    dm->Atomically([dm] {
        dm->SetCurrentLevel(1);
        dm->SetHighestLevel(1);
    });
    e.LoadScene(e.HasScene("Loading") ? "Loading" : "Play");
}

void WinDialog::OnClickBtShare() {
    SdkManager::instance().LogEvent("settlement:click:share");
    PlayWinEffect(AudioEffect::Click);
    const std::string sLink = GetShareLink ? GetShareLink(kSharePage) : SdkManager::instance().GetShareLink(kSharePage);
    if (sLink.empty()) return;
    NodeRef self = GetNode()->Ref();
    auto onShared = [this, self](int nResult) {
        if (!self.Get()) return;
        // Result 1 alone retires the button; after other results the player may try again.
        if (nResult == 1) SetClickable(BtShare, false);
        TellShareOutcome(nResult);
    };
    if (ShareLink) ShareLink(sLink, onShared);
    else SdkManager::instance().FBShareLink(sLink, onShared);
}

void WinDialog::OnClickBtSharePicture() {
    PlayWinEffect(AudioEffect::Click);
    ShareScreenPicture(GetNode());
}

}  // namespace ink
