#include "app/Registry.h"

#include <spdlog/spdlog.h>

#include <memory>
#include <utility>

#include "app/Autoplay.h"
#include "content/ContentLoader.h"
#include "content/ContentPack.h"
#include "frontend/HomeScene.h"
#include "frontend/LoadingManager.h"
#include "frontend/StartScene.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Speech.h"
#include "platform/Random.h"
#include "platform/SoundLibrary.h"
#include "platform/clients/AnalyticsClient.h"
#include "play/PlayScene.h"
#include "quiz/QuizScene.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "services/SdkManager.h"
#include "state/PersistentObjects.h"
#include "ui/SocialLoginDialog.h"
#include "ui/SaveErrorNotice.h"
#include "ui/Widgets.h"

namespace ink {

namespace {

// What the persistent objects work with in the running app. Made on the first scene
// that needs it and kept for the whole process, so it outlives every node.
struct AppServices {
    std::shared_ptr<const GameContent> Content;
    std::unique_ptr<Prefs> Preferences;
    SystemClock Clock;
    std::unique_ptr<SoundLibrary> Sounds;  // before Audio, which plays from it
    std::unique_ptr<SdlAudio> Audio;
    std::shared_ptr<JsonLinesAnalytics> Analytics;
    std::unique_ptr<EspeakSpeech> Speech;  // after Audio, which it plays through; starts on the first word read aloud
    const Country* LanguageLeft = nullptr;  // the played language while its words and quizzes wait

