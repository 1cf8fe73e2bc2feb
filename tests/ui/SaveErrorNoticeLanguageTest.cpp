// The notice that progress is not being saved, in each language of the shipped content:
// one whole sentence of the language in play for each cause, inside its strip, and the
// language changing while it is up or hidden.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "GameTestApp.h"
#include "ScreenWords.h"
#include "content/TextIds.h"
#include "state/Accessibility.h"
#include "state/LanguageManager.h"
#include "ui/SaveErrorNotice.h"

namespace ink::test {
namespace {

// Makes the store's commits fail with a chosen SQLite code and checks what the strip then says.
// FailWith plants the fault, forces a write and runs one frame, after which Shown, Foreign and
// Spilled inspect the strip's text and layout. The first test takes each cause through each
// language and two text sizes. The second keeps one app alive across two language changes, so
// there the order of failing, switching and recovering matters.
class NoticeInLanguage : public GameTestApp {
public:
    // The base class is built first, so engine() can already be used here.
    NoticeInLanguage() { Notice = SaveErrorNotice::Create(engine()); }

    SaveErrorNotice* Notice = nullptr;

    // Saving fails with an SQLite code (0: works again) from the next write on.
    void FailWith(int nCode) {
        prefs().CommitFault = [nCode] { return nCode; };
        // The count differs on each call, 101 and then 102, so there is a changed value to save.
        data().SetCurrencyCount(Currency::Gold, ++m_nCoins);
        Frame();
    }
    // A hidden strip gives "", so comparing with a sentence also fails when nothing is up.
    std::string Shown() { return Notice->IsShown() ? Notice->TextMessage->Text->Content : ""; }
    std::string Text(int nId) { return language().GetTextById(nId); }
    std::vector<std::string> Foreign() {
        return ForeignWords(engine(), Notice->GetNode(), language(), language().GetCurrentCountryType());
    }
    std::vector<std::string> Spilled() { return Spilling(engine(), Notice->GetNode()); }

private:
    int m_nCoins = 100;
};

TEST(SaveErrorNoticeLanguage, EachCauseIsOneSentenceOfTheLanguageInsideTheStrip) {
    struct Cause {
        const char* What;
        int Code;  // what the store's commit fails with
        int Says;
    };
    const Cause listCauses[] = {
        {"disk full", SQLITE_FULL, TextId::SaveFailedDiskFull},
        {"read-only", SQLITE_READONLY, TextId::SaveFailedReadOnly},
        {"cannot open", SQLITE_CANTOPEN, TextId::SaveFailedCannotOpen},
        {"other", SQLITE_IOERR, TextId::SaveFailedCannotWrite},
    };
    for (CountryType type : {CountryType::English, CountryType::Spain, CountryType::French}) {
        for (const Cause& c : listCauses) {
            SCOPED_TRACE(std::string(CountryTypeName(type)) + ", " + c.What);
            // A new app for each of the 12 pairs, so no fault or language carries over from the
            // last one.
            NoticeInLanguage app;
            app.language().ChoosenCountry = type;
            app.Frame();
            EXPECT_FALSE(app.Notice->IsShown());
            app.FailWith(c.Code);
            ASSERT_TRUE(app.Notice->IsShown());
            EXPECT_EQ(app.Shown(), app.Text(c.Says));
            EXPECT_EQ(app.Foreign(), std::vector<std::string>{});
            for (int nPercent : {100, 150}) {
                SCOPED_TRACE(std::to_string(nPercent) + " % text");
                // The strip stays up while the text grows, so the same sentence is measured at
                // both sizes.
                if (Accessibility::instance) Accessibility::instance->SetTextSize(nPercent);
                app.Frames(2);
                EXPECT_EQ(app.Spilled(), std::vector<std::string>{});
            }
        }
    }
}

TEST(SaveErrorNoticeLanguage, ALanguageChangeReachesTheStripShownOrHidden) {
    NoticeInLanguage app;
    app.FailWith(SQLITE_READONLY);
    // Written out rather than looked up, which also pins English as the starting language.
    ASSERT_EQ(app.Shown(), "Progress can't be saved: the data folder is read-only.");
    app.language().ChoosenCountry = CountryType::French;
    app.Frame();
    EXPECT_EQ(app.Shown(), app.Text(TextId::SaveFailedReadOnly)) << "shown";
    EXPECT_EQ(app.Foreign(), std::vector<std::string>{});

    app.FailWith(0);
    // Waits half a second past the retry interval before expecting the strip gone.
    app.Advance(DataManager::kSaveRetrySeconds + 0.5f);
    ASSERT_FALSE(app.Notice->IsShown()) << "a write worked again";
    // Switched while hidden, so the next failure must not bring back the French or English
    // sentence.
    app.language().ChoosenCountry = CountryType::Spain;
    app.Frame();
    app.FailWith(SQLITE_FULL);
    EXPECT_EQ(app.Shown(), app.Text(TextId::SaveFailedDiskFull)) << "hidden at the change";
    EXPECT_EQ(app.Foreign(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ink::test
