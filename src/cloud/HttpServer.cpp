#include "cloud/HttpServer.h"

#include <httplib.h>
#include <spdlog/spdlog.h>

#include <chrono>

namespace ink::cloud {

HttpServer::HttpServer(std::shared_ptr<CloudService> service)
    : m_pService(std::move(service)), m_pServer(std::make_unique<httplib::Server>())
{
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        Request r;
        r.Method = req.method;
        r.Target = req.path;
        r.Authorization = req.get_header_value("Authorization");
        r.SocialToken = req.get_header_value("X-Social-Token");
        r.RemoteAddr = req.remote_addr;
        r.Body = req.body;
        const Response out = m_pService->Handle(r);
        res.status = out.Status;
        res.set_content(out.Body, out.ContentType.c_str());
    };
    m_pServer->Get(".*", handle);
    m_pServer->Post(".*", handle);
    m_pServer->Put(".*", handle);
    m_pServer->Patch(".*", handle);
    m_pServer->Delete(".*", handle);
    m_pServer->set_payload_max_length(kMaxBodyBytes);
    m_pServer->set_read_timeout(10, 0);
    m_pServer->set_write_timeout(10, 0);
    m_pServer->set_keep_alive_max_count(1000);
    // A kept-alive connection holds a thread while it idles: enough threads that many
    // installs at once do not wait for each other's connections to time out.
    m_pServer->set_keep_alive_timeout(2);
    // Headers and body go out as separate writes; without this each waits for a delayed ACK.
    m_pServer->set_tcp_nodelay(true);
    m_pServer->new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    // What the server refuses before a route sees it still answers in JSON.
    m_pServer->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        const char* sWhy = res.status == 413 ? "the body is over 1 MiB"
                         : res.status == 404 ? "no such route"
                         : res.status == 405 ? "method not allowed"
                                             : "bad request";
        res.set_content(nlohmann::json{{"error", sWhy}}.dump(), "application/json");
    });
    m_pServer->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(R"({"error":"internal error"})", "application/json");
    });
}

HttpServer::~HttpServer()
{
    Stop();
}

bool HttpServer::Bind(const std::string& sHost, int nPort)
{
    if (nPort == 0) {
        m_nPort = m_pServer->bind_to_any_port(sHost.c_str());
        return m_nPort > 0;
    }
    if (!m_pServer->bind_to_port(sHost.c_str(), nPort)) return false;
    m_nPort = nPort;
    return true;
}

void HttpServer::Serve()
{
    m_pServer->listen_after_bind();
}

void HttpServer::Start()
{
    m_thread = std::thread([this] { Serve(); });
    while (!m_pServer->is_running() && m_thread.joinable()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpServer::Stop()
{
    if (m_pServer) m_pServer->stop();
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace ink::cloud
