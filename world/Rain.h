#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class AudioSource;
class Light;

// Rain over the angler for a couple of minutes; in a storm, thunder flashes now and then.
class Rain : public Component {
public:
    enum class Type { Rain = 0, Storm = 1 };

    Type type = Type::Rain;
    Ref<AudioSource> ThunderSound;
    Ref<Light> ThunderLight;
    bool thunderReady = true;
    float rainTime = 120;

    void Start() override;
    void FixedUpdate() override;
    void playThunder();
    void stopThunder();
    void ReadyThunder();
};

}  // namespace lakeside
