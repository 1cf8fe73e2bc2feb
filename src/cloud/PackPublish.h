#pragma once
// Publishing a content pack on the service. The pack is checked against the game's
// content and the packs published before it; then the files of the resource version in
// force and the new pack are copied into the next version under the storage's default
// bucket ("upd/vVERSION/packs/NNNN-NAME/"), and the remote configuration's
// "APP_CFG_RES_UPD" is pointed at it, the pack's pack.json listed last so that an
// install treats a pack as whole only once everything else of it arrived. A published
// pack is never changed: a new version of it is a new pack.
#include <filesystem>
#include <string>
#include <vector>

namespace ink::cloud {

struct PublishPackOptions {
    std::filesystem::path PackDir;     // the authored pack
    std::filesystem::path StorageDir;  // the service's --storage
    std::filesystem::path ConfigFile;  // the service's --config
    std::filesystem::path AssetsDir;   // the game's assets, which the pack continues
};

struct PublishPackResult {
    bool Ok = false;
    std::vector<std::string> Faults;  // why it was refused; nothing was written then
    std::string Name;                 // as published, "0001-autumn"
    std::string ResVer;               // the new resource version
};

PublishPackResult PublishContentPack(const PublishPackOptions& options);

}  // namespace ink::cloud
