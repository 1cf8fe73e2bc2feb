#include "platform/MappedFile.h"

#include <fcntl.h>
#include <signal.h>
#include <spdlog/spdlog.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace ink {

// One slot per live mapping, read by the SIGBUS handler without a lock: Begin is set last
// and cleared first, so a slot the handler sees with a Begin has its End.
struct MappedFile::Region {
    std::atomic<bool> InUse{false};
    std::atomic<uintptr_t> Begin{0}, End{0};
    std::atomic<bool> Cut{false};
};

namespace {

constexpr size_t kMapRegions = 128;
MappedFile::Region* MapRegions();

struct sigaction g_previousBus {};
uintptr_t g_nPageSize = 4096;

// A read past the end of a mapped file that shrank: zero pages over the rest of the mapping,
// and the read is done again. Anything else goes where it went before.
void OnBusError(int nSignal, siginfo_t* info, void* context) {
    if (info && info->si_code == BUS_ADRERR) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
        MappedFile::Region* regions = MapRegions();
        for (size_t i = 0; i < kMapRegions; ++i) {
            MappedFile::Region& r = regions[i];
            const uintptr_t begin = r.Begin.load(std::memory_order_acquire);
            if (begin == 0 || at < begin) continue;
            const uintptr_t end = r.End.load(std::memory_order_acquire);
            if (at >= end) continue;
            const uintptr_t page = at & ~(g_nPageSize - 1);
            void* p = mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
            if (p == MAP_FAILED) break;
            r.Cut.store(true, std::memory_order_relaxed);
            return;
        }
    }
    if (g_previousBus.sa_flags & SA_SIGINFO) {
        if (g_previousBus.sa_sigaction) {
            g_previousBus.sa_sigaction(nSignal, info, context);
            return;
        }
    } else if (g_previousBus.sa_handler != SIG_DFL && g_previousBus.sa_handler != SIG_IGN) {
        g_previousBus.sa_handler(nSignal);
        return;
    }
    // The default: the process ends with SIGBUS, as it would have without this handler (an
    // ignored SIGBUS from a fault would only fault again forever).
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(nSignal, &dfl, nullptr);
    raise(nSignal);
}

MappedFile::Region* MapRegions() {
    static MappedFile::Region s_regions[kMapRegions];
    return s_regions;
}

void InstallBusHandler() {
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        g_nPageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        MapRegions();
        struct sigaction sa {};
        sa.sa_sigaction = &OnBusError;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&sa.sa_mask);
        if (sigaction(SIGBUS, &sa, &g_previousBus) != 0) spdlog::warn("mapped files: no SIGBUS handler; a file cut short while mapped ends the game");
    });
}

MappedFile::Region* ClaimRegion(const void* p, size_t n) {
    MappedFile::Region* regions = MapRegions();
    for (size_t i = 0; i < kMapRegions; ++i) {
        bool bFree = false;
        if (!regions[i].InUse.compare_exchange_strong(bFree, true)) continue;
        MappedFile::Region& r = regions[i];
        r.Cut.store(false);
        r.End.store(reinterpret_cast<uintptr_t>(p) + n, std::memory_order_release);
        r.Begin.store(reinterpret_cast<uintptr_t>(p), std::memory_order_release);
        return &r;
    }
    static std::atomic<bool> s_bWarned{false};
    if (!s_bWarned.exchange(true)) spdlog::warn("mapped files: more than {} at once; the rest are not guarded", kMapRegions);
    return nullptr;
}

void FreeRegion(MappedFile::Region* r) {
    if (!r) return;
    r->Begin.store(0, std::memory_order_release);
    r->End.store(0, std::memory_order_release);
    r->InUse.store(false, std::memory_order_release);
}

}  // namespace

std::optional<MappedFile> MappedFile::Open(const std::filesystem::path& path, size_t nMaxSize) {
    InstallBusHandler();
    // Not blocking: a pipe in the file's place must not hold the game.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    void* p = MAP_FAILED;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && static_cast<uintmax_t>(st.st_size) <= nMaxSize)
        p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (p == MAP_FAILED) return std::nullopt;
    MappedFile m;
    m.m_nSize = static_cast<size_t>(st.st_size);
    m.m_pData = static_cast<const uint8_t*>(p);
    Region* r = ClaimRegion(p, m.m_nSize);
    m.m_pRegion = r;
    const size_t n = m.m_nSize;
    // Out of the table before the pages go, so the handler never claims an address that
    // is no longer ours.
    m.m_keep = std::shared_ptr<const void>(p, [n, r](const void* q) {
        FreeRegion(r);
        munmap(const_cast<void*>(q), n);
    });
    return m;
}

bool MappedFile::CutShort() const { return m_pRegion && m_pRegion->Cut.load(std::memory_order_relaxed); }

}  // namespace ink
