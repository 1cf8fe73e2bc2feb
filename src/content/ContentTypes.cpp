/*
 * Turns the content enumerations into their stored names and back. Each parser compares its input
 * with the result of the matching name function, so a spelling is written down once. Matching is
 * exact: "Coin" parses, "coin" gives nullopt.
 */
#include "content/ContentTypes.h"

const char* CountryTypeName(CountryType type)
{
    // Without a default label, compilers can warn about an enumerator that has no case.
    switch (type) {
    case CountryType::English: return "English";
    case CountryType::Spain: return "Spain";
    case CountryType::French: return "French";
    }
    return "";
}

const char* ThemeTypeName(ThemeType type)
{
    switch (type) {
    case ThemeType::Coin: return "Coin";
    case ThemeType::Video: return "Video";
    }
    return "";
}

const char* QuizTypeName(QuizType type)
{
    switch (type) {
    case QuizType::None: return "None";
    case QuizType::Grammar: return "Grammar";
    case QuizType::Mentality: return "Mentality";
    case QuizType::Vocabulary: return "Vocabulary";
    }
    return "";
}

std::optional<CountryType> ParseCountryType(std::string_view sName)
{
    // A new enumerator must join this list as well, or its name will not parse.
    for (CountryType t : {CountryType::English, CountryType::Spain, CountryType::French})
        if (sName == CountryTypeName(t)) return t;
    return std::nullopt;
}

std::optional<ThemeType> ParseThemeType(std::string_view sName)
{
    for (ThemeType t : {ThemeType::Coin, ThemeType::Video})
        if (sName == ThemeTypeName(t)) return t;
    return std::nullopt;
}

std::optional<QuizType> ParseQuizType(std::string_view sName)
{
    // "None" parses to a real value, which is not the same as nullopt.
    for (QuizType t : {QuizType::None, QuizType::Grammar, QuizType::Mentality, QuizType::Vocabulary})
        if (sName == QuizTypeName(t)) return t;
    return std::nullopt;
}
