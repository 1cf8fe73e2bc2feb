/*
 * Builds the result in one pass over the bytes, so a multi-byte UTF-8 character becomes one group
 * per byte: C3 A9 turns into "%C3%A9".
 */
#include "platform/Url.h"

namespace ink {

std::string PercentEncode(std::string_view s, std::string_view alsoPlain)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 3);
    // Unsigned, so a byte above 127 cannot give a negative index into kHex.
    for (unsigned char c : s) {
        const bool bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_' || c == '.' || c == '~' || alsoPlain.find(static_cast<char>(c)) != std::string_view::npos;
        if (bPlain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace ink
