// Keyboard and typed text: the focused text field edits by whole letters, the focus
// ring walks the topmost dialog, Enter/Space press, Escape cancels or closes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestApp.h"
#include "OnScreen.h"
#include "app/ScriptDriver.h"
#include "platform/TextEdit.h"
#include "platform/TextField.h"

using namespace ink;
using ink::test::TestApp;
namespace onscreen = ink::test::onscreen;

namespace {

// A field on an empty screen, with everything it reports written down.
struct FieldFixture {
    TestApp app;
    Node* field = nullptr;
    std::vector<std::string> listSubmitted, listChanges;
    int nCancelled = 0;

    // The default 0 sets no limit: fixtures built without an argument take texts of several
    // letters whole.
    explicit FieldFixture(int nMax = 0) {
        field = TextField::Create(app.engine().Root(), "TextLevel", {0, 0}, {400, 100}, 40);
        auto& f = *field->TextField;
        f.MaxLength = nMax;
        // The callbacks hold this fixture's address, so it has to stay where it was built. A
        // copy's field would go on writing to the lists of the first one.
        f.OnSubmit = [this](const std::string& s) { listSubmitted.push_back(s); };
        f.OnChange = [this](const std::string& s) { listChanges.push_back(s); };
        f.OnCancel = [this] { ++nCancelled; };
        app.Frame();
    }
    const std::string& Value() const { return field->TextField->Value; }
    // A push is followed by one frame, so the engine has taken the text in by the time the caller
    // checks the value. Key works the same way.
    void Type(const std::string& s) {
        app.engine().PushText(s);
        app.Frame();
    }
    void Key(ink::Key k, bool bShift = false) {
        app.engine().PushKey(k, bShift);
        app.Frame();
    }
};

}  // namespace

TEST(TextField, TypedTextReachesOnlyTheFocusedField) {
    FieldFixture fx;
    fx.Type("12");
    // Text that arrives without a focus is dropped, not kept for later: after the tap the value
    // starts with Z, not with 12.
    EXPECT_EQ(fx.Value(), "") << "nothing is focused yet";
    fx.app.Tap({0, 0});
    EXPECT_EQ(fx.app.engine().Focused(), fx.field);
    fx.Type("Zoë ");
    fx.Type("€");
    EXPECT_EQ(fx.Value(), "Zoë €");
    // OnChange reports the whole value, not just the piece that was typed last.
    EXPECT_EQ(fx.listChanges.back(), "Zoë €");
    // A press elsewhere takes the focus away.
    fx.app.Tap({0, 500});
    fx.Type("x");
    EXPECT_EQ(fx.Value(), "Zoë €");
}

TEST(TextField, PressAndTypeInOneFrame) {
    FieldFixture fx;
    // The Down alone has to move the focus, with no release and no frame in between. If focus
    // changed only at the end of the frame, the 7 would find no field and be lost.
    fx.app.engine().PushPointer({PointerEvent::Kind::Down, {0, 0}});
    fx.app.engine().PushText("7");
    fx.app.Frame();
    EXPECT_EQ(fx.Value(), "7");
}

TEST(TextField, EditsByWholeLetters) {
    struct Case {
        const char* sTyped;
        std::vector<ink::Key> listKeys;
        const char* sExpect;
        // The caret is a byte offset into the UTF-8 value, though it moves by whole letters. In
        // "añ" it stands at 3 after the last letter: one byte for a and two for ñ.
        size_t nCaret;
    };
    // Typing leaves the caret at the end, and the keys start from there. For "añ€" that is 6; Left
    // steps over the three bytes of € to 3, and Backspace removes the two of ñ, leaving "a€" and
    // 1. The literal with \x01 is split because a hex escape would otherwise take the c as one
    // more digit.
    const Case listCases[] = {
        {"café", {Key::Backspace}, "caf", 3},                         // é is two bytes
        {"añ€😀", {Key::Backspace, Key::Backspace}, "añ", 3},         // four and three bytes
        {"añ€", {Key::Left, Key::Backspace}, "a€", 1},                 // ñ before the caret
        {"añ€", {Key::Home, Key::Delete}, "ñ€", 0},
        {"añ€", {Key::Home, Key::Right, Key::Right, Key::Delete}, "añ", 3},
        {"ab", {Key::Home, Key::Backspace}, "ab", 0},                 // nothing before the caret
        {"ab", {Key::End, Key::Delete}, "ab", 2},
        {"a\tb\x01" "c", {}, "abc", 3},                                // control characters dropped
        {"a\xC3(b\xFF", {}, "a(b", 3},                               // broken bytes dropped
    };
    for (const Case& c : listCases) {
        // Each row gets its own field, so no value or caret is carried over from the row before.
        FieldFixture fx;
        fx.app.Tap({0, 0});
        fx.Type(c.sTyped);
        for (ink::Key k : c.listKeys) fx.Key(k);
        EXPECT_EQ(fx.Value(), c.sExpect) << c.sTyped;
        EXPECT_EQ(fx.field->TextField->Caret, c.nCaret) << c.sTyped;
    }
}

