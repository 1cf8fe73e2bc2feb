/*
 * Turns the economy's enum values into the fixed names and numbers that preference keys, asset
 * events and ad requests are built from. The names are part of saved data: Hint gives the keys
 * "CurrencyHint" and "PropHintShow", so renaming one loses the stored value. Values outside an
 * enum give an empty text or 0.
 */
#include "state/Economy.h"

namespace ink {

const char* CurrencyName(Currency c)
{
    switch (c) {
    case Currency::Gold: return "Gold";
    case Currency::Hint: return "Hint";
    case Currency::Magic: return "Magic";
    }
    return "";
}

const char* PropTypeName(PropType p)
{
    switch (p) {
    case PropType::Shuffle: return "Shuffle";
    case PropType::Hint: return "Hint";
    case PropType::Magic: return "Magic";
    }
    return "";
}

int CurrencyId(Currency c)
{
    switch (c) {
    case Currency::Gold: return 2001;
    case Currency::Hint: return 1001;
    case Currency::Magic: return 1002;
    }
    return 0;
}

std::string VideoPlacement(VideoType type)
{
    switch (type) {
    case VideoType::Prop: return "props";
    case VideoType::Changzhu: return "freecoins";
    case VideoType::Level: return "levelbox";
    case VideoType::Dialy: return "ma_reward";
    case VideoType::Theme: return "themevideo";
    case VideoType::Fly: return "pic_icon";
    case VideoType::ResumeQuiz: return "answer_life";
    case VideoType::QuizReward: return "answer_double";
    case VideoType::QuizRestart: return "answer_time";
    }
    return std::string();
}

}  // namespace ink
