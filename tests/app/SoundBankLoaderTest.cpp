// Sounds arrive without holding up the first frame: effects at once, music as it is made.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestApp.h"
#include "app/SoundBankLoader.h"
#include "platform/Audio.h"

using namespace ink;
using ink::test::TestApp;

TEST(SoundBankLoader, EffectsAtOnceMusicOnTheMainThreadThenGone) {
    SilentAudio audio;  // outlives the app, whose teardown may still register into it
    TestApp app;
    SoundBankLoader::Start(app.engine(), audio);
    EXPECT_TRUE(audio.HasSound(Synth::EffectName(0)));
    EXPECT_TRUE(audio.HasSound(Synth::LetterSoundName(1)));
    for (int i = 0; i < 600 && app.engine().FindNode("SoundBankLoader"); ++i) {
        app.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(app.engine().FindNode("SoundBankLoader"), nullptr) << "the loader leaves once every piece is in";
    for (const std::string& name : Synth::BackgroundMusicNames()) EXPECT_TRUE(audio.HasSound(name)) << name;
    EXPECT_TRUE(audio.HasSound(Synth::QuizMusicName()));
}
