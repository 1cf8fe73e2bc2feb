#include "ui/QuizRestartTime.h"

#include <fmt/format.h>

#include "platform/Clock.h"
#include "state/DataManager.h"
#include "ui/QuizWaitDialog.h"

namespace ink {

QuizRestartTime* QuizRestartTime::instance = nullptr;

void QuizRestartTime::Awake() { instance = this; }

void QuizRestartTime::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void QuizRestartTime::Update(float) { CountTime(); }

std::optional<int64_t> QuizRestartTime::Elapsed() {
    DataManager* dm = DataManager::instance;
    if (!dm) return std::nullopt;
    const std::string sEnd = dm->QuizEndTime();
    if (sEnd.empty()) return std::nullopt;
    const auto end = DateTime::FromText(sEnd);
    // Only this game writes the value; anything else means no cool-down.
    if (!end) return std::nullopt;
    const DateTime now = dm->Clock().Now();
    const int64_t nElapsed = SecondsBetween(*end, now);
    if (nElapsed < 0) {
        dm->SetQuizEndTime(now.ToText());
        return 0;
    }
    return nElapsed;
}

std::string QuizRestartTime::ClockText(int64_t nElapsed, int64_t nLength) {
    // Half a second added so the whole seconds read as the nearest one; the clock only
    // has whole seconds, so this is the plain remainder.
    const int64_t nLeft = std::max<int64_t>(0, nLength - nElapsed);
    return fmt::format("{}:{:02}", nLeft / 60, nLeft % 60);
}

void QuizRestartTime::CountTime() {
    Node* badge = TextTime ? TextTime->Parent() : nullptr;
    const auto nElapsed = Elapsed();
    if (nElapsed && *nElapsed < ThreeMinutes) {
        if (badge) badge->SetActive(true);
        const std::string s = ClockText(*nElapsed, ThreeMinutes);
        if (TextTime && (!TextTime->Text || TextTime->Text->Content != s)) TextTime->SetText(s);
    } else if (badge) {
        badge->SetActive(false);
    }
}

bool QuizRestartTime::CanQuizEnable() {
    const auto nElapsed = Elapsed();
    if (!nElapsed || *nElapsed > kThreeMinutes) return true;
    if (QuizWaitDialog* wait = QuizWaitDialog::instance) wait->Show();
    return false;
}

}  // namespace ink
