#pragma once

#include <optional>
#include <string>
#include <string_view>

// Enumerations shared by the content records. Stored keys and content files use
// the member names, never the numbers.

enum class CountryType { English = 0, Spain = 1, French = 2 };
enum class ThemeType { Coin = 0, Video = 1 };
enum class QuizType { None = 0, Grammar = 1, Mentality = 2, Vocabulary = 3 };

const char* CountryTypeName(CountryType type);
const char* ThemeTypeName(ThemeType type);
const char* QuizTypeName(QuizType type);

std::optional<CountryType> ParseCountryType(std::string_view sName);
std::optional<ThemeType> ParseThemeType(std::string_view sName);
std::optional<QuizType> ParseQuizType(std::string_view sName);
