/*
 * Turns the JSON text of the text list or the level list into records in a single pass. A scanner
 * walks the bytes, checks the grammar and calls the reader at each key, value, opening and
 * closing; the reader is a small state machine whose place and last key decide where a value goes
 * and whether it may stand there. A false from either side passes up through the calls and ends
 * the read. Run hands the records out only after the whole text was consumed and the outer object
 * closed, so a caller gets a complete result or nullopt.
 */
#include "content/QuickRead.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace {

// A strict reading of JSON text that hands each value to a reader as it passes, and gives up
// (false) at anything a reader may not want or the JSON library would refuse: a literal, a
// fraction, an escape beyond the simple ones, a byte that is not UTF-8, a deep nesting.
// Giving up costs only time: the caller reads the file through the library then.
template <class Reader>
class Scanner {
public:
    // Keeps bare pointers into sText and a reference to the reader, so both must outlive the
    // scanner. The text needs no closing zero; a read of *m_p must therefore follow a test against
    // m_end.
    Scanner(std::string_view sText, Reader& reader) : m_p(sText.data()), m_end(sText.data() + sText.size()), m_reader(reader) {}

    bool Document()
    {
        Space();
        if (!Value(0)) return false;
        Space();
        // Any byte but white space after the first value leaves m_p short of m_end and refuses the
        // text.
        return m_p == m_end;
    }

private:
    // The outermost value has depth 0, so depth 8 is still read and depth 9 is refused. This
    // bounds the recursion of Value, Object and Array.
    static constexpr int kDeepest = 8;  // the files nest five deep

