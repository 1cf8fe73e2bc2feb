#pragma once
// Pieces the service tests share: an sdk_config written for the test, the facade's
// environment pointed at the test's folders, a scripted ad client, a capture of
// everything logged, and a reader for the clients' JSON-lines files.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clients/AdClient.h"
#include "services/SdkManager.h"

namespace ink::test {

inline void WriteSdkConfig(const std::filesystem::path& dir, const nlohmann::json& cfg)
{
    std::filesystem::create_directories(dir);
    std::ofstream(dir / SdkManager::kConfigResource) << cfg.dump(2);
}

inline std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file)
{
    std::vector<nlohmann::json> list;
    std::ifstream in(file);
    for (std::string sLine; std::getline(in, sLine);) list.push_back(nlohmann::json::parse(sLine));
    return list;
}

inline std::string ReadWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Everything written through spdlog's default logger, at every level, while alive.
class LogCapture {
public:
    LogCapture() : m_pSink(std::make_shared<spdlog::sinks::ostream_sink_mt>(m_stream))
    {
        m_pLogger = spdlog::default_logger();
        m_eLevel = m_pLogger->level();
        m_pLogger->sinks().push_back(m_pSink);
        m_pLogger->set_level(spdlog::level::trace);
    }
    ~LogCapture()
    {
        auto& sinks = m_pLogger->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), m_pSink), sinks.end());
        m_pLogger->set_level(m_eLevel);
    }
    std::string Text() const { return m_stream.str(); }

private:
    std::ostringstream m_stream;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> m_pSink;
    std::shared_ptr<spdlog::logger> m_pLogger;
    spdlog::level::level_enum m_eLevel;
};

// An ad client the test drives by hand: it records what the facade asked and lets the
// test report events through the listener the facade registered.
class ScriptedAdClient : public IAdClient {
public:
    void Init(const std::string& sAppKey, AdKind kind) override { ListInit.emplace_back(sAppKey, kind); }
    void SetListener(IAdListener* pListener) override { Listener = pListener; }
    bool IsRewardedVideoAvailable() const override { return VideoAvailable; }
    void ShowRewardedVideo(const std::string& sPlacement) override { ListVideoShown.push_back(sPlacement); }
    void LoadInterstitial() override { ++InterstitialLoads; }
    bool IsInterstitialReady() const override { return InterstitialReady; }
    void ShowInterstitial(const std::string& sPlacement) override { ListInterstitialShown.push_back(sPlacement); }
    void LoadBanner(const AdBannerRequest& request) override { ListBannerLoads.push_back(request); }
    void DisplayBanner() override { ++BannerDisplays; }
    void HideBanner() override { ++BannerHides; }

    IAdListener& Events()
    {
        if (!Listener) throw std::logic_error("no listener registered");
        return *Listener;
    }

    IAdListener* Listener = nullptr;
    bool VideoAvailable = false;
    bool InterstitialReady = false;
    std::vector<std::pair<std::string, AdKind>> ListInit;
    std::vector<std::string> ListVideoShown;
    std::vector<std::string> ListInterstitialShown;
    std::vector<AdBannerRequest> ListBannerLoads;
    int InterstitialLoads = 0;
    int BannerDisplays = 0;
    int BannerHides = 0;
};

}  // namespace ink::test
