/*
 * Publishes a content pack as the next resource version. It reads the version and file list in
 * force from the configuration, checks the new pack on top of those already published, builds a
 * complete new version folder under a temporary name, and renames it into place. The configuration
 * is written last, and that write is what offers the version: a run that stops earlier leaves the
 * old one in force. The published packs are not recorded separately but recovered from the
 * "packs/" entries of the file list.
 */
#include "cloud/PackPublish.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "cloud/CloudPath.h"
#include "content/ContentLoader.h"
#include "content/ContentPack.h"

namespace ink::cloud {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::optional<std::vector<long>> VersionParts(const std::string& s)
{
    std::vector<long> list;
    std::stringstream ss(s);
    std::string sPart;
    while (std::getline(ss, sPart, '.')) {
        // Nine digits at most keeps std::stol in range even where long has 32 bits: 999999999
        // fits. The empty test is needed because all_of is true for an empty part, which stol
        // would throw on.
        if (sPart.empty() || sPart.size() > 9 || !std::all_of(sPart.begin(), sPart.end(), ::isdigit)) return std::nullopt;
        list.push_back(std::stol(sPart));
    }
    if (list.size() != 4) return std::nullopt;
    return list;
}

// With no '/' or '.' allowed, a name is always a single folder, and the pack name can be cut back
// out of a "packs/NAME/FILE" entry.
bool IsPackName(const std::string& s)
{
    return !s.empty() && s.size() <= 40 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// The file written beside and moved into place, so the service never reads half of it.
bool WriteWhole(const fs::path& file, const std::string& sText)
{
    // Beside the target, so the rename stays on one file system and replaces the old file in one
    // step.
    const fs::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << sText;
        // Flushing brings out write errors that buffering would hide until the stream closes. The
        // block closes the file before it is renamed.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    return !ec;
}

// Ok is set only at the very end of PublishContentPack, so a refusal needs nothing but its reason.
PublishPackResult Refuse(std::string sWhy)
{
    PublishPackResult r;
    r.Faults.push_back(std::move(sWhy));
    return r;
}

}  // namespace

PublishPackResult PublishContentPack(const PublishPackOptions& o)
{
    std::error_code ec;
    // Makes "packs/winter" and "packs/winter/" alike: with a slash added and the path normalised,
    // parent_path drops the empty last part and filename() gives "winter" for both.
    const fs::path packDir = fs::path(o.PackDir.string() + "/").lexically_normal().parent_path();
    const std::string sBase = packDir.filename().string();
    if (!IsPackName(sBase))
        return Refuse("the pack's folder name \"" + sBase + "\" must be 1 to 40 of a-z, 0-9, '-' and '_'");
    if (!fs::is_directory(packDir, ec)) return Refuse(packDir.string() + ": not a folder");
    if (o.StorageDir.empty() || o.ConfigFile.empty()) return Refuse("publishing needs --storage and --config");

    // The configuration in force; one that cannot be read is left alone.
    json config = json::object();
    if (fs::exists(o.ConfigFile, ec)) {
        std::ifstream in(o.ConfigFile, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        config = json::parse(ss.str(), nullptr, false);
        if (!config.is_object()) return Refuse(o.ConfigFile.string() + ": not a JSON object; fix it first");
    }
    // These defaults stand when nothing has been published yet: the version of the game's own
    // resources and an empty list.
    std::string sResVer = "1.0.0.0";
    std::vector<std::string> listRes;
    if (config.contains("APP_CFG_RES_UPD")) {
        const json& v = config["APP_CFG_RES_UPD"];
        // The value is JSON held as text inside the JSON configuration, so it is parsed a second
        // time. An empty text counts as nothing published.
        const json upd = v.is_string() && !v.get<std::string>().empty() ? json::parse(v.get<std::string>(), nullptr, false)
                                                                         : json::object();
        if (!upd.is_object()) return Refuse("APP_CFG_RES_UPD is not a JSON object in text; fix it first");
        if (upd.contains("ResVer")) {
            if (!upd["ResVer"].is_string()) return Refuse("APP_CFG_RES_UPD's ResVer is not a text");
            sResVer = upd["ResVer"].get<std::string>();
        }
        if (upd.contains("ResList")) {
            if (!upd["ResList"].is_array()) return Refuse("APP_CFG_RES_UPD's ResList is not a list");
            for (const json& e : upd["ResList"]) {
                // The entries are joined to the version folder below and written back into the new
                // list, so each must stay inside that folder.
                if (!e.is_string() || !IsSafeStorageName(e.get<std::string>()))
                    return Refuse("APP_CFG_RES_UPD's ResList holds an entry that leaves the update folder");
                listRes.push_back(e.get<std::string>());
            }
        }
    }
    auto parts = VersionParts(sResVer);
    if (!parts) return Refuse("APP_CFG_RES_UPD's ResVer \"" + sResVer + "\" is not a four-part version");
    // The game's own resources are 1.0.0.0, so the first version offered is 1.0.0.1.
    (*parts)[3] += 1;
    const std::string sNewVer = fmt::format("{}.{}.{}.{}", (*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]);
    const fs::path updDir = o.StorageDir / "default" / "upd";
    const fs::path curDir = updDir / ("v" + sResVer);

    // The packs published so far, in the order installs apply them.
    std::set<std::string> setPublished;
    // For "packs/0001-winter/levels.json" the name starts at 6 and the next slash is at 17, so 11
    // characters are taken: "0001-winter". The set folds a pack's many files into one name.
    for (const std::string& sEntry : listRes)
        if (sEntry.rfind("packs/", 0) == 0 && sEntry.find('/', 6) != std::string::npos)
            setPublished.insert(sEntry.substr(6, sEntry.find('/', 6) - 6));
    for (const std::string& sName : setPublished)
        if (sName.substr(sName.find('-') + 1) == sBase)
            return Refuse("a pack named \"" + sBase + "\" is published already (as " + sName +
                          "); a published pack is never changed, so publish the new one under a new name");
    // With two packs published the next is "0003-...". The leading zeros make the set's
    // alphabetical order the order of publishing.
    const std::string sName = fmt::format("{:04}-{}", setPublished.size() + 1, sBase);

    ContentLoadResult loaded = LoadGameContent(o.AssetsDir);
    if (!loaded.Ok()) return Refuse("the game's content cannot be read: " + loaded.Error());
    GameContent content = loaded.TakeContent();
    ContentPackChecker checker(content);
    // The earlier packs go into the same checker first, in their order, so the new one is judged
    // against the content an install will have when it applies it.
    for (const std::string& sPublished : setPublished)
        if (!checker.Add(curDir / "packs" / sPublished).empty())
            return Refuse("the published pack " + sPublished +
                          " no longer fits the game's content (inkling-lint --pack shows why); fix that first");
    PublishPackResult result;
    result.Faults = checker.Add(packDir);
    if (!result.Faults.empty()) return result;

    // The next version: everything of the one in force, and the new pack.
    const fs::path newDir = updDir / ("v" + sNewVer);
    const fs::path tmpDir = updDir / ("v" + sNewVer + ".tmp");
    // Nothing on disk has changed up to here. A temporary folder left by an earlier run would mix
    // its files into this version, so it goes first.
    fs::remove_all(tmpDir, ec);
    std::error_code ecCopy;
    fs::create_directories(tmpDir / "packs", ecCopy);
    if (!ecCopy && fs::is_directory(curDir, ec)) fs::copy(curDir, tmpDir, fs::copy_options::recursive, ecCopy);
    if (!ecCopy) fs::copy(packDir, tmpDir / "packs" / sName, fs::copy_options::recursive, ecCopy);
    if (ecCopy) {
        fs::remove_all(tmpDir, ec);
        return Refuse("cannot copy into " + tmpDir.string() + ": " + ecCopy.message());
    }
    std::vector<std::string> listFiles;
    for (const auto& entry : fs::directory_iterator(packDir, ec))
        if (entry.is_regular_file() && entry.path().filename() != "pack.json")
            listFiles.push_back("packs/" + sName + "/" + entry.path().filename().string());
    // A directory is iterated in no fixed order; sorting makes the list the same on each run.
    // pack.json was left out above and is appended after the other files.
    std::sort(listFiles.begin(), listFiles.end());
    listFiles.push_back("packs/" + sName + "/pack.json");
    for (std::string& s : listFiles) listRes.push_back(std::move(s));
    uintmax_t nBytes = 0;
    // listRes already holds both old and new entries, so the size covers the whole version, not
    // just this pack.
    for (const std::string& sEntry : listRes) nBytes += fs::file_size(tmpDir / sEntry, ec);
    fs::remove_all(newDir, ec);  // left by a publish that stopped before the configuration named it
    std::error_code ecMove;
    // Both folders share a parent, so the finished version appears under its name in one step. A
    // folder with files in its place would block the rename, which is why it was removed just
    // before.
    fs::rename(tmpDir, newDir, ecMove);
    if (ecMove) return Refuse("cannot put " + newDir.string() + " in place: " + ecMove.message());

    // Only this key is replaced; the other settings read at the start are written back with it.
    // dump() turns the object into text, the form read above.
    config["APP_CFG_RES_UPD"] = json{{"ResVer", sNewVer}, {"ResSize", nBytes}, {"ResList", listRes}}.dump();
    // If this fails, the old version is still the one named, so the next run arrives at the same
    // number and replaces the folder.
    if (!WriteWhole(o.ConfigFile, config.dump(2) + "\n"))
        return Refuse("cannot write " + o.ConfigFile.string() + "; the new version is in the storage but not offered");
    result.Ok = true;
    result.Name = sName;
    result.ResVer = sNewVer;
    return result;
}

}  // namespace ink::cloud
