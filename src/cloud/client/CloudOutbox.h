#pragma once
// Mirror writes waiting for the service, kept in their own table of the preferences
// database so that they survive the game being closed or killed. One row per key:
// a newer value replaces an older one that was not sent yet, and its sequence number
// tells a sent row from one that changed meanwhile. Used from one thread.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace ink::cloud {

class CloudOutbox {
public:
    struct Entry {
        std::string Key;
        nlohmann::json Value;
        int64_t Seq = 0;
    };
    explicit CloudOutbox(const std::filesystem::path& file);
    ~CloudOutbox();
    CloudOutbox(const CloudOutbox&) = delete;
    CloudOutbox& operator=(const CloudOutbox&) = delete;

    bool IsOpen() const { return m_db != nullptr; }
    // One transaction for the whole list; false when it could not be kept.
    bool Put(const std::vector<std::pair<std::string, nlohmann::json>>& listValues);
    // The oldest entries first.
    std::vector<Entry> Oldest(size_t nLimit);
    // Removes the rows that still hold these entries' sequence numbers.
    bool Remove(const std::vector<Entry>& listSent);
    size_t Size();

private:
    bool Exec(const char* sSql);
    sqlite3* m_db = nullptr;
    int64_t m_nSeq = 0;
};

}  // namespace ink::cloud
