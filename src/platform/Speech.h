#pragma once
// Speech: text read aloud in a language ("en", "es", "fr"). The game speaks through
// ISpeech; EspeakSpeech is espeak-ng's library playing on the sound device, and
// RecordingSpeech keeps what it was asked to say (tests, no device).
#include <memory>
#include <set>
#include <string>
#include <vector>

class ISpeech {
public:
    virtual ~ISpeech() = default;
    /// Says sText in the voice of sLanguage, cutting off whatever was being said.
    /// A missing voice or a failing synthesiser is a warning in the log, never an error.
    virtual void Speak(const std::string& sText, const std::string& sLanguage) = 0;
    /// Stops speaking at once.
    virtual void Stop() = 0;
};

class EspeakSpeech : public ISpeech {
public:
    /// sDataPath: espeak-ng's data folder, empty for the installed one. Nothing starts
    /// until the first Speak, so a game that never reads aloud never opens the device.
    explicit EspeakSpeech(std::string sDataPath = "");
    ~EspeakSpeech() override;
    EspeakSpeech(const EspeakSpeech&) = delete;
    EspeakSpeech& operator=(const EspeakSpeech&) = delete;

    void Speak(const std::string& sText, const std::string& sLanguage) override;
    void Stop() override;
    /// False once the library could not start (it is not tried again).
    bool Usable() const { return !m_bFailed; }

private:
    bool Start();
    std::string m_sDataPath;
    std::string m_sVoice;  // the voice set last
    bool m_bStarted = false;
    bool m_bFailed = false;
    std::set<std::string> m_setWarned;  // languages whose voice is missing, warned once
};

class RecordingSpeech : public ISpeech {
public:
    struct Said {
        std::string Text, Language;
        bool operator==(const Said&) const = default;
    };
    /// Languages with a voice; empty means every language has one.
    std::set<std::string> Voices;
    void Speak(const std::string& sText, const std::string& sLanguage) override;
    void Stop() override { ++Stops; }
    std::vector<Said> Spoken;
    int Stops = 0;
    /// Languages asked for without a voice (each logged as a warning).
    std::vector<std::string> Missing;
};
