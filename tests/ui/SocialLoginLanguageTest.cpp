// The social network's login screen in each language of the shipped content: every word
// it shows, from the opened screen through each thing it can say under the fields, is a
// text of the language in play and stays inside its box, also when the language changes
// while the screen is up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameTestApp.h"
#include "OnScreen.h"
#include "ScreenWords.h"
#include "content/TextIds.h"
#include "platform/ArtKit.h"
#include "platform/TextEdit.h"
#include "platform/TextField.h"
#include "state/Accessibility.h"
#include "state/LanguageManager.h"
#include "ui/SocialLoginDialog.h"
#include "ui/Widgets.h"

namespace ink::test {
namespace {

// A login form that answers as told: at once with Next, or holds the answer for later.
class ToldForm : public ISocialLoginForm {
public:
    std::optional<LoginAnswer> Next;
    std::function<void(const LoginAnswer&)> Held;
    bool Cancelled = false;

    void Submit(bool, const std::string&, const std::string&, std::function<void(const LoginAnswer&)> onAnswer) override {
        if (Next) onAnswer(*Next);
        else Held = std::move(onAnswer);
    }
    void Cancel() override { Cancelled = true; }
};

LoginAnswer Refusal(LoginAnswer::Reason why, int nMinutes = 0) {
    LoginAnswer a;
    a.Why = why;
    a.RetryMinutes = nMinutes;
    a.Outcome = why == LoginAnswer::Reason::TooManyTries                                       ? LoginAnswer::Kind::Locked
                : why == LoginAnswer::Reason::NoService || why == LoginAnswer::Reason::NotUnderstood ? LoginAnswer::Kind::Unreachable
                                                                                                     : LoginAnswer::Kind::Refused;
    return a;
}

class LoginInLanguage : public GameTestApp {
public:
    explicit LoginInLanguage(CountryType type) {
        language().ChoosenCountry = type;
        Screen = SocialLoginDialog::Open(Form);
        Frames(2);
    }

    std::shared_ptr<ToldForm> Form = std::make_shared<ToldForm>();
    SocialLoginDialog* Screen = nullptr;

    std::string Text(int nId) { return language().GetTextById(nId); }
    Node* Label(const char* sName) { return Screen->GetNode()->Find(sName); }
    // The hint an empty field shows, as drawn.
    std::string Hint(Node* field) {
        return field->TextField->Value.empty() ? field->Child("Text")->Text->Content : field->GetBehaviour<TextField>()->Placeholder;
    }
    std::string Said() { return Screen->TextMessage->ActiveInHierarchy() ? Screen->TextMessage->Text->Content : ""; }

