#pragma once
// How the game's cloud client reaches the service: in the same process (the default,
// no sockets) or over HTTP to a running inkling-cloud. A transport is used from one
// thread at a time; status 0 means the service could not be reached.
#include <atomic>
#include <memory>
#include <string>

#include "cloud/CloudService.h"
#include "cloud/client/HttpModule.h"

namespace ink::cloud {

class ICloudTransport {
public:
    virtual ~ICloudTransport() = default;
    virtual Response Call(const Request& request) = 0;
    // Names the service a session belongs to, so a token is never sent to another.
    virtual std::string ServiceName() const = 0;
    // Whether the service lives on another machine, out of reach while offline.
    virtual bool NeedsNetwork() const { return false; }
    // From any thread: ends the call in progress as unreached (status 0), and every
    // later call too. For shutting down without waiting out a timeout.
    virtual void Cancel() {}
};

class EmbeddedTransport : public ICloudTransport {
public:
    explicit EmbeddedTransport(std::shared_ptr<CloudService> service, std::string sName)
        : m_pService(std::move(service)), m_sName(std::move(sName)) {}
    Response Call(const Request& request) override { return m_pService->Handle(request); }
    std::string ServiceName() const override { return m_sName; }
    CloudService& Service() { return *m_pService; }

private:
    std::shared_ptr<CloudService> m_pService;
    std::string m_sName;
};

class HttpTransport : public ICloudTransport {
public:
    // sUrl is "http://HOST:PORT"; connect and read time out after the given seconds. The
    // client comes from the HTTP module (by default the game's own, loaded on first use):
    // without one the transport is not valid and every call is unreached.
    HttpTransport(std::string sUrl, int nConnectSeconds = 3, int nReadSeconds = 10,
                  std::shared_ptr<const HttpModule> module = HttpModule::Default());
    ~HttpTransport() override;
    Response Call(const Request& request) override;
    std::string ServiceName() const override { return m_sUrl; }
    // A server on this machine (localhost, 127.x.x.x, [::1]) works offline too.
    bool NeedsNetwork() const override;
    void Cancel() override;
    bool IsValid() const { return m_pClient != nullptr; }

private:
    std::string m_sUrl;
    std::atomic<bool> m_bCancelled{false};
    std::shared_ptr<const HttpModule> m_pModule;
    InkHttpClient* m_pClient = nullptr;
};

// The embedded service on a SQLite file, its configuration and storage beside it.
std::shared_ptr<EmbeddedTransport> MakeEmbeddedTransport(const std::filesystem::path& dbFile,
                                                         const std::filesystem::path& configFile,
                                                         const std::filesystem::path& storageDir);

}  // namespace ink::cloud