    GameServices View() { return GameServices{*Content, *Preferences, Clock, Random::Default(), *Audio, Speech.get()}; }
};

// Written once, when the content fails to load, and kept so that OpenGameServices can report it.
std::string s_sContentError;

AppServices* OpenServices(Engine& engine, const AppConfig& config) {
    static std::unique_ptr<AppServices> s_services;
    static bool s_bTried = false;
    if (s_bTried) return s_services.get();
    s_bTried = true;
    auto fail = [](std::string sError) -> AppServices* {
        spdlog::error("content cannot be read: {}", sError);
        s_sContentError = std::move(sError);
        return nullptr;
    };
    // Each language's levels, words and quizzes wait until it is played.
    ContentLoadResult result = LoadGameContent(engine.AssetsDir(), CountryAssets::WhenNeeded);
    if (!result.Ok()) return fail(result.Error());
    auto s = std::make_unique<AppServices>();
    GameContent content = result.TakeContent();
    // Content packs that an earlier run downloaded join now, each only if it passes the linter.
    if (ContentPackReport packs = AddContentPacks(content, config.DataDir / "upd"); !packs.ContentError.empty())
        return fail(std::move(packs.ContentError));
    s->Content = std::make_shared<const GameContent>(std::move(content));
    s->Preferences = std::make_unique<Prefs>(config.DataDir / "prefs.db");
    // The language this start plays is read now, so a fault in it stops the start as a fault
    // in any content file does; another language is read on the switch to it. Its words and
    // quizzes may wait for the loading bar, which nobody passes before they are read.
    const CountryType played = LanguageManager::StartCountry(*s->Preferences, s->Content->LanguageAsset);
    if (const Country* pPlayed = GetCountry(s->Content->LanguageAsset, played)) {
        std::string sError = config.LanguageAfterFirstFrame ? EnsureCountryLevels(*pPlayed) : EnsureCountryContent(*pPlayed);
        if (!sError.empty()) return fail(std::move(sError));
        if (config.LanguageAfterFirstFrame) s->LanguageLeft = pPlayed;
    }
    // Sounds are made once into the data folder's cache and loaded when they first play.
    s->Sounds = std::make_unique<SoundLibrary>(config.DataDir / "cache" / "sound");
    s->Audio = std::make_unique<SdlAudio>(s->Sounds.get());
    s->Speech = std::make_unique<EspeakSpeech>(*s->Audio);
    s->Analytics = std::make_shared<JsonLinesAnalytics>(config.DataDir / "analytics.jsonl", s->Clock,
                                                        JsonLinesAnalytics::ValueForm::Text);
    SdkManager::instance().AddAnalyticsClient(s->Analytics);
    SdkManager::Environment env = SdkManager::instance().GetEnvironment();
    env.Preferences = s->Preferences.get();
    SdkManager::instance().SetEnvironment(env);
    s_services = std::move(s);
    return s_services.get();
}

}  // namespace

// Two failures are told apart. Without content there are no services at all; with an unreadable
// store they exist, but the message tells the caller not to start the game on them.
std::string OpenGameServices(Engine& engine, const AppConfig& config) {
    AppServices* s = OpenServices(engine, config);
    if (!s) return s_sContentError;
    if (!s->Preferences->IsReadable())
        return "the saved progress in " + s->Preferences->File().string() +
               " cannot be read (is the disk full?); it is left as it is";
    return "";
}

std::string FinishGameServices(Engine& engine, const AppConfig& config) {
    AppServices* s = OpenServices(engine, config);
    if (!s || !s->LanguageLeft) return "";
    const Country* pCountry = std::exchange(s->LanguageLeft, nullptr);
    if (std::string sError = EnsureCountryContent(*pCountry); !sError.empty()) {
        spdlog::error("content cannot be read: {}", sError);
        return sError;
    }
    if (DataManager::instance) DataManager::instance->TakeCountryAssets();
    return "";
}

void RegisterStartErrorScene(Engine& engine, const std::string& sMessage) {
    // The message is captured by value because the builder runs after this function has returned.
    engine.RegisterScene(kStartErrorSceneName, [sMessage](Engine& e) {
        Node* root = e.CreateNode("StartError");
        Ui::Panel(root, "Background", {0, 0}, {720, 1280}, Palette::Night, 0.f);
        Ui::Label(root, "TextTitle", "Inkling cannot start", {0, 200}, 48, Palette::OnDark);
        Node* text = Ui::Label(root, "TextMessage", sMessage, {0, 0}, 28, Palette::OnDark, FontId::Regular);
        text->Text->WrapWidth = 620;
        Ui::Label(root, "TextHint", "Reinstall the game, then start it again.", {0, -240}, 28, Palette::OnDark,
                  FontId::Regular);
    });
}

// Call it before any scene is loaded. Each builder keeps its own copy of config, so the caller's
// may go away, and leaves the scene unbuilt when the services could not be opened.
void RegisterScenes(Engine& engine, const AppConfig& config) {
    // The service facade's folders and the ad switch, before the start scene runs InitSdk.
    SdkManager::instance().SetEnvironment({config.DataDir, engine.AssetsDir(), nullptr, nullptr, config.NoAds});
    SdkManager::instance().SetCloudTarget(config.CloudUrl, config.CloudDb);
    SdkManager::instance().SetSocialLoginScreen(
        [](std::shared_ptr<ISocialLoginForm> form) { SocialLoginDialog::Open(std::move(form)); });
    LoadingManager::ShowHelp = config.Debug;
    engine.RegisterScene(kPlaySceneName, [config](Engine& e) {
        AppServices* s = OpenServices(e, config);
        if (!s) return;
        // The view is a local that lives for this one build, so the builder must not keep its
        // address.
        GameServices view = s->View();
        BuildPlayScene(e, &view);
    });
    engine.RegisterScene(kQuizSceneName, [config](Engine& e) {
        AppServices* s = OpenServices(e, config);
        if (!s) return;
        GameServices view = s->View();
        BuildQuizScene(e, &view);
    });
    engine.RegisterScene(kStartSceneName, [config](Engine& e) {
        // The start scene gets a callback instead of a view: it decides when the services open,
        // and a null result tells it that they did not. The engine is captured by reference and
        // has to outlive the callback.
        BuildStartScene(e, [&e, config]() -> Node* {
            AppServices* s = OpenServices(e, config);
            return s ? CreatePersistentObjects(e, s->View()) : nullptr;
        });
    });
    engine.RegisterScene(kHomeSceneName, [config](Engine& e) {
        AppServices* s = OpenServices(e, config);
        if (!s) return;
        GameServices view = s->View();
        BuildHomeScene(e, &view);
    });
    SaveErrorNotice::Create(engine);
    // 0 means no bot. Its node is persistent, so creating it once here covers all later scenes.
    if (config.Autoplay > 0) Autoplay::Create(engine, config.Autoplay);
}

std::string FirstScene() { return kStartSceneName; }

}  // namespace ink
