/*
 * Answers digits from the keyboard by pressing the same buttons a touch would. Awake hooks the
 * node's key scope, and a typed digit makes OnKey gather every answer form's buttons through
 * Choices. The list is built anew for each key, so a digit follows what is ready at that moment.
 */
#include "quiz/QuizKeys.h"

#include <algorithm>

#include "platform/Engine.h"
#include "quiz/BtMouse.h"
#include "quiz/BtSugar.h"
#include "quiz/ChooseContainer.h"
#include "quiz/QuizHead.h"
#include "ui/Widgets.h"

namespace ink {

void QuizKeys::Awake() {
    Node* n = GetNode();
    if (!n->KeyScope) n->KeyScope.emplace();
    n->KeyScope->WantsText = true;
    n->KeyScope->OnKey = [this](const KeyEvent& e) { return OnKey(e); };
    n->KeyScope->OnEscape = [n] { Ui::PressIfReady(n->Find("BtPause")); };
}

std::vector<Node*> QuizKeys::Choices() const {
    std::vector<Node*> list;
    const ChooseContainer* choose = ChooseContainer::instance;
    if (!choose) return list;
    for (Node* bt : choose->BtArray) list.push_back(bt);
    for (BtMouse* m : choose->MouseBtArray) list.push_back(m ? m->Bt : nullptr);
    for (BtSugar* s : choose->SugarBtArray) list.push_back(s ? s->Bt : nullptr);
    // Ranks count ready buttons only: when the top one of four is not ready, 1 presses the second.
    std::erase_if(list, [](Node* bt) { return !Ui::ReadyButton(bt); });
    std::stable_sort(list.begin(), list.end(), &QuizKeys::ScreenBefore);
    return list;
}

bool QuizKeys::ScreenBefore(const Node* a, const Node* b) {
    // A few units of slack keep a row together.
    const Vec2 pa = a->CanvasPosition(), pb = b->CanvasPosition();
    // Heights 100 and 80 count as one row, so x decides; 100 and 70 do not.
    if (std::abs(pa.y - pb.y) > 24.f) return pa.y > pb.y;
    return pa.x < pb.x;
}

bool QuizKeys::OnKey(const KeyEvent& e) {
    if (e.Type != KeyEvent::Kind::Text) return false;
    // Only the digits answer; other typed text is not the quiz's.
    if (e.Text.size() != 1 || e.Text[0] < '1' || e.Text[0] > '4') return false;
    std::vector<Node*> list = Choices();
    const size_t k = static_cast<size_t>(e.Text[0] - '1');
    if (k < list.size()) Ui::PressIfReady(list[k]);
    // A digit past the end of the list is still consumed, though it presses nothing.
    return true;
}

}  // namespace ink
