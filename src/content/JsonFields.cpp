/*
 * Reads JSON values with strict type checks and reports a mismatch together with its place. Member
 * and At step down to a child and extend the JSON pointer; the typed readers then return a value
 * or go through Fail, which throws ContentError. A field holds references to the file name and the
 * parsed value, so both must outlive it and the fields derived from it.
 */
#include "content/JsonFields.h"

#include <cmath>
#include <limits>

using nlohmann::json;

JsonField::JsonField(const std::string& sFile, const json& value, std::string sPointer)
    : m_sFile(sFile), m_value(value), m_sPointer(std::move(sPointer))
{
}

void JsonField::Fail(const std::string& sProblem) const
{
    // A message reads like "a.json: at /list/3: expected a string"; an empty pointer, the root, is
    // shown as "/".
    throw ContentError{m_sFile + ": at " + (m_sPointer.empty() ? std::string("/") : m_sPointer) + ": " + sProblem};
}

bool JsonField::Has(const char* sKey) const
{
    // A value that is not an object gives false here, whereas Member fails on it.
    return m_value.is_object() && m_value.contains(sKey);
}

JsonField JsonField::Member(const char* sKey) const
{
    if (!m_value.is_object()) Fail("expected an object");
    const auto it = m_value.find(sKey);
    if (it == m_value.end()) Fail(std::string("missing member \"") + sKey + "\"");
    // Fail does not return, so the iterator is valid here.
    return JsonField(m_sFile, *it, m_sPointer + "/" + sKey);
}

void JsonField::Members(std::initializer_list<const char*> listAllowed) const
{
    if (!m_value.is_object()) Fail("expected an object");
    // Catches surplus names such as misspelt ones; an allowed member that is absent passes here
    // and fails later in Member.
    for (const auto& [sKey, value] : m_value.items()) {
        bool bKnown = false;
        for (const char* sAllowed : listAllowed) bKnown = bKnown || sKey == sAllowed;
        if (!bKnown) Fail("unknown member \"" + sKey + "\"");
    }
}

size_t JsonField::Size() const
{
    if (!m_value.is_array()) Fail("expected an array");
    return m_value.size();
}

JsonField JsonField::At(size_t nIndex) const
{
    // A bad index raises the JSON library's own exception, not ContentError, so keep nIndex below
    // Size().
    return JsonField(m_sFile, m_value.at(nIndex), m_sPointer + "/" + std::to_string(nIndex));
}

int JsonField::Int() const
{
    // A number written as 3.0 is refused, as the parser stores it as floating point.
    if (!m_value.is_number_integer()) Fail("expected an integer");
    // Read wide first, so that 3000000000 is reported instead of being cut down to an int.
    const auto nValue = m_value.get<long long>();
    if (nValue < std::numeric_limits<int>::min() || nValue > std::numeric_limits<int>::max())
        Fail("integer out of range");
    return static_cast<int>(nValue);
}

float JsonField::Float() const
{
    if (!m_value.is_number()) Fail("expected a number");
    const double fValue = m_value.get<double>();
    if (!std::isfinite(fValue)) Fail("expected a finite number");
    return static_cast<float>(fValue);
}

bool JsonField::Bool() const
{
    if (!m_value.is_boolean()) Fail("expected true or false");
    return m_value.get<bool>();
}

std::string JsonField::String() const
{
    if (!m_value.is_string()) Fail("expected a string");
    return m_value.get<std::string>();
}

std::string JsonField::OptionalString(const char* sKey) const
{
    // Only absence gives the empty string; a member that is present but null still fails.
    return Has(sKey) ? Member(sKey).String() : std::string();
}

std::vector<std::string> JsonField::StringList() const
{
    std::vector<std::string> list;
    const size_t nSize = Size();
    list.reserve(nSize);
    for (size_t i = 0; i < nSize; ++i) list.push_back(At(i).String());
    return list;
}

CountryType JsonField::Country() const
{
    const auto type = ParseCountryType(String());
    if (!type) Fail("unknown language \"" + String() + "\" (expected English, Spain or French)");
    return *type;
}

ThemeType JsonField::Theme() const
{
    const auto type = ParseThemeType(String());
    if (!type) Fail("unknown theme type \"" + String() + "\" (expected Coin or Video)");
    return *type;
}
