#pragma once
// The cloud service on HTTP: every request goes to CloudService::Handle. Bodies over
// 1 MiB, unknown methods and requests that do not parse are answered with a JSON
// error by the server itself.
#include <memory>
#include <string>
#include <thread>

#include "cloud/CloudService.h"

namespace httplib {
class Server;
}

namespace ink::cloud {

class HttpServer {
public:
    static constexpr size_t kServerThreads = 64;
    explicit HttpServer(std::shared_ptr<CloudService> service);
    ~HttpServer();

    // Binds host:port (port 0 picks a free one); false when the address is taken.
    bool Bind(const std::string& sHost, int nPort);
    int Port() const { return m_nPort; }
    // Serves until Stop(): on this thread, or on a thread of its own.
    void Serve();
    void Start();
    void Stop();

private:
    std::shared_ptr<CloudService> m_pService;
    std::unique_ptr<httplib::Server> m_pServer;
    std::thread m_thread;
    int m_nPort = 0;
};

}  // namespace ink::cloud
