#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The words a language accepts as extra words, kept as the file's text: one word per
// line, blank lines and a '\r' before the '\n' ignored. The lookup table is built on
// the first check, so a language nobody plays costs one read of its file, and a check
// costs one hash probe however long the list is.
class ExtraConfig {
public:
    ExtraConfig();
    explicit ExtraConfig(const std::vector<std::string>& listWord);
    // Text already checked to hold one word per line (the content loader does that).
    static ExtraConfig FromText(std::string sText);
    // The same over text that keep holds (a mapped file, say); copies share it.
    static ExtraConfig FromShared(std::shared_ptr<const void> keep, std::string_view sText);
    ExtraConfig(const ExtraConfig& other);
    ExtraConfig& operator=(const ExtraConfig& other);
    ExtraConfig(ExtraConfig&&) noexcept;
    ExtraConfig& operator=(ExtraConfig&&) noexcept;
    ~ExtraConfig();

    // Every word in file order; made on the first call (the linter and tests read it).
    const std::vector<std::string>& ExtraDataList() const;
    // Exact, case-sensitive membership.
    bool IsExtraWord(std::string_view sWord) const;
    // Builds the lookup table now, so the first check in play does not wait for it.
    void Prepare() const { Index(); }

private:
    struct Word {
        uint32_t Begin, Size;
    };
    // Made once, on first use, and safe to make from any thread.
    struct Lazy {
        std::once_flag OnceIndex, OnceList;
        std::vector<Word> ListWord;
        std::vector<uint32_t> Slots;  // open addressing: word number + 1, 0 when empty
        std::vector<std::string> ListText;
    };
    const Lazy& Index() const;
    std::string_view View(Word w) const { return m_sText.substr(w.Begin, w.Size); }

    std::shared_ptr<const void> m_pKeep;  // what m_sText views; never changed, so copies share it
    std::string_view m_sText;
    std::unique_ptr<Lazy> m_pLazy;  // words are offsets into m_sText, so moves keep them valid
};
