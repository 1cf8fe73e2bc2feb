#pragma once
// Every scene of the game, registered by name with its builder.
#include <filesystem>
#include <string>

namespace ink {

class Engine;

struct AppConfig {
    std::filesystem::path DataDir;
    bool NoAds = false;
    int Autoplay = 0;
    std::string CloudUrl;
    std::filesystem::path CloudDb;
};

void RegisterScenes(Engine& engine, const AppConfig& config);
/// The scene the game opens with.
std::string FirstScene();

}  // namespace ink
