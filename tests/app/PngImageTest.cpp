/*
 * Checks the PNG reader and writer in memory and on disk. Generated pictures go through Encode and
 * Decode and must come back byte for byte, while fixed files from another encoder must come out as
 * four-channel pixels. Damaged or falsely sized files are derived from a good encoding and must be
 * refused without touching the target picture. The disk tests then check that a save leaves either
 * a complete file or the earlier one, with no partial file beside it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/desktop/PngImage.h"

namespace lakeside::test {
namespace {

namespace fs = std::filesystem;

// Fills each channel by a different formula, so swapped channels, rows or columns show up in a
// comparison. Values wrap at 256: at x = 37 red is 259, stored as 3. Alpha stays between 56 and
// 255 and varies too, so a lost alpha channel is noticed.
PngImage Pattern(int w, int h) {
    PngImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows lie one after another without padding, four bytes a pixel: with w = 16, the
            // pixel x = 2, y = 1 starts at (16 + 2) * 4 = 72. The size_t cast comes first so the
            // product is not computed in int.
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 7);
            p[1] = uint8_t(y * 13);
            p[2] = uint8_t((x * y) ^ 0x5a);
            p[3] = uint8_t(255 - (x + y) % 200);
        }
    return img;
}

// Small files of kinds the game never writes, made by another encoder.
const std::vector<uint8_t> kGrey3x2 = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x00, 0x00, 0x00, 0x00, 0xb8, 0x1f, 0x39, 0xc6, 0x00, 0x00, 0x00, 0x10, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x68, 0xf8, 0xcf, 0xc0, 0x25, 0x22, 0x07, 0x00, 0x08, 0x67, 0x01, 0xbc,
    0x9c, 0x67, 0x35, 0xa0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const std::vector<uint8_t> kRgb16Bit2x1 = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x01, 0x10, 0x02, 0x00, 0x00, 0x00, 0x2b, 0xd0, 0x34, 0x9e, 0x00, 0x00, 0x00, 0x13, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xff, 0x9f, 0x81, 0xa1, 0xa1, 0x81, 0x81, 0x01, 0x44, 0x03, 0x00, 0x25,
    0x6f, 0x04, 0xfd, 0x47, 0xc0, 0x9a, 0x0e, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const std::vector<uint8_t> kPalette2x2 = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x03, 0x00, 0x00, 0x00, 0x45, 0x68, 0xfd, 0x16, 0x00, 0x00, 0x00,
    0x06, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00, 0x00, 0xff, 0x6c, 0xa1, 0xfd, 0x8e, 0x00, 0x00, 0x00,
    0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x60, 0x04, 0x42, 0x00, 0x00, 0x0c, 0x00, 0x03, 0x2b,
    0x63, 0xcb, 0x50, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST(PngImage, EncodesAndDecodesEveryPixelExactly) {
    for (auto [w, h] : {std::pair{1, 1}, {37, 5}, {640, 360}}) {
        const PngImage img = Pattern(w, h);
        const auto bytes = img.Encode();
        // A PNG signature alone takes 8 bytes, so anything useful is longer.
        ASSERT_GT(bytes.size(), 8u);
        PngImage back;
        std::string error;
        ASSERT_TRUE(PngImage::Decode(bytes, back, error)) << error;
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.rgba, img.rgba) << w << "x" << h;
    }
}

TEST(PngImage, ReadsOtherKindsAsRgba) {
    struct Case {
        const char* name;
        // A reference, which works because the tables live at namespace scope and outlast the
        // cases.
        const std::vector<uint8_t>& bytes;
        int width, height;
        std::vector<uint8_t> rgba;
    };
    // Each expected list holds width * height * 4 bytes, so 3 x 2 needs 24. Grey is repeated over
    // red, green and blue, and pictures without alpha get 255.
    const Case cases[] = {
        {"grey", kGrey3x2, 3, 2, {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255,  //
                                  10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255}},
        {"16-bit", kRgb16Bit2x1, 2, 1, {255, 0, 128, 255, 0, 255, 0, 255}},
        {"palette", kPalette2x2, 2, 2, {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        PngImage img;
        std::string error;
        ASSERT_TRUE(PngImage::Decode(c.bytes, img, error)) << c.name << ": " << error;
        EXPECT_EQ(img.width, c.width) << c.name;
        EXPECT_EQ(img.height, c.height) << c.name;
        EXPECT_EQ(img.rgba, c.rgba) << c.name;
    }
}

// The CRC-32 that PNG chunks carry, computed bit by bit: start with all ones, take the lowest bit
// first, invert at the end. With n = 0 the loop is skipped and the result is 0.
uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// The file with its header claiming another size (its checksum made to match).
std::vector<uint8_t> WithSize(std::vector<uint8_t> png, uint32_t w, uint32_t h) {
    // Width sits at byte 16 and height at byte 20, after the 8-byte signature and the chunk's
    // length and type. Both are big-endian: 16000 is 0x3e80, written as 00 00 3e 80. The input
    // must hold at least the 33 bytes up to the end of the header chunk.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = uint8_t(w >> (24 - 8 * i));
        png[20 + i] = uint8_t(h >> (24 - 8 * i));
    }
    // Runs after the new size is in place, since the checksum covers it: 4 type bytes plus 13 data
    // bytes from offset 12 make 17. The result goes to offset 29, right behind them. Without this
    // the decoder could refuse the file for its checksum and the size checks would go untested.
    const uint32_t crc = Crc32(&png[12], 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

TEST(PngImage, RefusesWhatIsNotAWholePngAndKeepsTheTarget) {
    auto good = Pattern(16, 16).Encode();
    auto badCrc = good;
    badCrc[good.size() / 2] ^= 0xff;  // inside the compressed data: its checksum no longer matches
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // The header-only case keeps 33 bytes: 8 of signature, then 4 + 4 + 13 + 4 for the first
    // chunk. The 16000 x 16000 case claims 256 million pixels from data made for 256, and has its
    // own message.
    const Case cases[] = {
        {"empty", {}, "not a PNG file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a PNG file"},
        {"header only", {good.begin(), good.begin() + 33}, "broken PNG"},
        {"cut short", {good.begin(), good.begin() + long(good.size()) / 2}, "broken PNG"},
        {"damaged", badCrc, "broken PNG"},
        {"too big for its data", WithSize(good, 16000, 16000), "more pixels than its data can hold"},
        {"too big at all", WithSize(good, 20000, 10), "broken PNG"},
    };
    for (const Case& c : cases) {
        // The target starts with a real picture, so a decoder that writes to it before it fails is
        // caught.
        PngImage img = Pattern(2, 2);
        const auto before = img.rgba;
        std::string error;
        EXPECT_FALSE(PngImage::Decode(c.bytes, img, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(img.width, 2) << c.name;
        EXPECT_EQ(img.rgba, before) << c.name;
    }
}

TEST(PngImage, SavesWholeFilesOrNothing) {
    // The process id keeps test runs at the same time apart; the removal clears what an earlier
    // run with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("lakeside-png-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;

    const PngImage img = Pattern(64, 48);
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(img.Save(path, error)) << error;
    PngImage back;
    ASSERT_TRUE(PngImage::Load(path, back, error)) << error;
    EXPECT_EQ(back.rgba, img.rgba);
    EXPECT_FALSE(fs::exists(path + ".part"));

    // The parent folder does not exist, so the file cannot be created, and the message must name
    // the path.
    const std::string nowhere = (dir / "missing" / "shot.png").string();
    EXPECT_FALSE(img.Save(nowhere, error));
    EXPECT_NE(error.find(nowhere), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(nowhere + ".part"));

    // 4 x 4 needs 64 bytes and this has 63. Saving it over the good file must fail before that
    // file is touched, which the reload below proves by its width of 64.
    PngImage mismatched = Pattern(4, 4);
    mismatched.rgba.pop_back();
    EXPECT_FALSE(mismatched.Save(path, error));
    EXPECT_EQ(error, "no picture to save");
    EXPECT_TRUE(mismatched.Encode().empty());
    ASSERT_TRUE(PngImage::Load(path, back, error)) << error;  // the earlier file stands
    EXPECT_EQ(back.width, 64);

    EXPECT_FALSE(PngImage::Load((dir / "none.png").string(), back, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    fs::remove_all(dir);
}

TEST(PngImage, ReadsTheScreenshotsWrittenBefore) {
    // Pictures already on disk came from the game's earlier encoder.
    const fs::path shot = fs::path(LAKESIDE_SOURCE_CONTENT).parent_path() / "docs" / "screenshots" / "main-menu-1280x720.png";
    // Without the picture on disk the test is skipped, not failed.
    if (!fs::exists(shot)) GTEST_SKIP() << "no " << shot;
    PngImage img;
    std::string error;
    ASSERT_TRUE(PngImage::Load(shot.string(), img, error)) << error;
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 720);
}

}  // namespace
}  // namespace lakeside::test
