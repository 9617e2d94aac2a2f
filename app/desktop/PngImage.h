#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lakeside {

// An RGBA8 picture with rows from the top, and its PNG form (through libpng). Encode gives
// no bytes for a picture whose size does not match its pixels.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    std::vector<uint8_t> Encode() const;
    bool Save(const std::string& path, std::string& error) const;
    static bool Decode(const std::vector<uint8_t>& bytes, PngImage& out, std::string& error);
    static bool Load(const std::string& path, PngImage& out, std::string& error);
};

}  // namespace lakeside
