#include "platform/Log.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST(LogTest, MessagesReachTheFileAndInitCanBeRepeated)
{
    const fs::path dir = fs::temp_directory_path() / ("inkling-log-" + std::to_string(getpid()));
    const fs::path other = dir / "second";
    fs::create_directories(other);

    Log::Init(dir);
    EXPECT_EQ(Log::File(), dir / "inkling.log");
    spdlog::info("first message {}", 1);
    Log::Flush();
    EXPECT_NE(ReadAll(dir / "inkling.log").find("first message 1"), std::string::npos);

    // A second Init must not throw on the logger's name and must move to the new folder.
    Log::Init(other);
    spdlog::warn("second message");
    Log::Flush();
    EXPECT_NE(ReadAll(other / "inkling.log").find("[warning] second message"), std::string::npos);
    EXPECT_EQ(ReadAll(dir / "inkling.log").find("second message"), std::string::npos);

    // A folder that can't hold the file leaves stderr only, without throwing.
    std::ofstream(dir / "blocker") << "x";
    Log::Init(dir / "blocker" / "sub");
    EXPECT_TRUE(Log::File().empty());
    spdlog::info("still logging");

    Log::Init();
    fs::remove_all(dir);
}
