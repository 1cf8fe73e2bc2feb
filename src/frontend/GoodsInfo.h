#pragma once
// One line of a reward: what (an asset id) and how many.
namespace ink {

struct GoodsInfo {
    static constexpr int kHint = 1001;
    static constexpr int kMagic = 1002;
    static constexpr int kGold = 2001;

    int GoodsId = 0;
    int GoodsNum = 0;
};

}  // namespace ink
