#pragma once

#include <string>
#include <string_view>
#include <vector>

// Wheel letters are whole UTF-8 characters: an accented letter of a Spanish or
// French answer must never be cut in two.

// The UTF-8 characters of sText, one string each; a broken byte counts as one character.
std::vector<std::string> SplitUtf8Chars(std::string_view sText);

// Number of UTF-8 characters in sText (counted as SplitUtf8Chars does).
int Utf8Length(std::string_view sText);

// sText with ASCII and Latin-1 letters in upper case; other characters unchanged.
std::string ToUpperLetters(std::string_view sText);

// sText with ASCII and Latin-1 letters (and Œ, Ÿ) in lower case; the inverse of
// ToUpperLetters, so words of any language compare without case.
std::string ToLowerLetters(std::string_view sText);

// The wheel letters of a word: its characters, upper-cased, one string each.
std::vector<std::string> WheelLetters(std::string_view sWord);
