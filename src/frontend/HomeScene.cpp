/*
 * Builds the home screen's node tree in code and wires it to its controller. BuildHomeScene makes
 * the background, the content and the head bar, and HomeRefs collects the nodes the controller
 * will need; after that it adds LoadingManager, copies the references into its fields and builds
 * the dialogs it opens. Button handlers look the controller up through Manager() at the moment of
 * the click, so they can be set before it exists. The nesting made here matters to LoadingManager,
 * which finds whole buttons and groups by walking up from their labels and pictures.
 */
#include "frontend/HomeScene.h"

#include <array>

#include "content/TextIds.h"
#include "frontend/BtPlay.h"
#include "frontend/LoadingManager.h"
#include "frontend/HelpDialog.h"
#include "frontend/LoginPanel.h"
#include "frontend/RewardBuilder.h"
#include "frontend/SocialDialogs.h"
#include "frontend/StartScene.h"
#include "platform/Engine.h"
#include "play/GameHead.h"
#include "progression/LevelDialog.h"
#include "progression/ThemeDialog.h"
#include "state/DataManager.h"
#include "state/FitLanguageItem.h"
#include "state/PersistentObjects.h"
#include "ui/ButtonEffect.h"
#include "ui/CollectDialog.h"
#include "ui/FacebookDialog.h"
#include "ui/LanguageDialog.h"
#include "ui/SettingDialog.h"
#include "ui/TipsDialog.h"
#include "ui/LoadingDialog.h"
#include "ui/NetworkDialog.h"
#include "ui/QuizModeDialog.h"
#include "ui/QuizRestartTime.h"
#include "ui/QuizWaitDialog.h"
#include "ui/UpdateDialog.h"
#include "ui/Widgets.h"

