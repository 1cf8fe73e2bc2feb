#pragma once
// A file mapped for reading. A file cut short while it is mapped (copied over in place, saved
// by an editor that truncates first) would end the process with SIGBUS at the next read past
// its new end; here that read finds zeros instead, and the mapping says it was cut short.
// Readers of mapped bytes check what they read anyway (a digest, a font's own tables, a word
// list's lines), so zeros cost a wrong glyph or a missed word, never the game.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace ink {

class MappedFile {
public:
    /// Maps a regular file of 1 to nMaxSize bytes; nothing for an empty file, a folder, a
    /// pipe (never waited on) or a device.
    static std::optional<MappedFile> Open(const std::filesystem::path& path, size_t nMaxSize = SIZE_MAX);

    const uint8_t* Data() const { return m_pData; }
    size_t Size() const { return m_nSize; }
    /// Owns the mapping: it goes when the last copy of this goes.
    const std::shared_ptr<const void>& Keep() const { return m_keep; }
    /// A read found the file shorter than it was when mapped (what lies past its new end
    /// reads as zeros from then on).
    bool CutShort() const;

    /// Where the fault handler finds a live mapping (MappedFile.cpp alone uses it).
    struct Region;

private:
    std::shared_ptr<const void> m_keep;
    const Region* m_pRegion = nullptr;
    const uint8_t* m_pData = nullptr;
    size_t m_nSize = 0;
};

}  // namespace ink
