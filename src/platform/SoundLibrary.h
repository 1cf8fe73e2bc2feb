#pragma once
// The game's sounds as mono 16-bit WAV files, made by the synthesiser the first time each
// is asked for and kept in the asset cache under the synthesiser's version. Nothing is
// made at start-up: the player asks for a sound when it first plays.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/AssetCache.h"
#include "platform/Synth.h"

namespace ink {

class SoundLibrary {
public:
    /// Sounds kept under folder, keyed by the synthesiser's version.
    explicit SoundLibrary(std::filesystem::path folder);
    SoundLibrary(std::filesystem::path folder, std::string sVersion);

    /// A sound the synthesiser makes.
    bool Has(const std::string& sName) const { return m_setNames.count(sName) != 0; }
    /// The sound's WAV bytes: stored ones when whole and current, else made now and stored.
    /// Empty for a name the synthesiser does not know.
    AssetCache::Bytes Wav(const std::string& sName);
    AssetCache& Cache() { return m_cache; }

    static AssetCache::Bytes EncodeWav(const std::vector<int16_t>& samples, int nSampleRate);
    /// Reads a mono 16-bit PCM WAV as EncodeWav writes it; nullopt for anything else.
    static std::optional<Sound> DecodeWav(const AssetCache::Bytes& bytes);
    /// Key of a sound in the cache.
    static std::string KeyOf(const std::string& sName) { return sName + ".wav"; }

private:
    AssetCache m_cache;
    std::set<std::string> m_setNames;
};

}  // namespace ink
