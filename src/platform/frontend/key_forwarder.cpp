/*
 * Hands waiting keys to the keyboard, removing each only after push accepts it.
 */
#include "platform/frontend/key_forwarder.h"

#include "platform/input/keyboard.h"

namespace korvalen {

void KeyForwarder::forwardTo(Keyboard& keyboard) {
    while (!waiting_.empty() && keyboard.push(waiting_.front())) waiting_.pop_front();
}

}  // namespace korvalen
