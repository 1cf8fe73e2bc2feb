/*
 * Starts a level and looks after what surrounds the wheel and the sentence: tutorials, side
 * buttons, the flying advert and the dialogs. Start goes through Init, which has DataManager
 * create the board and then sets up the wheel and the sentence; the steps after it use the board
 * and DataManager unchecked, so a failed Init ends Start there. Awake lends DataManager callbacks
 * that refresh counters and open the network dialog, and OnDestroy takes them back. Guides and
 * dialogs are remembered as node references, from which IsDialogShowing tells whether one is up.
 */
#include "play/PlayManager.h"

#include "frontend/LoginPanel.h"

#include <spdlog/spdlog.h>

#include "platform/Engine.h"
#include "frontend/RewardVideoDialog.h"
#include "play/Extra.h"
#include "play/ExtraDialog.h"
#include "play/GameHead.h"
#include "play/GuideExtra.h"
#include "play/GuideLink.h"
#include "play/GuideProps.h"
#include "play/GuideRate.h"
#include "play/GuideSwitch.h"
#include "quiz/ConfirmQuizDialog.h"
#include "play/Pan.h"
#include "play/Prop.h"
#include "play/PropButtons.h"
#include "play/WordRegion.h"
#include "services/SdkManager.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "ui/LoadingDialog.h"
#include "ui/NetworkDialog.h"

namespace ink {

PlayManager* PlayManager::instance = nullptr;

namespace {
// An empty reference counts as not shown, and so does a node whose parent is hidden.
bool IsShown(NodeRef ref) {
    Node* n = ref.Get();
    return n && n->ActiveInHierarchy();
}

// LanguageManager, when present, has the last word: if it yields no country the answer is no,
// without asking DataManager.
bool LanguageHasQuiz() {
    const Country* c = LanguageManager::instance ? LanguageManager::instance->GetCountryData()
                       : DataManager::instance   ? DataManager::instance->CurrentCountry()
                                                 : nullptr;
    return c && c->IsOpenQuiz;
}
}  // namespace

void PlayManager::Awake() {
    instance = this;
    if (DataManager* dm = DataManager::instance) {
        // The hooks capture this and read the members when called, so buttons and dialogs may be
        // assigned after Awake.
        dm->RefreshExtraCountHook = [this] {
            if (BtExtra) BtExtra->UpdateCount();
        };
        dm->RefreshPropCountHook = [this](Currency c) {
            // Only hints and magic have a counter here; a change in another currency is ignored.
            Prop* p = c == Currency::Hint ? BtHint : c == Currency::Magic ? BtMagic : nullptr;
            if (p) p->RefreshCount();
        };
        dm->ShowNetworkDialogHook = [this] {
            if (m_dialogNetwork) m_dialogNetwork->ShowPanelEvent();
        };
    }
}

void PlayManager::OnDestroy() {
    // If a newer manager has taken over, the hooks are its own by now and must stay. Otherwise
    // they are cleared, since they would call into a destroyed object.
    if (instance != this) return;
    instance = nullptr;
    if (DataManager* dm = DataManager::instance) {
        dm->RefreshExtraCountHook = nullptr;
        dm->RefreshPropCountHook = nullptr;
        dm->ShowNetworkDialogHook = nullptr;
    }
}

void PlayManager::Start() {
    if (m_bStarted) return;
    m_bStarted = true;
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::EnterLevel);
    // Init has already dealt with the missing level; going on would dereference a board that is
    // not there.
    if (!Init()) return;
    LogEvent();
    DataManager& dm = *DataManager::instance;
    if (dm.CanPlayBanner()) dm.ShowBanner();
    if (ImgBg) {
        const LevelItem* item = dm.GetLevelData(dm.CurrentLevel());
        // Without a level record or a theme picture, the background keeps the image it has.
        auto bg = item ? dm.GetThemeBg(item->chapter) : std::nullopt;
        if (bg) ImgBg->SetImage(*bg);
    }
    FlyAd();
    ShowGuide();
    ShowButtons();
}

bool PlayManager::Init() {
    DataManager* dm = DataManager::instance;
    // The board must be created first, because Pan::Init picks it up from DataManager.
    if (!dm || !dm->CreateBoard()) {
        LeaveForMissingLevel();
        return false;
    }
    if (GameHead::instance) GameHead::instance->Init(0.8f);
    if (Pan::instance) Pan::instance->Init(0.8f);
    // The region chooses its first blank, which lays out the wheel: the pools must exist.
    if (WordRegion::instance) WordRegion::instance->Init(0.2f);
    if (PropButtons::instance) PropButtons::instance->ShowAnim(0.8f);
    InitCollect();
    m_board = dm->CurrentBoard;
    // Read on entry, before this round can pass the level.
    m_bPassed = dm->IsLevelPassed(m_board->Level);
    m_bCollect = dm->IsCollectEnable();
    return true;
}

