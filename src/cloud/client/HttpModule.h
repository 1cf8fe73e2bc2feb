#pragma once
// The HTTP client lives in a module loaded on the first HttpTransport, so a game that
// never leaves its embedded service never loads cpp-httplib and the TLS libraries.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cloud/client/HttpModuleAbi.h"

namespace ink::cloud {

class HttpModule {
public:
    // Null, with *pError set, when the file is missing, is no module or is one of another
    // build (its entry or version differs).
    static std::shared_ptr<const HttpModule> Load(const std::filesystem::path& file, std::string* pError);
    // The game's module, loaded once: the file INKLING_HTTP_MODULE names, else the one
    // beside the executable, else lib/inkling/ beside the executable's bin/ folder. A
    // failure is logged once and answered with null on every later call.
    static std::shared_ptr<const HttpModule> Default();
    // Where Default() looks, in order.
    static std::vector<std::filesystem::path> DefaultCandidates();

    ~HttpModule();
    HttpModule(const HttpModule&) = delete;
    HttpModule& operator=(const HttpModule&) = delete;

    const InkHttpApi& Api() const { return *m_pApi; }
    const std::filesystem::path& File() const { return m_file; }

private:
    HttpModule(void* pHandle, const InkHttpApi* pApi, std::filesystem::path file)
        : m_pHandle(pHandle), m_pApi(pApi), m_file(std::move(file)) {}
    void* m_pHandle;
    const InkHttpApi* m_pApi;
    std::filesystem::path m_file;
};

}  // namespace ink::cloud
