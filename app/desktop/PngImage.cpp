#include "app/desktop/PngImage.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace lakeside {

namespace {

uint32_t Crc(const uint8_t* p, size_t n, uint32_t c = 0xffffffffu) {
    static std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i;
            for (int k = 0; k < 8; ++k) v = v & 1 ? 0xedb88320u ^ (v >> 1) : v >> 1;
            t[i] = v;
        }
        return t;
    }();
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c;
}

uint32_t Adler(const std::vector<uint8_t>& d) {
    uint32_t a = 1, b = 0;
    for (uint8_t x : d) {
        a = (a + x) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

struct BitWriter {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    void Put(uint32_t v, int n) {  // least significant bit first
        acc |= v << bits;
        bits += n;
        while (bits >= 8) {
            out.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    void PutReversed(uint32_t code, int n) {  // Huffman codes go most significant bit first
        uint32_t r = 0;
        for (int i = 0; i < n; ++i) r |= ((code >> i) & 1) << (n - 1 - i);
        Put(r, n);
    }
    void Flush() {
        if (bits > 0) out.push_back(uint8_t(acc));
        acc = 0;
        bits = 0;
    }
};

const uint16_t kLenBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void FixedLiteral(BitWriter& w, int sym) {
    if (sym < 144) w.PutReversed(0x30 + sym, 8);
    else if (sym < 256) w.PutReversed(0x190 + sym - 144, 9);
    else if (sym < 280) w.PutReversed(sym - 256, 7);
    else w.PutReversed(0xc0 + sym - 280, 8);
}

// One fixed-Huffman block with greedy LZ77 matching over a 32 KiB window.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in) {
    BitWriter w;
    w.Put(1, 1);  // final block
    w.Put(1, 2);  // fixed codes
    const size_t n = in.size();
    constexpr int kHashBits = 15;
    std::vector<int32_t> head(1 << kHashBits, -1), prev(n, -1);
    auto hash = [&](size_t i) { return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & ((1 << kHashBits) - 1); };
    size_t i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        if (i + 2 < n) {
            int h = hash(i);
            int cand = head[h];
            int chain = 32;
            while (cand >= 0 && chain-- > 0 && i - size_t(cand) <= 32768) {
                int len = 0;
                while (len < 258 && i + len < n && in[cand + len] == in[i + len]) ++len;
                if (len > bestLen) {
                    bestLen = len;
                    bestDist = int(i - cand);
                    if (len == 258) break;
                }
                cand = prev[cand];
            }
            prev[i] = head[h];
            head[h] = int32_t(i);
        }
        if (bestLen >= 3) {
            int li = 28;
            while (kLenBase[li] > bestLen) --li;
            FixedLiteral(w, 257 + li);
            w.Put(bestLen - kLenBase[li], kLenExtra[li]);
            int di = 29;
            while (kDistBase[di] > bestDist) --di;
            w.PutReversed(di, 5);
            w.Put(bestDist - kDistBase[di], kDistExtra[di]);
            for (int k = 1; k < bestLen; ++k) {
                size_t j = i + k;
                if (j + 2 < n) {
                    int h = hash(j);
                    prev[j] = head[h];
                    head[h] = int32_t(j);
                }
            }
            i += bestLen;
        } else {
            FixedLiteral(w, in[i]);
            ++i;
        }
    }
    FixedLiteral(w, 256);
    w.Flush();
    return std::move(w.out);
}

// ---- Inflate (all three block kinds) ----
struct BitReader {
    const uint8_t* p;
    size_t n, pos = 0;
    uint32_t acc = 0;
    int bits = 0;
    bool bad = false;
    uint32_t Get(int k) {
        while (bits < k) {
            if (pos >= n) {
                bad = true;
                return 0;
            }
            acc |= uint32_t(p[pos++]) << bits;
            bits += 8;
        }
        uint32_t v = acc & ((1u << k) - 1);
        acc >>= k;
        bits -= k;
        return v;
    }
};

struct Huffman {
    uint16_t counts[16] = {};
    uint16_t symbols[320] = {};
    bool Build(const uint8_t* lengths, int count) {
        std::memset(counts, 0, sizeof counts);
        for (int i = 0; i < count; ++i) counts[lengths[i]]++;
        counts[0] = 0;
        uint16_t offs[16] = {};
        for (int i = 1; i < 16; ++i) offs[i] = offs[i - 1] + counts[i - 1];
        for (int i = 0; i < count; ++i)
            if (lengths[i]) symbols[offs[lengths[i]]++] = uint16_t(i);
        return true;
    }
    int Decode(BitReader& r) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= int(r.Get(1));
            int c = counts[len];
            if (code - c < first) return symbols[index + (code - first)];
            index += c;
            first += c;
            first <<= 1;
            code <<= 1;
            if (r.bad) return -1;
        }
        return -1;
    }
};