    // Types into the fields and presses a button as the player does.
    void Send(const std::string& sName, const std::string& sPassword, Node* button) {
        TextEdit::SetValue(*Screen->TextName->TextField, sName);
        TextEdit::SetValue(*Screen->TextPassword->TextField, sPassword);
        Frame();
        Tap(button->CanvasPosition());
        Frame();
    }
    // The screen's drawn words that are no text of the language; what the player typed is theirs.
    std::vector<std::string> Foreign() {
        return ForeignWords(engine(), Screen->GetNode(), language(), language().GetCurrentCountryType(), [](const Node* n) {
            return n->Parent() && n->Parent()->TextField && !n->Parent()->TextField->Value.empty();
        });
    }
    std::vector<std::string> Spilled() { return Spilling(engine(), Screen->GetNode()); }
};

TEST(SocialLoginLanguage, EverythingTheScreenSaysIsInTheLanguageInPlayAndInsideItsBox) {
    using Reason = LoginAnswer::Reason;
    struct Step {
        const char* What;
        const char* Name;
        const char* Password;
        bool Create;
        std::optional<LoginAnswer> Answer;  // none: the answer is still awaited
        int Says;
        int Value;
    };
    const std::vector<Step> listSteps = {
        {"no name", "", "", false, {}, TextId::LoginNoName, 0},
        {"no password", "Ada", "", false, {}, TextId::LoginNoPassword, 0},
        {"a short new password", "Ada", "short", true, {}, TextId::LoginShortPassword, 0},
        {"waiting for a login", "Ada", "ada password", false, std::nullopt, TextId::LoginLoggingIn, 0},
        {"waiting for a new account", "Ada", "ada password", true, std::nullopt, TextId::LoginCreating, 0},
        {"wrong password", "Ada", "ada password", false, Refusal(Reason::WrongPassword), TextId::LoginWrongPassword, 0},
        {"name taken", "Ada", "ada password", true, Refusal(Reason::NameTaken), TextId::LoginNameTaken, 0},
        {"name not allowed", "Ada", "ada password", true, Refusal(Reason::NameNotAllowed), TextId::LoginNameNotAllowed, 0},
        {"password not allowed", "Ada", "ada password", true, Refusal(Reason::PasswordNotAllowed),
         TextId::LoginPasswordNotAllowed, 0},
        {"locked a minute", "Ada", "ada password", false, Refusal(Reason::TooManyTries, 1), TextId::LoginLockedMinute, 0},
        {"locked minutes", "Ada", "ada password", false, Refusal(Reason::TooManyTries, 15), TextId::LoginLockedMinutes, 15},
        {"no service", "Ada", "ada password", false, Refusal(Reason::NoService), TextId::LoginNoService, 0},
        {"not understood", "Ada", "ada password", false, Refusal(Reason::NotUnderstood), TextId::LoginNotUnderstood, 0},
        {"refused otherwise", "Ada", "ada password", true, Refusal(Reason::Other), TextId::LoginRefused, 0},
    };
    for (CountryType type : {CountryType::English, CountryType::Spain, CountryType::French}) {
        SCOPED_TRACE(CountryTypeName(type));
        LoginInLanguage app(type);
        const std::vector<std::string> listNone;
        EXPECT_EQ(app.Foreign(), listNone) << "opened";
        EXPECT_EQ(app.Spilled(), listNone) << "opened";
        EXPECT_EQ(app.Label("TextTitle")->Text->Content, app.Text(TextId::LoginTitle));
        EXPECT_EQ(app.Label("TextNote")->Text->Content, app.Text(TextId::LoginNote));
        EXPECT_EQ(app.Label("TextNameCaption")->Text->Content, app.Text(TextId::LoginNameCaption));
        EXPECT_EQ(app.Label("TextPasswordCaption")->Text->Content, app.Text(TextId::LoginPasswordCaption));
        EXPECT_EQ(app.Hint(app.Screen->TextName), app.Text(TextId::LoginNameHint));
        EXPECT_EQ(app.Hint(app.Screen->TextPassword), app.Text(TextId::LoginPasswordHint));
        EXPECT_EQ(app.Screen->BtLogin->Child("Text")->Text->Content, app.Text(TextId::SocialLogin));
        EXPECT_EQ(app.Screen->BtCreate->Child("Text")->Text->Content, app.Text(TextId::LoginCreate));
        EXPECT_EQ(app.Screen->BtCancel->Child("Text")->Text->Content, app.Text(TextId::LoginCancel));

        for (const Step& step : listSteps) {
            SCOPED_TRACE(step.What);
            app.Form->Next = step.Answer;
            app.Send(step.Name, step.Password, step.Create ? app.Screen->BtCreate : app.Screen->BtLogin);
            EXPECT_EQ(app.Said(), Ui::WithValue(app.Text(step.Says), std::to_string(step.Value)));
            EXPECT_NE(app.Said(), "");
            EXPECT_EQ(app.Foreign(), listNone);
            EXPECT_EQ(app.Spilled(), listNone);
            if (app.Form->Held) {
                EXPECT_TRUE(app.Screen->Busy());
                auto held = std::move(app.Form->Held);
                app.Form->Held = nullptr;
                held(Refusal(Reason::WrongPassword));
                app.Frame();
                EXPECT_FALSE(app.Screen->Busy());
            }
        }
    }
}

TEST(SocialLoginLanguage, ALanguageChangeUnderTheOpenScreenReachesEveryLabelShownOrNot) {
    struct Case {
        const char* What;
        bool MessageBefore;  // something was said before the change
    };
    for (const Case c : {Case{"a refusal shown", true}, Case{"nothing said yet", false}}) {
        SCOPED_TRACE(c.What);
        LoginInLanguage app(CountryType::English);
        app.Form->Next = Refusal(LoginAnswer::Reason::TooManyTries, 3);
        if (c.MessageBefore) {
            app.Send("Ada", "ada password", app.Screen->BtLogin);
            ASSERT_EQ(app.Said(), "Too many wrong passwords. Try again in 3 minutes.");
        }
        for (CountryType type : {CountryType::French, CountryType::Spain}) {
            SCOPED_TRACE(CountryTypeName(type));
            app.language().ChoosenCountry = type;  // the tables change under the open screen
            app.Frame();
            EXPECT_EQ(app.Foreign(), std::vector<std::string>{});
            EXPECT_EQ(app.Spilled(), std::vector<std::string>{});
            EXPECT_EQ(app.Label("TextTitle")->Text->Content, app.Text(TextId::LoginTitle));
            EXPECT_EQ(app.Hint(app.Screen->TextName), app.Text(TextId::LoginNameHint));
            EXPECT_EQ(app.Hint(app.Screen->TextPassword), app.Text(TextId::LoginPasswordHint));
            EXPECT_EQ(app.Screen->BtCancel->Child("Text")->Text->Content, app.Text(TextId::LoginCancel));
            if (c.MessageBefore) EXPECT_EQ(app.Said(), Ui::WithValue(app.Text(TextId::LoginLockedMinutes), "3"));
            else EXPECT_EQ(app.Said(), "");
        }
        // The message said after the change is in the language now in play.
        app.Send("Ada", "ada password", app.Screen->BtLogin);
        EXPECT_EQ(app.Said(), Ui::WithValue(app.Text(TextId::LoginLockedMinutes), "3"));
        EXPECT_EQ(app.Foreign(), std::vector<std::string>{});
    }
}


TEST(SocialLoginLanguage, TheCaretLeavesTheHintWholeAndTheButtonsKeepInsideTheBox) {
    struct Look {
        int TextSize;
        bool HighContrast;
    };
    for (CountryType type : {CountryType::English, CountryType::Spain, CountryType::French})
        for (const Look look : {Look{100, false}, Look{150, false}, Look{100, true}, Look{150, true}}) {
            SCOPED_TRACE(std::string(CountryTypeName(type)) + " at " + std::to_string(look.TextSize) + " %" +
                         (look.HighContrast ? ", high contrast" : ""));
            LoginInLanguage app(type);
            Accessibility::instance->SetTextSize(look.TextSize);
            Accessibility::instance->SetHighContrast(look.HighContrast);
            app.Frame();

            // An empty field with the focus: the caret where typing starts, before the
            // hint's first letter, not over it.
            for (Node* field : {app.Screen->TextName, app.Screen->TextPassword}) {
                SCOPED_TRACE(field->Name);
                app.Tap(field->CanvasPosition());
                app.Frame();
                ASSERT_EQ(app.engine().Focused(), field);
                ASSERT_TRUE(field->GetBehaviour<TextField>()->CaretShown());
                const onscreen::Rect caret = onscreen::BoxOf(field->Child("Caret"));
                const std::optional<onscreen::Rect> hint = onscreen::InkOf(app.engine(), field->Child("Text"));
                ASSERT_TRUE(hint);
                EXPECT_EQ(field->Child("Text")->Text->Content, app.Hint(field));
                EXPECT_LE(caret.Right, hint->Left) << "the caret covers the hint's first letter";
                EXPECT_LT(caret.Bottom, hint->Top);
                EXPECT_GT(caret.Top, hint->Bottom) << "beside the hint, on its line";
                const onscreen::Rect frame = onscreen::BoxOf(app.Label((field->Name + "Frame").c_str()));
                EXPECT_GE(caret.Left, frame.Left) << "inside the field's frame";
            }

            // The hint is told from typed text by its colour, and reads on its field (7:1 in
            // high contrast, where a colour too faint for that is not simply drawn black).
            {
                Node* label = app.Screen->TextName->Child("Text");
                const auto kText = DrawItem::Kind::Text, kQuad = DrawItem::Kind::Quad;
                const std::optional<Color> box = onscreen::DrawnTint(app.engine(), app.Screen->BackImage, kQuad);
                const std::optional<Color> frame = onscreen::DrawnTint(app.engine(), app.Label("TextNameFrame"), kQuad);
                const std::optional<Color> hint = onscreen::DrawnTint(app.engine(), label, kText);
                TextEdit::SetValue(*app.Screen->TextName->TextField, "Ada");
                app.Frame();
                const std::optional<Color> typed = onscreen::DrawnTint(app.engine(), label, kText);
                ASSERT_TRUE(box && frame && hint && typed);
                EXPECT_NE(hint->WithAlpha(1).ToHex(), typed->WithAlpha(1).ToHex()) << "the hint looks typed";
                const Color field = Color::Lerp(box->WithAlpha(1), frame->WithAlpha(1), frame->a);
                if (look.HighContrast) {
                    EXPECT_GE(ContrastRatio(*hint, field), 7.f) << hint->ToHex() << " on " << field.ToHex();
                    EXPECT_GE(ContrastRatio(*typed, field), 7.f) << typed->ToHex() << " on " << field.ToHex();
                }
            }

            // Every button inside the box, clear of its rounded edge.
            Node* back = app.Screen->BackImage;
            const onscreen::Rect box = onscreen::BoxOf(back);
            const float fRadius = ArtKit::Parse(back->Image->Picture).Radius;
            ASSERT_GT(fRadius, 0.f);
            for (const Node* bt : {app.Screen->BtLogin, app.Screen->BtCreate, app.Screen->BtCancel}) {
                SCOPED_TRACE(bt->Name);
                const onscreen::Rect r = onscreen::BoxOf(bt);
                EXPECT_GE(r.Left, box.Left + fRadius);
                EXPECT_LE(r.Right, box.Right - fRadius);
                EXPECT_GE(r.Bottom, box.Bottom + fRadius) << "below or on the box's rounded bottom edge";
                EXPECT_LE(r.Top, box.Top - fRadius);
            }
        }
}

}  // namespace
}  // namespace ink::test
