// The provider of a KORVALEN configured without libsigrok: there is no module
// to load, and the reason says how to get one.

#include "platform/port/sigrok_glue.h"

namespace korvalen {

const SigrokGlue* loadSigrokGlue(std::string& whyNot) {
    whyNot =
        "this KORVALEN was built without libsigrok (cmake -DKORVALEN_SIGROK=ON with libsigrok-dev installed)";
    return nullptr;
}

}  // namespace korvalen
