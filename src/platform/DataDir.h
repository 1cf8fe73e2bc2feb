#pragma once

#include <filesystem>
#include <string>

// The player's data folder, where preferences, logs and saved files live.
class DataDir {
public:
    // The folder to use: sOverride (from --data-dir) when not empty, else
    // $XDG_DATA_HOME/inkling when that is an absolute path, else ~/.local/share/inkling.
    static std::filesystem::path Resolve(const std::string& sOverride = "");
    // Resolve with the environment given explicitly; sHome may be empty when unknown.
    static std::filesystem::path Resolve(const std::string& sOverride, const std::string& sXdgDataHome,
                                         const std::string& sHome);
    // Resolves and creates the folder (with its parents); throws std::runtime_error when
    // it can't be created, naming the folder and the reason.
    static std::filesystem::path Prepare(const std::string& sOverride = "");
};
