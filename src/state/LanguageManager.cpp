/*
 * Decides which language the game plays in and holds the record and tables that go with it. At
 * start the stored number is turned into a language the content has, with English as the fallback,
 * and DataManager is then told to set itself up. A later switch checks and reads the target first,
 * then changes the record, the choice and the stored number, and reloads the home scene. Text and
 * image lookups go by ChoosenCountry, while CountryData caches the matching record.
 */
#include "state/LanguageManager.h"

#include <spdlog/spdlog.h>

#include "content/ContentLoader.h"
#include "content/Language.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"

namespace ink {

LanguageManager* LanguageManager::instance = nullptr;

namespace {
constexpr const char* kCurrentCountryKey = "CurrentCountry";
constexpr const char* kHomeScene = "Loading";
}  // namespace

LanguageManager::LanguageManager(const GameContent& content, Prefs& prefs) : m_content(content), m_prefs(prefs) {}

void LanguageManager::Awake()
{
    instance = this;
    SetCountryType();
    LoadAsset();
    // Needs LoadAsset to have run, because the table pointer is dereferenced here and below.
    // StartCountry falls back to English by itself; the test after it serves the log.
    ChoosenCountry = StartCountry(m_prefs, *LanguageAsset);
    const std::optional<CountryType> stored = GetCurrentCountry();
    // True both for a number that names no language and for a known language without a record. A
    // first start has no key and logs nothing. The stored value itself is left as it is.
    if (m_prefs.HasKey(kCurrentCountryKey) && !(stored && GetCountry(*LanguageAsset, *stored)))
        spdlog::warn("language: stored language {} is not in the content; playing English",
                     m_prefs.GetInt(kCurrentCountryKey, -1));
    CountryData = GetCountry(*LanguageAsset, ChoosenCountry);
    if (!CountryData) spdlog::error("language: no record for {}", CountryTypeName(ChoosenCountry));
    if (DataManager::instance) DataManager::instance->InitGameInfo();
}

void LanguageManager::OnDestroy()
{
    // Another manager may have taken over the pointer by now; clearing it unconditionally would
    // drop that one.
    if (instance == this) instance = nullptr;
}

void LanguageManager::LoadAsset()
{
    LanguageAsset = &m_content.LanguageAsset;
    TextAsset = &m_content.TextAsset;
    ImageAsset = &m_content.ImageAsset;
}

const Country* LanguageManager::GetCountryData()
{
    if (!CountryData && LanguageAsset) CountryData = GetCountry(*LanguageAsset, ChoosenCountry);
    return CountryData;
}

const Country* LanguageManager::GetCountryData() const
{
    // A const caller cannot fill the cache, so the lookup repeats until CountryData is set
    // elsewhere.
    if (CountryData || !LanguageAsset) return CountryData;
    return GetCountry(*LanguageAsset, ChoosenCountry);
}

std::string LanguageManager::GetTextById(int nId) const
{
    // The leading :: reaches the free function, which the member of the same name hides.
    return TextAsset ? ::GetTextById(*TextAsset, nId, ChoosenCountry) : std::string();
}

std::optional<std::string> LanguageManager::GetImageById(int nId) const
{
    return ImageAsset ? ::GetImageById(*ImageAsset, nId, ChoosenCountry) : std::nullopt;
}

bool LanguageManager::SwitchCountry(CountryType type)
{
    const Country* pCurrent = GetCountryData();
    // Compares the record, not ChoosenCountry: if the chosen language has no record, pCurrent is
    // null and the request goes on to the lookup below.
    if (pCurrent && pCurrent->CountryType == type) return true;
    const Country* pTarget = LanguageAsset ? GetCountry(*LanguageAsset, type) : nullptr;
    if (!pTarget) {
        spdlog::warn("language: cannot switch to {}, it has no record", CountryTypeName(type));
        return false;
    }
    // Read before anything changes: a fault (or a kill) here leaves the language in use
    // and the stored choice as they were.
    if (const std::string sError = EnsureCountryContent(*pTarget); !sError.empty()) {
        spdlog::error("language: cannot switch to {}: content cannot be read: {}", CountryTypeName(type), sError);
        return false;
    }
    CountryData = pTarget;
    // The game offers the switch, so texts, images and theme names follow it too.
    ChoosenCountry = type;
    SetCurrentCountry(type);
    if (DataManager::instance) DataManager::instance->InitGameInfo();
    Engine* pEngine = Engine::Current();
    // Without an engine or this scene the reload is skipped and the switch still counts as done.
    if (pEngine && pEngine->HasScene(kHomeScene)) pEngine->LoadScene(kHomeScene);
    return true;
}

namespace {
std::optional<CountryType> StoredCountry(const Prefs& prefs)
{
    if (!prefs.HasKey(kCurrentCountryKey)) return std::nullopt;
    const int n = prefs.GetInt(kCurrentCountryKey, -1);
    // Matching the known values keeps an unknown number, such as the -1 default, from being cast
    // to a CountryType that no table knows.
    switch (n) {
    case static_cast<int>(CountryType::English): return CountryType::English;
    case static_cast<int>(CountryType::Spain): return CountryType::Spain;
    case static_cast<int>(CountryType::French): return CountryType::French;
    default: return std::nullopt;
    }
}
}  // namespace

std::optional<CountryType> LanguageManager::GetCurrentCountry() const { return StoredCountry(m_prefs); }

CountryType LanguageManager::StartCountry(const Prefs& prefs, const LanguageConfig& languages)
{
    // The player's choice from the last switch; English when never switched, or when
    // the stored value names a language this content does not have.
    const std::optional<CountryType> stored = StoredCountry(prefs);
    return stored && GetCountry(languages, *stored) ? *stored : CountryType::English;
}

void LanguageManager::SetCurrentCountry(CountryType type)
{
    const int n = static_cast<int>(type);
    // Flushed at once, then passed to SdkManager under the same key. RestorePlayerData writes a
    // cloud record back by its keys, so a choice returning that way lands where StoredCountry
    // looks.
    m_prefs.SetInt(kCurrentCountryKey, n);
    m_prefs.Flush();
    SdkManager::instance().SavePlayerData(kCurrentCountryKey, n);
}

}  // namespace ink
