#pragma once
// Command-line options of the inkling executable.
#include <optional>
#include <string>

namespace ink {

struct Options {
    std::string Script;            // --script FILE, "-" for standard input
    std::optional<uint64_t> Seed;  // --seed N
    bool FixedStep = false;        // --fixed-step: every frame advances exactly 1/60 s
    std::string DataDir;           // --data-dir DIR
    int Frames = 0;                // --frames N
    std::string Screenshot;        // --screenshot PATH (with --frames)
    bool Headless = false;         // --headless: no window
    bool NoAds = false;            // --no-ads
    bool Debug = false;            // --debug: the home screen shows the testers' panel button
    int Autoplay = 0;              // --autoplay N
    int Width = 450, Height = 800; // --window WxH
    bool WindowGiven = false;      // --window was given: that size, centred, instead of the remembered one
    std::string Scene;             // --scene NAME: start in another scene (for development)
    std::string CloudUrl;          // --cloud http://HOST:PORT: a shared inkling-cloud
    std::string CloudDb;           // --cloud-db PATH: the embedded cloud service's file
    std::string Assets;            // --assets DIR: another assets folder (for development and tests)
};

/// Parses argv; on a bad option prints a message and returns the exit code (2) in nExit.
std::optional<Options> ParseOptions(int argc, char** argv, int& nExit);

}  // namespace ink
