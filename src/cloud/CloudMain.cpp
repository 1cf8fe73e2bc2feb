// inkling-cloud: the cloud service on HTTP, for installs that share it.
#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <thread>

#include "cloud/HttpServer.h"
#include "cloud/PackPublish.h"
#include "content/ContentLoader.h"
#include "cloud/SocialAccounts.h"

namespace {

// The last signal not yet handled, 0 when there is none; OnSignal writes it and the serving loop
// in main takes it.
std::atomic<int> g_nSignal{0};

void OnSignal(int nSig)
{
    // Only stores the number: logging and reloading may allocate or take locks, which a signal
    // handler must not do, so the loop in main does that work.
    g_nSignal = nSig;
}

}  // namespace

// Runs one of three jobs: publish-pack, which needs no store, then --befriend, then serving. Exit
// code 2 means the arguments or the store could not be used, 1 that the job itself failed.
// --listen is checked before --befriend is looked at, so a malformed value ends that run too.
int main(int argc, char** argv)
{
    CLI::App app{"inkling-cloud: sign-in, player records, remote configuration and files for Inkling"};
    std::string sListen = "127.0.0.1:8390";
    std::string sStore;
    std::string sConfig;
    std::string sStorage;
    app.add_option("--listen", sListen, "HOST:PORT to serve on (port 0 picks a free one, printed at start)");
    app.add_option("--store", sStore, "sqlite:PATH or postgresql://USER@HOST:PORT/DB (needed to serve)");
    app.add_option("--config", sConfig, "JSON file of remote configuration values (read again on change or SIGHUP)");
    app.add_option("--storage", sStorage, "folder of stored files, one subfolder per bucket");
    CLI::App* publish = app.add_subcommand(
        "publish-pack", "check a content pack against the game's content and offer it to installs as the next "
                        "resource version (uses --storage and --config; a running service picks it up)");
    std::string sPack;
    std::string sAssets = DefaultAssetsDir().string();
    publish->add_option("PACK", sPack, "the pack's folder: pack.json, theme.json, levels files")->required();
    publish->add_option("--assets", sAssets, "the game's assets folder, which the pack continues");
    publish->fallthrough();  // --storage and --config may follow the pack
    std::vector<std::string> listFriends;
    // Exactly two names are required, so a list that is not empty can be indexed at 0 and 1
    // further down.
    app.add_option("--befriend", listFriends, "make the social accounts NAME_A and NAME_B friends, then exit")
        ->expected(2);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Prints the message; the library's own exit code is dropped in favour of 2.
        app.exit(e);
        return 2;
    }
    if (publish->parsed()) {
        if (sStorage.empty() || sConfig.empty()) {
            std::cerr << "publish-pack: --storage and --config name where the pack goes\n";
            return 2;
        }
        const ink::cloud::PublishPackResult r = ink::cloud::PublishContentPack({sPack, sStorage, sConfig, sAssets});
        for (const std::string& sFault : r.Faults) std::cerr << sFault << "\n";
        if (!r.Ok) {
            std::cerr << "publish-pack: the pack is not published; nothing was changed\n";
            return 1;
        }
        std::cout << "published " << r.Name << " as resource version " << r.ResVer << "\n";
        return 0;
    }
    if (sStore.empty()) {
        std::cerr << "--store is required to serve\n";
        return 2;
    }
    const size_t nColon = sListen.rfind(':');
    int nPort = -1;
    if (nColon != std::string::npos) {
        try {
            size_t nUsed = 0;
            nPort = std::stoi(sListen.substr(nColon + 1), &nUsed);
            // std::stoi stops quietly at the first character it cannot use: "80x" gives 80 with 2
            // of 3 characters used, and is refused here. Empty or overflowing port text throws
            // instead and also ends as -1.
            if (nUsed != sListen.size() - nColon - 1) nPort = -1;
        } catch (const std::exception&) {
            nPort = -1;
        }
    }
    if (nColon == std::string::npos || nColon == 0 || nPort < 0 || nPort > 65535) {
        std::cerr << "--listen: expected HOST:PORT, got '" << sListen << "'\n";
        return 2;
    }
    std::string sError;
    std::shared_ptr<ink::cloud::ICloudStore> store = ink::cloud::OpenStore(sStore, &sError);
    if (!store) {
        std::cerr << "--store: " << sError << "\n";
        return 2;
    }
    ink::cloud::CloudService::Options options;
    options.ConfigFile = sConfig;
    options.StorageDir = sStorage;
    auto service = std::make_shared<ink::cloud::CloudService>(store, options);
    if (!listFriends.empty()) {
        // This text stands when Social() is null, since LinkFriends is then not called.
        std::string sWhy = "this store keeps no social accounts";
        if (service->Social() && service->Social()->LinkFriends(listFriends[0], listFriends[1], &sWhy)) {
            std::cout << listFriends[0] << " and " << listFriends[1] << " are friends\n";
            return 0;
        }
        std::cerr << "--befriend: " << sWhy << "\n";
        return 1;
    }
    ink::cloud::HttpServer server(service);
    const std::string sHost = sListen.substr(0, nColon);
    // Binding comes before Start so that a taken address ends the run with an error, before
    // anything is announced.
    if (!server.Bind(sHost, nPort)) {
        std::cerr << "--listen: cannot listen on " << sListen << "\n";
        return 1;
    }
    // The handlers are in place before the "listening" line is printed, so a script may send a
    // signal as soon as it has read that line.
    std::signal(SIGHUP, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    server.Start();
    // Tests and scripts read the port from this line.
    std::cout << "listening on " << sHost << ":" << server.Port() << std::endl;
    spdlog::info("inkling-cloud: serving {} on {}:{}", store->Describe(), sHost, server.Port());
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Takes the signal and clears it in one step, so one that arrives between reading and
        // clearing is not lost. The loop looks every 50 ms, which is about how long a signal may
        // wait.
        const int nSig = g_nSignal.exchange(0);
        if (nSig == SIGHUP) {
            spdlog::info("inkling-cloud: reading the configuration again");
            service->ReloadConfig();
        } else if (nSig == SIGTERM || nSig == SIGINT) {
            break;
        }
    }
    server.Stop();
    return 0;
}
