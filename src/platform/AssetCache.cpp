#include "platform/AssetCache.h"

#include "platform/MappedFile.h"

#include <signal.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ink {

namespace {

// No entry is near this; a larger file in the folder is not one of ours.
constexpr uintmax_t kMaxEntryBytes = uintmax_t{512} << 20;

// The size of a regular file an entry can be, or nothing. Regular files only: a folder in an
// entry's place opens and claims a size of 2^63 bytes, and a pipe would hold the start until
// someone writes to it.
std::optional<uintmax_t> EntrySize(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const uintmax_t n = std::filesystem::file_size(path, ec);
    if (ec || n > kMaxEntryBytes) return std::nullopt;
    return n;
}

// A sidecar is a few lines; anything larger in its place is not one, and is not read.
constexpr uintmax_t kMaxSidecarBytes = 4096;

std::optional<AssetCache::Bytes> ReadSidecar(const std::filesystem::path& path) {
    const std::optional<uintmax_t> size = EntrySize(path);
    if (!size || *size > kMaxSidecarBytes) return std::nullopt;
    const uintmax_t n = *size;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    AssetCache::Bytes bytes(static_cast<size_t>(n));
    if (n > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n))) return std::nullopt;
    return bytes;
}

// Whatever stands where a file is to go and is no file (a folder, say) goes first: a
// rename cannot replace it, and the entry would be made again at every start.
void ClearWayFor(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::symlink_status(path, ec);
    if (!ec && std::filesystem::is_directory(st)) std::filesystem::remove_all(path, ec);
}

std::string Hex(uint64_t v) {
    // Sixteen hex digits for 64 bits, plus the terminator.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string SidecarHead(const std::string& sVersion, const std::string& sKey, size_t nSize) {
    return sVersion + "\n" + sKey + "\n" + std::to_string(nSize) + "\n";
}

std::string Sidecar(const std::string& sVersion, const std::string& sKey, size_t nSize, uint64_t nDigest) {
    return SidecarHead(sVersion, sKey, nSize) + Hex(nDigest) + "\n";
}

// The sidecar names this version, this key and this size: only then is the file worth
// reading for its digest (a large file in an entry's place is not read to find it wrong).
bool SidecarNames(const AssetCache::Bytes& sum, const std::string& sVersion, const std::string& sKey, uintmax_t nSize) {
    const std::string head = SidecarHead(sVersion, sKey, static_cast<size_t>(nSize));
    return sum.size() > head.size() && std::memcmp(sum.data(), head.data(), head.size()) == 0;
}

// A start killed mid-write leaves its temporary file behind, which no one would ever take
// away: the first write of a run in the folder removes those of processes no longer running.
void RemoveLeftTemporaries(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // name.tmp<pid>-<n>, as WriteWhole makes them
        const std::string sName = it->path().filename().string();
        const size_t nAt = sName.rfind(".tmp");
        if (nAt == std::string::npos || nAt == 0) continue;
        const size_t nDigits = nAt + 4, nDash = sName.find('-', nDigits);
        if (nDash == std::string::npos || nDash == nDigits || nDash - nDigits > 9 || nDash + 1 == sName.size()) continue;
        const std::string sPid = sName.substr(nDigits, nDash - nDigits);
        if (sPid.find_first_not_of("0123456789") != std::string::npos ||
            sName.find_first_not_of("0123456789", nDash + 1) != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(sPid));
        if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}

