/*
 * Carries a Request to the cloud service and brings back a Response, either over HTTP through
 * httplib or straight into a CloudService in this process. HttpTransport builds its client once,
 * in the constructor, and each Call picks the httplib method from the request's verb. Getting no
 * answer at all is reported as status 0 with the reason in the body. MakeEmbeddedTransport opens
 * the store first, then prepares the configuration file, and wraps the finished service.
 */
#include "cloud/client/CloudTransport.h"

#include <fstream>

#include <httplib.h>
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

HttpTransport::HttpTransport(std::string sUrl, int nConnectSeconds, int nReadSeconds) : m_sUrl(std::move(sUrl))
{
    // With any other scheme no client is made: IsValid is false and Call answers status 0.
    if (m_sUrl.rfind("http://", 0) != 0) {
        spdlog::error("cloud: {} is not an http:// address", m_sUrl);
        return;
    }
    m_pClient = std::make_unique<httplib::Client>(m_sUrl);
    m_pClient->set_connection_timeout(nConnectSeconds, 0);
    m_pClient->set_read_timeout(nReadSeconds, 0);
    m_pClient->set_write_timeout(nReadSeconds, 0);
    m_pClient->set_keep_alive(true);
    m_pClient->set_tcp_nodelay(true);
}

HttpTransport::~HttpTransport() = default;

void HttpTransport::Cancel()
{
    // Set before the client is stopped, so that a Call starting afterwards returns at once instead
    // of connecting again.
    m_bCancelled = true;
    // The client shuts its socket down, so a read that waits on it returns at once.
    if (m_pClient) m_pClient->stop();
}

Response HttpTransport::Call(const Request& request)
{
    if (!m_pClient || m_bCancelled) return Response{0, "", "cancelled"};
    httplib::Headers headers;
    if (!request.Authorization.empty()) headers.emplace("Authorization", request.Authorization);
    if (!request.SocialToken.empty()) headers.emplace("X-Social-Token", request.SocialToken);
    const char* sType = "application/json";
    const std::string& p = request.Target;
    // A method other than the four named here is sent as DELETE.
    httplib::Result r = request.Method == "GET"     ? m_pClient->Get(p.c_str(), headers)
                        : request.Method == "POST"  ? m_pClient->Post(p.c_str(), headers, request.Body, sType)
                        : request.Method == "PUT"   ? m_pClient->Put(p.c_str(), headers, request.Body, sType)
                        : request.Method == "PATCH" ? m_pClient->Patch(p.c_str(), headers, request.Body, sType)
                                                    : m_pClient->Delete(p.c_str(), headers, request.Body, sType);
    // No result means no HTTP answer. An error status such as 404 is a result and is passed on
    // with its body.
    if (!r) return Response{0, "", httplib::to_string(r.error())};
    return Response{r->status, r->get_header_value("Content-Type"), r->body};
}

std::shared_ptr<EmbeddedTransport> MakeEmbeddedTransport(const std::filesystem::path& dbFile,
                                                         const std::filesystem::path& configFile,
                                                         const std::filesystem::path& storageDir)
{
    std::string sError;
    std::shared_ptr<ICloudStore> store = OpenStore("sqlite:" + dbFile.string(), &sError);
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
    // Asked again because creating the file may have failed; ConfigFile then keeps its default.
    if (std::filesystem::exists(configFile, ec)) options.ConfigFile = configFile;
    options.StorageDir = storageDir;
    return std::make_shared<EmbeddedTransport>(std::make_shared<CloudService>(store, options),
                                               "embedded:" + dbFile.string());
}

}  // namespace ink::cloud
