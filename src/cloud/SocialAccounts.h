#pragma once
// The social network's stand-in inside the cloud service: accounts with a name, a
// password and a generated profile picture; login sessions; friends; and the rights a
// social account gives over the link table and the takeover of another install's record.
//
// Routes (JSON bodies; a social session's token goes in the header "X-Social-Token"):
//   POST /v1/social/accounts      {"name","password"}  a new account, logged in: {"id","name","token","expires"}
//   POST /v1/social/login         {"name","password"}  {"id","name","token","expires"}
//   POST /v1/social/logout        ends the session of the token
//   GET  /v1/social/me            {"id","name","picture":{"data":{"url","width","height"}}}
//   GET  /v1/social/me/friends    {"data":[ the same for each friend ]}
//   GET  /v1/social/picture/ID    the account's picture (PNG)
//   POST /v1/social/takeover      {"app","mode","from"}  with the install's access token too
// A wrong name or password is 401 with the same answer either way; too many failures for
// one name or from one address is 429 with "retryAfter" seconds, even for the right
// password. Passwords are kept only as Argon2id hashes; a token is a session id and a
// secret, of which only a hash is kept and compared in constant time. Nothing here logs
// a password or a token.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>

#include "cloud/AccountStore.h"
#include "cloud/CloudService.h"
#include "cloud/Rights.h"
#include "cloud/SocialOptions.h"

namespace ink::cloud {


class SocialAccounts {
public:
    static constexpr const char* kTokenHeader = "X-Social-Token";
    static constexpr size_t kMinPassword = 8, kMaxPassword = 128;  // in letters, not bytes

    SocialAccounts(std::shared_ptr<IAccountStore> store, SocialOptions options);

    bool IsOpen() const { return m_pStore && m_pStore->IsOpen(); }
    // Any "/v1/social/..." request; sInstallUid is the install its access token proves, if any.
    Response Handle(const Request& request, const std::optional<std::string>& sInstallUid);
    // The account whose unexpired session the request's social token proves, if any.
    std::optional<std::string> ProvenAccount(const Request& request);
    // For a write to the link table that the rights allow: the link may only name the
    // caller's own install, and a link naming another install moves only through the
    // takeover. current is the link record as it is now. An error to answer, or none
    // when the write may go ahead.
    std::optional<Response> CheckLinkWrite(const Caller& caller, const PathParts& path, const std::string& sMethod,
                                           const nlohmann::json& body, const nlohmann::json& current);

    // A write to the link table that the rights allow, checked as above against the link
    // as it is in the same transaction as the write.
    Response WriteLink(const Caller& caller, const PathParts& path, const std::string& sMethod, const nlohmann::json& body);

    // The operator's command: a and b become friends. False when either name is unknown.
    bool LinkFriends(const std::string& sNameA, const std::string& sNameB, std::string* pError);

    // "Some Name" -> "some name"; none when the name is not allowed.
    static std::optional<std::string> NameKey(const std::string& sName);
    std::string HashPassword(const std::string& sPassword);
    bool VerifyPassword(const std::string& sHash, const std::string& sPassword);

private:
    Response CreateAccount(const Request& request);
    Response Login(const Request& request);
    Response Logout(const Request& request);
    Response Me(const Request& request, bool bFriends);
    Response Picture(const std::string& sId);
    Response Takeover(const Request& request, const std::optional<std::string>& sInstallUid);
    Response StartSession(const AccountRow& account);
    std::optional<Response> Locked(const std::string& sNameKey, const std::string& sAddress);
    void CountFailure(const std::string& sNameKey, const std::string& sAddress);
    nlohmann::json Profile(const AccountRow& account) const;
    int64_t Now() const;

    std::shared_ptr<IAccountStore> m_pStore;
    SocialOptions m_options;
    const std::string& DummyHash();
    std::once_flag m_dummyOnce;
    std::string m_sDummyHash;  // verified against for unknown names, so they cost the same
    std::counting_semaphore<64> m_semHash;
};

}  // namespace ink::cloud
