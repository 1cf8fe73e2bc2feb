/*
 * Holds a quick JSON reader for texts and levels against nlohmann's general one. The quick reader
 * returns an optional: where it has a value, the records must equal the parsed tree field by
 * field, and where it is empty the input counts as left to the tree reader. The shipped files must
 * all get a value; small hand-written inputs then mark the border between the two ways. The two
 * comparison helpers serve both parts, and they run only after the optional has been checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/ContentLoader.h"
#include "content/QuickRead.h"

namespace {

using nlohmann::json;

// Reads a shipped content file whole. A file that can't be opened gives an empty string, which the
// quick reader refuses, so the test fails at its has_value check.
std::string ShippedText(const std::string& sFile)
{
    // Binary mode keeps line ends as they are in the file, so both readers get its real bytes.
    std::ifstream in(DefaultAssetsDir() / "content" / sFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The records as the JSON tree holds them, field by field.
void ExpectTextsAsTree(const TextConfig& texts, const json& tree)
{
    const json& list = tree.at("TextList");
    // Guards the indexing below. In a helper a failed ASSERT returns only from the helper; the
    // caller carries on with its next step.
    ASSERT_EQ(texts.TextList.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        const GameText& text = texts.TextList[i];
        EXPECT_EQ(text.ID, list[i].at("ID").get<int>());
        // The Explain members may be absent, and then the record must hold an empty string. ID and
        // the translations are read with at, which throws if they are missing.
        EXPECT_EQ(text.Explain1, list[i].value("Explain1", std::string()));
        EXPECT_EQ(text.Explain2, list[i].value("Explain2", std::string()));
        const json& entries = list[i].at("MultilingualTextList");
        ASSERT_EQ(text.MultilingualTextList.size(), entries.size());
        for (size_t k = 0; k < entries.size(); ++k) {
            // The tree holds the language as a name and the record as an enum, so the name goes
            // through the parser before the two are compared.
            EXPECT_EQ(text.MultilingualTextList[k].Type, ParseCountryType(entries[k].at("Type").get<std::string>()));
            EXPECT_EQ(text.MultilingualTextList[k].Content, entries[k].at("Content").get<std::string>());
        }
    }
}

// The same comparison for levels. Here each member is required, so all are read with at and none
// has a default.
void ExpectLevelsAsTree(const LevelManager& levels, const json& tree)
{
    const json& list = tree.at("levelArray");
    ASSERT_EQ(levels.levelArray.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const LevelItem& level = levels.levelArray[i];
        EXPECT_EQ(level.level, list[i].at("level").get<int>());
        EXPECT_EQ(level.chapter, list[i].at("chapter").get<int>());
        EXPECT_EQ(level.section, list[i].at("section").get<int>());
        EXPECT_EQ(level.name, list[i].at("name").get<std::string>());
        EXPECT_EQ(level.sentence, list[i].at("sentence").get<std::string>());
        // Compares the whole list at once, so the number and order of the words count too.
        EXPECT_EQ(level.wordlist, list[i].at("wordlist").get<std::vector<std::string>>());
        EXPECT_EQ(level.author, list[i].at("author").get<std::string>());
    }
}

// The shipped files take the quick way, and it reads what the tree holds.
TEST(QuickRead, ShippedTextsAndLevelsReadAsTheTreeHoldsThem)
{
    const std::string sTexts = ShippedText("text.json");
    const std::optional<TextConfig> texts = QuickReadTexts(sTexts);
    // An empty optional here means that a shipped file no longer has the usual form, which the
    // quick reader must be able to take.
    ASSERT_TRUE(texts.has_value());
    ExpectTextsAsTree(*texts, json::parse(sTexts));
    // Each language file is its own check, named by the trace, since one of them could leave the
    // usual form while the others keep it.
    for (const char* sFile : {"levels_en.json", "levels_es.json", "levels_fr.json"}) {
        SCOPED_TRACE(sFile);
        const std::string sLevels = ShippedText(sFile);
        const std::optional<LevelManager> levels = QuickReadLevels(sLevels);
        ASSERT_TRUE(levels.has_value());
        ExpectLevelsAsTree(*levels, json::parse(sLevels));
    }
}

// Any form but the usual one is left to the tree reader, which names a fault or keeps what
// JSON allows (the last of repeated members); the usual form in any order or spacing is read.
TEST(QuickRead, OnlyTheUsualFormIsReadQuickly)
{
    // Quick says whether the reader must take the text, not whether the text is valid JSON: a
    // repeated or unknown member is valid and still refused.
    struct Case {
        const char* Name;
        const char* Text;
        bool Quick;
    };
    // Numbers must be plain integers that fit an int: 2147483647 is read and 2147483648 is not,
    // and 1.0 and 1e2 are refused although their values are whole. Raw strings pass \n on as a
    // JSON escape of two characters, which is read. The "line end in a text" case uses an ordinary
    // literal to put a real line break inside the string, which JSON forbids. The cases with \x
    // need ordinary literals too, because a raw string would not turn those into bytes.
    const Case texts[] = {
        {"usual", R"({"TextList": [{"ID": 1, "Explain1": "a", "MultilingualTextList": [{"Type": "English", "Content": "Hi"}]}]})", true},
        {"members in another order", R"({"TextList":[{"MultilingualTextList":[{"Content":"Hola","Type":"Spain"}],"Explain2":"b","ID":-7}]})", true},
        {"no texts", R"({"TextList": []})", true},
        {"repeated member", R"({"TextList": [{"ID": 1, "ID": 2, "MultilingualTextList": []}]})", false},
        {"repeated list", R"({"TextList": [], "TextList": []})", false},
        {"unknown member", R"({"TextList": [{"ID": 1, "Note": "x", "MultilingualTextList": []}]})", false},
        {"unknown top member", R"({"TextList": [], "More": 1})", false},
        {"missing ID", R"({"TextList": [{"MultilingualTextList": []}]})", false},
        {"missing entries", R"({"TextList": [{"ID": 1}]})", false},
        {"missing content", R"({"TextList": [{"ID": 1, "MultilingualTextList": [{"Type": "French"}]}]})", false},
        {"ID as text", R"({"TextList": [{"ID": "1", "MultilingualTextList": []}]})", false},
        {"ID as fraction", R"({"TextList": [{"ID": 1.0, "MultilingualTextList": []}]})", false},
        {"ID past an int", R"({"TextList": [{"ID": 3000000000, "MultilingualTextList": []}]})", false},
        {"ID below an int", R"({"TextList": [{"ID": -3000000000, "MultilingualTextList": []}]})", false},
        {"unknown language", R"({"TextList": [{"ID": 1, "MultilingualTextList": [{"Type": "German", "Content": "x"}]}]})", false},
        {"content as number", R"({"TextList": [{"ID": 1, "MultilingualTextList": [{"Type": "English", "Content": 5}]}]})", false},
        {"entry as text", R"({"TextList": [{"ID": 1, "MultilingualTextList": ["English"]}]})", false},
        {"explain as null", R"({"TextList": [{"ID": 1, "Explain1": null, "MultilingualTextList": []}]})", false},
        {"no list", R"({})", false},
        {"list as object", R"({"TextList": {}})", false},
        {"top as array", R"([])", false},
        {"cut short", R"({"TextList": [{"ID": 1,)", false},
        {"trailing text", R"({"TextList": []} x)", false},
        {"comment", R"({"TextList": [] /* no */})", false},
        {"empty", "", false},
        {"spacing of every kind", "\t{ \"TextList\" :\r\n[ ]\n}\n", true},
        {"simple escapes", R"({"TextList": [{"ID": 1, "MultilingualTextList": [{"Type": "English", "Content": "\"a\"\\\/\n\t"}]}]})", true},
        {"unicode escape", R"({"TextList": [{"ID": 1, "MultilingualTextList": [{"Type": "English", "Content": "\u00e9"}]}]})", false},
        {"unknown escape", R"({"TextList": [{"ID": 1, "Explain1": "\q", "MultilingualTextList": []}]})", false},
        {"accents and a sign", "{\"TextList\": [{\"ID\": 1, \"MultilingualTextList\": [{\"Type\": \"French\", \"Content\": \"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"}]}]}", true},
        {"overlong letter", "{\"TextList\": [{\"ID\": 1, \"Explain1\": \"\xc0\xaf\", \"MultilingualTextList\": []}]}", false},
        {"surrogate", "{\"TextList\": [{\"ID\": 1, \"Explain1\": \"\xed\xa0\x80\", \"MultilingualTextList\": []}]}", false},
        {"cut letter", "{\"TextList\": [{\"ID\": 1, \"Explain1\": \"\xe2\x82\", \"MultilingualTextList\": []}]}", false},
        {"past the last letter", "{\"TextList\": [{\"ID\": 1, \"Explain1\": \"\xf4\x90\x80\x80\", \"MultilingualTextList\": []}]}", false},
        {"line end in a text", "{\"TextList\": [{\"ID\": 1, \"Explain1\": \"a\nb\", \"MultilingualTextList\": []}]}", false},
        {"leading zero", R"({"TextList": [{"ID": 01, "MultilingualTextList": []}]})", false},
        {"minus zero", R"({"TextList": [{"ID": -0, "MultilingualTextList": []}]})", true},
        {"exponent", R"({"TextList": [{"ID": 1e2, "MultilingualTextList": []}]})", false},
        {"largest int", R"({"TextList": [{"ID": 2147483647, "MultilingualTextList": []}]})", true},
        {"past the largest int", R"({"TextList": [{"ID": 2147483648, "MultilingualTextList": []}]})", false},
        {"trailing comma", R"({"TextList": [{"ID": 1, "MultilingualTextList": [],}]})", false},
        {"deep nesting", R"({"TextList": [[[[[[[[[[[[]]]]]]]]]]]]})", false},
    };
    // Each text goes through the quick reader first, and the tree is built only for those it took.
    // Many of the refused ones are not valid JSON, and parsing them would throw.
    for (const Case& c : texts) {
        SCOPED_TRACE(c.Name);
        const std::optional<TextConfig> quick = QuickReadTexts(c.Text);
        // Checks both directions: taking too much is as wrong as taking too little. A mismatch
        // ends the test, so later cases don't run.
        ASSERT_EQ(quick.has_value(), c.Quick);
        if (quick) ExpectTextsAsTree(*quick, json::parse(c.Text));
        // What the quick way takes the library takes too.
        if (quick) EXPECT_TRUE(json::accept(c.Text));
    }
    // Holds each member of a level except wordlist, and no comma at the end. A case adds its own
    // word list, or nothing at all to leave the member out.
    const char* const kLevel = R"("level": 1, "chapter": 2, "section": 3, "name": "n", "sentence": "s **0**", "author": "a")";
    // Wraps the shared members in a list of one level. What is passed in must begin with its own
    // comma; an empty string gives a level without words, the "missing words" case.
    const auto withLevel = [&](const std::string& sMore) { return R"({"levelArray": [{)" + std::string(kLevel) + sMore + "}]}"; };
    // Text is a std::string here because withLevel builds it at run time; a plain pointer into
    // that result would be left dangling. The misspelt "sentense" shows that an unknown name is
    // refused even when all the needed members are there.
    const struct {
        const char* Name;
        std::string Text;
        bool Quick;
    } levels[] = {
        {"usual", withLevel(R"(, "wordlist": ["time", "money"])"), true},
        {"no words", withLevel(R"(, "wordlist": [])"), true},
        {"no levels", R"({"levelArray": []})", true},
        {"missing words", withLevel(""), false},
        {"repeated member", withLevel(R"(, "wordlist": [], "level": 1)"), false},
        {"unknown member", withLevel(R"(, "wordlist": [], "sentense": "x")"), false},
        {"word as number", withLevel(R"(, "wordlist": ["a", 1])"), false},
        {"words in words", withLevel(R"(, "wordlist": [["a"]])"), false},
        {"words as text", withLevel(R"(, "wordlist": "a")"), false},
        {"level as true", R"({"levelArray": [{"level": true}]})", false},
        {"levels as object", R"({"levelArray": {}})", false},
    };
    for (const auto& c : levels) {
        SCOPED_TRACE(c.Name);
        const std::optional<LevelManager> quick = QuickReadLevels(c.Text);
        ASSERT_EQ(quick.has_value(), c.Quick);
        // A separate check that the library accepts the text isn't needed, since parse throws on
        // invalid JSON and so fails the test.
        if (quick) ExpectLevelsAsTree(*quick, json::parse(c.Text));
    }
}

}  // namespace
