/*
 * Compares path parts with what the caller has proved, the same for both verbs; the size tests
 * come first so that no missing part is read.
 */
#include "cloud/Rights.h"

#include <algorithm>

namespace ink::cloud {

bool MayAccess(const Caller& caller, const PathParts& path, Verb /*verb*/)
{
    if (caller.Uid.empty()) return false;
    if (path.size() >= 2 && path[0] == "uc_users") return path[1] == caller.Uid;
    if (path.size() >= 4 && path[0] == "uc_ids" && path[1] == "fbId")
        return std::find(caller.ProvenSocialIds.begin(), caller.ProvenSocialIds.end(), path[3]) !=
               caller.ProvenSocialIds.end();
    return false;
}

}  // namespace ink::cloud
