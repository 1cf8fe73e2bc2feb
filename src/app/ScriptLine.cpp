// Parsing of automation script lines: kept apart from the driver, which needs the
// engine, so the parser can be built and fuzzed on its own.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/ScriptDriver.h"

namespace ink {

namespace {
// Takes the next blank-separated token and accepts it only when std::stof uses every character:
// "12" passes, while "12px" stops after 2 of 4 characters and fails. "nan" and "inf" convert but
// are not finite, so the range checks in ParseScriptLine never have to deal with them. f may
// already be overwritten when this returns false.
bool ReadFloat(std::istringstream& in, float& f) {
    std::string tok;
    if (!(in >> tok)) return false;
    try {
        size_t used = 0;
        f = std::stof(tok, &used);
        return used == tok.size() && std::isfinite(f);
    } catch (...) {
        // std::stof throws for text that is no number and for values beyond float's range, such as
        // 1e99; both become a plain refusal.
        return false;
    }
}
// Strips a leading "shift+" and matches what is left exactly, case included: "shift+tab" sets
// bShift and looks up "tab". bShift is written even when no name matches, k only on a match.
bool ParseKeyName(std::string sName, Key& k, bool& bShift) {
    bShift = sName.rfind("shift+", 0) == 0;
    if (bShift) sName = sName.substr(6);
    static const std::pair<const char*, Key> s_listKeys[] = {
        {"tab", Key::Tab},     {"enter", Key::Enter},   {"space", Key::Space}, {"escape", Key::Escape},
        {"backspace", Key::Backspace}, {"delete", Key::Delete}, {"left", Key::Left}, {"right", Key::Right},
        {"up", Key::Up},       {"down", Key::Down},     {"home", Key::Home},   {"end", Key::End}};
    for (const auto& [sKey, key] : s_listKeys)
        if (sName == sKey) {
            k = key;
            return true;
        }
    return false;
}
}  // namespace

std::string EchoLine(const std::string& sLine) {
    // A bad line is shown back to whoever sent it: short, and with nothing a terminal acts on.
    std::string out;
    size_t i = 0;
    for (; i < sLine.size(); ++i) {
        // Without the unsigned cast a byte from 0x80 up could be negative and print as more than
        // two hex digits.
        const unsigned char c = static_cast<unsigned char>(sLine[i]);
        char buf[8];
        // The backslash is escaped as well, so a typed \x1b cannot be mistaken for an escaped
        // control byte.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            buf[0] = static_cast<char>(c);
            buf[1] = 0;
        } else {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
        }
        // Tested before appending, so an escape is never cut in half: 50 escaped bytes fill the
        // 200 characters, the 51st would make 204 and ends the loop with i still short of the end.
        if (out.size() + std::char_traits<char>::length(buf) > kEchoMax) break;
        out += buf;
    }
    if (i < sLine.size()) out += "... (" + std::to_string(sLine.size()) + " bytes)";
    return out;
}

std::optional<ScriptCommand> ParseScriptLine(const std::string& sLine, int nLine, std::string& sError) {
    sError.clear();
    std::istringstream in(sLine);
    std::string verb;
    // A # starts a comment only as the first character of the first word; "tap 1 2 # x" reaches
    // the check for extra words and fails.
    if (!(in >> verb) || verb[0] == '#') return std::nullopt;
    ScriptCommand c;
    c.Line = nLine;
    auto fail = [&](const std::string& why) {
        sError = "line " + std::to_string(nLine) + ": " + why + ": '" + EchoLine(sLine) + "'";
        return std::nullopt;
    };
    auto point = [&]() -> bool {
        Vec2 p;
        // The point is stored only when both numbers were read, so an odd count of numbers fails
        // the command and leaves no half point behind.
        if (!ReadFloat(in, p.x) || !ReadFloat(in, p.y)) return false;
        c.Points.push_back(p);
        return true;
    };
    auto rest = [&]() {
        std::string r;
        std::getline(in >> std::ws, r);
        return r;
    };
    if (verb == "tap" || verb == "press" || verb == "move") {
        c.Type = verb == "tap" ? ScriptCommand::Kind::Tap : verb == "press" ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Move;
        if (!point()) return fail(verb + " needs X Y in canvas units");
    } else if (verb == "release") {
        c.Type = ScriptCommand::Kind::Release;
    } else if (verb == "drag") {
        c.Type = ScriptCommand::Kind::Drag;
        if (!ReadFloat(in, c.Seconds) || c.Seconds < 0) return fail("drag needs SECONDS then at least two points");
        if (c.Seconds > kMaxSeconds) return fail("drag lasts at most " + std::to_string(int(kMaxSeconds)) + " s");
        // Skipping blanks first makes the end of the line visible even after trailing spaces,
        // which would otherwise start another point and fail. The limit is tested after the point
        // is added: 1000 points pass, the 1001st is refused.
        while (in >> std::ws, !in.eof())
            if (!point()) return fail("drag points must be pairs of numbers");
            else if (c.Points.size() > kMaxDragPoints) return fail("drag takes at most " + std::to_string(kMaxDragPoints) + " points");
        if (c.Points.size() < 2) return fail("drag needs at least two points");
    } else if (verb == "wait") {
        c.Type = ScriptCommand::Kind::Wait;
        if (!ReadFloat(in, c.Seconds) || c.Seconds < 0) return fail("wait needs SECONDS >= 0");
        if (c.Seconds > kMaxSeconds) return fail("wait lasts at most " + std::to_string(int(kMaxSeconds)) + " s");
    } else if (verb == "screenshot" || verb == "dump") {
        c.Type = verb == "dump" ? ScriptCommand::Kind::Dump : ScriptCommand::Kind::Screenshot;
        c.Path = rest();
        if (c.Path.empty()) return fail(verb + " needs a path");
        if (c.Type == ScriptCommand::Kind::Screenshot && c.Path == "-") return fail("screenshot needs a file path");
        // Returns before the check for extra words, because the path is the whole rest of the line
        // and may contain spaces.
        return c;
    } else if (verb == "type") {
        c.Type = ScriptCommand::Kind::Type;
        // Everything after one space, kept as written (leading spaces and all).
        const size_t at = sLine.find("type") + 4;
        c.Path = at < sLine.size() ? sLine.substr(at + 1) : std::string();
        if (c.Path.empty()) return fail("type needs the text to type");
        return c;
    } else if (verb == "key") {
        c.Type = ScriptCommand::Kind::Key;
        std::string sName;
        if (!(in >> sName) || !ParseKeyName(sName, c.KeyCode, c.Shift))
            return fail("key needs one of tab, shift+tab, enter, space, escape, backspace, delete, left, right, up, "
                        "down, home, end");
    } else if (verb == "quit") {
        c.Type = ScriptCommand::Kind::Quit;
    } else {
        return fail("unknown command '" + EchoLine(verb) + "'");
    }
    std::string extra;
    if (in >> extra) return fail("unexpected '" + EchoLine(extra) + "'");
    return c;
}

}  // namespace ink
