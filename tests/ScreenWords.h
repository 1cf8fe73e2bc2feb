#pragma once
// What a language test asks of the labels on a screen.
#include <cctype>
#include <string>

#include "platform/Node.h"

namespace ink::test {

// A label with two letters in a row shows a word (not a number, a glyph or a count).
inline bool HasWord(const std::string& s) {
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(s[i])) && std::isalpha(static_cast<unsigned char>(s[i + 1])))
            return true;
    return false;
}

inline bool Under(const Node* n, const Node* root) {
    for (; n; n = n->Parent())
        if (n == root) return true;
    return false;
}

}  // namespace ink::test
