#pragma once
// A player's generated profile picture: a symmetric pattern of tiles in one colour on a
// light ground, drawn from a hash of the account id, so every account has its own and
// the same one every time. Encoded as PNG without any image library.
#include <string>

namespace ink::cloud {

inline constexpr int kProfilePictureSize = 120;

// The PNG bytes of the picture of sAccountId.
std::string ProfilePicturePng(const std::string& sAccountId);

// RGB pixels (3 bytes each, rows top to bottom) as a PNG.
std::string EncodePng(int nWidth, int nHeight, const std::string& sRgb);

}  // namespace ink::cloud
