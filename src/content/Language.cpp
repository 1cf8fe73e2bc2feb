/*
 * Finds language records, quiz lists and localized texts and images by linear search, where the
 * first match wins. The pointers returned refer into the caller's data and own nothing, so they
 * last no longer than the records behind them.
 */
#include "content/Language.h"

const Country* GetCountry(const LanguageConfig& languages, CountryType type)
{
    for (const Country& country : languages.CountryList)
        if (country.CountryType == type) return &country;
    return nullptr;
}

const QuizManager* GetQuizAsset(const Country& country, QuizType type)
{
    switch (type) {
    // An empty shared_ptr gives nullptr too, so a known kind can also come back as nullptr.
    case QuizType::Grammar: return country.QuizGrammarData.get();
    case QuizType::Mentality: return country.QuizMentalityData.get();
    case QuizType::Vocabulary: return country.QuizVocabularyData.get();
    case QuizType::None: break;
    }
    return nullptr;
}

std::string GetTextById(const TextConfig& texts, int nId, CountryType current)
{
    for (const GameText& text : texts.TextList) {
        if (text.ID != nId) continue;
        for (const MultilingualText& entry : text.MultilingualTextList)
            if (entry.Type == current) return entry.Content;
        // The search stops at the first record with this number, even if a later duplicate has the
        // language.
        return std::string();
    }
    return std::string();
}

std::optional<std::string> GetImageById(const ImageConfig& images, int nId, CountryType current)
{
    for (const GameImage& image : images.ImageList) {
        if (image.ID != nId) continue;
        for (const MultilingualImage& entry : image.MultilingualImageList)
            if (entry.Type == current) return entry.Content;
        // Using nullopt keeps a missing entry apart from one whose content is empty.
        return std::nullopt;
    }
    return std::nullopt;
}
