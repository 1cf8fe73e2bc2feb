#include "app/Autoplay.h"

#include <spdlog/spdlog.h>

#include "frontend/HomeScene.h"
#include "frontend/LoadingManager.h"
#include "platform/Engine.h"
#include "platform/Os.h"
#include "play/LinkLineController.h"
#include "play/Pan.h"
#include "play/PlayManager.h"
#include "play/SelectLetter.h"
#include "play/SentenceWord.h"
#include "play/WordRegion.h"
#include "state/DataManager.h"

namespace ink {

namespace {

// A null node or one without a button gives false, so callers need no check of their own. Groups
// and scales are checked on the node and every ancestor, because one disabled or faded-out group
// or one growing box above is enough to block the click.
bool TakesClicks(const Node* n) {
    if (!n || !n->ActiveInHierarchy() || !n->Button || !n->Button->Interactable) return false;
    for (const Node* p = n; p; p = p->Parent())
        if (p->Group && (!p->Group->Interactable || p->Group->Alpha <= 0.f)) return false;
    // Still popping in (a dialog's box grows from 0): wait until it has settled.
    for (const Node* p = n; p; p = p->Parent())
        if (p->Scale.x < 0.99f) return false;
    return true;
}

// Whether nothing in n's subtree can take a click now: the walks below skip such
// subtrees (the hidden dialogs every scene builds), which are most of the tree.
bool SubtreeShut(const Node* n) {
    if (!n->ActiveInHierarchy()) return true;
    if (n->Group && (!n->Group->Interactable || n->Group->Alpha <= 0.f)) return true;
    return n->Scale.x < 0.99f;
}

// Fills out[i] with the nodes named listName[i] outside shut subtrees, in tree order.
void CollectOpenByName(const Node* n, const std::vector<std::string>& listName,
                       std::vector<std::vector<const Node*>>& out) {
    if (SubtreeShut(n)) return;
    for (size_t i = 0; i < listName.size(); ++i)
        if (n->Name == listName[i]) out[i].push_back(n);
    for (const auto& c : n->Children()) CollectOpenByName(c.get(), listName, out);
}

// The first active node of this name, depth first; hidden subtrees are not entered.
const Node* FindActive(const Node* n, const std::string& sName) {
    if (!n->ActiveInHierarchy()) return nullptr;
    if (n->Name == sName) return n;
    for (const auto& c : n->Children())
        if (const Node* f = FindActive(c.get(), sName)) return f;
    return nullptr;
}

}  // namespace

const std::vector<std::string>& Autoplay::ProceedButtons() {
    // A full-screen advert sits above everything and is closed first. The daily gift
    // is taken: the first box, then collect.
    static const std::vector<std::string> s_list{"BtInterstitialClose", "BtClose", "BtNext", "BtOk", "BtClaim",
                                                 "BtContinue", "BtRetry", "Gift0", "NOVideoButton", "OKButton"};
    return s_list;
}

// The caller may replace WhenDone on the returned bot. That changes the end after N wins alone: a
// stuck bot asks for the quit directly in Update.
Autoplay* Autoplay::Create(Engine& engine, int nLevels) {
    Node* n = engine.CreateNode("Autoplay");
    n->Persistent = true;
    auto* bot = n->AddBehaviour<Autoplay>(nLevels);
    bot->WhenDone = [] { Os::RequestQuit(); };
    return bot;
}

std::vector<Vec2> Autoplay::WordPath(const std::string& sWord) {
    std::vector<Vec2> listPath;
    if (!Pan::instance || sWord.empty()) return listPath;
    const auto& listLetters = Pan::instance->GetShownLetters();
    // Marks the tiles already taken, so a doubled letter gets two places: for "ALL" the second L
    // skips the first L's tile and takes the next one. Without it the drag would name the same
    // tile twice.
    std::vector<bool> listUsed(listLetters.size(), false);
    size_t i = 0;
    while (i < sWord.size()) {
        // Letters are UTF-8; a letter tile holds one character's bytes.
        size_t nLen = 1;
        unsigned char c = static_cast<unsigned char>(sWord[i]);
        // The lead byte tells the length: 0xC3, which starts "É", is at least 0xC0 but below 0xE0,
        // so two bytes are compared with the tile's value. Plain ASCII keeps the length 1.
        if (c >= 0xF0) nLen = 4;
        else if (c >= 0xE0) nLen = 3;
        else if (c >= 0xC0) nLen = 2;
        const std::string sLetter = sWord.substr(i, nLen);
        bool bFound = false;
        for (size_t k = 0; k < listLetters.size(); ++k) {
            const SelectLetter* letter = listLetters[k];
            if (listUsed[k] || !letter || letter->GetLetterValue() != sLetter) continue;
            listUsed[k] = true;
            listPath.push_back(letter->GetNode()->CanvasPosition());
            bFound = true;
            break;
        }
        // One letter without a free tile voids the whole path; a partial drag would link a wrong
        // word.
        if (!bFound) return {};
        i += nLen;
    }
    return listPath;
}

// Each early return is a state in which a drag would be lost or misread: level won, no blank
// chosen, links not taken, wheel turning or shuffling, a dialog on top, or letters hidden or still
// linked from the last drag. Act simply asks again on a later frame.
std::string Autoplay::WordToLink() {
    WordRegion* region = WordRegion::instance;
    if (!region || region->IsWin() || !region->CurrentChoosenWord) return "";
    if (!LinkLineController::instance || !LinkLineController::instance->CanLink()) return "";
    if (!Pan::instance || !Pan::instance->CanRotate() || !Pan::instance->CanShuffle()) return "";
    if (PlayManager::instance && PlayManager::instance->IsDialogShowing()) return "";
    // The wheel grows in when the level starts: its letters are in place at full size.
    for (const Node* n = Pan::instance->GetNode(); n; n = n->Parent())
        if (n->Scale.x < 0.999f) return "";
    for (const SelectLetter* letter : Pan::instance->GetShownLetters())
        if (!letter->GetNode()->ActiveInHierarchy() || letter->IsLetterLinked()) return "";
    return region->CurrentChoosenWord->GetUpperWord();
}

Node* Autoplay::FindProceedButton(const Engine& engine) {
    // One walk for all the names, then the names in the order the bot prefers them.
    const std::vector<std::string>& listName = ProceedButtons();
    std::vector<std::vector<const Node*>> listFound(listName.size());
    CollectOpenByName(engine.Root(), listName, listFound);
    for (const auto& listOfName : listFound)
        for (const Node* n : listOfName)
            if (TakesClicks(n) && engine.PickAt(n->CanvasPosition()) == n) return const_cast<Node*>(n);
    return nullptr;
}

void Autoplay::QueueTap(Vec2 at) {
    m_queue.push_back({PointerEvent::Kind::Down, at});
    m_queue.push_back({PointerEvent::Kind::Up, at});
}

void Autoplay::CountWin() {
    const WordRegion* region = WordRegion::instance;
    // IsWin can stay true for many frames, and CountWin runs on each of them, so the region's Ref
    // is kept to count a win once.
    if (!region || !region->IsWin() || region->GetNode()->Ref() == m_lastWin) return;
    m_lastWin = region->GetNode()->Ref();
    ++m_nWon;
    m_fStuck = 0;
    if (const DataManager* dm = DataManager::instance)
        spdlog::info("autoplay: level {} of {} won (now level {}, box {}, coins {})", m_nWon, m_nLevels,
                     dm->CurrentLevel(), dm->LevelBox(), dm->GetCurrencyCount(Currency::Gold));
    else
        spdlog::info("autoplay: level {} of {} won", m_nWon, m_nLevels);
    if (m_nWon >= m_nLevels && !m_bDone) {
        m_bDone = true;
        m_queue.clear();
        if (WhenDone) WhenDone();
    }
}

void Autoplay::Update(float dt) {
    if (m_bDone) return;
    Engine& engine = Engine::Get();
    CountWin();
    // CountWin may just have ended the run. It also comes before the timer below, so a win on the
    // very frame the time runs out still resets m_fStuck.
    if (m_bDone) return;
    m_fStuck += dt;
    if (m_fStuck >= kStuckSeconds) {
        // A bot that cannot move the game on must say so, not spin for ever.
        spdlog::error("autoplay: no level won and no dialog pressed for {} s of game time (scene {}); stopping",
                      static_cast<int>(kStuckSeconds), engine.ActiveScene());
        m_bDone = true;
        s_nExitCode = 1;
        m_queue.clear();
        Os::RequestQuit();
        return;
    }
    // One pointer event a frame: a drag as a thumb makes it, spread over frames.
    if (!m_queue.empty()) {
        engine.PushPointer(m_queue.front());
        m_queue.pop_front();
        m_fIdle = 0;
        return;
    }
    // Counts from the last event sent. Act does not reset it, so when Act finds nothing to do it
    // is tried again on the next frame without a new pause.
    m_fIdle += dt;
    if (m_fIdle < Pause) return;
    Act(engine);
}

void Autoplay::Act(Engine& engine) {
    // The theme list's swipe lesson waits for a swipe, as it asks.
    if (FindActive(engine.Root(), "GuideSlider")) {
        const Vec2 at{0, -64};
        m_queue.push_back({PointerEvent::Kind::Down, at});
        for (float dx : {-40.f, -80.f, -130.f}) m_queue.push_back({PointerEvent::Kind::Move, at + Vec2{dx, 0}});
        m_queue.push_back({PointerEvent::Kind::Up, at + Vec2{-130, 0}});
        return;
    }
    if (engine.ActiveScene() == kHomeSceneName) {
        LoadingManager* home = LoadingManager::instance;
        Node* bt = home ? home->PlayButton() : nullptr;
        if (home && home->IntroDone() && TakesClicks(bt) && !FindProceedButton(engine)) {
            QueueTap(bt->CanvasPosition());
            return;
        }
    }
    const std::string sWord = WordToLink();
    if (!sWord.empty()) {
        std::vector<Vec2> listPath = WordPath(sWord);
        if (!listPath.empty()) {
            m_queue.push_back({PointerEvent::Kind::Down, listPath.front()});
            for (size_t i = 1; i < listPath.size(); ++i) m_queue.push_back({PointerEvent::Kind::Move, listPath[i]});
            m_queue.push_back({PointerEvent::Kind::Up, listPath.back()});
            return;
        }
    }
    if (Node* bt = FindProceedButton(engine)) {
        QueueTap(bt->CanvasPosition());
        m_fStuck = 0;
        return;
    }
    // A lesson that waits for another blank to be chosen: tap one, as it asks.
    if (PlayManager::instance && PlayManager::instance->IsDialogShowing())
        if (Node* bt = OtherBlank(engine)) QueueTap(bt->CanvasPosition());
}

// Done and already chosen blanks are passed over, since tapping them would not satisfy the lesson.
// The PickAt test again makes sure that the tap lands on the blank's own button.
Node* Autoplay::OtherBlank(const Engine& engine) {
    const WordRegion* region = WordRegion::instance;
    if (!region) return nullptr;
    for (SentenceWord* w : region->BlankWordList) {
        if (!w || w->IsDone() || w->IsChoosen() || !w->BtChoose) continue;
        if (TakesClicks(w->BtChoose) && engine.PickAt(w->BtChoose->CanvasPosition()) == w->BtChoose) return w->BtChoose;
    }
    return nullptr;
}

}  // namespace ink
