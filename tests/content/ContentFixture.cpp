/*
 * Gives each call its own folder by joining the process id with an atomic counter, so test
 * processes running side by side do not share one.
 */
#include "content/ContentFixture.h"

#include <atomic>
#include <unistd.h>

namespace fs = std::filesystem;

fs::path AssembleContentFixture(const std::string& sCase)
{
    static std::atomic<int> s_nNext{0};
    const fs::path fixtures = fs::path(INKLING_FIXTURES_DIR) / "content";
    const fs::path dir = fs::temp_directory_path() /
                         ("inkling-content-" + std::to_string(::getpid()) + "-" + std::to_string(s_nNext++));
    // A reused process id could find an older run's folder here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fixtures / "base", dir, fs::copy_options::recursive);
    if (!sCase.empty())
        fs::copy(fixtures / sCase, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return dir;
}
