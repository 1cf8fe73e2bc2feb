// Reading aloud through the real scenes with the recording double: what the quiz says
// and in which order, that nothing is said with the option or the sound off, and that
// leaving a scene stops it. Then the real synthesiser into the silent player.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "../play/PlaySceneTestApp.h"
#include "../quiz/QuizTestApp.h"
#include "platform/Audio.h"
#include "platform/Speech.h"
#include "state/Accessibility.h"
#include "frontend/LoadingManager.h"
#include "state/AudioManager.h"
#include "ui/SettingDialog.h"
#include "ui/Widgets.h"

namespace ink::test {
namespace {

Accessibility& Reader() { return *Accessibility::instance; }

void Digit(QuizApp& app, int n) {
    app.engine().PushText(std::string(1, static_cast<char>('0' + n)));
    app.Frame();
}

// The answers as read, by number, from "... Answer 1, goes. Answer 2, go. ...".
std::vector<std::string> ReadAnswers(const std::string& sSaid, const std::string& sAnswerWord) {
    std::vector<std::string> list;
    for (int k = 1;; ++k) {
        const std::string sMark = sAnswerWord + " " + std::to_string(k) + ", ";
        const size_t at = sSaid.find(sMark);
        if (at == std::string::npos) return list;
        const size_t from = at + sMark.size();
        const size_t next = sSaid.find(". " + sAnswerWord + " " + std::to_string(k + 1) + ", ", from);
        list.push_back(next == std::string::npos ? sSaid.substr(from, sSaid.size() - from - 1) : sSaid.substr(from, next - from));
    }
}

// The number the question read gives to the right answer.
int KeyOfRight(QuizApp& app, const std::string& sSaid) {
    const std::vector<std::string> list = ReadAnswers(sSaid, "Answer");
    const std::string& sRight = app.data().CurrentQuizItem->answer[0];
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k] == sRight) return static_cast<int>(k) + 1;
    return 0;
}

// In every form: the question with its blank said as a word and no letter count, the
// choices by the number their key has, then the outcome; the next question follows.
TEST(ReadAloudQuiz, TheQuestionTheNumberedChoicesAndTheOutcomeInEveryForm) {
    for (QuizApp::Form form : {QuizApp::Form::Grammar, QuizApp::Form::Mole, QuizApp::Form::Monster}) {
        SCOPED_TRACE(static_cast<int>(form));
        QuizApp app;
        Reader().SetReadAloud(true);
        app.StartFromHome(form);
        ASSERT_FALSE(app.speech().Spoken.empty());
        const std::string sFirst = app.speech().Spoken.back().Text;
        EXPECT_EQ(app.speech().Spoken.back().Language, "en");
        const QuizItem& item = *app.data().CurrentQuizItem;

        std::string sQuestion = item.question;
        if (const size_t at = sQuestion.find("___"); at != std::string::npos) sQuestion.replace(at, 3, "blank,");
        ASSERT_EQ(sFirst.rfind(sQuestion + " Answer 1, ", 0), 0u) << sFirst;
        std::vector<std::string> listSaid = ReadAnswers(sFirst, "Answer");
        std::vector<std::string> listWant = item.answer;
        std::sort(listSaid.begin(), listSaid.end());
        std::sort(listWant.begin(), listWant.end());
        EXPECT_EQ(listSaid, listWant) << "each choice once: " << sFirst;

        // The right answer by the key of its spoken number.
        app.RunUntil([&] { return Ui::ReadyButton(app.SlotButton(0)); }, 3.f);
        const int nScore = app.Ctl().m_nScore;
        const int nKey = KeyOfRight(app, sFirst);
        ASSERT_GT(nKey, 0) << sFirst;
        Digit(app, nKey);
        EXPECT_GT(app.Ctl().m_nScore, nScore) << "key " << nKey << " of \"" << sFirst << "\" was not the right answer";
        EXPECT_EQ(app.speech().Spoken.back().Text, "Right!");
        ASSERT_TRUE(app.WaitNextQuestion());
        const std::string sSecond = app.speech().Spoken.back().Text;
        EXPECT_NE(sSecond, sFirst);
        EXPECT_EQ(sSecond.rfind(app.data().CurrentQuizItem->question.substr(0, 8), 0), 0u) << sSecond;

        // A wrong one by the key of a wrong answer's number.
        app.RunUntil([&] { return Ui::ReadyButton(app.SlotButton(0)); }, 3.f);
        const int nRight = KeyOfRight(app, sSecond);
        Digit(app, nRight == 1 ? 2 : 1);
        EXPECT_EQ(app.speech().Spoken.back().Text, "Wrong.");
    }
}