TEST(TextField, LengthLimitAndAllowedLettersCountLetters) {
    FieldFixture fx(4);
    // The filter is asked about whole code points, so it never sees half of a two-byte é.
    fx.field->TextField->Accepts = [](char32_t c) { return c != U'x'; };
    fx.app.Tap({0, 0});
    fx.Type("éxé");
    // The first text left two letters, as its x was refused. Of these three only two fit: the text
    // is cut at the limit, not turned away whole.
    fx.Type("ééé");
    EXPECT_EQ(fx.Value(), "éééé") << "4 letters, though 8 bytes; x refused";
    fx.Type("a");
    EXPECT_EQ(fx.Value(), "éééé");
    fx.Key(Key::Backspace);
    // Backspace made room for one letter, so a goes in and b is dropped.
    fx.Type("ab");
    EXPECT_EQ(fx.Value(), "éééa");
}

TEST(TextField, EnterSubmitsEscapeCancelsSpaceTypesOnlyAsText) {
    FieldFixture fx;
    fx.app.Tap({0, 0});
    fx.Type("42");
    fx.Key(Key::Space);  // the key alone types nothing: the space comes as text
    fx.Key(Key::Enter);
    EXPECT_EQ(fx.listSubmitted, std::vector<std::string>{"42"});
    // Submitting does not end the editing: the field still hears Escape after Enter.
    fx.Key(Key::Escape);
    EXPECT_EQ(fx.nCancelled, 1);
}

TEST(TextField, CaretShowsWhileFocusedAndBlinks) {
    FieldFixture fx;
    // Two things are called TextField: this behaviour answers for the caret's showing, while
    // field->TextField holds the value, the limit and the callbacks.
    auto* view = fx.field->GetBehaviour<TextField>();
    EXPECT_FALSE(view->CaretShown());
    fx.app.Tap({0, 0});
    EXPECT_TRUE(view->CaretShown());
    Node* caret = fx.field->Child("Caret");
    // Taken while the value is empty, as the starting point for the move measured below.
    const float x0 = caret->Position.x;
    fx.Type("WW");
    EXPECT_GT(caret->Position.x, x0 + 40) << "the caret follows the text";
    // The small extra carries the time past the switch instead of landing right on it.
    fx.app.Advance(TextField::kBlink + 0.05f);
    EXPECT_FALSE(view->CaretShown());
    // The caret is in its hidden phase here, so only a restart of the blink by typing can make it
    // show.
    fx.Type("W");
    EXPECT_TRUE(view->CaretShown()) << "typing brings the caret back at once";
}

