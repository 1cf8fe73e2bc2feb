/*
 * Turns analytics events into stored records, either in memory or as lines of JSON in a file. An
 * event is a name plus EventFields, an ordered list of named values that each hold an integer, a
 * real or a text. RecordingAnalytics appends copies to a vector and searches it.
 * JsonLinesAnalytics opens its file once, in the constructor, and its LogEvent passes each event
 * through FormatLine, then writes and flushes. Events are written whether or not Start was called.
 */
#include "platform/clients/AnalyticsClient.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "platform/Clock.h"

namespace ink {

const char* EventValue::TypeName() const
{
    if (IsInt()) return "int";
    if (IsReal()) return "real";
    return "text";
}

std::string EventValue::ToText() const
{
    if (IsInt()) return std::to_string(Int());
    // std::to_string would print six decimals, "0.100000" for 0.1, where this gives "0.1". A whole
    // real keeps its point (2.0 gives "2.0"), and NaN or infinity comes out as "null".
    if (IsReal()) return nlohmann::json(Real()).dump();  // shortest form that reads back
    return Text();
}

EventFields::EventFields(std::initializer_list<std::pair<std::string, EventValue>> list)
{
    // Going through Set makes a repeated name keep its first place and its last value: a=1, b=2,
    // a=3 ends as a=3, b=2.
    for (const auto& [sName, value] : list) Set(sName, value);
}

void EventFields::Set(const std::string& sName, EventValue value)
{
    for (auto& entry : m_list) {
        if (entry.first == sName) {
            entry.second = std::move(value);
            return;
        }
    }
    m_list.emplace_back(sName, std::move(value));
}

const EventValue* EventFields::Find(const std::string& sName) const
{
    for (const auto& entry : m_list)
        if (entry.first == sName) return &entry.second;
    return nullptr;
}

void RecordingAnalytics::LogEvent(const std::string& sName, const EventFields& fields)
{
    m_listEvent.push_back({sName, fields});
}

// Searches from the newest event back. The pointer is into m_listEvent, so it holds only until the
// next LogEvent or Clear.
const RecordedEvent* RecordingAnalytics::Last(const std::string& sName) const
{
    for (auto it = m_listEvent.rbegin(); it != m_listEvent.rend(); ++it)
        if (it->Name == sName) return &*it;
    return nullptr;
}

size_t RecordingAnalytics::Count(const std::string& sName) const
{
    size_t n = 0;
    for (const RecordedEvent& e : m_listEvent)
        if (e.Name == sName) ++n;
    return n;
}

std::vector<std::string> RecordingAnalytics::Names() const
{
    std::vector<std::string> list;
    list.reserve(m_listEvent.size());
    for (const RecordedEvent& e : m_listEvent) list.push_back(e.Name);
    return list;
}

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file, const IClock& clock, ValueForm form)
    : m_pathFile(std::move(file)), m_clock(clock), m_form(form)
{
    // Append mode keeps the lines of earlier runs; binary mode keeps each line end a single byte
    // on every platform.
    m_stream.open(m_pathFile, std::ios::app | std::ios::binary);
    if (!m_stream.is_open()) {
        spdlog::warn("analytics: cannot open {} for appending; events will not be written", m_pathFile.string());
        m_bReportedFailure = true;
    }
}

std::string JsonLinesAnalytics::FormatLine(const std::string& sName, const EventFields& fields, const IClock& clock,
                                           ValueForm form)
{
    // The ordered kind of JSON keeps keys as inserted, so a line reads time, unix, event, fields
    // instead of alphabetically.
    nlohmann::ordered_json line;
    line["time"] = clock.Now().ToText();
    line["unix"] = clock.UnixSeconds();
    line["event"] = sName;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [sField, value] : fields) {
        nlohmann::ordered_json f;
        f["name"] = sField;
        // In Text form even the type says text: an integer 3 is written with type "text" and value
        // "3".
        if (form == ValueForm::Text) {
            f["type"] = "text";
            f["value"] = value.ToText();
            list.push_back(std::move(f));
            continue;
        }
        f["type"] = value.TypeName();
        if (value.IsInt()) f["value"] = value.Int();
        else if (value.IsReal()) f["value"] = value.Real();
        else f["value"] = value.Text();
        list.push_back(std::move(f));
    }
    line["fields"] = std::move(list);
    // Replace rather than throw on text that is not UTF-8: one bad field must not lose the event.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonLinesAnalytics::LogEvent(const std::string& sName, const EventFields& fields)
{
    if (!m_stream.is_open()) return;
    m_stream << FormatLine(sName, fields, m_clock, m_form) << '\n';
    m_stream.flush();
    // The flag is shared with the constructor, so one client warns once at most, however many
    // writes fail.
    if (!m_stream && !m_bReportedFailure) {
        spdlog::warn("analytics: writing to {} failed", m_pathFile.string());
        m_bReportedFailure = true;
    }
}

}  // namespace ink