// The words the quiz reads come from the text table, in the language in play.
TEST(ReadAloudQuiz, TheQuestionIsReadInTheLanguageInPlay) {
    struct Case {
        CountryType Country;
        const char* Voice;
        const char* Blank;
        const char* Answer;
    };
    for (const Case& c : {Case{CountryType::Spain, "es", "hueco,", "Respuesta"}, Case{CountryType::French, "fr", "blanc,", "Réponse"}}) {
        SCOPED_TRACE(c.Voice);
        QuizApp app;
        Reader().SetReadAloud(true);
        app.language().SwitchCountry(c.Country);
        app.Frame();
        // Progress is kept per language: the quiz opens in this one too.
        app.data().SetQuizEnable();
        app.data().SetQuizModeEnable(QuizType::Grammar);
        app.StartFromHome(QuizApp::Form::Grammar);
        ASSERT_FALSE(app.speech().Spoken.empty());
        const RecordingSpeech::Said& said = app.speech().Spoken.back();
        EXPECT_EQ(said.Language, c.Voice);
        EXPECT_NE(said.Text.find(c.Blank), std::string::npos) << said.Text;
        EXPECT_EQ(ReadAnswers(said.Text, c.Answer).size(), app.data().CurrentQuizItem->answer.size()) << said.Text;
        EXPECT_EQ(said.Text.find("___"), std::string::npos) << said.Text;
    }
}

TEST(ReadAloudQuiz, TheClockRunningOutIsSaid) {
    QuizApp app;
    Reader().SetReadAloud(true);
    app.StartFromHome(QuizApp::Form::Grammar);
    app.RunUntil([&] { return Ui::ReadyButton(app.SlotButton(0)); }, 3.f);
    app.AnswerRight();
    ASSERT_TRUE(app.WaitNextQuestion());
    app.Advance(QuizSentence::kTime + 0.5f);
    std::vector<std::string> listTexts;
    for (const auto& s : app.speech().Spoken) listTexts.push_back(s.Text);
    EXPECT_NE(std::find(listTexts.begin(), listTexts.end(), "Time is up."), listTexts.end());
}

// Off, or with the sound switched off, a whole quiz question and answer say nothing;
// switching sound off mid-sentence stops it.
TEST(ReadAloudQuiz, NothingIsSaidWithTheOptionOrTheSoundOff) {
    enum class Off { Option, Sound };
    for (Off off : {Off::Option, Off::Sound}) {
        SCOPED_TRACE(off == Off::Option ? "option off" : "sound off");
        QuizApp app;
        Reader().SetReadAloud(off == Off::Sound);
        if (off == Off::Sound) app.audioManager().SetSoundStatus(false);
        app.StartFromHome(QuizApp::Form::Grammar);
        app.RunUntil([&] { return Ui::ReadyButton(app.SlotButton(0)); }, 3.f);
        app.AnswerRight();
        app.WaitNextQuestion();
        EXPECT_TRUE(app.speech().Spoken.empty()) << app.speech().Spoken.front().Text;
    }
    QuizApp app;
    Reader().SetReadAloud(true);
    app.StartFromHome(QuizApp::Form::Grammar);
    ASSERT_TRUE(app.speech().Speaking);
    app.audioManager().SetSoundStatus(false);
    app.Frame();
    EXPECT_FALSE(app.speech().Speaking) << "switching sound off stops the voice";
}

