// The script language on any text.
#include <string_view>

#include "backends/script/script_language.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const ScriptError&) {
    }
    return 0;
}
