#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/ContentTypes.h"
#include "content/ExtraConfig.h"
#include "content/Level.h"
#include "content/Quiz.h"

struct CountryAssetSource;

// One language and the content that belongs to it. The per-language assets are
// shared and immutable, so copying a Country is cheap. Content loaded with its
// languages' assets left for later holds Unread until EnsureCountryContent reads them;
// they are mutable because they are filled in place, in content otherwise const.
struct Country {
    int ID = 0;
    ::CountryType CountryType = ::CountryType::English;
    std::string ChineseName;
    std::string LocalName;
    std::string EnglishName;  // prefixes the saved-level key
    std::string PrefsPre;     // prefixes every per-language preference key
    std::optional<std::string> LOGOImage;
    mutable std::shared_ptr<const LevelManager> LevelWordData;
    mutable std::shared_ptr<const ExtraConfig> ExtraWordData;
    bool IsOpenQuiz = false;
    mutable std::shared_ptr<const QuizManager> QuizGrammarData;
    mutable std::shared_ptr<const QuizManager> QuizMentalityData;
    mutable std::shared_ptr<const QuizManager> QuizVocabularyData;
    // Where the assets above are still to be read from; null once they are all in place.
    // The levels may be in place while the rest still waits (EnsureCountryLevels).
    mutable std::shared_ptr<const CountryAssetSource> Unread;

    // The files the assets were read from, relative to the content folder.
    std::string LevelWordFile;
    std::string ExtraWordFile;
    std::string QuizGrammarFile;
    std::string QuizMentalityFile;
    std::string QuizVocabularyFile;
};

struct LanguageConfig {
    std::vector<Country> CountryList;
};

// First record of the given language, or nullptr.
const Country* GetCountry(const LanguageConfig& languages, CountryType type);

// The question list of a quiz kind; nullptr for None or an unknown kind. Callers
// resolve None to the current kind first.
const QuizManager* GetQuizAsset(const Country& country, QuizType type);

struct MultilingualText {
    CountryType Type = CountryType::English;
    std::string Content;
};

struct GameText {
    int ID = 0;
    std::string Explain1;
    std::string Explain2;
    std::vector<MultilingualText> MultilingualTextList;
};

struct TextConfig {
    std::vector<GameText> TextList;
};

struct MultilingualImage {
    CountryType Type = CountryType::English;
    std::string Content;  // a picture name of the art kit, such as "logo:en"
};

struct GameImage {
    int ID = 0;
    std::string Explain1;
    std::string Explain2;
    std::vector<MultilingualImage> MultilingualImageList;
};

struct ImageConfig {
    std::vector<GameImage> ImageList;
};

// The first text numbered nId, in the given language; empty when either is missing.
std::string GetTextById(const TextConfig& texts, int nId, CountryType current);
// The first image numbered nId, in the given language; none when either is missing.
std::optional<std::string> GetImageById(const ImageConfig& images, int nId, CountryType current);