// Whatever pauses the game holds the question being read where it is, and the voice goes
// on when play does: nothing is cut off, nothing read again, nothing said over the pause.
// The window losing its focus holds it only when the player asked for that pause.
TEST(ReadAloudQuiz, APauseHoldsTheVoiceUntilPlayGoesOn) {
    enum class Pause { Panel, WindowAway, WindowAwayWithoutOption, GameCovered };
    struct Case {
        Pause How;
        const char* Name;
        bool Holds;
    };
    for (const Case& c : {Case{Pause::Panel, "pause panel", true}, Case{Pause::WindowAway, "window away", true},
                          Case{Pause::WindowAwayWithoutOption, "window away, option off", false},
                          Case{Pause::GameCovered, "game covered", true}}) {
        SCOPED_TRACE(c.Name);
        QuizApp app;
        Reader().SetReadAloud(true);
        Reader().SetPauseOnFocusLoss(c.How == Pause::WindowAway);
        app.StartFromHome(QuizApp::Form::Grammar);
        ASSERT_TRUE(app.speech().Speaking);
        ASSERT_FALSE(app.speech().Held);
        const size_t nSaid = app.speech().Spoken.size();
        const int nStops = app.speech().Stops;
        switch (c.How) {
            case Pause::Panel: ASSERT_TRUE(app.Click("BtPause")); break;
            case Pause::WindowAway:
            case Pause::WindowAwayWithoutOption: app.engine().SetWindowFocus(false); break;
            case Pause::GameCovered: app.engine().SetTimeScale(0); break;
        }
        app.Advance(2.f);
        EXPECT_EQ(app.speech().Held, c.Holds);
        EXPECT_EQ(Reader().VoiceHeld(), c.Holds);
        EXPECT_TRUE(app.speech().Speaking) << "held, not stopped";
        EXPECT_EQ(app.speech().Stops, nStops);
        EXPECT_EQ(app.speech().Spoken.size(), nSaid) << "the pause panel says nothing over the held question";

        switch (c.How) {
            case Pause::Panel: ASSERT_TRUE(app.Click("BtResume")); break;
            case Pause::WindowAway:
            case Pause::WindowAwayWithoutOption: app.engine().SetWindowFocus(true); break;
            case Pause::GameCovered: app.engine().SetTimeScale(1); break;
        }
        app.Frame();
        EXPECT_FALSE(app.speech().Held);
        EXPECT_TRUE(app.speech().Speaking) << "the question goes on where it stood";
        EXPECT_EQ(app.speech().Spoken.size(), nSaid) << "and is not started again";
    }
    // Leaving the quiz from the pause panel ends the held question and lets go of the hold.
    QuizApp app;
    Reader().SetReadAloud(true);
    app.StartFromHome(QuizApp::Form::Grammar);
    ASSERT_TRUE(app.Click("BtPause"));
    app.Frame();
    ASSERT_TRUE(app.speech().Held);
    ASSERT_TRUE(app.Click("BtReturn"));
    app.Advance(1.f);
    EXPECT_FALSE(app.speech().Speaking);
    EXPECT_FALSE(app.speech().Held) << "the next scene's voice is not held by a panel that went";
}

// Leaving the scene a text was said in stops it; the scene that comes says its own.
TEST(ReadAloud, LeavingTheSceneStopsWhatItSaid) {
    enum class From { Level, Quiz };
    for (From from : {From::Level, From::Quiz}) {
        SCOPED_TRACE(from == From::Level ? "level" : "quiz");
        QuizApp app;
        Reader().SetReadAloud(true);
        if (from == From::Level) {
            app.data().SetCurrentLevel(44);
            app.Enter(kPlaySceneName);
            app.Advance(0.5f);
        } else {
            app.StartFromHome(QuizApp::Form::Grammar);
        }
        ASSERT_FALSE(app.speech().Spoken.empty());
        ASSERT_TRUE(app.speech().Speaking);
        const int nStops = app.speech().Stops;
        app.Enter(kHomeSceneName);
        app.Frame();
        EXPECT_FALSE(app.speech().Speaking);
        EXPECT_GT(app.speech().Stops, nStops);
    }
    // A level loaded over a level: the old quotation stops, the new one is said.
    QuizApp app;
    Reader().SetReadAloud(true);
    app.data().SetCurrentLevel(44);
    app.Enter(kPlaySceneName);
    app.Advance(0.5f);
    const size_t nSaid = app.speech().Spoken.size();
    app.data().SetCurrentLevel(12);
    app.Enter(kPlaySceneName);
    app.Advance(0.5f);
    EXPECT_EQ(app.speech().Spoken.size(), nSaid + 1);
    EXPECT_TRUE(app.speech().Speaking) << "the new scene's text is not cut off by the old scene going";
}

