/*
 * Tests sound from the clip data up to the playing scene. The clip library is checked sample by
 * sample, a source is run without a mixer where only stepped time moves it, and the mixer is fed a
 * constant tone whose output is easy to predict. The last test joins them: a source opens a voice
 * in the mixer given to the world's AudioSystem, and the listener's volume reaches that mixer on a
 * step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/World.h"

using namespace lakeside;

TEST(AudioClipLibrary, EveryClipIsAudibleBoundedAndRepeatable) {
    for (const auto& name : AudioClipLibrary::Names()) {
        auto clip = AudioClipLibrary::Get(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->length(), 0.02f) << name;
        float peak = 0;
        double energy = 0;
        for (float s : clip->samples) {
            // Needed before the peak: std::max keeps the old peak when compared with a NaN, so a
            // bad sample would slip past that limit.
            ASSERT_TRUE(std::isfinite(s)) << name;
            peak = std::max(peak, std::fabs(s));
            energy += double(s) * s;
        }
        EXPECT_LE(peak, 0.9f) << name << " would clip";
        // Root mean square of the samples, so one stray click in a silent clip does not pass as
        // sound.
        EXPECT_GT(std::sqrt(energy / clip->samples.size()), 0.01) << name << " is silent";
    }
    // Compares the returned handles, so both calls must give the same clip object.
    EXPECT_EQ(AudioClipLibrary::Get("click"), AudioClipLibrary::Get("click"));
    EXPECT_FALSE(AudioClipLibrary::Get("nothing"));
    // The loops join without a jump at the seam.
    for (const char* loop : {"ambient_lake", "menu_music", "rain"}) {
        auto c = AudioClipLibrary::Get(loop);
        EXPECT_LT(std::fabs(c->samples.front() - c->samples.back()), 0.08f) << loop;
    }
}

TEST(AudioSource, HeadlessStateFollowsClipLength) {
    World w;
    GameObject* g = w.CreateObject("Sound");
    auto* src = g->AddComponent<AudioSource>();
    src->clip = "click";
    const float len = AudioClipLibrary::Get("click")->length();
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    w.Step(len * 0.5f);
    EXPECT_TRUE(src->isPlaying());
    // Half a length plus a whole one is 1.5 lengths, safely past the end.
    w.Step(len);
    EXPECT_FALSE(src->isPlaying()) << "a one-off clip ends after its length";

    src->clip = "reel";
    src->loop = true;
    src->Play();
    for (int i = 0; i < 20; ++i) w.Step(0.1f);
    EXPECT_TRUE(src->isPlaying()) << "loops keep going";
    // After 2 seconds of steps the time must have wrapped to stay below the clip's length.
    EXPECT_LT(src->time(), AudioClipLibrary::Get("reel")->length());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());

    src->loop = false;
    src->PlayOneShot("splash");
    EXPECT_TRUE(src->isPlaying());
    src->Pause();
    // Far more time than the pause should let through; the sound must still be unfinished after
    // UnPause.
    w.Step(5);
    EXPECT_FALSE(src->isPlaying());
    src->UnPause();
    EXPECT_TRUE(src->isPlaying()) << "paused time does not count";
    g->SetActive(false);
    EXPECT_FALSE(src->isPlaying()) << "disabling stops the sound";

    src->clip = "no-such-clip";
    src->Play();
    EXPECT_FALSE(src->isPlaying());
}

TEST(Mixer, MixesPansLimitsAndStopsVoices) {
    Mixer m(44100);
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->samples.assign(4410, 0.5f);  // a tenth of a second of DC
    // Interleaved stereo: frame 500 has its left sample at 1000 and its right one at 1001.
    std::vector<float> out(2 * 512);

    Mixer::VoiceParams left;
    left.pan = -1;
    uint32_t v = m.Play(clip, left);
    ASSERT_NE(v, 0u);
    m.Render(out.data(), 512);
    // A 0.5 tone comes out above 0.6, so hard left raises its own side by more than 1.2 times.
    EXPECT_GT(out[2 * 500], 0.6f);
    EXPECT_NEAR(out[2 * 500 + 1], 0, 1e-3) << "hard left is silent on the right";

    // Many loud voices together bend under 1 instead of wrapping around.
    for (int i = 0; i < 10; ++i) m.Play(clip, {});
    m.Render(out.data(), 512);
    for (float s : out) EXPECT_LE(std::fabs(s), 1.f);

    m.SetMasterVolume(0);
    m.Render(out.data(), 64);
    // 64 frames fill 128 floats; the rest of the buffer still holds the previous block.
    for (int i = 0; i < 128; ++i) EXPECT_EQ(out[i], 0.f);
    m.SetMasterVolume(1);
    // The clip runs out and its voices are dropped.
    for (int i = 0; i < 10; ++i) m.Render(out.data(), 512);
    // Ten blocks are 5120 frames, more than the clip's 4410 samples.
    EXPECT_EQ(m.activeVoices(), 0);
    EXPECT_FALSE(m.IsPlaying(v));
    // 0 stands for no voice, which is why the first Play was checked against it.
    EXPECT_EQ(m.Play(nullptr, {}), 0u);
}

TEST(AudioSystem, SourcesPlayThroughTheMixerWithListenerVolume) {
    World w;
    auto& sys = AudioSystem::Of(w);
    sys.mixer = std::make_shared<Mixer>();
    GameObject* ear = w.CreateObject("Ear");
    ear->AddComponent<AudioListener>();
    GameObject* g = w.CreateObject("Far");
    g->transform.SetPosition(Vector3(200, 0, 0));
    auto* src = g->AddComponent<AudioSource>();
    src->clip = "ambient_lake";
    src->loop = true;
    src->spatialBlend = 1;
    src->maxDistance = 50;
    src->Play();
    // The voice is open although the source is too far away to hear: distance changes the gain,
    // not the voice count.
    EXPECT_EQ(sys.mixer->activeVoices(), 1);
    // Starts at 1 so that the expected 0 has to come from the call.
    float gain = 1, pan = 0;
    sys.SpatialGain(*src, gain, pan);
    EXPECT_FLOAT_EQ(gain, 0) << "past its maximum distance";
    src->spatialBlend = 0;
    sys.SpatialGain(*src, gain, pan);
    EXPECT_FLOAT_EQ(gain, 1);

    AudioListener::SetVolume(0);
    w.Step(0.02f);
    EXPECT_FLOAT_EQ(sys.mixer->masterVolume(), 0) << "sounds off mutes everything";
    // The volume is static and outlives this world; 3 is clamped to 1, which also leaves full
    // volume for later tests.
    AudioListener::SetVolume(3);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    w.Destroy(g);
    w.Step(0.02f);
    EXPECT_EQ(sys.mixer->activeVoices(), 0) << "a destroyed source leaves no voice behind";
}
