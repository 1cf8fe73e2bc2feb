/*
 * Keeps the last good object of a file in memory and hands out copies of it. The constructor,
 * Values and Reload take m_mutex and then call ReadLocked, which relies on it being held. An empty
 * path turns reading off, leaving an empty object.
 */
#include "cloud/RemoteConfigFile.h"

#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>

namespace ink::cloud {

RemoteConfigFile::RemoteConfigFile(std::filesystem::path file) : m_file(std::move(file))
{
    std::lock_guard lock(m_mutex);
    ReadLocked();
}

void RemoteConfigFile::ReadLocked()
{
    m_lastCheck = std::chrono::steady_clock::now();
    if (m_file.empty()) return;
    std::error_code ec;
    const auto tWrite = std::filesystem::last_write_time(m_file, ec);
    if (ec) {
        spdlog::warn("cloud: the configuration {} cannot be read: {}", m_file.string(), ec.message());
        return;
    }
    std::ifstream in(m_file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    // Noted even when the text turns out not to parse, so a broken file is reported once per
    // change and not at each check.
    m_lastWrite = tWrite;
    if (!j.is_object()) {
        spdlog::error("cloud: the configuration {} is not a JSON object; the last good values stay", m_file.string());
        return;
    }
    m_values = std::move(j);
    spdlog::info("cloud: configuration {} read ({} values)", m_file.string(), m_values.size());
}

nlohmann::json RemoteConfigFile::Values()
{
    std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    if (!m_file.empty() && now - m_lastCheck >= std::chrono::seconds(1)) {
        m_lastCheck = now;
        std::error_code ec;
        const auto tWrite = std::filesystem::last_write_time(m_file, ec);
        // A file that has gone missing is passed over here, and the old values stay in force.
        if (!ec && tWrite != m_lastWrite) ReadLocked();
    }
    return m_values;
}

void RemoteConfigFile::Reload()
{
    std::lock_guard lock(m_mutex);
    ReadLocked();
}

}  // namespace ink::cloud