/// Writes the whole of data to path through a temporary file, so a reader never sees half.
bool WriteWhole(const std::filesystem::path& path, const void* data, size_t n) {
    // Process id and counter together keep concurrent writers, in this process or another, off
    // each other's temporary file.
    static std::atomic<unsigned> s_nSeq{0};
    std::filesystem::path tmp = path;
    tmp += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(s_nSeq++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
        // Flushing brings out errors such as a full disk while the old file is still untouched;
        // the stream then closes at the end of its scope, before the rename.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

}  // namespace

namespace {
// File names: a short key, so a plain word-at-a-time mix.
uint64_t NameHash(const uint8_t* p, size_t n) {
    uint64_t h = 0x243F6A8885A308D3ull ^ (n * 0x9E3779B97F4A7C15ull);
    auto mix = [&h](uint64_t w) {
        w *= 0xBF58476D1CE4E5B9ull;
        w ^= w >> 31;
        h = (h ^ w) * 0x94D049BB133111EBull;
        h ^= h >> 29;
    };
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        mix(w);
    }
    uint64_t tail = 0;
    for (size_t k = 0; i + k < n; ++k) tail |= uint64_t{p[i + k]} << (8 * k);
    mix(tail ^ 0xA5);
    return h;
}

constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full, kP3 = 0x165667B19E3779F9ull;
uint64_t Rotl(uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }
uint64_t Round(uint64_t acc, uint64_t w) { return Rotl(acc + w * kP2, 31) * kP1; }
}  // namespace

AssetCache::Digester::Digester() : m_lanes{kP1 + kP2, kP2, 0, 0 - kP1} {}

void AssetCache::Digester::Block(const uint8_t* p) {
    uint64_t w[4];
    std::memcpy(w, p, 32);
    for (int k = 0; k < 4; ++k) m_lanes[k] = Round(m_lanes[k], w[k]);
}

AssetCache::Digester& AssetCache::Digester::Update(const uint8_t* p, size_t n) {
    if (n == 0) return *this;  // an empty vector's data() may be null, which memcpy must not get
    m_nTotal += n;
    if (m_nHeld > 0) {
        const size_t take = std::min(n, sizeof m_held - m_nHeld);
        std::memcpy(m_held + m_nHeld, p, take);
        m_nHeld += take, p += take, n -= take;
        if (m_nHeld < sizeof m_held) return *this;
        Block(m_held);
        m_nHeld = 0;
    }
    for (; n >= 32; p += 32, n -= 32) Block(p);
    std::memcpy(m_held, p, n);
    m_nHeld = n;
    return *this;
}