void PlayManager::LeaveForMissingLevel() {
    DataManager* dm = DataManager::instance;
    Engine& e = Engine::Get();
    if (!dm) {
        spdlog::error("Play: no player state; the level cannot start");
        return;
    }
    int nLevel = dm->CurrentLevel();
    // A level number past the content (or a damaged store) must not leave the player on
    // an empty board: go back to the first level, or home once there is one.
    if (nLevel != 1 && dm->GetLevelData(1)) {
        spdlog::warn("Play: level {} has no record; going back to level 1", nLevel);
        // Set before the scene loads, so that the next Start asks for level 1. A store that says
        // level 900 with no such record therefore restarts at 1.
        dm->SetCurrentLevel(1);
        e.LoadScene(e.HasScene("Loading") ? "Loading" : "Play");
        return;
    }
    spdlog::error("Play: level {} has no record and there is no level to fall back to", nLevel);
    // "Play" is not loaded again here: it would fail on the same level and come straight back.
    if (e.HasScene("Loading")) e.LoadScene("Loading");
}

void PlayManager::LogEvent() {
    DataManager& dm = *DataManager::instance;
    SdkManager::instance().LogEvent("level:open", EventFields{{"levelid", m_board->Level},
                                                              {"2001", dm.GetCurrencyCount(Currency::Gold)},
                                                              {"1001", dm.GetCurrencyCount(Currency::Hint)},
                                                              {"1002", dm.GetCurrencyCount(Currency::Magic)}});
}

void PlayManager::FlyAd() {
    if (!BtAd || !m_board) return;
    int n = m_board->Level;
    // The advert flies on levels 10, 15, 20 and so on; level 5 is left out.
    if (n % 5 != 0 || n == 5) return;
    BtAd->SetActive(true);
    BtAd->Position = kFlyStart;
    m_seqFly.Kill();
    // Out to the turning point and back to the start, so each round begins where the last one
    // ended, without a jump. It repeats until HideFlyAd kills it.
    m_seqFly = Tw::Sequence(BtAd)
                   .Append(Tw::LocalMoveX(BtAd, kFlyTurnX, kFlyLeg).SetEase(Ease::Linear))
                   .Append(Tw::LocalMoveX(BtAd, kFlyStart.x, kFlyLeg).SetEase(Ease::Linear))
                   .SetLoops(-1);
}

void PlayManager::HideFlyAd() {
    m_seqFly.Kill();
    if (BtAd) BtAd->SetActive(false);
}

void PlayManager::OnClickBtAd() {
    SdkManager::instance().LogEvent("level:click:video");
    // The button goes at the click, not after the video has been watched.
    HideFlyAd();
    if (m_dialogRewardVideo) m_dialogRewardVideo->Show(VideoType::Fly, kFlyReward, false);
}

// Without the delay fn runs before this returns; with it, fn is handed to DataManager's timer and
// runs after kGuideDelay, so what it captures must still be valid then.
void PlayManager::ShowGuideNow(std::function<void()> fn, bool bDelayed) {
    if (!bDelayed) {
        fn();
        return;
    }
    DataManager::instance->CountTime(*this, kGuideDelay, std::move(fn));
}

void PlayManager::TrackOverlay(Node* overlay, bool bBlocks) {
    // A reference is stored instead of a pointer, so IsDialogShowing can find that a guide's node
    // is gone.
    if (overlay && bBlocks) m_listBlockingOverlays.push_back(overlay->Ref());
}

