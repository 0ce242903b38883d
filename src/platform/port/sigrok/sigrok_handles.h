#pragma once
// Owners of what libsigrok and GLib hand out, so that every exit path of the
// glue frees it: values from sr_config_get/sr_config_list, the key arrays and
// lists, strings from sr_samplerate_string. sr_config_set takes the floating
// reference of a new value itself, so values built for it are not wrapped.

#include <glib.h>
#include <libsigrok/libsigrok.h>

#include <memory>
#include <string>

namespace korvalen::sigrok {

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

struct ArrayFree {
    void operator()(GArray* array) const { g_array_free(array, TRUE); }
};
using KeyArray = std::unique_ptr<GArray, ArrayFree>;

struct ListFree {
    void operator()(GSList* list) const { g_slist_free(list); }
};
// A list whose elements belong to someone else (the driver's devices).
using List = std::unique_ptr<GSList, ListFree>;

// Text from GLib (g_free) as a std::string; empty for NULL.
[[nodiscard]] inline std::string takeText(char* text) {
    if (text == nullptr) return {};
    std::string copy(text);
    g_free(text);
    return copy;
}

}  // namespace korvalen::sigrok
