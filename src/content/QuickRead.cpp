#include "content/QuickRead.h"

#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// The parser's events, each refused unless the reader takes it. A number is taken only as
// an int, as the tree reader takes it; no reader takes null, true, false or a fraction.
template <class Reader>
class StrictEvents {
public:
    bool null() { return false; }
    bool boolean(bool) { return false; }
    bool number_integer(json::number_integer_t n) { return n >= INT_MIN && n <= INT_MAX && Self().OnInt(static_cast<int>(n)); }
    bool number_unsigned(json::number_unsigned_t n) { return n <= INT_MAX && Self().OnInt(static_cast<int>(n)); }
    bool number_float(json::number_float_t, const std::string&) { return false; }
    bool string(std::string& s) { return Self().OnString(s); }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return Self().OnObject(); }
    bool key(std::string& s) { return Self().OnKey(s); }
    bool end_object() { return Self().OnObjectEnd(); }
    bool start_array(std::size_t) { return Self().OnArray(); }
    bool end_array() { return Self().OnArrayEnd(); }
    bool parse_error(std::size_t, const std::string&, const json::exception&) { return false; }

private:
    Reader& Self() { return static_cast<Reader&>(*this); }
};

// Marks member nBit of an object seen; false when it was seen before (the tree keeps the
// last of repeated members, so the tree reads that file).
bool See(unsigned& nSeen, unsigned nBit)
{
    if (nSeen & nBit) return false;
    nSeen |= nBit;
    return true;
}

// {"TextList": [{"ID", "Explain1"?, "Explain2"?, "MultilingualTextList": [{"Type", "Content"}]}]}
class TextReader : public StrictEvents<TextReader> {
public:
    TextConfig Out;
    bool Done() const { return m_at == At::End; }

    bool OnObject()
    {
        switch (m_at) {
        case At::Start: m_at = At::Top; return true;
        case At::List: m_at = At::Item; m_text = {}; m_nSeen = 0; return true;
        case At::Entries: m_at = At::Entry; m_entry = {}; m_nEntrySeen = 0; return true;
        default: return false;
        }
    }
    bool OnKey(const std::string& s)
    {
        if (m_at == At::Top) return s == "TextList" && See(m_nTopSeen, 1);
        if (m_at == At::Item) {
            m_nKey = s == "ID" ? kId : s == "Explain1" ? kExplain1 : s == "Explain2" ? kExplain2
                   : s == "MultilingualTextList" ? kEntries : 0u;
            return m_nKey != 0 && See(m_nSeen, m_nKey);
        }
        if (m_at == At::Entry) {
            m_nKey = s == "Type" ? kType : s == "Content" ? kContent : 0u;
            return m_nKey != 0 && See(m_nEntrySeen, m_nKey);
        }
        return false;
    }
    bool OnArray()
    {
        if (m_at == At::Top) return m_at = At::List, true;
        if (m_at == At::Item && m_nKey == kEntries) return m_at = At::Entries, true;
        return false;
    }
    bool OnArrayEnd()
    {
        if (m_at == At::List) return m_at = At::Top, true;
        if (m_at == At::Entries) return m_at = At::Item, true;
        return false;
    }
    bool OnObjectEnd()
    {
        switch (m_at) {
        case At::Top:
            m_at = At::End;
            return m_nTopSeen != 0;
        case At::Item:
            if ((m_nSeen & (kId | kEntries)) != (kId | kEntries)) return false;
            Out.TextList.push_back(std::move(m_text));
            m_at = At::List;
            return true;
        case At::Entry:
            if (m_nEntrySeen != (kType | kContent)) return false;
            m_text.MultilingualTextList.push_back(std::move(m_entry));
            m_at = At::Entries;
            return true;
        default: return false;
        }
    }
    bool OnInt(int n)
    {
        if (m_at != At::Item || m_nKey != kId) return false;
        m_text.ID = n;
        return true;
    }
    bool OnString(std::string& s)
    {
        if (m_at == At::Item && (m_nKey == kExplain1 || m_nKey == kExplain2)) {
            (m_nKey == kExplain1 ? m_text.Explain1 : m_text.Explain2) = std::move(s);
            return true;
        }
        if (m_at == At::Entry && m_nKey == kContent) {
            m_entry.Content = std::move(s);
            return true;
        }
        if (m_at == At::Entry && m_nKey == kType) {
            const auto type = ParseCountryType(s);
            if (type) m_entry.Type = *type;
            return type.has_value();
        }
        return false;
    }

private:
    enum class At { Start, Top, List, Item, Entries, Entry, End };
    static constexpr unsigned kId = 1, kExplain1 = 2, kExplain2 = 4, kEntries = 8, kType = 1, kContent = 2;
    At m_at = At::Start;
    unsigned m_nKey = 0, m_nTopSeen = 0, m_nSeen = 0, m_nEntrySeen = 0;
    GameText m_text;
    MultilingualText m_entry;
};

