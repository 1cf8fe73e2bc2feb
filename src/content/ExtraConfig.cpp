#include "content/ExtraConfig.h"

ExtraConfig::ExtraConfig(std::vector<std::string> listWord) : m_listWord(std::move(listWord))
{
    m_setWord.reserve(m_listWord.size());
    for (const std::string& sWord : m_listWord) m_setWord.insert(sWord);
}

bool ExtraConfig::IsExtraWord(std::string_view sWord) const
{
    return m_setWord.find(sWord) != m_setWord.end();
}

ExtraConfig& ExtraConfig::operator=(const ExtraConfig& other)
{
    if (this != &other) *this = ExtraConfig(other.m_listWord);
    return *this;
}
