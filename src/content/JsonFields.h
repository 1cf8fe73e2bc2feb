#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentTypes.h"

// Thrown inside the loader only; the public functions turn it into a message.
struct ContentError {
    std::string Message;
};

// A value of a content file together with its place (file and JSON pointer),
// so that every complaint about it can say exactly where it is.
class JsonField {
public:
    JsonField(const std::string& sFile, const nlohmann::json& value, std::string sPointer = std::string());

    [[noreturn]] void Fail(const std::string& sProblem) const;

    bool Has(const char* sKey) const;
    JsonField Member(const char* sKey) const;  // required member of an object
    void Members(std::initializer_list<const char*> listAllowed) const;  // object with no other members
    size_t Size() const;                        // array length
    JsonField At(size_t nIndex) const;          // array element

    int Int() const;
    float Float() const;
    bool Bool() const;
    std::string String() const;
    std::string OptionalString(const char* sKey) const;  // empty when absent
    std::vector<std::string> StringList() const;
    ::CountryType Country() const;
    ThemeType Theme() const;

private:
    const std::string& m_sFile;
    const nlohmann::json& m_value;
    std::string m_sPointer;
};