TEST(TextField, TheCaretStandsBesideTheLettersNeverOverOne) {
    // Where typing starts, the caret stands before the first letter (of the hint in an
    // empty field, of the value with the caret at its start); at the end, after the last.
    struct Case {
        const char* What;
        const char* Hint;
        const char* Typed;
        bool Home;  // the caret taken to the start
        bool Masked;
    };
    const Case listCases[] = {
        {"empty, a hint", "Your name", "", false, false},
        {"empty, a hint of digits", "1 - 9999", "", false, false},
        {"empty, a hint drawn smaller", "A hint that runs far past the edge of its field", "", false, false},
        {"empty password, its hint", "At least 8 characters", "", false, true},
        {"typed, caret at the end", "Your name", "Ada", false, false},
        {"typed, caret at the start", "Your name", "Ada", true, false},
        {"typed with accents, at the start", "Your name", "\u00C9mile", true, false},
        {"password dots, at the end", "", "secret", false, true},
        {"password dots, at the start", "", "secret", true, true},
    };
    for (const Case& c : listCases) {
        SCOPED_TRACE(c.What);
        FieldFixture fx;
        auto* view = fx.field->GetBehaviour<TextField>();
        view->Placeholder = c.Hint;
        view->Masked = c.Masked;
        fx.app.Tap({0, 0});
        fx.Type(c.Typed);
        if (c.Home) fx.Key(Key::Home);
        ASSERT_TRUE(view->CaretShown());
        const onscreen::Rect caret = onscreen::BoxOf(fx.field->Child("Caret"));
        // The box of what is really drawn, not of the label, which may be wider than its letters.
        // It is empty when nothing was drawn, hence the check before it is used.
        const std::optional<onscreen::Rect> letters = onscreen::InkOf(fx.app.engine(), fx.field->Child("Text"));
        ASSERT_TRUE(letters) << "the field shows letters";
        // With nothing typed the letters on show are the hint's, and the caret belongs before them
        // even without Home.
        const bool bBefore = c.Home || *c.Typed == 0;
        // Touching is allowed, overlapping is not.
        if (bBefore) EXPECT_LE(caret.Right, letters->Left) << "the caret covers the first letter";
        else EXPECT_GE(caret.Left, letters->Right) << "the caret covers the last letter";
        // y grows upwards, so these two checks together say that the heights overlap. A caret from
        // 0 to 40 and letters from 10 to 30 pass, as 0 < 30 and 40 > 10.
        EXPECT_LT(caret.Bottom, letters->Top);
        EXPECT_GT(caret.Top, letters->Bottom) << "beside the letters, on their line";
        EXPECT_GE(caret.Left, onscreen::BoxOf(fx.field).Left) << "inside the field";
    }
}

TEST(TextField, AHintWiderThanTheFieldIsDrawnSmallerAndTypedTextAtTheFieldsSize) {
    FieldFixture fx;
    auto* view = fx.field->GetBehaviour<TextField>();
    Node* label = fx.field->Child("Text");
    // The label's width is the room a text has; it is read before any hint is set.
    const float fRoom = label->Size.x;
    fx.app.Tap({0, 0});  // focused, so typing reaches it
    struct Case {
        const char* Hint;
        bool Smaller;
    };
    // One field takes all three hints in turn. The short one after the long one shows that the
    // smaller size does not stick.
    for (const Case c : {Case{"Your name", false}, Case{"A hint that runs far past the edge of its field", true},
                         Case{"Level", false}}) {
        SCOPED_TRACE(c.Hint);
        view->Placeholder = c.Hint;
        fx.app.Frame();
        // The hint is shrunk to fit, never cut short.
        EXPECT_EQ(label->Text->Content, c.Hint);
        EXPECT_LE(label->PreferredTextWidth(), fRoom);
        EXPECT_EQ(label->Text->FontSize < 40, c.Smaller);
        fx.Type("W");
        EXPECT_EQ(label->Text->FontSize, 40) << "what is typed keeps the field's size";
        // This also empties the field for the next hint, which shows only while there is no value.
        fx.Key(Key::Backspace);
        EXPECT_EQ(label->Text->Content, c.Hint) << "emptied, the hint is back at its own size";
        EXPECT_EQ(label->Text->FontSize < 40, c.Smaller);
    }
}

