/*
 * Turns the command line into an Options value in two passes. CLI11 fills the fields and checks
 * the simple numbers; the seed, window size and cloud address are then checked here by pattern.
 * Each way out sets nExit, and an empty result means that the program should exit with it.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <regex>

namespace ink {

std::optional<Options> ParseOptions(int argc, char** argv, int& nExit) {
    Options o;
    CLI::App app{"Inkling: fill the blanks of famous quotations by linking letters on a wheel."};
    // Window and seed are read as text first, so that an empty string can mean "not given" and a
    // bad value gets our own message.
    std::string window;
    std::string seed;
    app.add_option("--script", o.Script, "run automation commands from FILE ('-' reads standard input)");
    app.add_option("--seed", seed, "fix the random source");
    app.add_flag("--fixed-step", o.FixedStep, "advance exactly 1/60 s per frame without waiting for the display");
    app.add_option("--data-dir", o.DataDir, "folder for saves and logs (default $XDG_DATA_HOME/inkling)");
    app.add_option("--frames", o.Frames, "run N frames, then exit")->check(CLI::PositiveNumber);
    app.add_option("--screenshot", o.Screenshot, "with --frames: save the last frame as PNG");
    app.add_flag("--headless", o.Headless, "no window (screenshots still work)");
    app.add_flag("--no-ads", o.NoAds, "the ad client reports nothing ready");
    app.add_flag("--debug", o.Debug, "show the testers' panel on the home screen (wipe data, jump to a level)");
    app.add_option("--autoplay", o.Autoplay, "a bot plays N levels through the pointer, then quits")->check(CLI::NonNegativeNumber);
    app.add_option("--window", window, "window size, WxH (default: as last time, else 450x800; shrunk to fit the display)");
    app.add_option("--scene", o.Scene, "start in this scene instead of the start scene");
    app.add_option("--cloud", o.CloudUrl, "use the inkling-cloud at http://HOST:PORT instead of the embedded one");
    app.add_option("--cloud-db", o.CloudDb, "the embedded cloud service's SQLite file (default cloud.db in the data folder)");
    app.add_option("--assets", o.Assets, "read the game's assets from DIR (default: the built-in folder)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        nExit = app.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::cerr << "inkling: " << e.what() << "\n(see --help)\n";
        nExit = 2;
        return std::nullopt;
    }
    // Prints the reason, sets exit code 2 and yields the empty result, so each check below can
    // return it in one statement.
    auto bad = [&](const std::string& why) {
        std::cerr << "inkling: " << why << "\n";
        nExit = 2;
        return std::nullopt;
    };
    // The whole text must match: a path or even a slash after the port is refused. Brackets and
    // colons are let through for IPv6 hosts.
    if (!o.CloudUrl.empty() && !std::regex_match(o.CloudUrl, std::regex(R"(http://[A-Za-z0-9.\-\[\]:]+:[0-9]{1,5})")))
        return bad("--cloud: expected http://HOST:PORT, got '" + o.CloudUrl + "'");
    if (!seed.empty()) {
        // At most 19 digits, because the largest such number, just under 10^19, still fits in 64
        // bits (about 1.8 * 10^19). stoull therefore cannot throw here.
        if (!std::regex_match(seed, std::regex("[0-9]{1,19}"))) return bad("--seed needs a non-negative integer, got '" + seed + "'");
        o.Seed = std::stoull(seed);
    }
    if (!window.empty()) {
        std::smatch m;
        // Five digits a side at most keeps stoi in range. "720x1280" gives m[1] = 720 and m[2] =
        // 1280.
        if (!std::regex_match(window, m, std::regex("([0-9]{2,5})x([0-9]{2,5})"))) return bad("--window needs WxH, got '" + window + "'");
        o.Width = std::stoi(m[1]);
        o.Height = std::stoi(m[2]);
        o.WindowGiven = true;
    }
    // Frames is 0 just when --frames was not given, since PositiveNumber refuses an explicit 0.
    if (!o.Screenshot.empty() && o.Frames == 0) return bad("--screenshot needs --frames N");
    nExit = 0;
    return o;
}

}  // namespace ink
