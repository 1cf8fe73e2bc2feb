#pragma once
// The coin and prop economy's enumerations. Stored keys use the member names, events
// and rewards the asset ids, the ad service the placement names.
#include <string>

namespace ink {

enum class Currency { Gold = 0, Hint = 1, Magic = 2 };
enum class PropType { Shuffle = 0, Hint = 1, Magic = 2 };

// Why a rewarded video is asked for.
enum class VideoType {
    Prop = 1,
    Changzhu = 2,
    Level = 3,
    Dialy = 4,
    Theme = 5,
    Fly = 6,
    ResumeQuiz = 7,
    QuizReward = 8,
    QuizRestart = 9,
};

// Member names, as used in stored keys; empty outside the enumeration.
const char* CurrencyName(Currency c);
const char* PropTypeName(PropType p);
// 2001, 1001, 1002; 0 for any other value.
int CurrencyId(Currency c);
// "props", "freecoins", ...; empty for any other value.
std::string VideoPlacement(VideoType type);

}  // namespace ink
