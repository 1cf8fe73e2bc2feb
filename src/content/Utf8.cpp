/*
 * Steps through text one UTF-8 character at a time to split it, count it or change its letter
 * case. Splitting, counting and both case functions advance by SequenceLength, so they agree on
 * where characters begin, even in broken text. Case changes work on the encoded bytes and pass
 * unmapped sequences through; no locale is involved.
 */
#include "content/Utf8.h"

namespace {

// Length of the UTF-8 sequence starting at s[i]; 1 for a byte that starts none,
// so broken text still advances.
size_t SequenceLength(std::string_view s, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 1;
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms, so they keep length 1, as do stray
    // continuation bytes and values from 0xF8 up.
    if (c >= 0xF0 && c < 0xF8) n = 4;
    else if (c >= 0xE0) n = (c < 0xF0) ? 3 : 1;
    else if (c >= 0xC2) n = 2;
    // Tested before the continuation bytes are read, so a sequence cut off at the end counts byte
    // by byte: a final 0xC3 gives 1.
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

} // namespace

std::vector<std::string> SplitUtf8Chars(std::string_view sText)
{
    std::vector<std::string> list;
    for (size_t i = 0; i < sText.size();) {
        const size_t n = SequenceLength(sText, i);
        list.emplace_back(sText.substr(i, n));
        i += n;
    }
    return list;
}

int Utf8Length(std::string_view sText)
{
    int nCount = 0;
    for (size_t i = 0; i < sText.size(); i += SequenceLength(sText, i)) ++nCount;
    return nCount;
}

std::string ToUpperLetters(std::string_view sText)
{
    std::string sOut;
    // A mapped letter has the same byte length as its replacement, so this reserve fits the result
    // exactly.
    sOut.reserve(sText.size());
    for (size_t i = 0; i < sText.size();) {
        const size_t n = SequenceLength(sText, i);
        const unsigned char c = static_cast<unsigned char>(sText[i]);
        if (n == 1 && c >= 'a' && c <= 'z') {
            sOut.push_back(static_cast<char>(c - 'a' + 'A'));
        } else if (n == 2 && c == 0xC3 && static_cast<unsigned char>(sText[i + 1]) == 0xBF) {
            sOut.append("\xC5\xB8");  // ÿ has its capital outside Latin-1
        } else if (n == 2 && c == 0xC3) {
            // Latin-1 lower-case letters U+00E0..U+00FE (except the division sign
            // U+00F7) map to U+00C0..U+00DE.
            const unsigned char c2 = static_cast<unsigned char>(sText[i + 1]);
            // é (C3 A9) becomes É (C3 89); ß (C3 9F) lies below the range and stays.
            const bool bLower = c2 >= 0xA0 && c2 <= 0xBE && c2 != 0xB7;
            sOut.push_back(static_cast<char>(c));
            sOut.push_back(static_cast<char>(bLower ? c2 - 0x20 : c2));
        } else if (n == 2 && c == 0xC5 && static_cast<unsigned char>(sText[i + 1]) == 0x93) {
            sOut.append("\xC5\x92");  // French œ
        } else {
            sOut.append(sText.substr(i, n));
        }
        i += n;
    }
    return sOut;
}

std::string ToLowerLetters(std::string_view sText)
{
    std::string sOut;
    sOut.reserve(sText.size());
    for (size_t i = 0; i < sText.size();) {
        const size_t n = SequenceLength(sText, i);
        const unsigned char c = static_cast<unsigned char>(sText[i]);
        // The next byte is read only when n says it exists; the 0 used otherwise matches none of
        // the two-byte cases below.
        const unsigned char c2 = n == 2 ? static_cast<unsigned char>(sText[i + 1]) : 0;
        if (n == 1 && c >= 'A' && c <= 'Z') {
            sOut.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if (n == 2 && c == 0xC3 && c2 >= 0x80 && c2 <= 0x9E && c2 != 0x97) {
            // U+00C0..U+00DE (except the multiplication sign) map to U+00E0..U+00FE.
            sOut.push_back(static_cast<char>(c));
            sOut.push_back(static_cast<char>(c2 + 0x20));
        } else if (n == 2 && c == 0xC5 && c2 == 0x92) {
            sOut.append("\xC5\x93");  // Œ
        } else if (n == 2 && c == 0xC5 && c2 == 0xB8) {
            sOut.append("\xC3\xBF");  // Ÿ
        } else {
            sOut.append(sText.substr(i, n));
        }
        i += n;
    }
    return sOut;
}

std::vector<std::string> WheelLetters(std::string_view sWord)
{
    return SplitUtf8Chars(ToUpperLetters(sWord));
}
