#pragma once
// What the social network's stand-in keeps beside the cloud database: accounts (a name
// and an Argon2id hash of the password, never the password), login sessions (only a
// hash of each token's secret), counters of failed logins, friendships, and the one
// operation that moves a social account's progress from one install to another. Every
// call is one transaction. Safe to call from several threads at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/CloudStore.h"

namespace ink::cloud {

struct AccountRow {
    std::string Id;
    std::string Name;
    std::string PasswordHash;  // crypto_pwhash_str's text
};

struct SessionRow {
    std::string AccountId;
    std::string SecretHash;
    int64_t Expires = 0;
};

struct FailureRow {
    int Failures = 0;
    int64_t WindowStart = 0;
    int64_t LockedUntil = 0;
};

enum class CreateResult { Created, NameTaken, Failed };
enum class TakeoverResult { Done, OldRecordMissing, LinkMoved, Failed };
enum class LinkWriteResult { Written, Refused, Failed };

class IAccountStore {
public:
    virtual ~IAccountStore() = default;
    virtual bool IsOpen() const = 0;

    // Names are compared through sNameKey (the name folded to lower case).
    virtual CreateResult CreateAccount(const AccountRow& account, const std::string& sNameKey, int64_t nNow) = 0;
    virtual std::optional<AccountRow> FindAccountByName(const std::string& sNameKey) = 0;
    virtual std::optional<AccountRow> FindAccount(const std::string& sId) = 0;

    virtual bool CreateSession(const std::string& sSessionId, const SessionRow& session) = 0;
    virtual std::optional<SessionRow> FindSession(const std::string& sSessionId) = 0;
    virtual bool DeleteSession(const std::string& sSessionId) = 0;
    // Sessions that ended before nNow are dropped.
    virtual void DropExpiredSessions(int64_t nNow) = 0;

    virtual std::optional<FailureRow> Failures(const std::string& sKey) = 0;
    // Counts one failure; a window older than nWindow seconds starts again. When the count
    // reaches nMax the key is locked until nNow + nLockSeconds and the count starts again.
    virtual std::optional<FailureRow> AddFailure(const std::string& sKey, int64_t nNow, int64_t nWindow, int nMax,
                                                 int64_t nLockSeconds) = 0;
    virtual bool ClearFailures(const std::string& sKey) = 0;

    // Friendship goes both ways; linking twice is harmless.
    virtual bool LinkFriends(const std::string& sIdA, const std::string& sIdB) = 0;
    virtual std::optional<std::vector<AccountRow>> Friends(const std::string& sId) = 0;

    // The link record at linkPath, pointing at sOldUid, moves to sNewUid and the record
    // "uc_users"/sOldUid is deleted, all at once. With bMerge the old record's children
    // (except "token" and "afid") are first merged into "uc_users"/sNewUid; a missing old
    // record then changes nothing. LinkMoved: the link no longer points at sOldUid.
    virtual TakeoverResult Takeover(const PathParts& linkPath, const std::string& sOldUid, const std::string& sNewUid,
                                    bool bMerge) = 0;

    // A write at or below the link record linkPath (value replaces what is at path, or
    // with bMerge its children are replaced one by one), made only when allow accepts the
    // link record as it is at that moment. The check and the write are one transaction and
    // a link's first uid is claimed by a conditional insert, so of two installs linking one
    // account at once exactly one is Written and the other is checked against its link.
    virtual LinkWriteResult WriteLink(const PathParts& linkPath, const PathParts& path, const nlohmann::json& value,
                                      bool bMerge, const std::function<bool(const nlohmann::json&)>& allow) = 0;
};

// The accounts on the same SQL store (and connections) as the cloud database; none when
// the store is not an SQL store.
std::shared_ptr<IAccountStore> MakeAccountStore(const std::shared_ptr<ICloudStore>& store);

}  // namespace ink::cloud
