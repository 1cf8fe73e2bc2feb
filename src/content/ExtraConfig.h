#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The words a language accepts as extra words. The lookup set is built once
// from the list, so a check costs one hash probe however long the list is.
class ExtraConfig {
public:
    ExtraConfig() = default;
    explicit ExtraConfig(std::vector<std::string> listWord);
    // The set holds views into the list: a copy must index its own list. A move
    // keeps the list's buffer, so the views stay valid.
    ExtraConfig(const ExtraConfig& other) : ExtraConfig(other.m_listWord) {}
    ExtraConfig& operator=(const ExtraConfig& other);
    ExtraConfig(ExtraConfig&&) noexcept = default;
    ExtraConfig& operator=(ExtraConfig&&) noexcept = default;

    const std::vector<std::string>& ExtraDataList() const { return m_listWord; }
    // Exact, case-sensitive membership.
    bool IsExtraWord(std::string_view sWord) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::string> m_listWord;
    std::unordered_set<std::string_view, Hash, std::equal_to<>> m_setWord;  // views into m_listWord
};
