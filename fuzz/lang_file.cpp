// A language file of any bytes: decoding as each language's code page and parsing must end,
// never crash, and give valid UTF-8 values.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/lang/lang_decode.h"
#include "platform/codepage.h"
#include "platform/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr std::string_view kLanguages[] = {"English", "Simplified Chinese",
                                                      "Traditional Chinese"};
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (std::string_view language : kLanguages) {
        std::string text = brx::DecodeLanguageText(bytes, language);
        if (!brx::IsValidUtf8(text)) std::abort();
        brx::TIniText ini = brx::TIniText::Parse(text);
        for (const std::string& section : ini.Sections())
            for (const auto& [key, value] : ini.Values(section))
                if (!brx::IsValidUtf8(key) || !brx::IsValidUtf8(value)) std::abort();
    }
    return 0;
}
