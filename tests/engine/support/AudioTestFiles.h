/*
 * Lets audio tests make their own sound files: TempDir owns a scratch folder for as long as it
 * lives, and writeWav synthesises a sine tone at a path whose folder must already exist.
 */
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine::testsupport {

/// A fresh folder under the system temp directory, removed when the object goes.
struct TempDir {
    explicit TempDir(const std::string& tag)
        : path(std::filesystem::temp_directory_path() /
               ("quill_" + tag + "_" + std::to_string(::getpid()))) {
        // The name repeats for the same tag and process id, so leftovers go first; two live
        // objects with one tag would share, and empty, the same folder.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

/// Writes a quiet mono 16-bit PCM WAV tone lasting `seconds`.
inline void writeWav(const std::filesystem::path& file, double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // RIFF counts the bytes after this field: one second is 22050 samples, 44100 data bytes, so
    // 44136.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(800 * std::sin(i * 0.05))));
}

}  // namespace engine::testsupport
