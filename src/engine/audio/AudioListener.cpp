/*
 * Makes the listener component known to the engine by registering it.
 */
#include "engine/audio/AudioListener.h"

namespace engine {
DS_REGISTER_COMPONENT(AudioListener);
}
