// Spanish and French answers with accents and ligatures through the real level scene:
// the wheel shows each accented letter as one letter, dragging across them fills the
// blank, an accented extra word is collected, and the saved board keeps every letter.
#include <gtest/gtest.h>

#include "PlaySceneTestApp.h"
#include "state/LanguageManager.h"

namespace ink::test {
namespace {

struct AccentCase {
    const char* Name;
    CountryType Language;
    int Level;
    const char* Answer;   // the first blank, as the wheel spells it
    const char* Letter;   // its accented letter, one wheel letter
    const char* Extra;    // an extra word from its letters, or ""
    const char* Next;     // the second blank's answer
};

std::ostream& operator<<(std::ostream& os, const AccentCase& c) { return os << c.Name; }

class AccentedLevel : public ::testing::TestWithParam<AccentCase> {};

TEST_P(AccentedLevel, IsPlayedLetterForLetterAndSavedExactly) {
    const AccentCase& c = GetParam();
    PlaySceneApp app;
    app.language().SwitchCountry(c.Language);
    app.data().SetExtraShow();
    app.StartLevel(c.Level);
    ASSERT_NE(app.Chosen(), nullptr);
    ASSERT_EQ(app.Chosen()->GetUpperWord(), c.Answer);

    std::vector<std::string> listLetter;
    for (SelectLetter* l : Pan::instance->GetShownLetters()) listLetter.push_back(l->GetLetterValue());
    EXPECT_EQ(static_cast<int>(listLetter.size()), Utf8Length(c.Answer));
    EXPECT_EQ(std::count(listLetter.begin(), listLetter.end(), std::string(c.Letter)), 1) << "one wheel letter";

    if (*c.Extra) {
        app.Link(c.Extra);
        app.Advance(0.5f);
        EXPECT_EQ(app.data().CurrentBoard->ExtraWords, std::vector<std::string>{c.Extra});
    }
    app.LinkChosen();
    EXPECT_EQ(app.data().CurrentBoard->FoundedWords, std::vector<std::string>{c.Answer});
    ASSERT_NE(app.Chosen(), nullptr);
    EXPECT_EQ(app.Chosen()->GetUpperWord(), c.Next);

    const WordBoard saved = app.SavedBoard(c.Level);
    EXPECT_EQ(saved.FoundedWords, std::vector<std::string>{c.Answer});
    EXPECT_EQ(saved.ExtraWords, *c.Extra ? std::vector<std::string>{c.Extra} : std::vector<std::string>{});
    // Saved right after the word was found: a start-up must be able to resume it.
    EXPECT_EQ(BoardMisfit(saved, c.Level), "");

    // Back into the level: the found word stays found and the wheel holds the next word.
    app.LoadPlay();
    ASSERT_NE(app.Chosen(), nullptr);
    EXPECT_EQ(app.Chosen()->GetUpperWord(), c.Next);
    EXPECT_EQ(app.data().CurrentBoard->FoundedWords, std::vector<std::string>{c.Answer});
}

// The word check compares letters exactly: the unaccented spelling is not the answer
// and not an extra word, while the accented one is.
TEST(AccentedWordCheck, AnAccentIsPartOfTheLetter) {
    PlaySceneApp app;
    app.language().SwitchCountry(CountryType::Spain);
    EXPECT_TRUE(app.data().IsExtraWord("CIGÜEÑA"));
    EXPECT_FALSE(app.data().IsExtraWord("CIGUENA"));
    EXPECT_FALSE(app.data().IsExtraWord("cigüeña"));
    app.language().SwitchCountry(CountryType::French);
    EXPECT_TRUE(app.data().IsExtraWord("CŒUR"));
    EXPECT_FALSE(app.data().IsExtraWord("COEUR"));
}

INSTANTIATE_TEST_SUITE_P(Languages, AccentedLevel,
                         ::testing::Values(AccentCase{"SpanishEnye", CountryType::Spain, 33, "CAÑONES", "Ñ", "AÑO", "POPA"},
                                           AccentCase{"SpanishAcute", CountryType::Spain, 12, "HÁBITO", "Á", "", "MONJE"},
                                           AccentCase{"FrenchAcute", CountryType::French, 8, "PÉRIL", "É", "PRÉ", "GLOIRE"},
                                           AccentCase{"FrenchLigature", CountryType::French, 26, "ŒUF", "Œ", "", "BŒUF"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace ink::test