void PlayManager::ShowGuide() {
    DataManager& dm = *DataManager::instance;
    const int n = m_board->Level;
    // The first matching row decides, even when its tutorial is already finished.
    if (n == dm.LinkGuideLevel) {
        // Two guide numbers belong to this tutorial, and it is shown until both are finished. Its
        // node is not passed to TrackOverlay, so it does not count in IsDialogShowing.
        if (!(dm.IsGuideFinished(1) && dm.IsGuideFinished(2)) && m_guideLink) {
            if (GuideLink* g = m_guideLink(GuideNode)) g->Show();
        }
    } else if (n == dm.HintAndShuffleGuideLevel) {
        if (!dm.IsGuideFinished(3) && m_guideProps) {
            if (GuideProps* g = m_guideProps(GuideNode)) {
                TrackOverlay(g->GetNode(), true);
                g->ShowHintAndShuffle();
            }
        }
    } else if (n == dm.SwitchGuideLevel) {
        if (!dm.IsGuideFinished(4) && m_guideSwitch) {
            ShowGuideNow(
                [this] {
                    // The guide is made only when the delay is over, so until then it neither
                    // exists nor counts as an overlay.
                    if (GuideSwitch* g = m_guideSwitch(GuideNode)) {
                        TrackOverlay(g->GetNode(), true);
                        g->Show();
                    }
                },
                true);
        }
    } else if (n == dm.MagicGuideLevel) {
        if (!dm.IsGuideFinished(5) && m_guideProps) {
            if (GuideProps* g = m_guideProps(GuideNode)) {
                TrackOverlay(g->GetNode(), true);
                g->ShowMagic();
            }
        }
    } else if (n == dm.RateGuideLevel) {
        if (!dm.IsGuideFinished(7) && m_guideRate) {
            ShowGuideNow(
                [this] {
                    if (GuideRate* g = m_guideRate(GuideNode)) TrackOverlay(g->GetNode(), true);
                },
                true);
        }
    } else if (n == dm.QuizGuideLevel) {
        // A language without the quiz skips this guide without marking it finished here.
        if (LanguageHasQuiz() && !dm.IsGuideFinished(ConfirmQuizDialog::kGrammarGuide) && m_dialogConfirmQuiz)
            ShowGuideNow([this] { m_dialogConfirmQuiz->Show(QuizType::Grammar, false); }, true);
    } else if (n == dm.DialyLevel) {
        if (m_dialogDialy && dm.CanGetDialyReward(true)) m_dialogDialy->Show();
    } else if (const LevelItem* item = dm.GetLevelData(n); item && item->chapter == 3 && item->section == 1) {
        if (!dm.IsGuideFinished(ConfirmQuizDialog::kMentalityGuide) && m_dialogConfirmQuiz)
            ShowGuideNow([this] { m_dialogConfirmQuiz->Show(QuizType::Mentality, false); }, true);
    }
}

void PlayManager::ShowButtons() {
    DataManager& dm = *DataManager::instance;
    if (BtHint) BtHint->GetNode()->SetActive(dm.IsPropShow(PropType::Hint));
    if (BtMagic) BtMagic->GetNode()->SetActive(dm.IsPropShow(PropType::Magic));
    if (BtShuffle) BtShuffle->SetActive(dm.IsPropShow(PropType::Shuffle));
    if (BtExtra) BtExtra->GetNode()->SetActive(dm.IsExtraShow());
    if (QuizBg) {
        // Counts levels since the quiz guide. If that is level 20, the entry shows on 28, 36, 44
        // and so on. The d > 7 test is needed because 0 and -8 also divide by 8, which would show
        // it on levels 20 and 12.
        int d = m_board->Level - dm.QuizGuideLevel;
        QuizBg->SetActive(d > 7 && d % 8 == 0 && LanguageHasQuiz());
    }
}

void PlayManager::InitCollect() {
    if (BtCollect && DataManager::instance) BtCollect->SetActive(DataManager::instance->IsCollectEnable());
}

void PlayManager::ShowExtraGuide() {
    if (!m_guideExtra) return;
    // Making the guide is all that happens here; no Show call follows, but it is tracked like the
    // others.
    if (GuideExtra* g = m_guideExtra(GuideNode)) TrackOverlay(g->GetNode(), true);
}

// A dialog that is not registered here does not count in IsDialogShowing, however much of the
// board it covers.
void PlayManager::AddBlockingDialog(Node* dialog) {
    if (dialog) m_listBlockingDialogs.push_back(dialog->Ref());
}

// Visibility is checked afresh on each call, so a closed dialog stops counting without having to
// be removed from its list.
bool PlayManager::IsDialogShowing() const {
    for (NodeRef r : m_listBlockingDialogs)
        if (IsShown(r)) return true;
    for (NodeRef r : m_listBlockingOverlays)
        if (IsShown(r)) return true;
    return false;
}

void PlayManager::OnClickBtExtra() {
    SdkManager::instance().LogEvent("level:click:extra");
    if (m_dialogExtra) m_dialogExtra->Show();
}

void PlayManager::OnClickBtQuiz() {
    SdkManager::instance().LogEvent("level:click:quiz_icon");
    if (m_dialogConfirmQuiz) m_dialogConfirmQuiz->Show(QuizType::Grammar, true);
}


}  // namespace ink
