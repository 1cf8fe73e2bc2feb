/*
 * Checks and converts the slash-separated paths that name cloud records and stored files.
 * SplitPath turns text into parts, testing each with IsValidPart, and JoinPath puts such parts
 * back together; IsSafeStorageName adds stricter rules on top of SplitPath. The percent functions
 * convert between plain and escaped text and apply none of the part rules. Everything works on
 * bytes and keeps no state.
 */
#include "cloud/CloudPath.h"

#include "platform/Url.h"

namespace ink::cloud {

bool IsValidPart(std::string_view sPart)
{
    if (sPart.empty() || sPart == "." || sPart == ".." || sPart.size() > kMaxPartBytes) return false;
    // Read as unsigned so that UTF-8 bytes, 0x80 and up, pass; as negative chars they would fall
    // below 0x20 and be refused.
    for (unsigned char c : sPart)
        if (c < 0x20 || c == 0x7f || c == '/') return false;
    return true;
}

std::optional<std::vector<std::string>> SplitPath(std::string_view sPath, std::string* pError)
{
    auto fail = [&](const char* sWhy) -> std::optional<std::vector<std::string>> {
        if (pError) *pError = sWhy;
        return std::nullopt;
    };
    // One slash is forgiven at each end: "/a/b/" gives "a" and "b", while "//a" still starts with
    // a slash and fails for an empty part.
    if (!sPath.empty() && sPath.front() == '/') sPath.remove_prefix(1);
    if (!sPath.empty() && sPath.back() == '/') sPath.remove_suffix(1);
    if (sPath.empty()) return fail("the path is empty");
    std::vector<std::string> list;
    size_t nStart = 0;
    while (true) {
        const size_t nSlash = sPath.find('/', nStart);
        const std::string_view sPart = sPath.substr(nStart, nSlash == std::string_view::npos ? sPath.npos : nSlash - nStart);
        if (sPart.empty()) return fail("the path has an empty part");
        if (sPart == "." || sPart == "..") return fail("the path has a '.' or '..' part");
        if (!IsValidPart(sPart)) return fail("a part of the path is too long or holds a control character");
        list.emplace_back(sPart);
        if (list.size() > kMaxPathParts) return fail("the path has too many parts");
        if (nSlash == std::string_view::npos) break;
        nStart = nSlash + 1;
    }
    return list;
}

std::string JoinPath(const std::vector<std::string>& listParts)
{
    std::string s;
    for (const std::string& sPart : listParts) {
        if (!s.empty()) s += '/';
        s += sPart;
    }
    return s;
}

bool IsSafeStorageName(std::string_view sName)
{
    // SplitPath would drop a slash at either end, so names with one must be refused before it is
    // called.
    if (sName.empty() || sName.front() == '/' || sName.back() == '/') return false;
    if (sName.find('\\') != std::string_view::npos) return false;
    return SplitPath(sName).has_value();
}

std::optional<std::string> PercentDecode(std::string_view s)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\0') return std::nullopt;  // as an escaped one: the text never holds a NUL
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must lie inside the text: "%41" has them and gives 4 * 16 + 1 = 65, "A",
        // while "%4" is refused.
        if (i + 2 >= s.size()) return std::nullopt;
        const int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        const char c = static_cast<char>(hi * 16 + lo);
        if (c == '\0') return std::nullopt;
        out += c;
        // With the loop's own step this passes the whole escape, so text is decoded once: "%2541"
        // becomes "%41", not "A".
        i += 2;
    }
    return out;
}

std::string PercentEncodePath(std::string_view s) { return PercentEncode(s, "/"); }

}  // namespace ink::cloud
