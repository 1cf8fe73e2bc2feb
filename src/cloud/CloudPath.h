#pragma once
// Paths of the cloud database ("uc_users/UID/KEY") and names of stored files
// ("upd/v1.0.0.1/levels.json"). Both come from outside, so both are checked
// before anything is read or written with them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ink::cloud {

inline constexpr size_t kMaxPathParts = 32;
inline constexpr size_t kMaxPartBytes = 256;

// The parts of a database path, or none with a reason in *pError: an empty, "." or
// ".." part, a part with a control character, too many or too long parts.
// One leading and one trailing "/" are allowed.
std::optional<std::vector<std::string>> SplitPath(std::string_view sPath, std::string* pError = nullptr);
std::string JoinPath(const std::vector<std::string>& listParts);

// A key that may stand as one part of a path (the children of a merge).
bool IsValidPart(std::string_view sPart);

// A relative file name that stays inside its folder: the same rules as a database
// path, and no backslash.
bool IsSafeStorageName(std::string_view sName);

// Decodes %XX escapes; none when an escape is broken or a NUL is there, raw or escaped.
std::optional<std::string> PercentDecode(std::string_view s);
// Escapes everything but unreserved characters and '/'.
std::string PercentEncodePath(std::string_view s);

}  // namespace ink::cloud
