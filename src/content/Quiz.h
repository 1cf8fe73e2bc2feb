#pragma once

#include <string>
#include <vector>

#include "content/ContentTypes.h"

struct QuizItem {
    int level = 0;
    std::string question;
    std::vector<std::string> answer;  // the first entry is the right one
};

struct QuizManager {
    std::vector<QuizItem> quizList;
};

// First question numbered nLevel, or nullptr.
const QuizItem* GetQuizItem(const QuizManager& quiz, int nLevel);
