#pragma once
// Stands in for the desktop's address handler: a script that writes the address it was
// given, so a test reads exactly what the game handed to the system.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/Os.h"

namespace ink::test {

class RecordingOpener {
public:
    explicit RecordingOpener(const std::filesystem::path& dir) : m_out(dir / "opened.txt") {
        const std::filesystem::path script = dir / "opener.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << m_out.string() << ".tmp\"\nmv \"" << m_out.string()
                              << ".tmp\" \"" << m_out.string() << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        Os::SetUrlOpener({script.string()});
    }
    ~RecordingOpener() { Os::SetUrlOpener({}); }

    /// The address handed to the handler, waiting a little for it to run; "" when none came.
    std::string Take() {
        for (int i = 0; i < 200 && !std::filesystem::exists(m_out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!std::filesystem::exists(m_out)) return "";
        std::ifstream in(m_out);
        std::stringstream ss;
        ss << in.rdbuf();
        std::filesystem::remove(m_out);
        return ss.str();
    }
    bool NothingOpened() {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return !std::filesystem::exists(m_out);
    }

private:
    std::filesystem::path m_out;
};

}  // namespace ink::test
