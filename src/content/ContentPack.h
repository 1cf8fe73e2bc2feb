#pragma once
// Content packs at start: the packs that the resource update brought into the update
// folder ("upd/packs/NAME/", applied in name order) join the content when the linter
// finds nothing new in the result. A pack that fails is moved to "upd/packs-aside/NAME/"
// with its faults in faults.txt beside its files, and changes nothing; the game goes
// on with what it has.
#include <filesystem>
#include <string>
#include <vector>

#include "content/GameContent.h"

// Adds packs to content one at a time, each checked against the content as it stands.
class ContentPackChecker {
public:
    explicit ContentPackChecker(GameContent& content);
    // The pack's faults: its own load error, or what the linter finds in the content
    // with the pack that it did not find without. None: the pack is in the content.
    std::vector<std::string> Add(const std::filesystem::path& packDir);

private:
    GameContent& m_content;
    std::vector<std::string> m_listFaults;  // of the content as it stands
};

struct ContentPackReport {
    std::vector<std::string> Added;     // pack names
    std::vector<std::string> SetAside;  // pack names
    // The content's own fault, found reading a language's assets for the check; then
    // no pack was looked at.
    std::string ContentError;
};

// The packs under updDir/packs: a folder without pack.json is still arriving and is
// left for a later start. A pack is checked against the whole content, so the assets
// of every language are read first when there is one.
ContentPackReport AddContentPacks(GameContent& content, const std::filesystem::path& updDir);
