#pragma once
// The social accounts' limits and costs, set by whoever runs the service.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace ink::cloud {

struct SocialOptions {
    int64_t TokenSeconds = 30 * 24 * 3600;  // a login lasts this long
    int MaxFailuresPerName = 5;             // within FailureWindow, then locked
    int MaxFailuresPerAddress = 20;
    int64_t FailureWindow = 15 * 60;
    int64_t LockSeconds = 5 * 60;
    // Argon2id costs: 2 passes over 19 MiB, the common minimum for Argon2id; a check then
    // costs a few tens of milliseconds, so a whole login stays quick (bench_social).
    unsigned long long OpsLimit = 2;
    size_t MemLimit = 19u << 20;
    // Hashes at once; each holds MemLimit bytes while it runs.
    int MaxConcurrentHashes = 4;
    std::function<int64_t()> Now;  // seconds since 1970; the system clock when empty
};

}  // namespace ink::cloud
