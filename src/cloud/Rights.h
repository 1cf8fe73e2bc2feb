#pragma once
// Who may read or write what in the cloud database, in one place. The service asks
// here before every database call; nothing the client says about itself counts
// except the install its token proves.
#include <string>
#include <vector>

#include "cloud/CloudStore.h"

namespace ink::cloud {

enum class Verb { Read, Write };

struct Caller {
    std::string Uid;  // the install its access token belongs to
    // Social-network accounts the caller has proved it holds in this request. No route
    // fills it yet, so the link table stays closed to everybody.
    std::vector<std::string> ProvenSocialIds;
};

// An install reaches its own record "uc_users"/uid and everything below it. The link
// "uc_ids"/"fbId"/app/socialId (and below) only with a proof of that social account.
// Everything else, the roots included, is refused.
bool MayAccess(const Caller& caller, const PathParts& path, Verb verb);

}  // namespace ink::cloud
