/*
 * Parses masked client frames out of a caller's buffer, builds server frames and checks UTF-8.
 * Next walks the buffer from pos, unmasks each complete frame where it lies and returns it, or
 * gathers fragments in message_ until the last one arrives. The fragment state lives in the
 * reader, so one reader serves one connection and must see its bytes in order. Text payloads are
 * returned without a UTF-8 check; ValidUtf8 is a separate call for the caller.
 */
#include "server/WsFrames.h"

#include <cstring>

namespace lakeside::server {

namespace {
constexpr unsigned kContinuation = 0x0, kText = 0x1, kBinary = 0x2, kClose = 0x8, kPing = 0x9, kPong = 0xA;

void Unmask(char* p, size_t n, const unsigned char key[4]) {
    // Word at a time: frames are short, but a whole ranking page is not.
    uint64_t k8;
    // The key is laid out twice to fill a word. Key and data both go through memcpy, so the result
    // is the same on either byte order and needs no alignment.
    unsigned char kb[8] = {key[0], key[1], key[2], key[3], key[0], key[1], key[2], key[3]};
    std::memcpy(&k8, kb, 8);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        w ^= k8;
        std::memcpy(p + i, &w, 8);
    }
    // The word loop moves in steps of 8, a multiple of the key's 4 bytes, so i & 3 still picks the
    // right key byte for the rest.
    for (; i < n; ++i) p[i] = static_cast<char>(p[i] ^ key[i & 3]);
}
}  // namespace

WsFrameReader::Item WsFrameReader::Next(char* data, size_t end, size_t& pos) {
    for (;;) {
        Item item;
        need_ = 0;
        size_t avail = end - pos;
        // A default Item means NeedMore; need_ stays 0 because the length is not known yet.
        if (avail < 2) return item;
        auto b0 = static_cast<unsigned char>(data[pos]), b1 = static_cast<unsigned char>(data[pos + 1]);
        bool fin = b0 & 0x80;
        unsigned opcode = b0 & 0x0F;
        if (b0 & 0x70) return {Kind::Error, {}, "reserved bits set"};
        if (!(b1 & 0x80)) return {Kind::Error, {}, "unmasked frame from the client"};
        uint64_t len = b1 & 0x7F;
        size_t header = 2;
        if (len == 126) {
            if (avail < 4) return item;
            // Lengths are big-endian: bytes 0x01 0x2C give 256 + 44 = 300.
            len = (static_cast<unsigned>(static_cast<unsigned char>(data[pos + 2])) << 8) | static_cast<unsigned char>(data[pos + 3]);
            header = 4;
        } else if (len == 127) {
            if (avail < 10) return item;
            len = 0;
            for (int k = 0; k < 8; ++k) len = (len << 8) | static_cast<unsigned char>(data[pos + 2 + k]);
            // The protocol keeps the top bit clear. This bound also stops the sum with
            // message_.size() below from wrapping round.
            if (len >> 63) return {Kind::Error, {}, "frame length out of range"};
            header = 10;
        }
        bool control = opcode & 0x8;
        // A control frame may arrive between two fragments. It is returned without touching
        // message_ or fragmented_, so the message carries on afterwards.
        if (control) {
            if (!fin) return {Kind::Error, {}, "fragmented control frame"};
            if (len > 125) return {Kind::Error, {}, "control frame too long"};
            if (opcode != kClose && opcode != kPing && opcode != kPong) return {Kind::Error, {}, "unknown opcode"};
        } else {
            if (opcode != kContinuation && opcode != kText && opcode != kBinary) return {Kind::Error, {}, "unknown opcode"};
            if (opcode == kContinuation && !fragmented_) return {Kind::Error, {}, "continuation without a message"};
            if (opcode != kContinuation && fragmented_) return {Kind::Error, {}, "new message inside a fragmented one"};
            // Said before the payload arrives, so an oversized frame is never buffered.
            uint64_t total = len + (opcode == kContinuation ? message_.size() : 0);
            // With a limit of 1000 and 600 bytes gathered, a continuation of 500 makes 1100 and is
            // refused. pos stays at the frame, as it does for errors.
            if (total > max_) return {Kind::TooBig, {}, ""};
        }
        header += 4;  // the masking key
        if (avail < header) return item;
        if (avail - header < len) {
            // Counted from pos: a 300-byte payload has a header of 4 + 4 = 8, so need_ is 308.
            need_ = header + static_cast<size_t>(len);
            return item;
        }
        unsigned char key[4];
        std::memcpy(key, data + pos + header - 4, 4);
        char* payload = data + pos + header;
        size_t n = static_cast<size_t>(len);
        // Reached only with the whole payload present. An incomplete frame is parsed again from
        // pos later, and unmasking it twice would bring the masked bytes back.
        Unmask(payload, n, key);
        pos += header + n;
        std::string_view view(payload, n);
        switch (opcode) {
            case kPing: return {Kind::Ping, view, ""};
            case kPong: return {Kind::Pong, view, ""};
            case kClose: return {Kind::Close, view, ""};
            case kText:
            case kBinary:
                if (fin) return {opcode == kText ? Kind::Text : Kind::Binary, view, ""};
                fragmented_ = true;
                fragmentedText_ = opcode == kText;
                // Copied, since the caller's buffer may move before the next fragment comes.
                message_.assign(view);
                continue;
            default:  // continuation
                message_.append(view);
                if (!fin) continue;
                fragmented_ = false;
                // message_ is not cleared here because the returned view points into it; the next
                // first fragment overwrites it.
                return {fragmentedText_ ? Kind::Text : Kind::Binary, message_, ""};
        }
    }
}

void WsFrames::Append(std::string& out, unsigned opcode, std::string_view payload) {
    out += static_cast<char>(0x80 | (opcode & 0x0F));
    size_t n = payload.size();
    if (n < 126) {
        out += static_cast<char>(n);
    } else if (n < 65536) {
        // 126 and 127 announce a 2-byte or 8-byte length: 300 goes out as 126, 0x01, 0x2C.
        out += static_cast<char>(126);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(n & 0xFF);
    } else {
        out += static_cast<char>(127);
        for (int s = 56; s >= 0; s -= 8) out += static_cast<char>((static_cast<uint64_t>(n) >> s) & 0xFF);
    }
    out.append(payload);
}

bool WsFrames::ValidUtf8(std::string_view s) {
    size_t i = 0, n = s.size();
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < n) {
        // Plain ASCII eight bytes at a time: nearly every message is nothing else.
        if (i + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            // A set top bit in one of the eight bytes marks non-ASCII, which the code below then
            // takes byte by byte.
            if ((w & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        unsigned char c = byte(i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // C0 and C1 could only start overlong forms and F5 upward would pass U+10FFFF, so neither
        // range is a lead byte here.
        if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
        else return false;
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = byte(i + k);
            if ((cc & 0xC0) != 0x80) return false;
            // Six bits per continuation byte: E2 82 AC goes from 2 to 130 to 8364, which is
            // U+20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

}  // namespace lakeside::server