    void Space()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }
    // Moves on only when c matches. After false the position is unchanged, so the caller can try
    // another character, as Object does with '}' and then ','.
    bool Take(char c)
    {
        if (m_p == m_end || *m_p != c) return false;
        ++m_p;
        return true;
    }
    bool Value(int nDepth)
    {
        if (m_p == m_end || nDepth > kDeepest) return false;
        const char c = *m_p;
        if (c == '{') return Object(nDepth);
        if (c == '[') return Array(nDepth);
        // The reader may move the content out of m_sText; String clears it before the next use.
        if (c == '"') return String(m_sText) && m_reader.OnString(m_sText);
        if (c == '-' || (c >= '0' && c <= '9')) return Int();
        return false;
    }
    bool Object(int nDepth)
    {
        ++m_p;
        if (!m_reader.OnObject()) return false;
        Space();
        if (Take('}')) return m_reader.OnObjectEnd();
        for (;;) {
            // A quote must follow '{' or ',', so a comma just before '}' is refused. The reader
            // has to remember the key by itself, because a string value overwrites m_sText.
            if (m_p == m_end || *m_p != '"' || !String(m_sText) || !m_reader.OnKey(m_sText)) return false;
            Space();
            if (!Take(':')) return false;
            Space();
            if (!Value(nDepth + 1)) return false;
            Space();
            if (Take('}')) return m_reader.OnObjectEnd();
            if (!Take(',')) return false;
            Space();
        }
    }
    bool Array(int nDepth)
    {
        ++m_p;
        if (!m_reader.OnArray()) return false;
        Space();
        if (Take(']')) return m_reader.OnArrayEnd();
        for (;;) {
            // In ["a",] the ']' after the comma reaches Value, which cannot start a value with it
            // and returns false.
            if (!Value(nDepth + 1)) return false;
            Space();
            if (Take(']')) return m_reader.OnArrayEnd();
            if (!Take(',')) return false;
            Space();
        }
    }
    // An integer as the library reads one: no leading zero, no fraction or exponent.
    bool Int()
    {
        const bool bNegative = Take('-');
        const char* pDigits = m_p;
        int64_t n = 0;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            // Ten digits are enough for INT_MAX, and the largest they can give, 9999999999, fits
            // int64_t, so n cannot overflow before the range test below.
            if (m_p - pDigits >= 10) return false;
            n = n * 10 + (*m_p++ - '0');
        }
        // Refuses "-" without digits and "007", but takes "0" and "-0", which both give 0.
        if (m_p == pDigits || (*pDigits == '0' && m_p - pDigits > 1)) return false;
        if (m_p < m_end && (*m_p == '.' || *m_p == 'e' || *m_p == 'E')) return false;
        // Negated while still 64 bits wide and before the range test, so that INT_MIN itself
        // passes.
        if (bNegative) n = -n;
        return n >= INT_MIN && n <= INT_MAX && m_reader.OnInt(static_cast<int>(n));
    }
    // Expects m_p on the opening quote; on success m_p is past the closing one and out holds the
    // decoded text.
    bool String(std::string& out)
    {
        ++m_p;
        out.clear();
        for (;;) {
            const char* pRun = m_p;
            while (m_p < m_end && *m_p != '"' && *m_p != '\\' && static_cast<unsigned char>(*m_p) >= 0x20) ++m_p;
            // A run stops at a quote, a backslash or a control byte. These are all ASCII, so no
            // well-formed character is split and each run can be checked alone.
            if (!Utf8(pRun, m_p)) return false;
            out.append(pRun, m_p);
            // Either the text ended without a closing quote, or a raw control byte such as a
            // newline stands in the string, which JSON allows only as an escape.
            if (m_p == m_end || static_cast<unsigned char>(*m_p) < 0x20) return false;
            if (*m_p++ == '"') return true;
            if (m_p == m_end) return false;
            const char* const kFrom = "\"\\/bfnrt";
            const char* const kTo = "\"\\/\b\f\n\r\t";
            // The two strings match by position: 'n' is at index 5 of kFrom, and kTo[5] is the
            // newline. The length 8 keeps the closing zero out of the search.
            const char* pAt = std::char_traits<char>::find(kFrom, 8, *m_p);
            if (!pAt) return false;  // \u and anything unknown
            out.push_back(kTo[pAt - kFrom]);
            ++m_p;
        }
    }
    // Well-formed UTF-8 as the library takes it: no overlong form, no surrogate, nothing past U+10FFFF.
    static bool Utf8(const char* p, const char* pEnd)
    {
        auto in = [](unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; };
        while (p < pEnd) {
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x80) {
                ++p;
                continue;
            }
            const ptrdiff_t nLeft = pEnd - p;
            auto at = [p](int i) { return static_cast<unsigned char>(p[i]); };
            int n = 0;
            // Bytes that cannot start a character leave n at 0: 80 to BF only continue one, C0 and
            // C1 would start overlong forms, and F5 and above lie past the last code point.
            if (in(c, 0xC2, 0xDF)) n = 2;
            else if (in(c, 0xE0, 0xEF)) n = 3;
            else if (in(c, 0xF0, 0xF4)) n = 4;
            if (n == 0 || nLeft < n) return false;
            // Only the second byte has a narrower range. E0 80 would be overlong, so E0 needs at
            // least A0; ED A0 would begin the surrogates, so ED stops at 9F; F4 90 would be
            // U+110000, so F4 stops at 8F.
            const unsigned char lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
            const unsigned char hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
            if (!in(at(1), lo, hi)) return false;
            for (int i = 2; i < n; ++i)
                if (!in(at(i), 0x80, 0xBF)) return false;
            p += n;
        }
        return true;
    }

    const char* m_p;
    const char* m_end;
    Reader& m_reader;
    std::string m_sText;
};

// Marks member nBit of an object seen; false when it was seen before (the tree keeps the
// last of repeated members, so the tree reads that file).
bool See(unsigned& nSeen, unsigned nBit)
{
    // Each member has its own bit: with nSeen at 1, bit 2 makes it 3, and bit 2 a second time
    // returns false.
    if (nSeen & nBit) return false;
    nSeen |= nBit;
    return true;
}

// {"TextList": [{"ID", "Explain1"?, "Explain2"?, "MultilingualTextList": [{"Type", "Content"}]}]}
class TextReader {
public:
    // Grows as items close, so after a failed read it can hold the items before the failure.
    TextConfig Out;
    bool Done() const { return m_at == At::End; }

