#pragma once

// A scratch folder per fuzzing process, and writing an input into it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/tempfile.h"

namespace brx::fuzz {

// Made once and never freed: the exit handler that removes it runs after static destructors.
inline const std::string& WorkFolder() {
    static const std::string* folder = [] {
        auto* f = new std::string(
            MakeTempFolder(std::filesystem::temp_directory_path().string(), "brxfuzz"));
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(WorkFolder(), ec);
        });
        return f;
    }();
    return *folder;
}

inline void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace brx::fuzz
