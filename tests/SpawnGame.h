#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

// The game's executable in this build.
inline const std::string kGameBinary = INKLING_BIN_DIR "/inkling";

// Starts the game with these arguments, its output thrown away, so a test can stop, kill or
// wait for it; -1 if it could not be started.
inline pid_t SpawnGame(std::vector<std::string> args)
{
    args.insert(args.begin(), kGameBinary);
    std::vector<char*> argv;
    for (auto& sArg : args) argv.push_back(sArg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, kGameBinary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}