    bool OnObject()
    {
        switch (m_at) {
        case At::Start: m_at = At::Top; return true;
        // Clearing the bits with the record matters: bits left from the item before would make the
        // first key look repeated.
        case At::List: m_at = At::Item; m_text = {}; m_nSeen = 0; return true;
        case At::Entries: m_at = At::Entry; m_entry = {}; m_nEntrySeen = 0; return true;
        default: return false;
        }
    }
    bool OnKey(const std::string& s)
    {
        if (m_at == At::Top) return s == "TextList" && See(m_nTopSeen, 1);
        if (m_at == At::Item) {
            // An unknown name gives 0 and ends the read. Otherwise the bit stays in m_nKey to
            // direct the value that follows.
            m_nKey = s == "ID" ? kId : s == "Explain1" ? kExplain1 : s == "Explain2" ? kExplain2
                   : s == "MultilingualTextList" ? kEntries : 0u;
            return m_nKey != 0 && See(m_nSeen, m_nKey);
        }
        if (m_at == At::Entry) {
            m_nKey = s == "Type" ? kType : s == "Content" ? kContent : 0u;
            // Entries have their own seen bits because the enclosing item is still open and may
            // have members after its list.
            return m_nKey != 0 && See(m_nEntrySeen, m_nKey);
        }
        return false;
    }
    bool OnArray()
    {
        // The comma operator sets the new place and then returns true.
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
            // Refuses an object without TextList; an empty TextList passes and gives no records.
            return m_nTopSeen != 0;
        case At::Item:
            // Only ID and the entry list are required; the two Explain members may be missing.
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
            // A name that is no known type ends the read, so an entry never silently keeps its
            // default type.
            const auto type = ParseCountryType(s);
            if (type) m_entry.Type = *type;
            return type.has_value();
        }
        return false;
    }

private:
    enum class At { Start, Top, List, Item, Entries, Entry, End };
    // Bits 1 and 2 serve twice, for items and for entries, so m_nKey means something only together
    // with m_at.
    static constexpr unsigned kId = 1, kExplain1 = 2, kExplain2 = 4, kEntries = 8, kType = 1, kContent = 2;
    At m_at = At::Start;
    unsigned m_nKey = 0, m_nTopSeen = 0, m_nSeen = 0, m_nEntrySeen = 0;
    GameText m_text;
    MultilingualText m_entry;
};

// {"levelArray": [{"level", "chapter", "section", "name", "sentence", "wordlist": [text], "author"}]}
class LevelReader {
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
        // All seven members are required: 1+2+4+8+16+32+64 = 127. A level without its author
        // reaches 63 and is refused.
        if (m_at != At::Item || m_nSeen != kAll) return false;
        Out.levelArray.push_back(std::move(m_level));
        m_at = At::List;
        return true;
    }
    bool OnInt(int n)
    {
        if (m_at != At::Item) return false;
        // A number under a text member or under wordlist finds no field and is refused, so the
        // kind of value must fit its key.
        int* pField = m_nKey == kLevel ? &m_level.level : m_nKey == kChapter ? &m_level.chapter
                    : m_nKey == kSection ? &m_level.section : nullptr;
        if (pField) *pField = n;
        return pField != nullptr;
    }
    bool OnString(std::string& s)
    {
        if (m_at == At::Words) {
            // Order must be kept, since a marker in the sentence names its word by index.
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
    // Document has to run first, as it drives the reader to the place that Done tests.
    if (!Scanner<Reader>(sText, reader).Document() || !reader.Done()) return std::nullopt;
    // Out is a member, so a plain return would copy all records; the move hands them over, and the
    // reader ends here anyway.
    return std::move(reader.Out);
}

}  // namespace

std::optional<TextConfig> QuickReadTexts(std::string_view sText) { return Run<TextReader>(sText); }

std::optional<LevelManager> QuickReadLevels(std::string_view sText) { return Run<LevelReader>(sText); }
