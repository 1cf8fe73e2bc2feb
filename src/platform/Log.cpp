/*
 * Builds a new spdlog default logger on each Init from a stderr sink and, when a folder is given
 * and its file opens, a rotating file sink. The path of that file stays in s_file for File to
 * return, while Flush acts on whichever logger is the default at that moment.
 */
#include "platform/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

std::filesystem::path s_file;

} // namespace

void Log::Init(const std::filesystem::path& dataDir)
{
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());

    // Held back until the new logger is installed, so the warning at the end goes through the
    // sinks just built.
    std::string sFileError;
    s_file.clear();
    if (!dataDir.empty()) {
        const std::filesystem::path file = dataDir / "inkling.log";
        try {
            // Rotating keeps a long-lived install from filling the disk with logs.
            sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), 1024 * 1024, 3));
            // Set after the sink's constructor has returned, so a failed open leaves the path
            // empty.
            s_file = file;
        } catch (const spdlog::spdlog_ex& e) {
            sFileError = e.what();
        }
    }

    auto logger = std::make_shared<spdlog::logger>("inkling", sinks.begin(), sinks.end());
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    logger->set_level(spdlog::level::info);
    if (const char* level = std::getenv("INKLING_LOG_LEVEL"))
        logger->set_level(spdlog::level::from_str(level));
    logger->flush_on(spdlog::level::warn);
    // set_default_logger replaces without the name clash that register_logger would raise on a second Init.
    spdlog::set_default_logger(logger);

    if (!sFileError.empty())
        spdlog::warn("log file in {} not opened, logging to stderr only: {}", dataDir.string(), sFileError);
}

std::filesystem::path Log::File()
{
    return s_file;
}

void Log::Flush()
{
    spdlog::default_logger()->flush();
}
