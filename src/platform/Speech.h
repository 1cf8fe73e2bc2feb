#pragma once
// Speech: text read aloud in a language ("en", "es", "fr"). The game speaks through
// ISpeech; EspeakSpeech makes the voice with espeak-ng's library on a thread of its own
// and plays it through the game's audio player, and RecordingSpeech keeps what it was
// asked to say (tests, no device).
#include <memory>
#include <set>
#include <string>
#include <vector>

class IAudioPlayer;

class ISpeech {
public:
    virtual ~ISpeech() = default;
    /// Says sText in the voice of sLanguage, cutting off whatever was being said.
    /// A missing voice or a failing synthesiser is a warning in the log, never an error.
    virtual void Speak(const std::string& sText, const std::string& sLanguage) = 0;
    /// Stops speaking at once, including anything still being prepared.
    virtual void Stop() = 0;
    /// Called once a frame on the game's thread: hands a finished voice to the player.
    virtual void Poll() {}
    /// Whether something is being said or prepared (held or not).
    virtual bool Busy() const = 0;
    /// Holds what is being said where it is, and anything said meanwhile at its start,
    /// until released; Stop still ends it.
    virtual void Hold(bool bHeld) = 0;
};

class EspeakSpeech : public ISpeech {
public:
    /// The voice plays through audio, which must outlive this. sDataPath: espeak-ng's data
    /// folder, empty for the installed one. Nothing is loaded and no thread starts until
    /// the first Speak, so a game that never reads aloud pays nothing for it.
    explicit EspeakSpeech(IAudioPlayer& audio, std::string sDataPath = "");
    ~EspeakSpeech() override;
    EspeakSpeech(const EspeakSpeech&) = delete;
    EspeakSpeech& operator=(const EspeakSpeech&) = delete;

    void Speak(const std::string& sText, const std::string& sLanguage) override;
    void Stop() override;
    void Poll() override;
    bool Busy() const override;
    void Hold(bool bHeld) override;
    /// False once the library could not start (it is not tried again).
    bool Usable() const;
    /// True from a Speak until its voice is handed to the player (or dropped).
    bool Preparing() const { return m_bAwaiting; }

private:
    struct Worker;
    IAudioPlayer& m_audio;
    std::string m_sDataPath;
    std::unique_ptr<Worker> m_pWorker;
    bool m_bAwaiting = false;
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
    void Stop() override {
        ++Stops;
        Speaking = false;
    }
    bool Busy() const override { return Speaking; }
    void Hold(bool bHeld) override { Held = bHeld; }
    std::vector<Said> Spoken;
    int Stops = 0;
    /// From a Speak with a voice until the next Stop: the double never finishes on its own.
    bool Speaking = false;
    bool Held = false;
    /// Languages asked for without a voice (each logged as a warning).
    std::vector<std::string> Missing;
};
