/*
 * Tries each pack on a copy of the game content, and lets that copy replace the content only when
 * linting it shows no fault beyond those already known. AddContentPacks gathers the pack folders,
 * has the languages' assets read, then hands the packs in turn to one checker, so a later pack is
 * judged with the accepted earlier ones in place. A rejected pack leaves the content as it was,
 * and its folder is moved aside if that can be done.
 */
#include "content/ContentPack.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "content/ContentLint.h"
#include "content/ContentLoader.h"

namespace fs = std::filesystem;

// A pack adds themes, levels and backgrounds only, so the word lists need no new look.
ContentPackChecker::ContentPackChecker(GameContent& content)
    : m_content(content), m_listFaults(LintContent(content, LintScope::WithoutWordLists))
{
}

std::vector<std::string> ContentPackChecker::Add(const fs::path& packDirAsGiven)
{
    // "pack/" names the same folder as "pack", and its name leads every message.
    const fs::path packDir = fs::path(packDirAsGiven.string() + "/").lexically_normal().parent_path();
    // Both a load error and a new lint fault return before the swap at the end, so m_content and
    // m_listFaults stay a matching pair.
    GameContent candidate = m_content;
    if (std::string sError = AddContentPack(candidate, packDir); !sError.empty()) return {sError};
    std::vector<std::string> listAfter = LintContent(candidate, LintScope::WithoutWordLists);
    // Faults the content had already are not the pack's.
    const std::multiset<std::string> before(m_listFaults.begin(), m_listFaults.end());
    // A multiset counts repeats: if a message occurs once before and twice after, the first match
    // uses up the known one and the second is reported. Matching is by exact text, so an old fault
    // whose wording changes counts as new.
    std::multiset<std::string> known = before;
    std::vector<std::string> listNew;
    for (const std::string& sFault : listAfter) {
        auto it = known.find(sFault);
        if (it != known.end()) known.erase(it);
        else listNew.push_back(packDir.filename().string() + ": " + sFault);
    }
    if (!listNew.empty()) return listNew;
    m_content = std::move(candidate);
    m_listFaults = std::move(listAfter);
    return {};
}

namespace {

// Kept, not deleted: whoever looks into why a pack is missing finds it and its faults.
void SetAside(const fs::path& packDir, const fs::path& asideDir, const std::vector<std::string>& listFaults)
{
    std::error_code ec;
    fs::create_directories(asideDir, ec);
    const fs::path target = asideDir / packDir.filename();
    // A non-empty folder left under this name by an earlier pack would make the rename fail.
    fs::remove_all(target, ec);
    fs::rename(packDir, target, ec);
    // Holds the outcome of the rename alone, which overwrites what the two steps before it stored.
    if (ec) {
        spdlog::error("content pack {}: cannot be moved aside ({}); it stays out of the game", packDir.string(),
                      ec.message());
        return;
    }
    std::ofstream out(target / "faults.txt", std::ios::trunc);
    for (const std::string& sFault : listFaults) out << sFault << "\n";
}

}  // namespace

ContentPackReport AddContentPacks(GameContent& content, const fs::path& updDir)
{
    ContentPackReport report;
    const fs::path packsDir = updDir / "packs";
    std::error_code ec;
    if (!fs::is_directory(packsDir, ec)) return report;
    // Listed in full before a pack is handled, because SetAside moves folders out of the directory
    // being read.
    std::vector<fs::path> listPacks;
    for (const auto& entry : fs::directory_iterator(packsDir, ec))
        if (entry.is_directory() && fs::exists(entry.path() / "pack.json")) listPacks.push_back(entry.path());
    if (listPacks.empty()) return report;
    report.ContentError = EnsureAllCountryContent(content);
    if (!report.ContentError.empty()) return report;
    // Directory order is unspecified. Names compare as text, so "pack10" comes before "pack2".
    std::sort(listPacks.begin(), listPacks.end());
    // Must follow the reading of the assets: the constructor lints the content to get the faults
    // the first pack is compared with.
    ContentPackChecker checker(content);
    for (const fs::path& pack : listPacks) {
        const std::string sName = pack.filename().string();
        const std::vector<std::string> listFaults = checker.Add(pack);
        if (listFaults.empty()) {
            spdlog::info("content pack {} added", sName);
            report.Added.push_back(sName);
            continue;
        }
        for (const std::string& sFault : listFaults) spdlog::warn("content pack {}", sFault);
        spdlog::warn("content pack {} is set aside; the game goes on without it", sName);
        SetAside(pack, updDir / "packs-aside", listFaults);
        report.SetAside.push_back(sName);
    }
    return report;
}
