#include "app/desktop/PngImage.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>

namespace lakeside {

namespace {

constexpr int kMaxSide = 16384;

struct WriteState {
    std::vector<uint8_t>* out;
    std::string error;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    bool full = false;
    try {
        state->out->insert(state->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full) png_error(png, "out of memory");  // outside the handler: it leaves by longjmp
}

void NoFlush(png_structp) {}

struct ReadState {
    const uint8_t* data;
    size_t size;
    size_t pos;
    std::string error;
    std::vector<png_bytep> rows;  // here rather than a local: the library's longjmp may skip locals
};

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (length > state->size - state->pos) png_error(png, "the file ends early");
    std::memcpy(data, state->data + state->pos, length);
    state->pos += length;
}

template <class State>
void KeepError(png_structp png, png_const_charp message) {
    static_cast<State*>(png_get_error_ptr(png))->error = message ? message : "PNG error";
    png_longjmp(png, 1);
}

void NoWarning(png_structp, png_const_charp) {}

// Any PNG kind (grey, palette, 16-bit, interlaced) comes out as 8-bit RGBA; 16-bit channels
// keep their high byte, as other viewers show them. The pixels are allocated only for a size
// the file's data can hold: at least one bit a pixel, deflated at most 1032 to 1.
bool DecodeRows(ReadState& state, PngImage& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, KeepError<ReadState>, NoWarning);
    if (!png) {
        state.error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        state.error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &state, ReadBytes);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected pixel layout");
    if (double(w) * double(h) > double(state.size) * 8 * 1032) png_error(png, "more pixels than its data can hold");
    out.width = int(w);
    out.height = int(h);
    out.rgba.resize(size_t(w) * h * 4);
    state.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) state.rows[y] = &out.rgba[size_t(y) * w * 4];
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Returns false with state.error set. No C++ object of this frame changes between setjmp and
// the library's calls, so its longjmp skips no destructor and finds every local as it was.
bool EncodeRows(const PngImage& img, png_bytep* rows, WriteState& state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, KeepError<WriteState>, NoWarning);
    if (!png) {
        state.error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        state.error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, AppendBytes, NoFlush);
    // Screenshots are taken between frames: the fastest compression with the "up" filter
    // keeps one of a full-HD frame quick and still small on rendered pictures.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(img.width), png_uint_32(img.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool Valid(const PngImage& img) {
    return img.width > 0 && img.height > 0 && img.width <= kMaxSide && img.height <= kMaxSide &&
           img.rgba.size() == size_t(img.width) * size_t(img.height) * 4;
}

}  // namespace

std::vector<uint8_t> PngImage::Encode() const {
    std::vector<uint8_t> out;
    if (!Valid(*this)) return out;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[size_t(y)] = const_cast<png_bytep>(&rgba[size_t(y) * size_t(width) * 4]);
    WriteState state{&out, {}};
    if (!EncodeRows(*this, rows.data(), state)) out.clear();
    return out;
}

bool PngImage::Save(const std::string& path, std::string& error) const {
    if (!Valid(*this)) {
        error = "no picture to save";
        return false;
    }
    auto bytes = Encode();
    if (bytes.empty()) {
        error = "cannot encode the picture for " + path;
        return false;
    }
    // Written beside the target and renamed, so a half-written file never stands under the name.
    const std::string tmp = path + ".part";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) {
            error = "cannot write " + path;
            return false;
        }
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        f.close();
        if (!f.good()) {
            error = "cannot write " + path;
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool PngImage::Decode(const std::vector<uint8_t>& bytes, PngImage& out, std::string& error) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    ReadState state{bytes.data(), bytes.size(), 0, {}, {}};
    PngImage picture;
    if (!DecodeRows(state, picture)) {
        error = "broken PNG file: " + state.error;
        return false;
    }
    out = std::move(picture);
    return true;
}

bool PngImage::Load(const std::string& path, PngImage& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return Decode(bytes, out, error);
}

}  // namespace lakeside