// A lesson's bubble is read when it appears, after the quotation rather than over it,
// and stops when the bubble goes.
TEST(ReadAloud, ALessonIsReadAfterTheQuotationWhenItAppears) {
    PlaySceneApp app(false);
    Reader().SetReadAloud(true);
    app.StartLevel(1);
    ASSERT_EQ(app.speech().Spoken.size(), 1u) << "the quotation first";
    ASSERT_TRUE(app.engine().FindNode("FirstTips") && app.engine().FindNode("FirstTips")->ActiveInHierarchy());
    app.Advance(1.f);
    EXPECT_EQ(app.speech().Spoken.size(), 1u) << "the lesson waits for the quotation to end";
    app.speech().Speaking = false;  // the quotation ends
    app.Frame();
    ASSERT_EQ(app.speech().Spoken.size(), 2u);
    const std::string sWord = app.Region().GetBlankWord(0)->GetUpperWord();
    EXPECT_EQ(app.speech().Spoken[1].Text, "Drag across the letters to spell the word " + sWord);

    // Shown again while something is said, then hidden before its turn: not read.
    Node* tip = app.engine().FindNode("FirstTips");
    app.speech().Speaking = true;
    tip->SetActive(false);
    tip->SetActive(true);
    app.Frame();
    tip->SetActive(false);
    app.speech().Speaking = false;
    app.Advance(0.2f);
    EXPECT_EQ(app.speech().Spoken.size(), 2u);
}

// A dialog reads its title and message, not its buttons, when it appears, after what is
// being said; closing it stops it.
TEST(ReadAloud, ADialogReadsItsTextsWhenItAppears) {
    QuizApp app;
    Reader().SetReadAloud(true);
    app.Enter(kHomeSceneName);
    app.Advance(1.2f);
    const size_t nBefore = app.speech().Spoken.size();
    ASSERT_TRUE(app.Click("BtSetting"));
    app.Advance(0.6f);
    ASSERT_EQ(app.speech().Spoken.size(), nBefore + 1);
    // Its icons are symbols with nothing to say; the switches' states are buttons.
    EXPECT_EQ(app.speech().Spoken.back().Text, "Settings. Music. Sound. Language. Accessibility. Keep your progress on every device");
    EXPECT_TRUE(app.speech().Speaking);
    app.engine().PushKey(Key::Escape);
    app.Frame();
    app.Frame();
    EXPECT_FALSE(LoadingManager::instance->m_dialogSetting->IsShown());
    EXPECT_FALSE(app.speech().Speaking) << "closing the dialog stops it";

    // Shown again while something else is said: read once that ends.
    app.speech().Speaking = true;
    ASSERT_TRUE(app.Click("BtSetting"));
    app.Advance(0.6f);
    EXPECT_EQ(app.speech().Spoken.size(), nBefore + 1);
    app.speech().Speaking = false;
    app.Frame();
    EXPECT_EQ(app.speech().Spoken.size(), nBefore + 2);
}

// A setting's row says its name and its state when the focus ring comes to it, and its
// new state when it is pressed; the ring passing over it again says it again.
TEST(ReadAloud, ASettingsRowSaysItsNameAndStateOnFocusAndOnChange) {
    struct Case {
        const char* Control;
        bool InAccessibility;  // else in the settings dialog
        const char* OnFocus;
        const char* OnPress;  // "": nothing new is said (sound switched off)
    };
    const Case listCase[] = {
        {"BtMusic", false, "Music, On", "Music, Off"},
        {"BtSound", false, "Sound, On", ""},
        {"BtLanguage", false, "Language, English", nullptr},
        {"BtHighContrast", true, "High contrast, Off", "High contrast, On"},
        {"BtReadAloud", true, "Read aloud, On", ""},
        {"BtTextSize100", true, "Text size, 100 %, chosen", "Text size, 100 %, chosen"},
        {"BtTextSize150", true, "Text size, 150 %", "Text size, 150 %, chosen"},
    };
    for (const Case& c : listCase) {
        SCOPED_TRACE(c.Control);
        QuizApp app;
        Reader().SetReadAloud(true);
        app.Enter(kHomeSceneName);
        app.Advance(1.2f);
        ASSERT_TRUE(app.Click("BtSetting"));
        app.Advance(0.6f);
        if (c.InAccessibility) {
            ASSERT_TRUE(app.Click("BtAccessibility"));
            app.Advance(0.6f);
        }
        auto key = [&](Key k) {
            app.engine().PushKey(k);
            app.Frame();
        };
        auto said = [&] { return app.speech().Spoken.empty() ? std::string() : app.speech().Spoken.back().Text; };
        // Down the ring to the control; every control passed on the way that has a
        // state says its own words, never this one's.
        int nSteps = 0;
        while ((!app.engine().Focused() || app.engine().Focused()->Name != c.Control) && nSteps++ < 40) {
            key(Key::Tab);
            if (app.engine().Focused() && app.engine().Focused()->Name != c.Control) {
                EXPECT_NE(said(), c.OnFocus);
            }
        }
        ASSERT_EQ(app.engine().Focused()->Name, c.Control);
        EXPECT_EQ(said(), c.OnFocus);
        EXPECT_TRUE(app.speech().Speaking);
        const size_t nSaid = app.speech().Spoken.size();
        app.Advance(0.5f);
        EXPECT_EQ(app.speech().Spoken.size(), nSaid) << "said once while the ring rests on it";
        if (!c.OnPress) continue;
        key(Key::Enter);
        if (*c.OnPress) {
            EXPECT_EQ(said(), c.OnPress);
        } else {
            EXPECT_EQ(app.speech().Spoken.size(), nSaid) << "nothing is said once sound or reading is off";
            EXPECT_FALSE(app.speech().Speaking);
        }
    }

    // Read aloud off: the ring says nothing.
    QuizApp app;
    app.Enter(kHomeSceneName);
    app.Advance(1.2f);
    ASSERT_TRUE(app.Click("BtSetting"));
    app.Advance(0.6f);
    for (int i = 0; i < 8; ++i) {
        app.engine().PushKey(Key::Tab);
        app.Frame();
    }
    EXPECT_TRUE(app.speech().Spoken.empty());
}

