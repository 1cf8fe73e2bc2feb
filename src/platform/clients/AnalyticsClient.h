#pragma once
// Analytics events as the game logs them, and the clients that receive them.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class IClock;

namespace ink {

// One field value: an integer, a real number or a text. Integers stay integers so a
// client that sums numbers can.
class EventValue {
public:
    EventValue(int n) : m_value(static_cast<int64_t>(n)) {}
    EventValue(int64_t n) : m_value(n) {}
    EventValue(double f) : m_value(f) {}
    EventValue(const char* s) : m_value(std::string(s)) {}
    EventValue(std::string s) : m_value(std::move(s)) {}

    bool IsInt() const { return std::holds_alternative<int64_t>(m_value); }
    bool IsReal() const { return std::holds_alternative<double>(m_value); }
    bool IsText() const { return std::holds_alternative<std::string>(m_value); }
    // Precondition: the matching Is...().
    int64_t Int() const { return std::get<int64_t>(m_value); }
    double Real() const { return std::get<double>(m_value); }
    const std::string& Text() const { return std::get<std::string>(m_value); }

    // "int", "real" or "text".
    const char* TypeName() const;
    // Integers in decimal, texts as they are, reals in the shortest form that reads back.
    std::string ToText() const;

    bool operator==(const EventValue&) const = default;

private:
    std::variant<int64_t, double, std::string> m_value;
};

// The fields of one event, in the order they were first set.
class EventFields {
public:
    EventFields() = default;
    EventFields(std::initializer_list<std::pair<std::string, EventValue>> list);

    // Replaces the value of an existing name in place, else appends.
    void Set(const std::string& sName, EventValue value);
    // nullptr when the name is absent.
    const EventValue* Find(const std::string& sName) const;
    bool Has(const std::string& sName) const { return Find(sName) != nullptr; }
    size_t Size() const { return m_list.size(); }
    bool Empty() const { return m_list.empty(); }
    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

    bool operator==(const EventFields&) const = default;

private:
    std::vector<std::pair<std::string, EventValue>> m_list;
};

// How the game starts an analytics client that has a key.
struct AnalyticsStartOptions {
    bool CrashReporting = true;
    bool Logging = true;
    int LogLevel = 0;  // 0 is the most verbose
    bool Messaging = true;
    bool Location = true;
};

class IAnalyticsClient {
public:
    virtual ~IAnalyticsClient() = default;
    // Every event is handed over, started or not; what an unstarted client does with it is its own affair.
    // From the facade every value arrives in its text form; observers get the values as logged.
    virtual void LogEvent(const std::string& sName, const EventFields& fields) = 0;
    virtual void Start(const std::string& /*sApiKey*/, const AnalyticsStartOptions& /*options*/) {}
    virtual bool IsStarted() const { return false; }
};

struct RecordedEvent {
    std::string Name;
    EventFields Fields;
};

// Keeps every event in memory, for tests.
class RecordingAnalytics : public IAnalyticsClient {
public:
    void LogEvent(const std::string& sName, const EventFields& fields) override;

    const std::vector<RecordedEvent>& Events() const { return m_listEvent; }
    // The last event of that name, nullptr when none was logged.
    const RecordedEvent* Last(const std::string& sName) const;
    size_t Count(const std::string& sName) const;
    std::vector<std::string> Names() const;
    void Clear() { m_listEvent.clear(); }

private:
    std::vector<RecordedEvent> m_listEvent;
};

// Appends one JSON object per line to a file:
// {"time":"2026-01-01 12:00:00","unix":1767268800,"event":"level:open",
//  "fields":[{"name":"level","type":"int","value":3}]}
// Each line is flushed as it is written, so a crash loses at most the event in flight.
class JsonLinesAnalytics : public IAnalyticsClient {
public:
    // The file's name in the player's data folder.
    static constexpr const char* kFileName = "analytics.jsonl";
    // Typed keeps ints and reals as numbers; Text writes every value in its text form,
    // as an analytics service that takes only texts receives it.
    enum class ValueForm { Typed, Text };

    JsonLinesAnalytics(std::filesystem::path file, const IClock& clock, ValueForm form = ValueForm::Typed);
    void LogEvent(const std::string& sName, const EventFields& fields) override;
    // The key is checked for presence only; a desktop has no account to send it to.
    void Start(const std::string& sApiKey, const AnalyticsStartOptions&) override { m_bStarted = !sApiKey.empty(); }
    bool IsStarted() const override { return m_bStarted; }

    const std::filesystem::path& File() const { return m_pathFile; }
    // False when the file could not be opened; events are then dropped (and that is logged once).
    bool IsOpen() const { return m_stream.is_open(); }

    // The line written for an event; one JSON object without a line break.
    static std::string FormatLine(const std::string& sName, const EventFields& fields, const IClock& clock,
                                  ValueForm form = ValueForm::Typed);

private:
    std::filesystem::path m_pathFile;
    const IClock& m_clock;
    ValueForm m_form;
    std::ofstream m_stream;
    bool m_bReportedFailure = false;
    bool m_bStarted = false;
};

}  // namespace ink
