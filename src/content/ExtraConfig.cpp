/*
 * Answers whether a word is in a list without making a string for each word: the words stay in one
 * shared block of text, and the index holds only offsets into it. The constructors and factories
 * just store the text; the first lookup runs Index, which splits it into lines and fills a hash
 * table. Copies share the text but build their own index, while moves take the index along.
 */
#include "content/ExtraConfig.h"

#include <functional>
#include <utility>

ExtraConfig::ExtraConfig() : m_pLazy(std::make_unique<Lazy>()) {}

// Joins the words into the one-per-line form and goes through FromText, so an empty string in the
// list becomes a blank line and is dropped.
ExtraConfig::ExtraConfig(const std::vector<std::string>& listWord) : ExtraConfig()
{
    size_t nSize = 0;
    for (const std::string& sWord : listWord) nSize += sWord.size() + 1;
    std::string sText;
    sText.reserve(nSize);
    for (const std::string& sWord : listWord) sText.append(sWord).push_back('\n');
    *this = FromText(std::move(sText));
}

ExtraConfig ExtraConfig::FromText(std::string sText)
{
    auto owned = std::make_shared<const std::string>(std::move(sText));
    // The view points into the string on the heap, so it stays valid when the owning pointer is
    // moved on the next line.
    const std::string_view view = *owned;
    return FromShared(std::move(owned), view);
}

ExtraConfig ExtraConfig::FromShared(std::shared_ptr<const void> keep, std::string_view sText)
{
    ExtraConfig config;
    config.m_pKeep = std::move(keep);
    config.m_sText = sText;
    return config;
}

// A once_flag cannot be copied, so the copy starts with an unbuilt index and makes its own on
// first use.
ExtraConfig::ExtraConfig(const ExtraConfig& other)
    : m_pKeep(other.m_pKeep), m_sText(other.m_sText), m_pLazy(std::make_unique<Lazy>()) {}

ExtraConfig& ExtraConfig::operator=(const ExtraConfig& other)
{
    // The copy is complete before this object changes, so a failed allocation leaves it intact.
    if (this != &other) *this = ExtraConfig(other);
    return *this;
}

// Leaves the source with an empty view and a null m_pLazy, the state that Index and ExtraDataList
// test for.
ExtraConfig::ExtraConfig(ExtraConfig&& other) noexcept
    : m_pKeep(std::move(other.m_pKeep)), m_sText(std::exchange(other.m_sText, {})), m_pLazy(std::move(other.m_pLazy)) {}

ExtraConfig& ExtraConfig::operator=(ExtraConfig&& other) noexcept
{
    m_pKeep = std::move(other.m_pKeep);
    m_sText = std::exchange(other.m_sText, {});
    m_pLazy = std::move(other.m_pLazy);
    return *this;
}
ExtraConfig::~ExtraConfig() = default;

const ExtraConfig::Lazy& ExtraConfig::Index() const
{
    // A moved-from config has no table; it holds no words either.
    static const Lazy kEmpty;
    if (!m_pLazy) return kEmpty;
    Lazy& lazy = *m_pLazy;
    // Concurrent first callers wait here until one has built the index. For "cat\r\n\ndog" the
    // loop stores {0,3}, skips the blank line at 5 and stores {6,3}; the last line needs no '\n'.
    std::call_once(lazy.OnceIndex, [&] {
        for (size_t i = 0; i < m_sText.size();) {
            size_t nEnd = m_sText.find('\n', i);
            if (nEnd == std::string_view::npos) nEnd = m_sText.size();
            size_t nStop = nEnd;
            if (nStop > i && m_sText[nStop - 1] == '\r') --nStop;
            if (nStop > i) lazy.ListWord.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(nStop - i)});
            i = nEnd + 1;
        }
        // At most half full, so a miss ends after a probe or two.
        size_t nSlots = 16;
        while (nSlots < lazy.ListWord.size() * 2) nSlots *= 2;
        // The size is a power of two, so the mask acts as a modulo: 8 words get 16 slots, 9 get
        // 32. The empty slots that remain are what ends each probe loop.
        lazy.Slots.assign(nSlots, 0);
        const std::hash<std::string_view> hash;
        for (uint32_t n = 0; n < lazy.ListWord.size(); ++n) {
            size_t k = hash(View(lazy.ListWord[n])) & (nSlots - 1);
            while (lazy.Slots[k] != 0) {
                if (View(lazy.ListWord[lazy.Slots[k] - 1]) == View(lazy.ListWord[n])) break;  // a repeated word
                k = (k + 1) & (nSlots - 1);
            }
            // Still 0 unless the loop stopped at an equal word. A repeat therefore gets no slot,
            // but stays in ListWord and so in ExtraDataList.
            if (lazy.Slots[k] == 0) lazy.Slots[k] = n + 1;
        }
    });
    return lazy;
}

bool ExtraConfig::IsExtraWord(std::string_view sWord) const
{
    const Lazy& lazy = Index();
    // True only for the moved-from case, since a built table has at least 16 slots even without
    // words.
    if (lazy.Slots.empty()) return false;
    const size_t nMask = lazy.Slots.size() - 1;
    for (size_t k = std::hash<std::string_view>{}(sWord) & nMask; lazy.Slots[k] != 0; k = (k + 1) & nMask)
        if (View(lazy.ListWord[lazy.Slots[k] - 1]) == sWord) return true;
    return false;
}

const std::vector<std::string>& ExtraConfig::ExtraDataList() const
{
    const Lazy& index = Index();
    static const std::vector<std::string> kNone;
    if (!m_pLazy) return kNone;
    // Has its own flag, so lookups never pay for these strings. Index has already run above, so
    // ListWord is complete.
    std::call_once(m_pLazy->OnceList, [&] {
        m_pLazy->ListText.reserve(index.ListWord.size());
        for (Word w : index.ListWord) m_pLazy->ListText.emplace_back(View(w));
    });
    return m_pLazy->ListText;
}