namespace ink {

namespace {

// A theme's row is its number minus one, so the order of the rows decides which theme gets which
// look.
struct ParticleLook {
    const char* Shape;
    uint32_t Tint;
};

// One look per shipped theme; the pictures are calm, so the particles drift slowly.
constexpr std::array<ParticleLook, 8> kThemeParticles{{
    {"star", 0xFFE082},
    {"circle", 0xFFFFFF},
    {"heart", 0xF9A8D4},
    {"star", 0xBAE6FD},
    {"circle", 0xFDE68A},
    {"star", 0xE9D5FF},
    {"heart", 0xFECACA},
    {"circle", 0xBBF7D0},
}};

// The controller is made after every button, so the buttons' press effects read their
// rest scale before the intro shrinks them; until then the pieces are collected here.
struct HomeRefs {
    // The label is kept rather than the button, because the controller reaches the button as this
    // label's parent.
    Node* Multi_Play = nullptr;
    Node* Multi_Quiz = nullptr;
    Node* ImgQuiz = nullptr;
    Node* BtQuiz = nullptr;
    Node* QuizCorner = nullptr;
    Node* Multi_Knowledge = nullptr;
    Node* TextKnowledgeCount = nullptr;
    Node* BtFacebook = nullptr;
    Node* FacebookCoin = nullptr;
};

// Null before a controller has woken and after it is destroyed, so each handler tests it and a
// click at such a time does nothing.
LoadingManager* Manager() { return LoadingManager::instance; }

// LoadingManager::PlayButton() is the parent of the label made here, and PlayPulse() looks for
// BtPlay on that same node. A node put between the label and the button would break the intro, the
// click lock and the pulse together.
Node* BuildPlayButton(Node* parent, HomeRefs& refs) {
    Node* bt = Engine::Get().CreateNode("BtPlay", parent);
    bt->Position = {0, -190};
    bt->Size = {420, 150};
    bt->Button.emplace();
    bt->Button->OnClick = [] {
        if (Manager()) Manager()->OnClickBtPlay();
    };
    Node* shadow = bt->AddChild("ImgShadow");
    shadow->Position = {0, -10};
    shadow->Size = {440, 170};
    shadow->SetImage("shadow:18");
    Node* face = bt->AddChild("ImgFace");
    face->Size = bt->Size;
    face->SetImage("gradv-rbox:52:16A34A:14532D");
    Node* gloss = bt->AddChild("ImgGloss");
    gloss->Position = {0, 36};
    gloss->Size = {380, 56};
    gloss->SetImage("rbox:28", Color::White().WithAlpha(0.16f));
    Node* rim = bt->AddChild("ImgRim");
    rim->Size = bt->Size;
    rim->SetImage("rbox:52:4", Color::Hex(0xBBF7D0).WithAlpha(0.8f));
    Node* glyph = Ui::Label(bt, "ImgArrow", "\u25B6", {-118, 2}, 58, Palette::OnDark, FontId::Regular);
    glyph->Text->Outline = Color::Hex(0x14532D);
    Node* label = Ui::Label(bt, "Multi_Play", "Play", {34, 2}, 74, Palette::OnDark);
    label->Text->Outline = Color::Hex(0x14532D);
    label->AddBehaviour<FitLanguageItem>(TextId::Play);
    refs.Multi_Play = label;
    bt->AddBehaviour<BtPlay>();
    ButtonEffect::Attach(bt);
    return bt;
}

// Builds the button with its icon, label, "new" mark and cool-down clock. The label must stay
// exactly two levels below the button, since LoadingManager::QuizButton() climbs from the label to
// its grandparent.
Node* BuildQuizButton(Node* parent, HomeRefs& refs) {
    Node* bt = Engine::Get().CreateNode("BtQuiz", parent);
    bt->Position = {0, -380};
    bt->Size = {300, 104};
    bt->SetImage("rbox:52", Palette::Video);
    bt->Button.emplace();
    bt->Button->OnClick = [] {
        if (Manager()) Manager()->OnClickBtQuiz();
    };
    Node* rim = bt->AddChild("ImgRim");
    rim->Size = bt->Size;
    rim->SetImage("rbox:52:4", Color::White().WithAlpha(0.55f));
    Node* icon = bt->AddChild("ImgQuiz");
    icon->Position = {-96, 0};
    icon->Size = {70, 70};
    icon->SetImage("circle", Palette::Gold);
    Ui::Label(icon, "Glyph", "?", {0, 2}, 50, Palette::Ink);
    // This holder shifts the label 30 units right to make room for the icon. When the icon is
    // hidden, LoadingManager::Start sets the holder's x to 0, which centres the label without
    // touching the label's own offset.
    Node* face = bt->AddChild("QuizFace");
    face->Position = {30, 0};
    Node* label = Ui::Label(face, "Multi_Quiz", "Quiz", {0, 2}, 52, Palette::OnDark);
    label->AddBehaviour<FitLanguageItem>(TextId::Quiz);
    Node* corner = Ui::Panel(bt, "QuizCorner", {120, 46}, {96, 40}, Palette::Badge, 20);
    Ui::Label(corner, "Text", "NEW", {0, 1}, 22, Palette::OnDark)->AddBehaviour<FitLanguageItem>(TextId::NewMark);
    // The cool-down clock sits on the button's other corner while a run is not allowed.
    Node* clock = Ui::Panel(bt, "QuizClock", {-112, 48}, {116, 48}, Palette::Night, 24);
    Node* ring = clock->AddChild("ImgRing");
    ring->Size = clock->Size;
    ring->SetImage("rbox:24:3", Palette::Gold);
    Node* time = Ui::Label(clock, "TextTime", "3:00", {0, 1}, 28, Palette::GoldText);
    // Hidden at first; the label handed to QuizRestartTime below is the one inside this clock, and
    // its "3:00" is only a starting text.
    clock->SetActive(false);
    bt->AddBehaviour<QuizRestartTime>()->TextTime = time;
    refs.ImgQuiz = icon;
    refs.BtQuiz = bt;
    refs.Multi_Quiz = label;
    refs.QuizCorner = corner;
    ButtonEffect::Attach(bt);
    return bt;
}

// The star icon, not the panel, goes into the refs, because the controller takes the icon's parent
// as the counter that it scales in and out.
Node* BuildKnowledgeCounter(Node* parent, HomeRefs& refs) {
    Node* counter = Ui::Panel(parent, "Knowledge", {0, 62}, {320, 92}, Palette::Night.WithAlpha(0.82f), 46);
    Node* rim = counter->AddChild("ImgRim");
    rim->Size = counter->Size;
    rim->SetImage("rbox:46:3", Palette::Gold);
    Node* icon = counter->AddChild("Multi_Knowledge");
    icon->Position = {-108, 0};
    icon->Size = {76, 76};
    icon->SetImage("star", Palette::Gold);
    Ui::Label(counter, "TextKnowledgeCaption", "Knowledge", {34, 22}, 24, Palette::OnDark, FontId::Regular)
        ->AddBehaviour<FitLanguageItem>(TextId::Knowledge);
    refs.TextKnowledgeCount = Ui::Label(counter, "TextKnowledgeCount", "0", {34, -14}, 42, Palette::GoldText);
    refs.Multi_Knowledge = icon;
    return counter;
}

void LayOutHomeHead(GameHead* head, HomeRefs& refs) {
    // Home is where the return button leads, so the bar shows the home screen's own
    // buttons in its place: collection, themes and the social login.
    if (head->BtReturn) head->BtReturn->SetActive(false);
    // Together with the social button at -300, these places put the three buttons 104 units apart:
    // -300, -196 and -92.
    if (head->BtCollect) head->BtCollect->Position = {-196, 0};
    if (head->BtThemeShop) head->BtThemeShop->Position = {-92, 0};
    if (Node* collect = head->BtCollect) {
        Node* corner = collect->AddChild("CollectCorner");
        corner->Position = {30, 30};
        corner->Size = {30, 30};
        corner->SetImage("circle", Palette::Badge);
        // LoadingManager::InitCollect switches the collection button's first child on and off as
        // its "new" mark. Without this move it would toggle whatever child the head bar had put
        // there first.
        corner->SetAsFirstSibling();
    }
    Node* fb = Ui::IconButton(head->LeftGroup, "BtFacebook", {-300, 0}, 88, Palette::Primary, "\u263A",
                              [head] { head->OnClickBtFacebook(); });
    ButtonEffect::Attach(fb);
    Node* coin = fb->AddChild("FacebookCoin");
    coin->Position = {30, -30};
    coin->Size = {40, 40};
    coin->SetImage("coin");
    refs.BtFacebook = fb;
    // The coin is kept apart from its button because InitFacebook can hide it alone, once the
    // login gold has been received.
    refs.FacebookCoin = coin;
}

}  // namespace

Node* BuildThemeParticles(Node* parent, int nTheme) {
    // Themes count from 1 and rows from 0: theme 8 reads row 7, while 0 or 9 gives nullptr, which
    // the caller accepts as a picture without particles.
    if (nTheme < 1 || nTheme > static_cast<int>(kThemeParticles.size())) return nullptr;
    const ParticleLook& look = kThemeParticles[nTheme - 1];
    Node* root = Engine::Get().CreateNode("BgParticle", parent);
    // A few slow emitters spread over the picture, each with its own seed.
    const Vec2 listPlaces[] = {{-250, 420}, {220, 250}, {-180, -40}, {260, -300}, {-60, -520}};
    // The spacing of 31 is wider than the five emitters of a theme, so no two themes share a seed:
    // theme 1 uses 31 to 35 and theme 2 uses 62 to 66.
    uint32_t nSeed = static_cast<uint32_t>(nTheme) * 31u;
    for (const Vec2& at : listPlaces) {
        Node* emitter = root->AddChild("Emitter");
        emitter->Position = at;
        auto& p = emitter->Particles.emplace();
        p.Shape = look.Shape;
        p.Tint = Color::Hex(look.Tint).WithAlpha(0.55f);
        p.Count = 5;
        p.Lifetime = 4.f;
        p.Speed = 26.f;
        p.ParticleSize = 18.f;
        p.Loop = true;
        p.Seed = nSeed++;
        p.Playing = true;
    }
    return root;
}

void BuildHomeScene(Engine& e, const GameServices* services) {
    // State left by an earlier screen is kept and services is then ignored. With neither state nor
    // services the nodes are still built, but LoadingManager::Start logs an error and fills
    // nothing in.
    if (!DataManager::instance && services) CreatePersistentObjects(e, *services);

    Node* root = e.CreateNode("HomeScene");
    root->Size = {kCanvasWidth, kCanvasHeight};
    Node* bg = e.CreateNode("ImgBg", root);
    // A quarter larger than the canvas each way, so the picture reaches an eighth of the canvas
    // past every edge.
    bg->Size = {kCanvasWidth * 1.25f, kCanvasHeight * 1.25f};
    // A first picture only; ShowThemeBackground replaces it with that of the current level's theme
    // when there is one.
    bg->SetImage("bg:1");

    HomeRefs refs;
    Node* content = e.CreateNode("Content", root);
    Node* logo = BuildLogo(content, "LogoGroup");
    // BuildLogo hands back the picture, and its parent is the group that the intro scales, so the
    // group is what gets placed.
    logo->Parent()->Position = {0, 330};
    BuildKnowledgeCounter(content, refs);

    Node* soon = e.CreateNode("ComingSoon", content);
    soon->Position = {0, -46};
    soon->Size = {520, 92};
    soon->SetImage("title:en");
    Node* soonText = Ui::Label(soon, "TextComingSoon", "Coming soon", {0, 8}, 36, Palette::OnDark);
    soonText->Text->Outline = Color::Hex(0x173A8A);
    soonText->AddBehaviour<FitLanguageItem>(TextId::ComingSoon);
    // Stays hidden until ShowComingSoon finds every theme finished and pops it up.
    soon->SetActive(false);

    BuildPlayButton(content, refs);
    BuildQuizButton(content, refs);
    // Built in every start, but LoadingManager::Start hides it unless ShowHelp is set, and
    // OnClickBtHelp tests the same flag again.
    Node* help = Ui::IconButton(content, "BtHelp", {-300, -560}, 88, Palette::Neutral, "\u2692", [] {
        if (Manager()) Manager()->OnClickBtHelp();
    });

    GameHead* head = BuildGameHead(content, true);
    LayOutHomeHead(head, refs);

    Node* dialogs = e.CreateNode("DialogNode", root);
    Node* ctl = e.CreateNode("LoadingManager", root);
    ctl->SetAsFirstSibling();
    auto* manager = ctl->AddBehaviour<LoadingManager>();
    // LoadingManager::Start reads the fields set from here on, so they must be filled before it
    // runs. A field left null makes its part of the screen be skipped, mostly without a message.
    manager->ImgBg = bg;
    // The number is captured by value, so each entry keeps its own theme: theme 1 lands at index
    // 0, which is how ShowThemeBackground looks it up.
    for (int t = 1; t <= static_cast<int>(kThemeParticles.size()); ++t)
        manager->BgParticleList.push_back([t](Node* parent) { return BuildThemeParticles(parent, t); });
    manager->Multi_Logo = logo;
    manager->ComingSoon = soon;
    manager->BtHelp = help;
    manager->Multi_Play = refs.Multi_Play;
    manager->Multi_Quiz = refs.Multi_Quiz;
    manager->ImgQuiz = refs.ImgQuiz;
    manager->BtQuiz = refs.BtQuiz;
    manager->QuizCorner = refs.QuizCorner;
    manager->Multi_Knowledge = refs.Multi_Knowledge;
    manager->TextKnowledgeCount = refs.TextKnowledgeCount;
    manager->BtFacebook = refs.BtFacebook;
    manager->FacebookCoin = refs.FacebookCoin;
    manager->BtCollect = head->BtCollect;
    manager->BtTheme = head->BtThemeShop;

    manager->m_dialogTheme = BuildThemeDialog(dialogs);
    manager->m_dialogLevel = BuildLevelDialog(dialogs);
    manager->m_dialogCollect = BuildCollectDialog(dialogs, 60);
    manager->m_dialogNetwork = BuildNetworkDialog(dialogs);
    manager->m_dialogLoading = BuildLoadingDialog(dialogs);
    manager->m_dialogReward = BuildRewardDialog(dialogs);
    manager->m_dialogRewardVideo = BuildRewardVideoDialog(dialogs);
    manager->m_dialogQuizMode = BuildQuizModeDialog(dialogs);
    manager->m_dialogQuizWait = BuildQuizWaitDialog(dialogs);
    manager->m_dialogUpdate = BuildUpdateDialog(dialogs);
    // The waiting dialog goes on to the mode dialog through this callback, so neither has to hold
    // the other.
    manager->m_dialogQuizWait->WhenRestart = [] {
        if (Manager() && Manager()->m_dialogQuizMode) Manager()->m_dialogQuizMode->Show();
    };
    manager->m_dialogSetting = BuildSettingDialog(dialogs);
    // Not a second dialog: the settings dialog already built its language dialog, and this is
    // another pointer to it. The settings dialog must therefore be built first.
    manager->m_dialogLanguage = manager->m_dialogSetting->m_dialogLanguage;
    // The social dialogs are given the reward and loading dialogs as pointers, so those two have
    // to exist by now. The tips dialog and the settings dialog's link below come from the result.
    manager->m_dialogFacebook = BuildSocialDialogs(dialogs, manager->m_dialogReward, manager->m_dialogLoading);
    manager->m_dialogTips = manager->m_dialogFacebook->m_dialogTips;
    manager->m_dialogSetting->m_dialogFacebook = manager->m_dialogFacebook;
    // Lets the social dialog have the home button hidden, or its coin removed, when the login
    // state changes while this screen is open.
    manager->m_dialogFacebook->RefreshSocialButton = [] {
        if (Manager()) Manager()->InitFacebook();
    };
    manager->m_dialogDialy = BuildLoginPanel(dialogs);
    manager->m_dialogHelp = BuildHelpDialog(dialogs);
}

}  // namespace ink