TEST(FocusRing, TabAndArrowsWalkTheTopmostDialogAndEnterPresses) {
    TestApp app;
    Engine& e = app.engine();
    std::vector<std::string> log;
    auto button = [&](Node* parent, const std::string& name, Vec2 pos) {
        Node* n = e.CreateNode(name, parent);
        n->Position = pos;
        n->Size = {200, 100};
        n->SetImage("rbox:20");
        n->Button.emplace();
        // The name is captured by value because the parameter is gone when the callback runs; the
        // log outlives the buttons' use and is shared by reference.
        n->Button->OnDown = [&log, name] { log.push_back(name + ":down"); };
        n->Button->OnClick = [&log, name] { log.push_back(name + ":click"); };
        return n;
    };
    Node* screenA = button(e.Root(), "ScreenA", {0, 400});
    button(e.Root(), "ScreenB", {0, 200});
    Node* dialog = e.CreateNode("Dialog", e.Root());
    // The scope is what keeps the ring inside the dialog; without it the screen's buttons would be
    // walked too.
    dialog->KeyScope.emplace();
    int nEscapes = 0;
    dialog->KeyScope->OnEscape = [&] {
        ++nEscapes;
        dialog->SetActive(false);
    };
    Node* ok = button(dialog, "BtOk", {0, 0});
    Node* no = button(dialog, "BtNo", {0, -200});
    no->Button->Interactable = false;  // not in the ring
    Node* close = button(dialog, "BtClose", {0, -400});
    app.Frame();

    auto key = [&](ink::Key k, bool bShift = false) {
        e.PushKey(k, bShift);
        app.Frame();
    };
    key(Key::Tab);
    EXPECT_EQ(e.Focused(), ok);
    EXPECT_TRUE(e.FocusRingShown());
    // BtNo lies between the two but is not interactable, so Down goes from BtOk straight to
    // BtClose.
    key(Key::Down);
    EXPECT_EQ(e.Focused(), close);
    key(Key::Tab);
    EXPECT_EQ(e.Focused(), ok) << "the ring wraps inside the dialog";
    key(Key::Tab, true);
    EXPECT_EQ(e.Focused(), close);
    key(Key::Enter);
    key(Key::Space);
    EXPECT_EQ(log, (std::vector<std::string>{"BtClose:down", "BtClose:click", "BtClose:down", "BtClose:click"}));
    // The ring is drawn over the focused button.
    bool bRing = false;
    // The ring is drawn as an item of the button itself, so it is told from the button's own image
    // by being wider than the button.
    for (const DrawItem& d : e.GetDrawList().Items) bRing = bRing || (d.Source == close && d.Size.x > close->Size.x);
    EXPECT_TRUE(bRing);

    key(Key::Escape);
    EXPECT_EQ(nEscapes, 1);
    EXPECT_EQ(e.Focused(), nullptr) << "the focused button went with its dialog";
    key(Key::Tab);
    EXPECT_EQ(e.Focused(), screenA) << "with the dialog closed the ring is the screen's";
    // The closed dialog's scope must not hear this Escape, so the count stays at 1.
    key(Key::Escape);
    EXPECT_EQ(nEscapes, 1);
}

TEST(FocusRing, EscapeInAFieldWithoutCancelClosesItsDialog) {
    TestApp app;
    Node* dialog = app.engine().CreateNode("Dialog", app.engine().Root());
    int nEscapes = 0;
    dialog->KeyScope.emplace().OnEscape = [&] { ++nEscapes; };
    // No OnCancel is set on this field, so it has no use for Escape and the key goes on to the
    // dialog's scope.
    TextField::Create(dialog, "Field", {0, 0}, {300, 90}, 40);
    app.Frame();
    app.Tap({0, 0});
    app.engine().PushKey(Key::Escape);
    app.Frame();
    EXPECT_EQ(nEscapes, 1);
}

