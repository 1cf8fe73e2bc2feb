#pragma once
// Every scene of the game, registered by name with its builder.
#include <filesystem>
#include <string>

namespace ink {

class Engine;

struct AppConfig {
    std::filesystem::path DataDir;
    bool NoAds = false;
    bool Debug = false;  // --debug
    int Autoplay = 0;
    std::string CloudUrl;
    std::filesystem::path CloudDb;
    // The played language's extra words and quizzes wait for FinishGameServices, after the
    // first frame: the start screen shows only its levels' theme.
    bool LanguageAfterFirstFrame = false;
};

void RegisterScenes(Engine& engine, const AppConfig& config);
/// Loads the content and opens the player's store now; the loader's message when the
/// content does not load (or why the saved progress cannot be read), empty when the
/// game can start.
std::string OpenGameServices(Engine& engine, const AppConfig& config);
/// Reads what OpenGameServices left for after the first frame and hands it to the player's
/// state; the loader's message when it does not load, else empty. Later calls do nothing.
std::string FinishGameServices(Engine& engine, const AppConfig& config);
/// A scene that shows sMessage and nothing else (the game cannot start).
void RegisterStartErrorScene(Engine& engine, const std::string& sMessage);
inline constexpr const char* kStartErrorSceneName = "StartError";
/// The scene the game opens with.
std::string FirstScene();

}  // namespace ink
