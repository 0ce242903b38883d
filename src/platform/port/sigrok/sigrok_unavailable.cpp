// Built in place of the glue when KORVALEN is configured without libsigrok.

#include "platform/port/sigrok_glue.h"

namespace korvalen {

const SigrokGlue* linkedSigrokGlue(std::string& whyNot) {
    whyNot =
        "this KORVALEN was built without libsigrok (cmake -DKORVALEN_SIGROK=ON with libsigrok-dev installed)";
    return nullptr;
}

}  // namespace korvalen