// A screen that types (a board) asks for text while it is on top and sees keys before the
// ring; a dialog over it takes both away; the ring glides between controls.
TEST(FocusRing, ATypingScopeGetsTextAndKeysFirstAndADialogOverItTakesThem) {
    TestApp app;
    Engine& e = app.engine();
    std::vector<std::string> log;
    Node* board = e.CreateNode("Board", e.Root());
    auto& scope = board->KeyScope.emplace();
    scope.WantsText = true;
    // The return value decides who gets the key: true ends it here, false passes it on to the
    // ring. Tab and Enter below depend on that false.
    scope.OnKey = [&log](const KeyEvent& k) {
        if (k.Type == KeyEvent::Kind::Text) log.push_back("text:" + k.Text);
        else if (k.Code == Key::Backspace) log.push_back("backspace");
        else return false;
        return true;
    };
    auto button = [&](Node* parent, const std::string& name, Vec2 pos) {
        Node* n = e.CreateNode(name, parent);
        n->Position = pos;
        n->Size = {200, 100};
        n->Button.emplace().OnClick = [&log, name] { log.push_back(name); };
        return n;
    };
    Node* a = button(board, "BtA", {0, 300});
    Node* b = button(board, "BtB", {0, -300});
    app.Frame();
    // No field has the focus; the board's WantsText alone turns text input on.
    EXPECT_TRUE(e.TextInputOn());
    auto key = [&](ink::Key k, bool bShift = false) {
        e.PushKey(k, bShift);
        app.Frame();
    };
    // Text and Backspace go into the same frame, and the log shows that they arrive in the order
    // they were pushed.
    e.PushText("é");
    key(Key::Backspace);
    key(Key::Tab);  // not the board's: the ring moves
    EXPECT_EQ(e.Focused(), a);
    key(Key::Enter);
    EXPECT_EQ(log, (std::vector<std::string>{"text:é", "backspace", "BtA"}));

    // The ring glides from A to B over a short time, then rests on B.
    key(Key::Down);
    ASSERT_EQ(e.Focused(), b);
    EXPECT_TRUE(e.FocusRingMoving());
    auto ringY = [&] {
        // If no ring is found, this huge height makes the check against A's height fail instead of
        // passing by chance.
        float y = 1e9f;
        for (const DrawItem& d : e.GetDrawList().Items)
            if (d.Source == b && d.Size.x > b->Size.x) y = d.Transform.ty;
        return y;
    };
    // One frame into the glide the ring already belongs to B but is drawn between the two, below A
    // at 300 and above B at -300.
    const float yMid = ringY();
    EXPECT_LT(yMid, a->CanvasPosition().y);
    EXPECT_GT(yMid, b->CanvasPosition().y);
    app.Advance(Engine::kFocusRingGlide + 0.02f);
    EXPECT_FALSE(e.FocusRingMoving());
    EXPECT_FLOAT_EQ(ringY(), b->CanvasPosition().y);

    Node* dialog = e.CreateNode("Dialog", e.Root());
    dialog->KeyScope.emplace();
    button(dialog, "BtOk", {0, 0});
    app.Frame();
    EXPECT_FALSE(e.TextInputOn()) << "a dialog that does not type";
    e.PushText("x");
    key(Key::Backspace);
    // The three entries are those from before the dialog opened.
    EXPECT_EQ(log.size(), 3u) << "nothing reaches the board under the dialog";
    dialog->SetActive(false);
    app.Frame();
    EXPECT_TRUE(e.TextInputOn());
}

TEST(ScriptDriverKeys, TypeAndKeyCommandsReachTheField) {
    std::string sError;
    // The line has two spaces after the command: the first separates, the second is part of the
    // text.
    auto typed = ParseScriptLine("type  héllo wörld", 1, sError);
    ASSERT_TRUE(typed) << sError;
    EXPECT_EQ(typed->Path, " héllo wörld") << "everything after the one separating space";
    auto back = ParseScriptLine("key shift+tab", 2, sError);
    ASSERT_TRUE(back) << sError;
    EXPECT_EQ(back->KeyCode, Key::Tab);
    EXPECT_TRUE(back->Shift);
    // In turn: no key name, an unknown key, a word too many, and no text to type.
    for (const char* sBad : {"key", "key f13", "key enter enter", "type"}) {
        EXPECT_FALSE(ParseScriptLine(sBad, 3, sError)) << sBad;
        EXPECT_FALSE(sError.empty()) << sBad;
    }

    FieldFixture fx;
    // The script has no command that focuses the field, so it is tapped first.
    fx.app.Tap({0, 0});
    ScriptDriver driver;
    const std::string sPath = (fx.app.DataDir() / "keys.txt").string();
    {
        // The stream lives in its own block so that it is closed, and the text written out, before
        // the driver loads the file.
        std::ofstream f(sPath);
        // After "1é2", Left puts the caret before the 2, Backspace removes the é, and Enter
        // submits "12".
        f << "type 1é2\nkey left\nkey backspace\nkey enter\n";
    }
    ASSERT_TRUE(driver.LoadFile(sPath, sError)) << sError;
    // The cap ends the loop even if the driver never reports that it is done. Each step is
    // followed by a frame so the field can act on what was sent.
    for (int i = 0; i < 10 && !driver.Done(); ++i) {
        driver.Step(fx.app.engine(), TestApp::kFrame);
        fx.app.Frame();
    }
    EXPECT_EQ(fx.listSubmitted, std::vector<std::string>{"12"});
}
