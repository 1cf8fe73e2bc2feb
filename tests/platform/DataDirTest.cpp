#include "platform/DataDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(DataDirTest, ResolveFollowsOverrideThenXdgThenHome)
{
    struct Case {
        const char* Override;
        const char* Xdg;
        const char* Home;
        const char* Expected;
    };
    const Case cases[] = {
        {"/srv/play", "/xdg", "/home/ann", "/srv/play"},
        {"/srv/play/../other/", "", "", "/srv/other/"},
        {"", "/xdg", "/home/ann", "/xdg/inkling"},
        {"", "/xdg/", "/home/ann", "/xdg/inkling"},
        {"", "", "/home/ann", "/home/ann/.local/share/inkling"},
        {"", "relative/xdg", "/home/ann", "/home/ann/.local/share/inkling"}, // a relative XDG path is ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataDir::Resolve(c.Override, c.Xdg, c.Home), fs::path(c.Expected))
            << c.Override << " | " << c.Xdg << " | " << c.Home;
    // A relative override is taken from the working folder.
    EXPECT_EQ(DataDir::Resolve("saves", "", "/home/ann"), (fs::current_path() / "saves").lexically_normal());
}

TEST(DataDirTest, PrepareCreatesTheFolderOrSaysWhyNot)
{
    const fs::path root = fs::temp_directory_path() / ("inkling-datadir-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path made = DataDir::Prepare((root / "a" / "b").string());
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_EQ(DataDir::Prepare((root / "a" / "b").string()), made) << "an existing folder is fine";

    std::ofstream(root / "file") << "x";
    EXPECT_THROW(DataDir::Prepare((root / "file").string()), std::runtime_error);
    EXPECT_THROW(DataDir::Prepare((root / "file" / "sub").string()), std::runtime_error);
    fs::remove_all(root);
}
