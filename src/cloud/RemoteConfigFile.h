#pragma once
// The remote configuration the operator edits: a JSON object of key to value in a
// file. Read again when the file changes (checked at most once a second) or when
// Reload() is asked for (SIGHUP in the server). A file that does not parse keeps
// the last good values and says so in the log.
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <mutex>

namespace ink::cloud {

class RemoteConfigFile {
public:
    explicit RemoteConfigFile(std::filesystem::path file);
    // The values now in force: an object, empty when no file was ever good.
    nlohmann::json Values();
    void Reload();

private:
    void ReadLocked();

    std::filesystem::path m_file;
    std::mutex m_mutex;
    nlohmann::json m_values = nlohmann::json::object();
    std::filesystem::file_time_type m_lastWrite{};
    std::chrono::steady_clock::time_point m_lastCheck{};
};

}  // namespace ink::cloud
