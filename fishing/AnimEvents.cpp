/*
 * Maps the event names fired by the hand animations to calls on the angler, so that game steps
 * happen at their moment in the motion. OnAnimationEvent dispatches by name and ignores a name it
 * does not list. Handlers that need the angler look it up anew on each event and do nothing
 * without one.
 */
#include "fishing/AnimEvents.h"

#include "fishing/ScriptsHandler.h"
#include "fishing/MainPlayer.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"

namespace lakeside {

namespace {
// Prefers the MainPlayer above this model in the hierarchy and falls back to the hub's; null when
// there is neither.
MainPlayer* Angler(const Component& c) {
    if (auto* p = c.gameObject->GetComponentInParent<MainPlayer>()) return p;
    ScriptsHandler* hub = ScriptsHandler::Instance();
    return hub ? hub->mainPlayer : nullptr;
}
}  // namespace

void AnimEvents::OnAnimationEvent(const std::string& e) {
    if (e == "ThrowRod") ThrowRod();
    else if (e == "OpenCablong") OpenCablong();
    else if (e == "CablongSound") CablongSound();
    else if (e == "GetFish") GetFish();
    else if (e == "TakeFish") TakeFish();
}

void AnimEvents::ThrowRod() {
    Log::Debug("Throw");
    if (MainPlayer* p = Angler(*this)) p->ThrowRod();
}

void AnimEvents::OpenCablong() {
    Log::Debug("Kablong");
    if (MainPlayer* p = Angler(*this))
        if (p->leftHandAnimator) p->leftHandAnimator->Play("ReadyFishing");
}

void AnimEvents::CablongSound() {
    if (auto* s = GetComponent<AudioSource>()) s->Play();
}

void AnimEvents::GetFish() {
    if (MainPlayer* p = Angler(*this)) p->GetFish();
}

void AnimEvents::TakeFish() {
    if (MainPlayer* p = Angler(*this)) p->TakeFish();
}

}  // namespace lakeside