uint64_t AssetCache::Digester::Final() const {
    // Four lanes side by side keep the multiplier busy; each lane is folded in at its own
    // rotation, so swapping two words between lanes changes the result.
    uint64_t h = Rotl(m_lanes[0], 1) + Rotl(m_lanes[1], 7) + Rotl(m_lanes[2], 12) + Rotl(m_lanes[3], 18);
    for (uint64_t lane : m_lanes) h = (h ^ Round(0, lane)) * kP1 + kP3;
    h += m_nTotal;
    size_t i = 0;
    for (; i + 8 <= m_nHeld; i += 8) {
        uint64_t w;
        std::memcpy(&w, m_held + i, 8);
        h = Rotl(h ^ Round(0, w), 27) * kP1 + kP3;
    }
    for (; i < m_nHeld; ++i) h = Rotl(h ^ (m_held[i] * kP3), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

uint64_t AssetCache::Digest(const uint8_t* p, size_t n) { return Digester().Update(p, n).Final(); }

AssetCache::AssetCache(std::filesystem::path folder, std::string sVersion)
    : m_folder(std::move(folder)), m_sVersion(std::move(sVersion)) {}

std::filesystem::path AssetCache::PathOf(const std::string& sKey) const {
    // Readable names for whoever looks in the folder, and a digest of the key so that keys
    // differing only in characters a file name cannot hold stay apart.
    std::string ext = "bin";
    std::string stem = sKey;
    if (size_t dot = sKey.rfind('.'); dot != std::string::npos && dot + 1 < sKey.size() && sKey.size() - dot <= 5) {
        ext = sKey.substr(dot + 1);
        stem = sKey.substr(0, dot);
    }
    std::string safe;
    for (char c : stem.substr(0, 48)) safe.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    const uint64_t h = NameHash(reinterpret_cast<const uint8_t*>(sKey.data()), sKey.size());
    return m_folder / (safe + "-" + Hex(h).substr(0, 10) + "." + ext);
}

std::optional<AssetCache::Bytes> AssetCache::Read(const std::string& sKey) const {
    Bytes none;
    return Read(sKey, 0, none);
}

std::optional<AssetCache::Bytes> AssetCache::Read(const std::string& sKey, size_t nHead, Bytes& head) const {
    const std::filesystem::path path = PathOf(sKey);
    std::optional<Bytes> sum = ReadSidecar(path.string() + ".sum");
    if (!sum) return std::nullopt;
    const std::optional<uintmax_t> size = EntrySize(path);
    if (!size || *size < nHead) return std::nullopt;
    const uintmax_t n = *size;
    if (!SidecarNames(*sum, m_sVersion, sKey, n)) {
        spdlog::info("asset cache: {} is stale or damaged, made again", path.filename().string());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    head.resize(nHead);
    Bytes body(static_cast<size_t>(n) - nHead);
    if (nHead > 0 && !in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(nHead))) return std::nullopt;
    if (!body.empty() && !in.read(reinterpret_cast<char*>(body.data()), static_cast<std::streamsize>(body.size())))
        return std::nullopt;
    const uint64_t digest = Digester().Update(head.data(), head.size()).Update(body.data(), body.size()).Final();
    const std::string expected = Sidecar(m_sVersion, sKey, static_cast<size_t>(n), digest);
    if (sum->size() != expected.size() || std::memcmp(sum->data(), expected.data(), expected.size()) != 0) {
        spdlog::info("asset cache: {} is stale or damaged, made again", path.filename().string());
        return std::nullopt;
    }
    return body;
}

std::optional<AssetCache::View> AssetCache::Map(const std::string& sKey) const {
    const std::filesystem::path path = PathOf(sKey);
    std::optional<Bytes> sum = ReadSidecar(path.string() + ".sum");
    if (!sum) return std::nullopt;
    std::optional<MappedFile> file = MappedFile::Open(path, kMaxEntryBytes);
    if (!file) return std::nullopt;
    const size_t n = file->Size();
    if (!SidecarNames(*sum, m_sVersion, sKey, n)) {
        spdlog::info("asset cache: {} is stale or damaged, made again", path.filename().string());
        return std::nullopt;
    }
    View view{file->Keep(), file->Data(), n};
    const std::string expected = Sidecar(m_sVersion, sKey, n, Digest(view.Data, n));
    if (sum->size() != expected.size() || std::memcmp(sum->data(), expected.data(), expected.size()) != 0) {
        spdlog::info("asset cache: {} is stale or damaged, made again", path.filename().string());
        return std::nullopt;
    }
    return view;
}

bool AssetCache::Write(const std::string& sKey, const Bytes& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    if (const std::filesystem::space_info room = std::filesystem::space(m_folder, ec);
        !ec && (room.available < KeepFree || room.available - KeepFree < bytes.size())) {
        if (!m_bWarned) {
            m_bWarned = true;
            spdlog::warn("asset cache: the disk of {} is nearly full; generated assets are made afresh each start",
                         m_folder.string());
        }
        return false;
    }
    const std::filesystem::path path = PathOf(sKey);
    const std::string sum = Sidecar(m_sVersion, sKey, bytes.size(), Digest(bytes.data(), bytes.size()));
    // The old sidecar goes first: a crash between the two writes leaves an entry that is
    // simply missing, never a new file vouched for by an old sum.
    ClearWayFor(path.string() + ".sum");
    std::filesystem::remove(path.string() + ".sum", ec);
    ClearWayFor(path);
    if (!m_bSwept.exchange(true)) RemoveLeftTemporaries(m_folder);
    bool ok = WriteWhole(path, bytes.data(), bytes.size()) && WriteWhole(path.string() + ".sum", sum.data(), sum.size());
    if (!ok && !m_bWarned) {
        m_bWarned = true;
        spdlog::warn("asset cache: cannot write in {}; generated assets are made afresh each start", m_folder.string());
    }
    return ok;
}

AssetCache::Bytes AssetCache::Fetch(const std::string& sKey, const std::function<Bytes()>& make) {
    if (std::optional<Bytes> stored = Read(sKey)) return std::move(*stored);
    Bytes bytes = make();
    // An empty result is not stored, so make runs again on the next call. A failed Write doesn't
    // matter here: the caller still gets the bytes.
    if (!bytes.empty()) Write(sKey, bytes);
    return bytes;
}

}  // namespace ink
