/*
 * Plays rod sounds on this object's AudioSource when named animation events arrive: one swish clip
 * at three volumes and pitches, and a lift sound. Each event overwrites the source's clip, volume
 * and pitch, and without a source nothing plays.
 */
#include "fishing/AnimEventsSound.h"

#include "fishing/ScriptsHandler.h"
#include "fishing/MainPlayer.h"
#include "fishing/Rod.h"
#include "platform/audio/AudioSource.h"

namespace lakeside {

void AnimEventsSound::Awake() { audioSource = GetComponent<AudioSource>(); }

void AnimEventsSound::PlayClip(int clip, float volume, float pitch) {
    if (!audioSource) return;
    audioSource->clip = audioClip[static_cast<size_t>(clip)];
    audioSource->volume = volume;
    audioSource->pitch = pitch;
    audioSource->Play();
}

void AnimEventsSound::OnAnimationEvent(const std::string& e) {
    if (e == "RodWoohFar") PlayClip(0, 1.f, 1.5f);
    else if (e == "RodWoohMid") PlayClip(0, 0.7f, 1.2f);
    else if (e == "RodWoohNear") PlayClip(0, 0.5f, 1.f);
    else if (e == "RodTakeUp") {
        ScriptsHandler* hub = ScriptsHandler::Instance();
        Rod* rod = hub && hub->mainPlayer ? hub->mainPlayer->currentRodHandle : nullptr;
        // Lifting a rod with no fish on it stays silent.
        if (rod && rod->fish) PlayClip(1, 0.3f, 1.3f);
    }
}

}  // namespace lakeside
