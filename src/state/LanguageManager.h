#pragma once
// The language tables: which language is current, its Country record (whose content
// and preference prefix the rest of the game uses), and the interface texts and
// images by number. Lives on the persistent object.
#include <optional>
#include <string>

#include "content/GameContent.h"
#include "platform/Behaviour.h"

class Prefs;

namespace ink {

class LanguageManager : public Behaviour {
public:
    static LanguageManager* instance;

    LanguageManager(const GameContent& content, Prefs& prefs);

    // Loads the tables, takes the language stored by the last switch (English when
    // there is none or the content lacks it) and has DataManager select its content.
    void Awake() override;
    void OnDestroy() override;

    const LanguageConfig* LanguageAsset = nullptr;
    const TextConfig* TextAsset = nullptr;
    const ImageConfig* ImageAsset = nullptr;
    // The record whose content and prefix are in use; cached.
    const Country* CountryData = nullptr;
    // The language of texts, images and theme names.
    CountryType ChoosenCountry = CountryType::English;

    CountryType GetCurrentCountryType() const { return ChoosenCountry; }
    // CountryData, looked up (and kept) when not yet set; nullptr without a record.
    const Country* GetCountryData();
    const Country* GetCountryData() const;
    // Empty when the number or its entry in the current language is missing.
    std::string GetTextById(int nId) const;
    // None when the number or its entry in the current language is missing.
    std::optional<std::string> GetImageById(int nId) const;
    void LoadAsset();
    void SetCountryType() { ChoosenCountry = CountryType::English; }

    // The language a start plays: the one stored by the last switch when the content
    // has it, else English.
    static CountryType StartCountry(const Prefs& prefs, const LanguageConfig& languages);

    // Moves the content, the progress (prefix, saved levels), the texts, images and
    // theme names to another language, stores the choice for the next start, and
    // reloads the home screen. Reads the language's assets first when they are still
    // unread. Does nothing for the language in use, one without a record or one whose
    // assets cannot be read (logged as an error).
    // False when the switch is refused (no such language, or its files cannot be read):
    // then nothing changed.
    bool SwitchCountry(CountryType type);
    // The language stored by the last switch; none when never switched.
    std::optional<CountryType> GetCurrentCountry() const;
    void SetCurrentCountry(CountryType type);

private:
    const GameContent& m_content;
    Prefs& m_prefs;
};

}  // namespace ink
