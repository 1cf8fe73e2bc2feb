#pragma once
// Generated assets made once. Each entry is an ordinary file (a PNG, a WAV) in one folder,
// with a sidecar "<file>.sum" that names the generator's version, the entry's key, its
// size and a digest of its bytes; an entry is read back only when all four agree, so a
// damaged, cut short or stale file is made again, never used. A folder that cannot be
// written, or a disk nearly full, leaves the cache empty: callers make their assets every
// time and carry on.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ink {

class AssetCache {
public:
    using Bytes = std::vector<uint8_t>;
    /// sVersion names the generator: entries of any other version are stale.
    AssetCache(std::filesystem::path folder, std::string sVersion);

    /// The stored bytes of key, when they are there, whole and of this version.
    std::optional<Bytes> Read(const std::string& sKey) const;
    /// Read, with the first nHead bytes (a header) put in head and the rest returned, so
    /// the body needs no move to stand on its own.
    std::optional<Bytes> Read(const std::string& sKey, size_t nHead, Bytes& head) const;
    /// An entry's file mapped for reading, checked as Read checks it; the bytes stay valid
    /// while the view lives (a rewrite of the entry renames a new file into place, so the
    /// mapped one never changes under it).
    struct View {
        std::shared_ptr<const void> Keep;
        const uint8_t* Data = nullptr;
        size_t Size = 0;
    };
    std::optional<View> Map(const std::string& sKey) const;
    /// Stores bytes under key (a temporary file renamed into place, the sidecar last).
    /// False when the folder cannot be written; the failure is logged once per cache.
    bool Write(const std::string& sKey, const Bytes& bytes);
    /// The stored bytes, or make()'s, stored for the next time.
    Bytes Fetch(const std::string& sKey, const std::function<Bytes()>& make);

    /// Where key's file lives; its extension is the key's last dot-part ("bg:1@450x800.png").
    std::filesystem::path PathOf(const std::string& sKey) const;
    const std::filesystem::path& Folder() const { return m_folder; }
    const std::string& Version() const { return m_sVersion; }

    /// The digest a sidecar names: any changed, moved or missing byte changes it.
    static uint64_t Digest(const uint8_t* p, size_t n);
    /// The same digest over bytes that come in pieces.
    class Digester {
    public:
        Digester();
        Digester& Update(const uint8_t* p, size_t n);
        uint64_t Final() const;

    private:
        void Block(const uint8_t* p);
        uint64_t m_lanes[4];
        uint8_t m_held[32];
        size_t m_nHeld = 0;
        uint64_t m_nTotal = 0;
    };

    /// Room an entry must leave free on its disk: the cache never takes the last of it,
    /// which the player's progress needs more.
    uintmax_t KeepFree = uintmax_t{64} << 20;

private:
    std::filesystem::path m_folder;
    std::string m_sVersion;
    mutable bool m_bWarned = false;
    std::atomic<bool> m_bSwept{false};  // temporaries that killed runs left are taken away once
};

}  // namespace ink