bool Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    BitReader r{data, size};
    bool last = false;
    while (!last) {
        last = r.Get(1);
        int type = int(r.Get(2));
        if (r.bad) return false;
        if (type == 0) {
            r.acc = 0;
            r.bits = 0;
            if (r.pos + 4 > size) return false;
            uint16_t len = uint16_t(data[r.pos] | (data[r.pos + 1] << 8));
            r.pos += 4;
            if (r.pos + len > size) return false;
            out.insert(out.end(), data + r.pos, data + r.pos + len);
            r.pos += len;
            continue;
        }
        if (type == 3) return false;
        Huffman lit, dist;
        uint8_t lengths[320] = {};
        if (type == 1) {
            for (int i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
            lit.Build(lengths, 288);
            uint8_t dl[30];
            std::memset(dl, 5, sizeof dl);
            dist.Build(dl, 30);
        } else {
            int hlit = int(r.Get(5)) + 257, hdist = int(r.Get(5)) + 1, hclen = int(r.Get(4)) + 4;
            static const uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            uint8_t cl[19] = {};
            for (int i = 0; i < hclen; ++i) cl[order[i]] = uint8_t(r.Get(3));
            Huffman clh;
            clh.Build(cl, 19);
            int i = 0;
            while (i < hlit + hdist) {
                int sym = clh.Decode(r);
                if (sym < 0) return false;
                if (sym < 16) lengths[i++] = uint8_t(sym);
                else {
                    int rep = 0;
                    uint8_t val = 0;
                    if (sym == 16) {
                        if (i == 0) return false;
                        val = lengths[i - 1];
                        rep = 3 + int(r.Get(2));
                    } else if (sym == 17) rep = 3 + int(r.Get(3));
                    else rep = 11 + int(r.Get(7));
                    if (i + rep > hlit + hdist) return false;
                    while (rep--) lengths[i++] = val;
                }
            }
            lit.Build(lengths, hlit);
            dist.Build(lengths + hlit, hdist);
        }
        for (;;) {
            int sym = lit.Decode(r);
            if (sym < 0 || r.bad) return false;
            if (sym < 256) out.push_back(uint8_t(sym));
            else if (sym == 256) break;
            else {
                sym -= 257;
                if (sym >= 29) return false;
                int len = kLenBase[sym] + int(r.Get(kLenExtra[sym]));
                int ds = dist.Decode(r);
                if (ds < 0 || ds >= 30) return false;
                size_t d = kDistBase[ds] + r.Get(kDistExtra[ds]);
                if (d > out.size()) return false;
                size_t from = out.size() - d;
                for (int k = 0; k < len; ++k) out.push_back(out[from + k]);
            }
        }
    }
    return true;
}

void Put32(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x >> 24));
    v.push_back(uint8_t(x >> 16));
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    Put32(png, uint32_t(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32(png, Crc(&png[start], png.size() - start) ^ 0xffffffffu);
}

uint32_t Get32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

int Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

}  // namespace

std::vector<uint8_t> PngImage::Encode() const {
    // Rows filtered with "up" against the previous row: cheap and good on rendered frames.
    std::vector<uint8_t> raw;
    const size_t stride = size_t(width) * 4;
    raw.reserve((stride + 1) * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &rgba[y * stride];
        const uint8_t* above = y > 0 ? &rgba[(y - 1) * stride] : nullptr;
        raw.push_back(2);
        for (size_t x = 0; x < stride; ++x) raw.push_back(uint8_t(row[x] - (above ? above[x] : 0)));
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    auto d = Deflate(raw);
    z.insert(z.end(), d.begin(), d.end());
    Put32(z, Adler(raw));

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, uint32_t(width));
    Put32(ihdr, uint32_t(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

bool PngImage::Save(const std::string& path, std::string& error) const {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * height * 4) {
        error = "no picture to save";
        return false;
    }
    auto bytes = Encode();
    // Written beside the target and renamed, so a half-written file never stands under the name.
    const std::string tmp = path + ".part";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) {
            error = "cannot write " + path;
            return false;
        }
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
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

bool PngImage::Decode(const std::vector<uint8_t>& b, PngImage& out, std::string& error) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 8 || std::memcmp(b.data(), sig, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    size_t pos = 8;
    int w = 0, h = 0, colorType = 0;
    std::vector<uint8_t> z;
    while (pos + 12 <= b.size()) {
        uint32_t len = Get32(&b[pos]);
        if (pos + 12 + len > b.size()) break;
        const char* type = reinterpret_cast<const char*>(&b[pos + 4]);
        const uint8_t* data = &b[pos + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && len >= 13) {
            w = int(Get32(data));
            h = int(Get32(data + 4));
            if (data[8] != 8 || (data[9] != 6 && data[9] != 2) || data[12] != 0) {
                error = "unsupported PNG kind";
                return false;
            }
            colorType = data[9];
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            z.insert(z.end(), data, data + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        pos += 12 + len;
    }
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || z.size() < 6) {
        error = "broken PNG file";
        return false;
    }
    std::vector<uint8_t> raw;
    if (!Inflate(z.data() + 2, z.size() - 6, raw)) {
        error = "broken PNG data";
        return false;
    }
    const int bpp = colorType == 6 ? 4 : 3;
    const size_t stride = size_t(w) * bpp;
    if (raw.size() < (stride + 1) * h) {
        error = "short PNG data";
        return false;
    }
    std::vector<uint8_t> cur(stride), prev(stride, 0);
    out.width = w;
    out.height = h;
    out.rgba.assign(size_t(w) * h * 4, 255);
    for (int y = 0; y < h; ++y) {
        const uint8_t* line = &raw[y * (stride + 1)];
        int f = line[0];
        for (size_t x = 0; x < stride; ++x) {
            int a = x >= size_t(bpp) ? cur[x - bpp] : 0, up = prev[x], c = x >= size_t(bpp) ? prev[x - bpp] : 0;
            int v = line[1 + x];
            switch (f) {
                case 1: v += a; break;
                case 2: v += up; break;
                case 3: v += (a + up) / 2; break;
                case 4: v += Paeth(a, up, c); break;
                default: break;
            }
            cur[x] = uint8_t(v);
        }
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < bpp; ++k) out.rgba[(size_t(y) * w + x) * 4 + k] = cur[x * bpp + k];
        std::swap(cur, prev);
    }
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