// ---- The real synthesiser -------------------------------------------------------------

// Polls as the game's frames do until the speech has nothing left to prepare.
bool PollUntilReady(EspeakSpeech& speech, double fSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(fSeconds);
    while (speech.Preparing() && std::chrono::steady_clock::now() < end) {
        speech.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !speech.Preparing();
}

int Peak(const std::vector<int16_t>& v) {
    int n = 0;
    for (int16_t s : v) n = std::max(n, std::abs(static_cast<int>(s)));
    return n;
}

// espeak-ng's library with the voices this machine has: samples in the player's form,
// a new utterance replacing one still being made, a stop dropping it, a missing voice
// saying nothing. Skipped where the library or its English voice is missing.
TEST(ReadAloudSynthesiser, MakesTheVoiceOffTheGameThreadAndHandsItToThePlayer) {
    SilentAudio audio;
    EspeakSpeech speech(audio);
    speech.Speak("Read aloud.", "en");
    EXPECT_TRUE(speech.Preparing()) << "the voice is made on the speech thread, not in Speak";
    ASSERT_TRUE(PollUntilReady(speech, 20.0));
    if (!speech.Usable() || audio.Voices().empty()) GTEST_SKIP() << "no espeak-ng library or English voice here";
    ASSERT_EQ(audio.Voices().size(), 1u);
    const IAudioPlayer::VoiceFormat f = audio.VoiceOutput();
    const double fSeconds = static_cast<double>(audio.Voices()[0].size()) / (f.Rate * f.Channels);
    EXPECT_GT(fSeconds, 0.3) << "two words take some time to say";
    EXPECT_LT(fSeconds, 5.0);
    EXPECT_GT(Peak(audio.Voices()[0]), 1000) << "the voice is not silence";
    EXPECT_TRUE(audio.IsVoicePlaying());

    // A long text cut off by a short one: only the short one plays.
    std::string sLong;
    for (int i = 0; i < 40; ++i) sLong += "This sentence goes on for a long while. ";
    speech.Speak(sLong, "en");
    EXPECT_FALSE(audio.IsVoicePlaying()) << "a new utterance stops the one sounding";
    speech.Speak("Short.", "en");
    ASSERT_TRUE(PollUntilReady(speech, 20.0));
    ASSERT_EQ(audio.Voices().size(), 2u);
    EXPECT_LT(audio.Voices()[1].size(), audio.Voices()[0].size() * 2);

    // Stopped while being made: nothing plays.
    speech.Speak(sLong, "en");
    speech.Stop();
    EXPECT_FALSE(speech.Preparing());
    for (int i = 0; i < 50; ++i) {
        speech.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(audio.Voices().size(), 2u);
    EXPECT_FALSE(audio.IsVoicePlaying());

    // A language without a voice: a warning, nothing played, and the next one still speaks.
    speech.Speak("nothing to say", "zz-nowhere");
    ASSERT_TRUE(PollUntilReady(speech, 20.0));
    EXPECT_EQ(audio.Voices().size(), 2u);
    speech.Speak("Again.", "en");
    ASSERT_TRUE(PollUntilReady(speech, 20.0));
    EXPECT_EQ(audio.Voices().size(), 3u);
    EXPECT_TRUE(speech.Usable());
}

}  // namespace
}  // namespace ink::test
