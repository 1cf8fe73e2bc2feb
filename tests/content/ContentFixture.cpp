#include "content/ContentFixture.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <vector>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test runs in a process of its own; the copies go when it ends, or every suite run
// would leave its fixtures behind in the temporary folder.
struct FixtureCopies {
    std::mutex Lock;
    std::vector<fs::path> Dirs;
    ~FixtureCopies()
    {
        for (const fs::path& dir : Dirs) {
            std::error_code error;
            fs::remove_all(dir, error);
        }
    }
};

FixtureCopies& Copies()
{
    static FixtureCopies copies;
    return copies;
}

}  // namespace

fs::path AssembleContentFixture(const std::string& sCase)
{
    static std::atomic<int> s_nNext{0};
    const fs::path fixtures = fs::path(INKLING_FIXTURES_DIR) / "content";
    const fs::path dir = fs::temp_directory_path() /
                         ("inkling-content-" + std::to_string(::getpid()) + "-" + std::to_string(s_nNext++));
    fs::remove_all(dir);
    {
        FixtureCopies& copies = Copies();
        std::lock_guard<std::mutex> guard(copies.Lock);
        copies.Dirs.push_back(dir);
    }
    fs::create_directories(dir);
    fs::copy(fixtures / "base", dir, fs::copy_options::recursive);
    if (!sCase.empty())
        fs::copy(fixtures / sCase, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return dir;
}
