/*
 * Builds the quiz's node tree in code and hands the behaviours pointers to the nodes they drive.
 * BuildQuizScene makes sure the player's state exists, then makes the controller, the content and
 * the dialogs. The helpers build one part each, and the scene gives the controller the characters
 * and dialogs that come out of them. Several arrays are filled by index here and read by the same
 * index at run time, so the order of filling matters.
 */
#include "quiz/QuizScene.h"
#include "quiz/QuizKeys.h"

#include <string>

#include "content/TextIds.h"
#include "frontend/RewardBuilder.h"
#include "frontend/RewardDialog.h"
#include "platform/Engine.h"
#include "quiz/BtMouse.h"
#include "quiz/BtSugar.h"
#include "quiz/ChooseContainer.h"
#include "quiz/QuizCharacters.h"
#include "quiz/QuizController.h"
#include "quiz/QuizDialogs.h"
#include "quiz/QuizHead.h"
#include "quiz/QuizSentence.h"
#include "state/DataManager.h"
#include "state/FitLanguageItem.h"
#include "state/PersistentObjects.h"
#include "ui/ButtonEffect.h"
#include "ui/NetworkDialog.h"
#include "ui/QuizWaitDialog.h"
#include "ui/TipsDialog.h"
#include "ui/Widgets.h"

