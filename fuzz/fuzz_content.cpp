// Each content format through the real loader: the first byte picks one file of a small
// content set, the rest replaces it; loading either succeeds or names the problem.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "FuzzScratch.h"
#include "content/ContentLoader.h"

namespace fs = std::filesystem;

namespace {
// The position in this list is what an input's first byte selects, so reordering or inserting
// names changes which file a saved input replaces. Byte 13 gives 13 % 10 = 3, text.json.
const std::vector<std::string> kFiles = {"levels_en.json", "theme.json",    "language.json",
                                         "text.json",      "image.json",    "settings.json",
                                         "quiz_grammar_en.json", "quiz_mentality_en.json", "extra_en.txt",
                                         "blocklist.txt"};

const fs::path& Folder()
{
    // Copied once, on the first call. The folder is emptied beforehand because fs::copy without an
    // overwrite option fails on a file that already exists.
    static const fs::path dir = [] {
        fs::path d = ScratchDir("content");
        fs::remove_all(d);
        fs::copy(INKLING_FIXTURES_DIR "/content/base", d, fs::copy_options::recursive);
        return d;
    }();
    return dir;
}

std::string Original(size_t n)
{
    // All the files are read on the first call, so that call has to come before the first
    // overwrite; a later one would store fuzzed bytes as the original.
    static std::vector<std::string> s_list = [] {
        std::vector<std::string> list;
        for (const std::string& f : kFiles) {
            std::ifstream in(Folder() / "content" / f, std::ios::binary);
            list.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return list;
    }();
    return s_list[n];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const size_t n = data[0] % kFiles.size();
    const fs::path file = Folder() / "content" / kFiles[n];
    (void)Original(n);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // load. A one-byte input leaves the file empty.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 1),
                                                                   static_cast<std::streamsize>(size - 1));
    ContentLoadResult result = LoadGameContent(Folder());
    if (!result.Ok() && result.Error().empty()) std::abort();  // a refusal names its problem
    const std::string sBack = Original(n);
    // Put back so that the next input again differs from the base set in one file only.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << sBack;
    return 0;
}