// {"levelArray": [{"level", "chapter", "section", "name", "sentence", "wordlist": [text], "author"}]}
class LevelReader : public StrictEvents<LevelReader> {
public:
    LevelManager Out;
    bool Done() const { return m_at == At::End; }

    bool OnObject()
    {
        if (m_at == At::Start) return m_at = At::Top, true;
        if (m_at != At::List) return false;
        m_at = At::Item;
        m_level = {};
        m_nSeen = 0;
        return true;
    }
    bool OnKey(const std::string& s)
    {
        if (m_at == At::Top) return s == "levelArray" && See(m_nTopSeen, 1);
        if (m_at != At::Item) return false;
        m_nKey = s == "level" ? kLevel : s == "chapter" ? kChapter : s == "section" ? kSection : s == "name" ? kName
               : s == "sentence" ? kSentence : s == "wordlist" ? kWords : s == "author" ? kAuthor : 0u;
        return m_nKey != 0 && See(m_nSeen, m_nKey);
    }
    bool OnArray()
    {
        if (m_at == At::Top) return m_at = At::List, true;
        if (m_at == At::Item && m_nKey == kWords) return m_at = At::Words, true;
        return false;
    }
    bool OnArrayEnd()
    {
        if (m_at == At::List) return m_at = At::Top, true;
        if (m_at == At::Words) return m_at = At::Item, true;
        return false;
    }
    bool OnObjectEnd()
    {
        if (m_at == At::Top) {
            m_at = At::End;
            return m_nTopSeen != 0;
        }
        if (m_at != At::Item || m_nSeen != kAll) return false;
        Out.levelArray.push_back(std::move(m_level));
        m_at = At::List;
        return true;
    }
    bool OnInt(int n)
    {
        if (m_at != At::Item) return false;
        int* pField = m_nKey == kLevel ? &m_level.level : m_nKey == kChapter ? &m_level.chapter
                    : m_nKey == kSection ? &m_level.section : nullptr;
        if (pField) *pField = n;
        return pField != nullptr;
    }
    bool OnString(std::string& s)
    {
        if (m_at == At::Words) {
            m_level.wordlist.push_back(std::move(s));
            return true;
        }
        if (m_at != At::Item) return false;
        std::string* pField = m_nKey == kName ? &m_level.name : m_nKey == kSentence ? &m_level.sentence
                            : m_nKey == kAuthor ? &m_level.author : nullptr;
        if (pField) *pField = std::move(s);
        return pField != nullptr;
    }

private:
    enum class At { Start, Top, List, Item, Words, End };
    static constexpr unsigned kLevel = 1, kChapter = 2, kSection = 4, kName = 8, kSentence = 16, kWords = 32,
                              kAuthor = 64, kAll = 127;
    At m_at = At::Start;
    unsigned m_nKey = 0, m_nTopSeen = 0, m_nSeen = 0;
    LevelItem m_level;
};

template <class Reader>
auto Run(std::string_view sText) -> std::optional<decltype(Reader::Out)>
{
    Reader reader;
    // Faults come back as false (no exception): the tree reader then names them.
    if (!json::sax_parse(sText, &reader, json::input_format_t::json, true, false) || !reader.Done()) return std::nullopt;
    return std::move(reader.Out);
}

}  // namespace

std::optional<TextConfig> QuickReadTexts(std::string_view sText) { return Run<TextReader>(sText); }

std::optional<LevelManager> QuickReadLevels(std::string_view sText) { return Run<LevelReader>(sText); }
