/*
 * Gathers facts about the machine and the app from environment variables, system files and POSIX
 * calls, and starts the desktop's address handler. Failures come back as false, "unknown" or a
 * fallback text. OpenUrl passes an address through IsOpenableUrl before launching anything. The
 * opener command and the reachability override share one mutex, while the quit flag is an atomic
 * that stays set until ClearQuitRequest resets it.
 */
#include "platform/Os.h"

#include <SDL_platform.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::atomic<bool> s_bQuit{false};
// Guards s_listOpener and s_reachableOverride.
std::mutex s_mutex;
std::vector<std::string> s_listOpener;
std::optional<bool> s_reachableOverride;

// Changes ASCII letters alone, so the result doesn't depend on the process locale.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A file that can't be read gives the same empty text as a blank first line.
std::string FirstLine(const std::string& sPath)
{
    std::ifstream in(sPath);
    std::string line;
    if (in)
        std::getline(in, line);
    return Trim(line);
}

} // namespace

bool Os::IsOpenableUrl(const std::string& sAddress)
{
    // Unsigned, so bytes of UTF-8 text count as 128 and above instead of negative, and pass the
    // check.
    for (unsigned char c : sAddress)
        if (c <= 0x20 || c == 0x7f)
            return false;
    const std::string lower = Lower(sAddress);
    for (const char* scheme : {"http://", "https://"}) {
        const size_t n = std::strlen(scheme);
        if (lower.compare(0, n, scheme) == 0) {
            const size_t hostEnd = sAddress.find_first_of("/?#", n);
            return (hostEnd == std::string::npos ? sAddress.size() : hostEnd) > n;
        }
    }
    return lower.compare(0, 7, "mailto:") == 0 && sAddress.size() > 7;
}

void Os::SetUrlOpener(std::vector<std::string> listCommand)
{
    std::lock_guard lock(s_mutex);
    s_listOpener = std::move(listCommand);
}

bool Os::OpenUrl(const std::string& sAddress)
{
    if (!IsOpenableUrl(sAddress)) {
        spdlog::warn("not opening \"{}\": only http, https and mailto addresses are opened", sAddress);
        return false;
    }
    std::vector<std::string> command;
    {
        std::lock_guard lock(s_mutex);
        // Copied under the lock, so the process is started without holding it.
        command = s_listOpener.empty() ? std::vector<std::string>{"xdg-open"} : s_listOpener;
    }
    command.push_back(sAddress);
    std::vector<char*> argv;
    // Pointers are taken after the last push_back to command, because growing the vector could
    // move the strings and leave argv dangling.
    for (std::string& arg : command)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // Looks the program up in PATH and returns the error number directly, not through errno.
    // Success means the handler was started, not that it managed to open the address.
    const int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        spdlog::warn("cannot start {} to open an address: {}", command[0], std::strerror(err));
        return false;
    }
    // Reap the handler in the background so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so that case tries again.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void Os::RequestQuit()
{
    s_bQuit = true;
}

bool Os::QuitRequested()
{
    return s_bQuit;
}

void Os::ClearQuitRequest()
{
    s_bQuit = false;
}

std::string Os::AppVersion()
{
    std::string version = INKLING_VERSION;
    int parts = 1;
    for (char c : version)
        parts += c == '.';
    for (; parts < 4; ++parts)
        version += ".0";
    return version;
}

std::string Os::PackageIdentifier()
{
    return "org.inkling.game";
}

std::string Os::PlatformName()
{
    return SDL_GetPlatform();
}

// The text before the first separator decides, in lower case, so "pt-BR" and "PT_pt" both give
// "Portuguese". A text without a separator is compared whole.
std::string Os::LanguageNameFromLocale(const std::string& sLocale)
{
    static const std::pair<const char*, const char*> s_names[] = {
        {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"},
        {"bg", "Bulgarian"}, {"ca", "Catalan"},    {"zh", "Chinese"},    {"cs", "Czech"},
        {"da", "Danish"},    {"nl", "Dutch"},      {"en", "English"},    {"et", "Estonian"},
        {"fo", "Faroese"},   {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
        {"el", "Greek"},     {"he", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
        {"id", "Indonesian"}, {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},
        {"lv", "Latvian"},   {"lt", "Lithuanian"}, {"nb", "Norwegian"},  {"no", "Norwegian"},
        {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
        {"sh", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},  {"es", "Spanish"},
        {"sv", "Swedish"},   {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},
        {"vi", "Vietnamese"},
    };
    // "fr_FR.UTF-8@euro" -> "fr"
    const std::string code = Lower(sLocale.substr(0, sLocale.find_first_of("_.@-")));
    for (const auto& [c, name] : s_names)
        if (code == c)
            return name;
    return "Unknown";
}

std::string Os::SystemLanguage()
{
    // LANGUAGE may list several ("fr:en"); the first is the user's choice.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // A variable set to nothing counts as unset. A value such as ":fr" has an empty first
        // entry and also moves on to the next variable.
        if (value && *value) {
            const std::string first = std::string(value).substr(0, std::string(value).find(':'));
            if (!first.empty())
                return LanguageNameFromLocale(first);
        }
    }
    return "Unknown";
}

std::string Os::OperatingSystem()
{
    std::string pretty;
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            // 12 is the length of "PRETTY_NAME=". One quote is then cut from both ends, as the
            // value may be written with or without them.
            pretty = line.substr(12);
            if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\''))
                pretty = pretty.substr(1, pretty.size() - 2);
        }
    }
    utsname u{};
    std::string kernel = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
    return pretty.empty() ? kernel : pretty + " (" + kernel + ")";
}

std::string Os::DeviceName()
{
    char host[256] = {};
    // The last byte is never handed over and stays zero, so a name that fills the buffer is still
    // terminated.
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == 0)
        return "unknown";
    return host;
}

std::string Os::DeviceModel()
{
    const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (!product.empty())
        return product;
    utsname u{};
    return uname(&u) == 0 ? u.machine : "unknown";
}

std::string Os::ReadMachineId(const std::string& sPath)
{
    const std::string id = FirstLine(sPath);
    return id.empty() ? "unknown" : id;
}

std::string Os::DeviceId()
{
    // "unknown" doubles as the failure mark that makes the second path be tried.
    const std::string id = ReadMachineId("/etc/machine-id");
    return id != "unknown" ? id : ReadMachineId("/var/lib/dbus/machine-id");
}

void Os::SetReachabilityOverride(std::optional<bool> reachable)
{
    std::lock_guard lock(s_mutex);
    s_reachableOverride = reachable;
}

bool Os::InternetReachable()
{
    {
        std::lock_guard lock(s_mutex);
        if (s_reachableOverride)
            return *s_reachableOverride;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // getifaddrs can list an interface without an address, so the pointer is tested before its
        // family is read below.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
            continue;
        // Entries of other families, such as link-layer ones, don't count as an address.
        found = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
    }
    // The loop ends by its condition and has no return, so the list is freed for both results.
    freeifaddrs(list);
    return found;
}
