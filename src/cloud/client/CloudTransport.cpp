#include "cloud/client/CloudTransport.h"

#include <fstream>

#include <spdlog/spdlog.h>

namespace ink::cloud {

bool HttpTransport::NeedsNetwork() const
{
    std::string sHost = m_sUrl.substr(m_sUrl.rfind("http://", 0) == 0 ? 7 : 0);
    sHost = sHost.substr(0, sHost.find('/'));
    // An IPv6 address has colons of its own, so it is tested before the cut at the first colon,
    // which would leave only "[".
    if (sHost.rfind("[::1]", 0) == 0) return false;
    sHost = sHost.substr(0, sHost.find(':'));
    return !(sHost == "localhost" || sHost.rfind("127.", 0) == 0);
}

HttpTransport::HttpTransport(std::string sUrl, int nConnectSeconds, int nReadSeconds,
                             std::shared_ptr<const HttpModule> module)
    : m_sUrl(std::move(sUrl)), m_pModule(std::move(module))
{
    if (m_sUrl.rfind("http://", 0) != 0) {
        spdlog::error("cloud: {} is not an http:// address", m_sUrl);
        return;
    }
    if (!m_pModule) return;  // Default() has said why
    m_pClient = m_pModule->Api().Open(m_sUrl.c_str(), nConnectSeconds, nReadSeconds);
    if (!m_pClient) spdlog::error("cloud: the HTTP client cannot use {}", m_sUrl);
}

HttpTransport::~HttpTransport()
{
    if (m_pClient) m_pModule->Api().Close(m_pClient);
}

void HttpTransport::Cancel()
{
    m_bCancelled = true;
    if (m_pClient) m_pModule->Api().Stop(m_pClient);
}

Response HttpTransport::Call(const Request& request)
{
    if (!m_pClient) return Response{0, "", "no HTTP client"};
    if (m_bCancelled) return Response{0, "", "cancelled"};
    const InkHttpRequest q{request.Method.c_str(),        request.Target.c_str(), request.Authorization.c_str(),
                           request.SocialToken.c_str(),   request.Body.data(),    request.Body.size()};
    InkHttpResponse r{};
    m_pModule->Api().Call(m_pClient, &q, &r);
    Response response{r.Status, r.ContentType ? r.ContentType : "", std::string(r.Body ? r.Body : "", r.BodyLen)};
    m_pModule->Api().FreeResponse(&r);
    return response;
}

std::shared_ptr<EmbeddedTransport> MakeEmbeddedTransport(const std::filesystem::path& dbFile,
                                                         const std::filesystem::path& configFile,
                                                         const std::filesystem::path& storageDir)
{
    std::string sError;
    std::shared_ptr<ICloudStore> store = OpenSqliteStore(dbFile.string(), &sError);
    if (!store) {
        spdlog::error("cloud: the embedded service cannot open {}: {}", dbFile.string(), sError);
        return nullptr;
    }
    CloudService::Options options;
    std::error_code ec;
    // The game's own service keeps player records from the first start, so that a social
    // login can carry progress to another install; the file is there to be changed.
    if (!configFile.empty() && !std::filesystem::exists(configFile, ec)) {
        std::filesystem::create_directories(configFile.parent_path(), ec);
        std::ofstream(configFile) << "{\"APP_CFG_DB_OPEN\": true}\n";
    }
    if (std::filesystem::exists(configFile, ec)) options.ConfigFile = configFile;
    options.StorageDir = storageDir;
    return std::make_shared<EmbeddedTransport>(std::make_shared<CloudService>(store, options),
                                               "embedded:" + dbFile.string());
}

}  // namespace ink::cloud
