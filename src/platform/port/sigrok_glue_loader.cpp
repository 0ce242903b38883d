// The provider of the libsigrok glue: its module, loaded on first use.

#include "platform/modules/module_loader.h"
#include "platform/port/sigrok_glue.h"

namespace korvalen {

const SigrokGlue* loadSigrokGlue(std::string& whyNot) {
    void* entry = moduleSymbol(kSigrokModule, kSigrokGlueEntry, whyNot);
    if (entry == nullptr) return nullptr;
    return reinterpret_cast<SigrokGlueEntry*>(entry)();
}

}  // namespace korvalen
