/*
 * Scans the questions in list order, so the earliest wins when level numbers repeat.
 */
#include "content/Quiz.h"

const QuizItem* GetQuizItem(const QuizManager& quiz, int nLevel)
{
    for (const QuizItem& item : quiz.quizList)
        if (item.level == nLevel) return &item;
    return nullptr;
}
