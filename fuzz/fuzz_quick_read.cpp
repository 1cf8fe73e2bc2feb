// The quick readers of the texts and the levels against the JSON tree: whatever the quick way
// takes, the tree takes too, with the same records. The first byte picks the reader.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/QuickRead.h"

namespace {

using nlohmann::json;

// The tree reader's rules: only the named members, each of its type.
bool Only(const json& j, std::initializer_list<const char*> listAllowed)
{
    // Checked first because items() also walks arrays, giving their indexes as keys. An empty
    // object passes: callers check for the members they require.
    if (!j.is_object()) return false;
    for (const auto& [sKey, value] : j.items()) {
        bool bKnown = false;
        for (const char* s : listAllowed) bKnown = bKnown || sKey == s;
        if (!bKnown) return false;
    }
    return true;
}

// Gives nothing when the member is absent, is not an integer (1.0 counts as a float) or does not
// fit an int.
std::optional<int> Int(const json& j, const char* sKey)
{
    auto it = j.find(sKey);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    // The parser keeps non-negative integers as unsigned. Read as int64_t, 18446744073709551615
    // would turn into -1 and pass the range check below.
    if (it->is_number_unsigned()) {
        const auto n = it->get<uint64_t>();
        return n <= INT_MAX ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
    }
    const auto n = it->get<int64_t>();
    return n >= INT_MIN && n <= INT_MAX ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
}

// bOptional excuses only an absent member, which reads as an empty string; one that is present
// with another type, null included, is still refused.
std::optional<std::string> Text(const json& j, const char* sKey, bool bOptional = false)
{
    auto it = j.find(sKey);
    if (it == j.end()) return bOptional ? std::optional<std::string>("") : std::nullopt;
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// All or nothing: one bad item or entry refuses the whole text, while an empty list is accepted.
std::optional<TextConfig> TreeTexts(const json& j)
{
    // contains() has to come before the [] lookup, since [] on a const json has no defined result
    // for a missing key.
    if (!Only(j, {"TextList"}) || !j.contains("TextList") || !j["TextList"].is_array()) return std::nullopt;
    TextConfig out;
    for (const json& item : j["TextList"]) {
        if (!Only(item, {"ID", "Explain1", "Explain2", "MultilingualTextList"})) return std::nullopt;
        GameText text;
        auto id = Int(item, "ID");
        auto e1 = Text(item, "Explain1", true), e2 = Text(item, "Explain2", true);
        if (!id || !e1 || !e2 || !item.contains("MultilingualTextList") || !item["MultilingualTextList"].is_array())
            return std::nullopt;
        text.ID = *id;
        text.Explain1 = *e1;
        text.Explain2 = *e2;
        for (const json& entry : item["MultilingualTextList"]) {
            if (!Only(entry, {"Type", "Content"})) return std::nullopt;
            auto type = Text(entry, "Type");
            auto content = Text(entry, "Content");
            // An unknown type name refuses the whole text here, which is also what makes the
            // dereference on the next line valid.
            if (!type || !content || !ParseCountryType(*type)) return std::nullopt;
            text.MultilingualTextList.push_back({*ParseCountryType(*type), *content});
        }
        out.TextList.push_back(std::move(text));
    }
    return out;
}

// Unlike the explanations in TreeTexts, every member here is required, though strings and the word
// list may be empty.
std::optional<LevelManager> TreeLevels(const json& j)
{
    if (!Only(j, {"levelArray"}) || !j.contains("levelArray") || !j["levelArray"].is_array()) return std::nullopt;
    LevelManager out;
    for (const json& item : j["levelArray"]) {
        if (!Only(item, {"level", "chapter", "section", "name", "sentence", "wordlist", "author"})) return std::nullopt;
        auto level = Int(item, "level"), chapter = Int(item, "chapter"), section = Int(item, "section");
        auto name = Text(item, "name"), sentence = Text(item, "sentence"), author = Text(item, "author");
        if (!level || !chapter || !section || !name || !sentence || !author || !item.contains("wordlist") ||
            !item["wordlist"].is_array())
            return std::nullopt;
        // Filled by position, so the order has to follow LevelItem's fields; the empty braces are
        // the word list, added below once each word proves to be a string.
        LevelItem l{*level, *chapter, *section, *name, *sentence, {}, *author};
        for (const json& w : item["wordlist"]) {
            if (!w.is_string()) return std::nullopt;
            l.wordlist.push_back(w.get<std::string>());
        }
        out.levelArray.push_back(std::move(l));
    }
    return out;
}

bool Same(const TextConfig& a, const TextConfig& b)
{
    // Equal sizes are settled first, so indexing b by a's count stays in range. Order counts: the
    // same records in another sequence are different.
    if (a.TextList.size() != b.TextList.size()) return false;
    for (size_t i = 0; i < a.TextList.size(); ++i) {
        const GameText &x = a.TextList[i], &y = b.TextList[i];
        if (x.ID != y.ID || x.Explain1 != y.Explain1 || x.Explain2 != y.Explain2 ||
            x.MultilingualTextList.size() != y.MultilingualTextList.size())
            return false;
        for (size_t k = 0; k < x.MultilingualTextList.size(); ++k)
            if (x.MultilingualTextList[k].Type != y.MultilingualTextList[k].Type ||
                x.MultilingualTextList[k].Content != y.MultilingualTextList[k].Content)
                return false;
    }
    return true;
}

bool Same(const LevelManager& a, const LevelManager& b)
{
    if (a.levelArray.size() != b.levelArray.size()) return false;
    for (size_t i = 0; i < a.levelArray.size(); ++i) {
        const LevelItem &x = a.levelArray[i], &y = b.levelArray[i];
        if (x.level != y.level || x.chapter != y.chapter || x.section != y.section || x.name != y.name ||
            x.sentence != y.sentence || x.wordlist != y.wordlist || x.author != y.author)
            return false;
    }
    return true;
}

// The check runs one way. A quick reader that declines a text passes, even if the tree would take
// it; only a text it accepts is compared.
template <class T>
void Check(const std::optional<T>& quick, std::string_view sText, std::optional<T> (*tree)(const json&))
{
    if (!quick) return;
    // With exceptions off, malformed text comes back as a discarded value. For a repeated key the
    // library keeps the last value, so a quick reader that accepts such a text has to do the same.
    const json j = json::parse(sText, nullptr, false);
    if (j.is_discarded()) std::abort();  // taken quickly, refused by the library
    const std::optional<T> expected = tree(j);
    if (!expected || !Same(*quick, *expected)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // The view skips the selector byte and points into the fuzzer's own buffer; a one-byte input
    // gives an empty text.
    const std::string_view sText(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Only the lowest bit counts, so a saved input can start with a readable digit: '1' (0x31)
    // picks the levels, '0' (0x30) the texts.
    if (data[0] & 1)
        Check(QuickReadLevels(sText), sText, &TreeLevels);
    else
        Check(QuickReadTexts(sText), sText, &TreeTexts);
    return 0;
}
