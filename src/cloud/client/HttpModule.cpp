#include "cloud/client/HttpModule.h"

#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include <SDL.h>
#include <spdlog/spdlog.h>

#ifndef INKLING_HTTP_MODULE_FILE
#define INKLING_HTTP_MODULE_FILE "libinkling-http.so"
#endif

namespace ink::cloud {

namespace {

// A shared object cut short (a copy or a download that stopped) still opens: the loader
// maps its segments past the end of the file, and the first touch of them kills the
// process with SIGBUS. Its headers say how long it must be; anything that is not an ELF
// file of this machine's class is left to the loader to refuse.
constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

bool CutShort(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    ElfW(Ehdr) eh{};
    if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh)) return false;
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != kNativeClass) return false;
    std::error_code ec;
    const uint64_t nSize = std::filesystem::file_size(file, ec);
    if (ec) return true;
    auto beyond = [nSize](uint64_t nAt, uint64_t nLength) { return nAt > nSize || nLength > nSize - nAt; };
    if (beyond(eh.e_phoff, uint64_t{eh.e_phnum} * eh.e_phentsize)) return true;
    if (eh.e_shoff != 0 && beyond(eh.e_shoff, uint64_t{eh.e_shnum} * eh.e_shentsize)) return true;
    if (eh.e_phentsize != sizeof(ElfW(Phdr))) return false;
    in.seekg(static_cast<std::streamoff>(eh.e_phoff));
    for (int i = 0; i < eh.e_phnum; ++i) {
        ElfW(Phdr) ph{};
        if (!in.read(reinterpret_cast<char*>(&ph), sizeof ph)) return true;
        if (ph.p_type == PT_LOAD && beyond(ph.p_offset, ph.p_filesz)) return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<const HttpModule> HttpModule::Load(const std::filesystem::path& file, std::string* pError)
{
    auto fail = [&](std::string s) -> std::shared_ptr<const HttpModule> {
        if (pError) *pError = std::move(s);
        return nullptr;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return fail(file.string() + ": no such file");
    if (CutShort(file)) return fail(file.string() + ": cut short (shorter than its headers say)");
    void* pHandle = SDL_LoadObject(file.c_str());
    if (!pHandle) return fail(file.string() + ": " + SDL_GetError());
    auto entry = reinterpret_cast<InkHttpEntry>(SDL_LoadFunction(pHandle, INKLING_HTTP_ENTRY));
    const InkHttpApi* pApi = entry ? entry() : nullptr;
    if (!pApi || pApi->AbiVersion != INKLING_HTTP_ABI_VERSION || !pApi->Open || !pApi->Close || !pApi->Stop ||
        !pApi->Call || !pApi->FreeResponse) {
        SDL_UnloadObject(pHandle);
        return fail(file.string() + (entry ? ": a module of another build" : ": not an HTTP client module"));
    }
    return std::shared_ptr<const HttpModule>(new HttpModule(pHandle, pApi, file));
}

HttpModule::~HttpModule() { SDL_UnloadObject(m_pHandle); }

std::vector<std::filesystem::path> HttpModule::DefaultCandidates()
{
    if (const char* s = std::getenv("INKLING_HTTP_MODULE"); s && *s) return {s};
    std::vector<std::filesystem::path> list;
    if (char* pBase = SDL_GetBasePath()) {
        const std::filesystem::path base(pBase);
        SDL_free(pBase);
        list.push_back(base / INKLING_HTTP_MODULE_FILE);
        list.push_back(base / ".." / "lib" / "inkling" / INKLING_HTTP_MODULE_FILE);
    }
    return list;
}

std::shared_ptr<const HttpModule> HttpModule::Default()
{
    // Kept to the end of the process: the TLS libraries below it do not all unload cleanly.
    static std::shared_ptr<const HttpModule>* s_pModule = nullptr;
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        std::string sErrors;
        for (const std::filesystem::path& file : DefaultCandidates()) {
            std::string sError;
            if (auto p = Load(file, &sError)) {
                s_pModule = new std::shared_ptr<const HttpModule>(std::move(p));
                return;
            }
            sErrors += (sErrors.empty() ? "" : "; ") + sError;
        }
        spdlog::error("cloud: no HTTP client module ({}); the game stays offline", sErrors.empty() ? "nowhere to look" : sErrors);
    });
    return s_pModule ? *s_pModule : nullptr;
}

}  // namespace ink::cloud
