// Checks the shipped content before it reaches players: run by CTest and by
// hand after editing anything under assets/content. With --pack, checks content
// packs instead, each on top of the content and the packs before it, as an install
// adds them.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "content/ContentLint.h"
#include "content/ContentLoader.h"
#include "content/ContentPack.h"

namespace {

int Usage()
{
    std::cerr << "usage: inkling-lint [--assets DIR] [--summary] [--pack DIR]...\n"
                 "  --pack DIR  check a content pack (repeat for several, in the order they are published)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path assetsDir = DefaultAssetsDir();
    bool bSummary = false;
    std::vector<std::filesystem::path> listPacks;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) {
            assetsDir = argv[++i];
        } else if (std::strcmp(argv[i], "--summary") == 0) {
            bSummary = true;
        } else if (std::strcmp(argv[i], "--pack") == 0 && i + 1 < argc) {
            listPacks.emplace_back(argv[++i]);
        } else {
            return Usage();
        }
    }
    // With --summary, stdout holds only the JSON object; faults go to stderr.
    std::ostream& out = bSummary ? std::cerr : std::cout;
    ContentLoadResult result = LoadGameContent(assetsDir);
    if (!result.Ok()) {
        out << result.Error() << "\n";
        return 1;
    }
    if (!listPacks.empty()) {
        GameContent content = result.TakeContent();
        ContentPackChecker checker(content);
        bool bAllGood = true;
        for (const auto& pack : listPacks) {
            const std::vector<std::string> faults = checker.Add(pack);
            for (const std::string& sFault : faults) out << sFault << "\n";
            bAllGood = bAllGood && faults.empty();
        }
        if (bSummary) std::cout << ContentSummaryJson(content) << "\n";
        return bAllGood ? 0 : 1;
    }
    const std::vector<std::string> faults = LintContent(result.Content());
    for (const std::string& sFault : faults) out << sFault << "\n";
    // Warnings are for the author to read; they do not fail the check.
    for (const std::string& sWarning : LintWarnings(result.Content())) out << "warning: " << sWarning << "\n";
    if (bSummary) std::cout << ContentSummaryJson(result.Content()) << "\n";
    return faults.empty() ? 0 : 1;
}
