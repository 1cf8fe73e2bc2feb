#include "platform/Os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The process id keeps test programs running side by side apart, and the counter keeps folders
// within one process apart. The folder goes with the object, so paths into it are good only in the
// same scope.
class TempFolder {
public:
    TempFolder()
    {
        m_path = fs::temp_directory_path() / ("inkling-os-" + std::to_string(getpid()) + "-" + std::to_string(s_nNext++));
        fs::create_directories(m_path);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    static inline int s_nNext = 0;
    fs::path m_path;
};

// A file that can't be opened reads as an empty string.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The opener runs on its own after OpenUrl returns, so its output is polled for: 200 tries 10 ms
// apart, about two seconds, before giving up. An empty file doesn't count as arrived.
bool WaitForFile(const fs::path& file)
{
    for (int i = 0; i < 200; ++i) {
        if (fs::exists(file) && fs::file_size(file) > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST(OsTest, OnlyWebAndMailAddressesAreOpenable)
{
    struct Case {
        const char* Address;
        bool Openable;
    };
    // The scheme counts in either case but must start the address, and something must follow it: a
    // host for the web, a recipient for mail. Spaces and control characters refuse the whole
    // address, and a leading dash is refused, since a program could read it as an option.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/a?b=c#d", true},
        {"mailto:help@example.org?subject=PLAYER_FEEDBACK&body=%0A%0AVersion%3A", true},
        {"https://", false},
        {"https:///path", false},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"-https://example.org", false},
        {"example.org", false},
        {"", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nrm", false},
        {"https://example.org/\t", false},
        {"ftp://example.org", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Os::IsOpenableUrl(c.Address), c.Openable) << '"' << c.Address << '"';
}

TEST(OsTest, OpenUrlPassesTheAddressAsOneArgumentWithoutAShell)
{
    TempFolder temp;
    const fs::path script = temp.Path() / "opener.sh";
    const fs::path out = temp.Path() / "args.txt";
    {
        // The inner scope closes the stream, so the script is fully written before it is run.
        std::ofstream s(script);
        // Writes the argument count and then each argument, each followed by a bar, so one
        // argument "x" gives "1|x|". The output is written under another name and moved into
        // place, so the waiting test can't read half of it.
        s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$INKLING_TEST_OUT.tmp\"\nmv \"$INKLING_TEST_OUT.tmp\" \"$INKLING_TEST_OUT\"\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    // The script learns where to write from the environment it inherits.
    setenv("INKLING_TEST_OUT", out.c_str(), 1);
    Os::SetUrlOpener({script.string()});

    // A shell would run the substitution and create the marker file.
    const fs::path marker = temp.Path() / "marker";
    // Full of characters a shell acts on, but with %20 for the space, since a real one would have
    // the address refused before the opener ran.
    const std::string address = "https://example.org/?q=$(touch%20" + marker.string() + ")&x=`id`;echo";
    ASSERT_TRUE(Os::OpenUrl(address));
    ASSERT_TRUE(WaitForFile(out));
    EXPECT_EQ(ReadFile(out), "1|" + address + "|");
    EXPECT_FALSE(fs::exists(marker));

    // A refused address never reaches the handler.
    fs::remove(out);
    EXPECT_FALSE(Os::OpenUrl("file:///etc/passwd"));
    // Gives an opener started by mistake time to write its file; checking at once could miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(out));

    // An opener that can't be started must be reported as a failure, even for a good address.
    Os::SetUrlOpener({(temp.Path() / "no-such-program").string()});
    EXPECT_FALSE(Os::OpenUrl("https://example.org"));
    // The opener outlasts this test, so it must not go on naming a path in a folder about to be
    // deleted.
    Os::SetUrlOpener({});
    unsetenv("INKLING_TEST_OUT");
}

TEST(OsTest, LanguageNameFromLocale)
{
    struct Case {
        const char* Locale;
        const char* Name;
    };
    // Only the language part decides: region, encoding and modifier are ignored, and a dash
    // separates as well as an underscore. The C and POSIX locales name no language.
    const Case cases[] = {
        {"en_US.UTF-8", "English"}, {"fr_FR.UTF-8@euro", "French"}, {"es", "Spanish"}, {"de_DE", "German"},
        {"pt-BR", "Portuguese"},    {"C", "Unknown"},               {"C.UTF-8", "Unknown"}, {"POSIX", "Unknown"},
        {"", "Unknown"},            {"xx_YY", "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Os::LanguageNameFromLocale(c.Locale), c.Name) << c.Locale;
}

TEST(OsTest, SystemLanguagePrefersTheFirstListedLanguage)
{
    const char* vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[4];
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        const char* v = getenv(vars[i]);
        // Remembers unset apart from empty, so the end of the test can remove a variable that
        // wasn't there.
        had[i] = v != nullptr;
        saved[i] = v ? v : "";
        unsetenv(vars[i]);
    }
    // Each variable is added while the earlier ones stay set, so every step shows the new one
    // winning: LC_ALL over LANG, then LANGUAGE over both, with "fr:en" giving its first entry.
    setenv("LANG", "es_ES.UTF-8", 1);
    EXPECT_EQ(Os::SystemLanguage(), "Spanish");
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(Os::SystemLanguage(), "German");
    setenv("LANGUAGE", "fr:en", 1);
    EXPECT_EQ(Os::SystemLanguage(), "French");
    for (int i = 0; i < 4; ++i)
        had[i] ? setenv(vars[i], saved[i].c_str(), 1) : unsetenv(vars[i]);
}

TEST(OsTest, MachineIdIsReadTrimmedOrUnknown)
{
    TempFolder temp;
    const fs::path id = temp.Path() / "machine-id";
    // The temporary stream closes at the end of the statement, so the id is on disk before it is
    // read.
    std::ofstream(id) << "3d1219c7c4c5404aaa1f6d2a48adfda4\n";
    EXPECT_EQ(Os::ReadMachineId(id.string()), "3d1219c7c4c5404aaa1f6d2a48adfda4");
    // Opening again empties the file first; with only blanks left, trimming leaves nothing and the
    // answer is the same as for a missing file.
    std::ofstream(id) << "  \n";
    EXPECT_EQ(Os::ReadMachineId(id.string()), "unknown");
    EXPECT_EQ(Os::ReadMachineId((temp.Path() / "missing").string()), "unknown");
    EXPECT_FALSE(Os::DeviceId().empty());
}

TEST(OsTest, AppFactsHaveTheirFixedForms)
{
    const std::string version = Os::AppVersion();
    // Three dots make four parts, and the next check wants the build's own version at the very
    // start.
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
    EXPECT_EQ(version.rfind(INKLING_VERSION, 0), 0u);
    EXPECT_EQ(Os::PackageIdentifier(), "org.inkling.game");
    EXPECT_EQ(Os::PlatformName(), "Linux");
    EXPECT_EQ(Os::DeviceType(), "Desktop");
    EXPECT_FALSE(Os::DeviceName().empty());
    EXPECT_FALSE(Os::DeviceModel().empty());
    EXPECT_NE(Os::OperatingSystem().find("Linux"), std::string::npos);
}

TEST(OsTest, ReachabilityOverrideWins)
{
    Os::SetReachabilityOverride(false);
    EXPECT_FALSE(Os::InternetReachable());
    Os::SetReachabilityOverride(true);
    EXPECT_TRUE(Os::InternetReachable());
    // Takes the override away, so later tests in this process don't inherit a forced answer.
    Os::SetReachabilityOverride(std::nullopt);
    Os::InternetReachable(); // the real answer depends on the machine; it must not crash
}
