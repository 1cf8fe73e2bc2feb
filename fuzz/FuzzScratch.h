#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

// This process's own folder under the temporary folder, removed when the fuzzer exits
// (libFuzzer ends a timed run through exit), so runs leave nothing behind.
inline std::filesystem::path ScratchDir(const std::string& sName)
{
    struct Scratch {
        std::filesystem::path Dir;
        ~Scratch()
        {
            std::error_code ec;
            std::filesystem::remove_all(Dir, ec);
        }
    };
    static const Scratch s{std::filesystem::temp_directory_path() /
                           ("inkling-fuzz-" + sName + "-" + std::to_string(getpid()))};
    return s.Dir;
}
