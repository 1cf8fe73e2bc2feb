// The update prompt, optional and forced, in each language of the shipped content:
// every word it shows, its buttons too, is a text of the language in play.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "GameTestApp.h"
#include "ScreenWords.h"
#include "state/LanguageManager.h"
#include "ui/UpdateDialog.h"

namespace ink::test {
namespace {

// Builds a fresh GameTestApp for each table row, sets the language, then builds and shows the
// dialog and advances time before reading the engine's draw list. Drawn text is matched by exact
// content against the strings the text asset holds for that language, so wording absent from the
// asset fails too.
TEST(UpdateDialogLanguage, EveryWordOfBothPromptsIsInTheLanguageInPlay) {
    struct Case {
        CountryType Type;
        bool Forced;
        const char* Button;  // the lower button and what it says
        const char* Says;
    };
    const Case listCases[] = {
        {CountryType::English, false, "BtNo", "Not now"},
        {CountryType::English, true, "BtExit", "Exit"},
        {CountryType::Spain, false, "BtNo", "Ahora no"},
        {CountryType::Spain, true, "BtExit", "Salir"},
        {CountryType::French, false, "BtNo", "Plus tard"},
        {CountryType::French, true, "BtExit", "Quitter"},
    };
    for (const Case& c : listCases) {
        SCOPED_TRACE(std::string(CountryTypeName(c.Type)) + (c.Forced ? " forced" : " optional"));
        GameTestApp app;
        app.language().ChoosenCountry = c.Type;
        UpdateDialog* dlg = BuildUpdateDialog(app.engine().CreateNode("Dialogs"));
        dlg->Show(c.Forced);
        app.Advance(1.f);

        // A string spelled alike in two languages is in this set as well, so it passes.
        std::set<std::string> setOwn;
        for (const GameText& t : app.language().TextAsset->TextList)
            for (const MultilingualText& m : t.MultilingualTextList)
                if (m.Type == c.Type) setOwn.insert(m.Content);
        std::vector<std::string> listForeign;
        for (const DrawItem& d : app.engine().GetDrawList().Items)
            if (d.Type == DrawItem::Kind::Text && Under(d.Source, dlg->GetNode()) && HasWord(d.Text->Content) &&
                !setOwn.count(d.Text->Content))
                listForeign.push_back(d.Source->Name + ": " + d.Text->Content);
        // Comparing with an empty list makes a failure print each offending node and its text.
        EXPECT_EQ(listForeign, std::vector<std::string>{});
        Node* bt = dlg->GetNode()->Find(c.Button);
        // Stops the whole test, later rows included, because bt is dereferenced next.
        ASSERT_NE(bt, nullptr);
        EXPECT_TRUE(app.IsDrawn(bt->Child("Text")));
        // The set accepts any text of the language; this pins the button, so forced French needs
        // "Quitter", not "Plus tard".
        EXPECT_EQ(bt->Child("Text")->Text->Content, c.Says);
    }
}

}  // namespace
}  // namespace ink::test
