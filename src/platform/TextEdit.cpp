#include "platform/TextEdit.h"

#include <algorithm>

namespace ink::TextEdit {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one letter at s[i]; its byte length in nLen. A malformed sequence is one
// byte long and decodes to 0xFFFD.
char32_t Decode(std::string_view s, size_t i, size_t& nLen) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        nLen = 1;
        return 0xFFFD;
    }
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!IsContinuation(b)) {
            nLen = 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms and surrogates are not letters.
    const char32_t listMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < listMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        nLen = 1;
        return 0xFFFD;
    }
    nLen = n;
    return cp;
}

size_t NextBoundary(std::string_view s, size_t i) {
    if (i >= s.size()) return s.size();
    size_t n = 1;
    Decode(s, i, n);
    return i + n;
}

size_t PrevBoundary(std::string_view s, size_t i) {
    if (i == 0) return 0;
    // Step back over continuation bytes, then check that the letter found ends at i;
    // a stray continuation byte is a letter of its own.
    size_t j = i - 1;
    for (int k = 0; k < 3 && j > 0 && IsContinuation(static_cast<unsigned char>(s[j])); ++k) --j;
    return NextBoundary(s, j) == i ? j : i - 1;
}

void ClampCaret(TextFieldFacet& f) {
    f.Caret = std::min(f.Caret, f.Value.size());
    // A caret inside a letter moves to that letter's start.
    size_t i = 0;
    while (i < f.Caret) {
        const size_t next = NextBoundary(f.Value, i);
        if (next > f.Caret) break;
        i = next;
    }
    f.Caret = i;
}

}  // namespace

int Length(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); i = NextBoundary(s, i)) ++n;
    return n;
}

bool Insert(TextFieldFacet& f, std::string_view sTyped) {
    ClampCaret(f);
    int nLetters = Length(f.Value);
    std::string sAdd;
    for (size_t i = 0; i < sTyped.size();) {
        size_t n = 1;
        const char32_t cp = Decode(sTyped, i, n);
        const std::string_view letter = sTyped.substr(i, n);
        i += n;
        if (cp == 0xFFFD || cp < 0x20 || cp == 0x7F) continue;
        if (f.Accepts && !f.Accepts(cp)) continue;
        if (f.MaxLength > 0 && nLetters >= f.MaxLength) break;
        sAdd += letter;
        ++nLetters;
    }
    if (sAdd.empty()) return false;
    f.Value.insert(f.Caret, sAdd);
    f.Caret += sAdd.size();
    return true;
}

bool Backspace(TextFieldFacet& f) {
    ClampCaret(f);
    if (f.Caret == 0) return false;
    const size_t from = PrevBoundary(f.Value, f.Caret);
    f.Value.erase(from, f.Caret - from);
    f.Caret = from;
    return true;
}

bool DeleteForward(TextFieldFacet& f) {
    ClampCaret(f);
    if (f.Caret >= f.Value.size()) return false;
    f.Value.erase(f.Caret, NextBoundary(f.Value, f.Caret) - f.Caret);
    return true;
}

bool MoveCaret(TextFieldFacet& f, int nLetters) {
    ClampCaret(f);
    const size_t before = f.Caret;
    for (; nLetters > 0; --nLetters) f.Caret = NextBoundary(f.Value, f.Caret);
    for (; nLetters < 0; ++nLetters) f.Caret = PrevBoundary(f.Value, f.Caret);
    return f.Caret != before;
}

void CaretHome(TextFieldFacet& f) { f.Caret = 0; }
void CaretEnd(TextFieldFacet& f) { f.Caret = f.Value.size(); }

void SetValue(TextFieldFacet& f, std::string_view s) {
    f.Value.clear();
    f.Caret = 0;
    // A set value passes the same filter as typed text, so the field never holds what
    // the player could not have typed.
    Insert(f, s);
}

}  // namespace ink::TextEdit
