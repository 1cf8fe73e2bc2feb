/*
 * Turns a hash of an account id into pixels and writes them as PNG chunks by hand.
 * ProfilePicturePng takes the colour and the tiles from the hash bytes and fills an RGB buffer;
 * EncodePng deflates its rows with zlib and frames them through Chunk. No state is kept between
 * calls.
 */
#include "cloud/ProfilePicture.h"

#include <sodium.h>
#include <zlib.h>

#include <array>
#include <cstdint>

namespace ink::cloud {

namespace {

// Most significant byte first, as PNG wants its numbers: 120 becomes 00 00 00 78.
void PutBigEndian(std::string& out, uint32_t n)
{
    for (int nShift = 24; nShift >= 0; nShift -= 8) out += static_cast<char>((n >> nShift) & 0xFF);
}

// The length counts the data alone, while the checksum covers type and data, hence the joined
// sBody. sType must have four characters.
void Chunk(std::string& out, const char* sType, const std::string& sData)
{
    PutBigEndian(out, static_cast<uint32_t>(sData.size()));
    const std::string sBody = std::string(sType, 4) + sData;
    out += sBody;
    PutBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(sBody.data()), static_cast<uInt>(sBody.size()))));
}

}  // namespace

// sRgb must hold nWidth * nHeight * 3 bytes. Each row gains a leading filter byte, so a row of 120
// pixels takes 361 bytes.
std::string EncodePng(int nWidth, int nHeight, const std::string& sRgb)
{
    std::string sRaw;
    sRaw.reserve(static_cast<size_t>(nHeight) * (1 + nWidth * 3));
    for (int y = 0; y < nHeight; ++y) {
        sRaw += '\0';  // no filter
        sRaw.append(sRgb, static_cast<size_t>(y) * nWidth * 3, static_cast<size_t>(nWidth) * 3);
    }
    // The worst case size; compress2 replaces it with the real one, to which the buffer is then
    // cut.
    uLongf nPacked = compressBound(static_cast<uLong>(sRaw.size()));
    std::string sPacked(nPacked, '\0');
    compress2(reinterpret_cast<Bytef*>(sPacked.data()), &nPacked, reinterpret_cast<const Bytef*>(sRaw.data()),
              static_cast<uLong>(sRaw.size()), 9);
    sPacked.resize(nPacked);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string sHeader;
    PutBigEndian(sHeader, static_cast<uint32_t>(nWidth));
    PutBigEndian(sHeader, static_cast<uint32_t>(nHeight));
    // The explicit length keeps the zero bytes, which would otherwise end the text.
    sHeader += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    Chunk(out, "IHDR", sHeader);
    Chunk(out, "IDAT", sPacked);
    Chunk(out, "IEND", "");
    return out;
}

std::string ProfilePicturePng(const std::string& sAccountId)
{
    std::array<unsigned char, 32> hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(sAccountId.data()),
                       sAccountId.size(), nullptr, 0);
    // A saturated colour from the hash: one channel high, one low, one between.
    const int nHigh = 200 + hash[0] % 40, nLow = 60 + hash[1] % 50, nMid = nLow + hash[2] % (nHigh - nLow);
    // nHigh is at least 200 and nLow at most 109, so the remainder for nMid never divides by zero.
    // Hash bytes 0, 0, 100 give 200, 60 and 160.
    std::array<int, 3> colour{};
    const int nOrder = hash[3] % 6;
    const std::array<std::array<int, 3>, 6> orders = {{{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
    colour[orders[nOrder][0]] = nHigh;
    colour[orders[nOrder][1]] = nMid;
    colour[orders[nOrder][2]] = nLow;
    // Five by five tiles, the left three mirrored to the right.
    bool tiles[5][5] = {};
    // Column 3 copies column 1 and column 4 copies column 0; the middle one is its own mirror.
    // Hash bytes 4 to 18 are used.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) tiles[y][x] = tiles[y][4 - x] = (hash[4 + y * 3 + x] & 1) != 0;
    const int n = kProfilePictureSize, nMargin = 10, nTile = (n - 2 * nMargin) / 5;
    std::string sRgb(static_cast<size_t>(n) * n * 3, '\0');
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Division rounds towards zero, so x = 5 also gives tile 0; the margin tests below are
            // what keep the left and top edges blank.
            const int tx = (x - nMargin) / nTile, ty = (y - nMargin) / nTile;
            const bool bInside = x >= nMargin && y >= nMargin && tx < 5 && ty < 5;
            const bool bOn = bInside && tiles[ty][tx];
            char* p = &sRgb[(static_cast<size_t>(y) * n + x) * 3];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<char>(bOn ? colour[c] : 240);
        }
    }
    return EncodePng(n, n, sRgb);
}

}  // namespace ink::cloud
