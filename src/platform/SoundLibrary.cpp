/*
 * Wraps samples from the synthesiser in a WAV file and hands them out through the asset cache,
 * where the key is the sound's name and the version is fixed at construction. Wav checks the name,
 * then lets the cache call the builder when it has no usable copy. EncodeWav and DecodeWav share
 * one fixed layout, a 44-byte header followed by the samples, and must be changed together.
 */
#include "platform/SoundLibrary.h"

#include <cstring>

#include "GeneratorVersions.h"

namespace ink {

namespace {

void PutU32(AssetCache::Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(AssetCache::Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// The top byte is widened before the shift, since 128 << 24 would not fit an int.
uint32_t GetU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

SoundLibrary::SoundLibrary(std::filesystem::path folder) : SoundLibrary(std::move(folder), INKLING_SOUND_VERSION) {}

SoundLibrary::SoundLibrary(std::filesystem::path folder, std::string sVersion)
    : m_cache(std::move(folder), std::move(sVersion)) {
    for (std::string& name : Synth::AllNames()) m_setNames.insert(std::move(name));
}

AssetCache::Bytes SoundLibrary::Wav(const std::string& sName) {
    if (!Has(sName)) return {};
    return m_cache.Fetch(KeyOf(sName), [&] {
        Sound s = Synth::Build(sName);
        // A sound without samples gives empty bytes, not a WAV with a bare header.
        return s.Samples.empty() ? AssetCache::Bytes{} : EncodeWav(s.Samples, s.SampleRate);
    });
}

AssetCache::Bytes SoundLibrary::EncodeWav(const std::vector<int16_t>& samples, int nSampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    AssetCache::Bytes out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 bytes: 3 samples make 6 data bytes, 42 here and a file
    // of 50.
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, static_cast<uint32_t>(nSampleRate));
    PutU32(out, static_cast<uint32_t>(nSampleRate * 2));
    PutU16(out, 2);
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
    return out;
}

std::optional<Sound> SoundLibrary::DecodeWav(const AssetCache::Bytes& b) {
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVEfmt ", 8) != 0) return std::nullopt;
    const uint8_t* p = b.data();
    if (GetU32(p + 16) != 16 || GetU16(p + 20) != 1 || GetU16(p + 22) != 1 || GetU16(p + 34) != 16) return std::nullopt;
    // The data size must account for every byte after the header, so a truncated file or one with
    // extra chunks is refused.
    if (std::memcmp(p + 36, "data", 4) != 0 || GetU32(p + 40) != b.size() - 44) return std::nullopt;
    Sound s;
    s.SampleRate = static_cast<int>(GetU32(p + 24));
    s.Samples.resize((b.size() - 44) / 2);
    for (size_t i = 0; i < s.Samples.size(); ++i) s.Samples[i] = static_cast<int16_t>(GetU16(p + 44 + 2 * i));
    return s;
}

}  // namespace ink
