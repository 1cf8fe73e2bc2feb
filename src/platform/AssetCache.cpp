#include "platform/AssetCache.h"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ink {

namespace {

// No entry is near this; a larger file in the folder is not one of ours.
constexpr uintmax_t kMaxEntryBytes = uintmax_t{512} << 20;

std::optional<AssetCache::Bytes> Slurp(const std::filesystem::path& path) {
    // Regular files only: a folder in an entry's place opens and claims a size of 2^63
    // bytes, and a pipe would hold the start until someone writes to it.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const uintmax_t n = std::filesystem::file_size(path, ec);
    if (ec || n > kMaxEntryBytes) return std::nullopt;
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
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string Sidecar(const std::string& sVersion, const std::string& sKey, const AssetCache::Bytes& bytes) {
    return sVersion + "\n" + sKey + "\n" + std::to_string(bytes.size()) + "\n" +
           Hex(AssetCache::Digest(bytes.data(), bytes.size())) + "\n";
}

/// Writes the whole of data to path through a temporary file, so a reader never sees half.
bool WriteWhole(const std::filesystem::path& path, const void* data, size_t n) {
    static std::atomic<unsigned> s_nSeq{0};
    std::filesystem::path tmp = path;
    tmp += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(s_nSeq++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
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

uint64_t AssetCache::Digest(const uint8_t* p, size_t n) {
    // Word-at-a-time mixing: fast on a few megabytes, and any changed byte changes it.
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
    const uint64_t h = Digest(reinterpret_cast<const uint8_t*>(sKey.data()), sKey.size());
    return m_folder / (safe + "-" + Hex(h).substr(0, 10) + "." + ext);
}

std::optional<AssetCache::Bytes> AssetCache::Read(const std::string& sKey) const {
    const std::filesystem::path path = PathOf(sKey);
    std::optional<Bytes> sum = Slurp(path.string() + ".sum");
    if (!sum) return std::nullopt;
    std::optional<Bytes> bytes = Slurp(path);
    if (!bytes) return std::nullopt;
    const std::string expected = Sidecar(m_sVersion, sKey, *bytes);
    if (sum->size() != expected.size() || std::memcmp(sum->data(), expected.data(), expected.size()) != 0) {
        spdlog::info("asset cache: {} is stale or damaged, made again", path.filename().string());
        return std::nullopt;
    }
    return bytes;
}

bool AssetCache::Write(const std::string& sKey, const Bytes& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    const std::filesystem::path path = PathOf(sKey);
    const std::string sum = Sidecar(m_sVersion, sKey, bytes);
    // The old sidecar goes first: a crash between the two writes leaves an entry that is
    // simply missing, never a new file vouched for by an old sum.
    ClearWayFor(path.string() + ".sum");
    std::filesystem::remove(path.string() + ".sum", ec);
    ClearWayFor(path);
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
    if (!bytes.empty()) Write(sKey, bytes);
    return bytes;
}

}  // namespace ink