namespace ink {

namespace {

constexpr int kQuizDialogLayer = 50;  // over the moles, which draw on their own layers
constexpr int kGrammarSlots = 4;
constexpr int kMouseSlots = 4;
constexpr int kSugarSlots = 3;

// Builds the bar under parent and fills the pointers of its QuizHead. The pause button's handler
// keeps the raw head pointer; the button sits under the very node that carries the head.
QuizHead* BuildHead(Node* parent) {
    Node* bar = Engine::Get().CreateNode("QuizHead", parent);
    bar->Position = {0, 580};
    auto* head = bar->AddBehaviour<QuizHead>();
    Node* back = Ui::Panel(bar, "HeadBg", {0, 10}, {740, 140}, Palette::Night.WithAlpha(0.9f), 30);
    back->RaycastTarget = true;
    Node* pause = Ui::IconButton(bar, "BtPause", {-290, 0}, 92, Palette::Primary, "II", [head] { head->OnClickBtPause(); });
    // The glyph is looked up by the child name "Icon" and used without a check, so the name has to
    // match what the icon button creates.
    head->ImgPause = pause->Child("Icon");
    head->ImgPause->Text->Font = FontId::Bold;
    ButtonEffect::Attach(pause);

    Node* score = bar->AddChild("ScoreGroup");
    score->Position = {-110, 0};
    Node* cap = Ui::Label(score, "Multi_Score", "Score", {0, 26}, 24, Palette::OnDark, FontId::Regular);
    cap->AddBehaviour<FitLanguageItem>(TextId::Score);
    head->TextScore = Ui::Label(score, "TextScore", "0", {0, -12}, 50, Palette::OnDark);

    Node* best = bar->AddChild("BestGroup");
    best->Position = {50, 0};
    Node* crown = best->AddChild("ImgBest");
    crown->Position = {-58, 0};
    crown->Size = {48, 48};
    crown->SetImage("star", Palette::Gold);
    Node* bcap = Ui::Label(best, "Multi_Best", "Best score", {14, 26}, 22, Palette::OnDark, FontId::Regular);
    bcap->AddBehaviour<FitLanguageItem>(TextId::BestScore);
    head->TextBest = Ui::Label(best, "TextBest", "0", {14, -12}, 42, Palette::GoldText);

    Node* hearts = bar->AddChild("PowerArray");
    hearts->Position = {235, 0};
    // Hearts stand 60 units apart from x = -60, so the first three are at -60, 0 and 60. Each
    // place has a faint slot, the red heart and a burst node at the same spot, and the slot stays
    // visible as an empty place once its heart is hidden.
    for (int i = 0; i < QuizController::kPower; ++i) {
        const float x = -60.f + 60.f * i;
        Node* slot = hearts->AddChild("HeartSlot" + std::to_string(i));
        slot->Position = {x, 0};
        slot->Size = {50, 46};
        slot->SetImage("heart", Color::White().WithAlpha(0.18f));
        Node* heart = hearts->AddChild("Heart" + std::to_string(i));
        heart->Position = {x, 0};
        heart->Size = {50, 46};
        heart->SetImage("heart", Color::Hex(0xEF4444));
        Node* burst = hearts->AddChild("HeartBurst" + std::to_string(i));
        burst->Position = {x, 0};
        auto& p = burst->Particles.emplace();
        p.Shape = "heart";
        p.Tint = Color::Hex(0xF87171);
        p.Count = 8;
        p.Speed = 140.f;
        p.ParticleSize = 16.f;
        p.Lifetime = 0.5f;
        // Only the red heart goes into the array, so index i is the i-th heart from the left.
        head->PowerArray.push_back(heart);
    }
    return head;
}

// Fills in the particle settings only. The three bursts made with it are played by
// QuizSentence::ShowResult; a caller that wants a burst to go on sets Loop itself.
Node* Burst(Node* parent, const char* sName, Vec2 pos, const char* sShape, Color tint, int nCount, float fSpeed,
            float fSize, float fLife) {
    Node* n = parent->AddChild(sName);
    n->Position = pos;
    auto& p = n->Particles.emplace();
    p.Shape = sShape;
    p.Tint = tint;
    p.Count = nCount;
    p.Speed = fSpeed;
    p.ParticleSize = fSize;
    p.Lifetime = fLife;
    return n;
}

QuizSentence* BuildQuizSentence(Node* parent) {
    Node* root = Engine::Get().CreateNode("QuizSentence", parent);
    auto* s = root->AddBehaviour<QuizSentence>();
    Node* card = root->AddChild("Card");
    card->Position = {0, 300};
    Node* shadow = card->AddChild("ImgShadow");
    shadow->Position = {0, -10};
    shadow->Size = {670, 360};
    shadow->SetImage("shadow:20");
    Ui::Panel(card, "CardBg", {0, 0}, {640, 330}, Palette::Paper, 36);
    s->CheckBg = Ui::Panel(card, "CheckBg", {0, 0}, {612, 302}, Palette::Success.WithAlpha(0.16f), 28);
    // Hidden until ShowResult turns it on; Init hides it again for the next question.
    s->CheckBg->SetActive(false);
    // ShowResult picks entry 1 for a right answer and 0 for a wrong one, here and in KuangSpr, so
    // the order of these lists must not change.
    s->CheckBgSpr = {QuizPicture{"rbox:28", Color::Hex(0xFEE2E2)}, QuizPicture{"rbox:28", Color::Hex(0xDCFCE7)}};
    s->ImgKuang = card->AddChild("ImgKuang");
    s->ImgKuang->Size = {640, 330};
    s->KuangSpr = {QuizPicture{"rbox:36:8", Palette::Danger}, QuizPicture{"rbox:36:8", Palette::Success},
                   QuizPicture{"rbox:36:6", Palette::Gold}};
    s->KuangSpr[2].ApplyTo(s->ImgKuang);
    Node* text = Ui::Label(card, "TextSentence", "", {0, 0}, 46, Palette::Ink);
    // FitQuestion reads this size as the box for the text. Within the 640 by 330 card it leaves 35
    // units free on every side.
    text->Size = {570, 260};
    s->TextSentence = text;

    Node* bar = root->AddChild("TimeBar");
    bar->Position = {30, 100};
    Ui::Panel(bar, "BarBg", {0, 0}, {560, 40}, Palette::Night.WithAlpha(0.7f), 20);
    // The fill has to stay a direct child of TimeBar: QuizSentence::Init hides the fill's parent
    // to take the whole bar away in a quiz without a clock.
    Node* fill = bar->AddChild("ImgLoadingFill");
    fill->Size = {548, 28};
    fill->SetImage("gradv-rbox:14:FCD34D:F59E0B");
    s->ImgLoadingFill = fill;

    Node* heart = root->AddChild("Heart");
    // The halves turn about the heart's tip, so the break opens from the top.
    heart->Position = {-290, 90.f};
    for (int side = 0; side < 2; ++side) {
        Node* half = heart->AddChild(side == 0 ? "LeftHeart" : "RightHeart");
        // The same constant is used by Init to put the halves back after a break has moved them.
        half->Position = QuizSentence::kHeartHalfRest;
        half->Size = {70, 64};
        half->Pivot = {0.5f, 0.f};
        half->SetImage("heart", Color::Hex(0xEF4444));
        half->Image->Fill = 0.5f;
        // Both halves are the same picture filled to 0.5; a horizontal scale of -1 mirrors the
        // second into the other side of the heart.
        if (side == 1) half->Scale = {-1, 1};
        (side == 0 ? s->LeftHeart : s->RightHeart) = half;
    }
    s->ParticleRight = Burst(root, "ParticleRight", {0, 300}, "star", Color::Hex(0x4ADE80), 16, 300, 26, 0.8f);
    s->ParticleWrong = Burst(root, "ParticleWrong", {0, 300}, "circle", Color::Hex(0xF87171), 14, 220, 20, 0.7f);
    // A looping burst does not end by itself; ShowResult schedules its Stop kResultDelay seconds
    // after a wrong answer.
    s->ParticleWrong->Particles->Loop = true;
    s->Yanhua = Burst(root, "Yanhua", {0, 380}, "star", Palette::Gold, 28, 460, 30, 1.1f);
    s->HeartBorken = BuildHeartBorken(root, {0, 300});
    s->HeartBorken->Scale = {0.8f, 0.8f};
    return s;
}

// Builds the answers in all their forms at once: four buttons under GrammarPart, four moles and
// three sweets with the monster under MentalityPart. ChooseContainer gets both parts and the
// arrays.
ChooseContainer* BuildChoices(Node* parent) {
    Node* root = Engine::Get().CreateNode("ChooseContainer", parent);
    auto* choose = root->AddBehaviour<ChooseContainer>();
    choose->NormalSpr = {"gradv-rbox:40:6366F1:4338CA", Color::White()};
    choose->RightSpr = {"gradv-rbox:40:22C55E:15803D", Color::White()};
    choose->WrongSpr = {"gradv-rbox:40:EF4444:B91C1C", Color::White()};

    Node* grammar = root->AddChild("GrammarPart");
    choose->GrammarPart = grammar;
    for (int i = 0; i < kGrammarSlots; ++i) {
        // Button i sits i steps from GrammarTop, and its click passes on the same i. Since the
        // buttons are pushed in that order, i is also the index into BtArray.
        Node* bt = Ui::Button(grammar, "BtChoose" + std::to_string(i), {0, choose->GrammarTop - choose->GrammarStep * i}, {600, 112},
                              Palette::Primary, "", [choose, i] { choose->OnClickBtChoose(i); });
        bt->Child("Text")->Text->Outline = Color::Hex(0x312E81);
        // The answer's mark: a tick or a cross on a white badge at the corner, so right
        // and wrong are told apart without their colours.
        Node* mark = Ui::Panel(bt, "ImgCheck", {282, 44}, {56, 56}, Palette::Card, 28);
        Ui::Label(mark, "TextMark", "", {0, 1}, 36, Palette::Ink, FontId::Bold);
        // Starts hidden, as a new question has no answer to mark.
        mark->SetActive(false);
        ButtonEffect::Attach(bt);
        choose->BtArray.push_back(bt);
    }

    Node* mentality = root->AddChild("MentalityPart");
    choose->MentalityPart = mentality;
    Node* mice = mentality->AddChild("MouseMode");
    mice->Position = {0, -170};
    choose->MouseMode = mice;
    // Each mole is built with its own index, which equals its place in MouseBtArray; the sweets
    // below follow the same rule.
    for (int i = 0; i < kMouseSlots; ++i) choose->MouseBtArray.push_back(BuildMouse(mice, i));

    Node* ground = mentality->AddChild("MonsterGround");
    ground->Position = {0, -545};
    ground->Size = {900, 330};
    ground->SetImage("gradv:84CC16:3F6212");
    Node* monster = mentality->AddChild("MonsterMode");
    monster->Position = {0, -60};
    choose->MonsterMode = monster;
    for (int i = 0; i < kSugarSlots; ++i) choose->SugarBtArray.push_back(BuildSugar(monster, i));
    choose->MonsterAnim = BuildMonster(monster);
    // These two nodes get a position and no picture. They are relative to MonsterMode at y = -60,
    // so in MentalityPart they lie at -265 and -430.
    choose->MonsterRightPos = monster->AddChild("MonsterRightPos");
    choose->MonsterRightPos->Position = {0, -205};
    choose->MonsterWrongPos = monster->AddChild("MonsterWrongPos");
    choose->MonsterWrongPos->Position = {0, -370};
    return choose;
}

}  // namespace

void BuildQuizScene(Engine& e, const GameServices* services) {
    // State that already exists is kept and services is then ignored. With neither, the scene is
    // still built, and QuizSentence shows an empty question of type None.
    if (!DataManager::instance && services) CreatePersistentObjects(e, *services);

    Node* root = e.CreateNode("QuizScene");
    root->Size = {kCanvasWidth, kCanvasHeight};
    Node* bg = e.CreateNode("ImgBg", root);
    // A quarter larger than the canvas, so an eighth of the canvas size extends past each edge.
    bg->Size = {kCanvasWidth * 1.25f, kCanvasHeight * 1.25f};
    bg->SetImage("bg:1");

    // This must sit above the head bar in the tree: Escape searches for BtPause from this node.
    // The search runs at the key press, so the bar may be built later.
    root->AddBehaviour<QuizKeys>();
    Node* ctlNode = e.CreateNode("QuizController", root);
    auto* ctl = ctlNode->AddBehaviour<QuizController>();
    ctl->ImgBg = bg;
    ctl->m_sprMouse = "gradv:BBF7D0:4D7C0F";
    ctl->m_sprMonster = "gradv:C4B5FD:5B21B6";

    Node* content = e.CreateNode("Content", root);
    QuizSentence* sentence = BuildQuizSentence(content);
    ChooseContainer* choose = BuildChoices(content);
    BuildHead(content);
    // Hands the controller the broken heart, the monster and the body of each mole. This needs the
    // content built first, since the pointers come from it.
    ctl->TrackCharacter(sentence->HeartBorken);
    ctl->TrackCharacter(choose->MonsterAnim);
    for (BtMouse* m : choose->MouseBtArray) ctl->TrackCharacter(m->Mouse);

    // Dialogs share one parent with its own sorting order, so they are lifted over the play field
    // together.
    Node* dialogs = e.CreateNode("DialogNode", root);
    dialogs->OverrideSorting = true;
    dialogs->SortingOrder = kQuizDialogLayer;
    ctl->m_dialogPause = BuildQuizPauseDialog(dialogs);
    ctl->m_dialogFail = BuildQuizFailDialog(dialogs);
    ctl->m_dialogAccount = BuildQuizAccountDialog(dialogs);
    ctl->m_dialogReward = BuildRewardDialog(dialogs);
    ctl->m_dialogQuizWait = BuildQuizWaitDialog(dialogs);
    // The controller is looked up when the restart is asked for, not captured here, so the handler
    // does nothing if there is none by then.
    ctl->m_dialogQuizWait->WhenRestart = [] {
        if (QuizController::instance) QuizController::instance->RestartQuiz();
    };
    ctl->m_dialogNetwork = BuildNetworkDialog(dialogs);
    // Tells how a share went, over the result dialog that shared.
    Node* tips = BuildTipsDialog(dialogs)->GetNode();
    // Order 60 against the parent's 50 keeps the tips above the other dialogs.
    tips->OverrideSorting = true;
    tips->SortingOrder = kQuizDialogLayer + 10;
}

}  // namespace ink
