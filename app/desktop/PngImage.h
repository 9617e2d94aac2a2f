#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lakeside {

// An RGBA8 picture with rows from the top, and its PNG form. The encoder and decoder are
// our own small ones (8-bit RGB/RGBA, no interlace): enough for screenshots and tests.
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
