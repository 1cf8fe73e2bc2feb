#pragma once

#include <filesystem>

// Sets up spdlog once for the whole program: messages go to stderr and, when a
// data folder is given, also to "inkling.log" in it. Game code then logs with
// spdlog::info, spdlog::warn and so on.
class Log {
public:
    // Safe to call again (for example after the data folder is known); the
    // previous sinks are replaced. A log file that can't be opened leaves stderr only.
    static void Init(const std::filesystem::path& dataDir = {});
    // The log file in use, empty when logging to stderr only.
    static std::filesystem::path File();
    // Writes buffered messages out.
    static void Flush();
};
