/*
 * Chooses the data folder and creates it on request. Prepare calls the one-argument Resolve, which
 * gathers the environment and passes it to the three-argument form, where the order of preference
 * is decided. Only Prepare creates anything on disk; the Resolve calls just compute a path.
 */
#include "platform/DataDir.h"

#include <cstdlib>
#include <pwd.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace {

std::string EnvOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to callers, and no std::string is built
    // from a null pointer.
    return value ? value : "";
}

std::string HomeFolder()
{
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty())
        return home;
    // Services started without HOME still have an entry in the user database.
    passwd entry{};
    passwd* found = nullptr;
    char buf[4096];
    // A result of 0 with a null found means the user has no entry. The entry's strings live in
    // buf, so the folder is copied into the returned string before buf goes.
    if (getpwuid_r(getuid(), &entry, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "";
}

} // namespace

std::filesystem::path DataDir::Resolve(const std::string& sOverride, const std::string& sXdgDataHome,
                                       const std::string& sHome)
{
    if (!sOverride.empty())
        return std::filesystem::absolute(sOverride).lexically_normal();
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (!sXdgDataHome.empty() && std::filesystem::path(sXdgDataHome).is_absolute())
        return (std::filesystem::path(sXdgDataHome) / "inkling").lexically_normal();
    if (!sHome.empty())
        return (std::filesystem::path(sHome) / ".local" / "share" / "inkling").lexically_normal();
    // Last resort when no home is known: a hidden folder under the current directory.
    return (std::filesystem::current_path() / ".inkling").lexically_normal();
}

std::filesystem::path DataDir::Resolve(const std::string& sOverride)
{
    return Resolve(sOverride, EnvOrEmpty("XDG_DATA_HOME"), HomeFolder());
}

std::filesystem::path DataDir::Prepare(const std::string& sOverride)
{
    const std::filesystem::path dir = Resolve(sOverride);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A folder that already exists is accepted. The second test catches a path that is there but
    // isn't a folder, even if ec reports nothing.
    if (ec || !std::filesystem::is_directory(dir))
        throw std::runtime_error("cannot create the data folder " + dir.string() + ": "
                                 + (ec ? ec.message() : std::string("a file of that name is in the way")));
    return dir;
}
