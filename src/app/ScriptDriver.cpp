#include "app/ScriptDriver.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/Dump.h"
#include "platform/Engine.h"

namespace ink {

namespace {
bool ReadFloat(std::istringstream& in, float& f) {
    std::string tok;
    if (!(in >> tok)) return false;
    try {
        size_t used = 0;
        f = std::stof(tok, &used);
        return used == tok.size() && std::isfinite(f);
    } catch (...) {
        return false;
    }
}
}  // namespace

std::string EchoLine(const std::string& sLine) {
    // A bad line is shown back to whoever sent it: short, and with nothing a terminal acts on.
    std::string out;
    size_t nShown = 0;
    for (size_t i = 0; i < sLine.size() && nShown < kEchoMax; ++i, ++nShown) {
        const unsigned char c = static_cast<unsigned char>(sLine[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    if (sLine.size() > kEchoMax) out += "... (" + std::to_string(sLine.size()) + " bytes)";
    return out;
}

std::optional<ScriptCommand> ParseScriptLine(const std::string& sLine, int nLine, std::string& sError) {
    sError.clear();
    std::istringstream in(sLine);
    std::string verb;
    if (!(in >> verb) || verb[0] == '#') return std::nullopt;
    ScriptCommand c;
    c.Line = nLine;
    auto fail = [&](const std::string& why) {
        sError = "line " + std::to_string(nLine) + ": " + why + ": '" + EchoLine(sLine) + "'";
        return std::nullopt;
    };
    auto point = [&]() -> bool {
        Vec2 p;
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
        return c;
    } else if (verb == "quit") {
        c.Type = ScriptCommand::Kind::Quit;
    } else {
        return fail("unknown command '" + verb + "'");
    }
    std::string extra;
    if (in >> extra) return fail("unexpected '" + extra + "'");
    return c;
}

bool ScriptDriver::LoadFile(const std::string& sPath, std::string& sError) {
    std::ifstream f(sPath);
    if (!f) {
        sError = "cannot open script " + sPath;
        return false;
    }
    std::string line;
    int n = 0;
    while (std::getline(f, line)) {
        ++n;
        auto c = ParseScriptLine(line, n, sError);
        if (!sError.empty()) {
            sError = sPath + ": " + sError;
            return false;
        }
        if (c) m_listQueue.push_back(*c);
    }
    return true;
}

void ScriptDriver::StartStdin(std::istream& in) {
    m_bStreaming = true;
    m_pStdin = std::make_shared<StdinLines>();
    // Detached: a blocked read must not keep the game from exiting. The input's end can
    // come after the driver is gone, so the thread keeps its own share of the lines.
    std::thread([pLines = m_pStdin, &in] {
        std::string line;
        while (std::getline(in, line)) {
            std::lock_guard lock(pLines->Mutex);
            pLines->Lines.push_back(line);
        }
        std::lock_guard lock(pLines->Mutex);
        pLines->Eof = true;
    }).detach();
}

ScriptDriver::~ScriptDriver() = default;

bool ScriptDriver::NextCommand() {
    while (m_listQueue.empty() && m_bStreaming) {
        std::string line;
        {
            std::lock_guard lock(m_pStdin->Mutex);
            if (m_pStdin->Lines.empty()) {
                if (m_pStdin->Eof) m_bStreaming = false;
                else return false;  // wait for more input
                break;
            }
            line = std::move(m_pStdin->Lines.front());
            m_pStdin->Lines.pop_front();
        }
        std::string err;
        auto c = ParseScriptLine(line, ++m_nLine, err);
        if (!err.empty()) {
            if (m_pOut) *m_pOut << "error: " << err << std::endl;
            m_bDone = true;
            m_nExitCode = 2;
            return false;
        }
        if (c) m_listQueue.push_back(*c);
    }
    if (m_listQueue.empty()) {
        m_bDone = true;  // the script has ended: so does the run
        return false;
    }
    m_current = m_listQueue.front();
    m_listQueue.pop_front();
    m_fElapsed = 0;
    m_nStep = 0;
    return true;
}

void ScriptDriver::Finish(bool bOk, const std::string& sError) {
    if (m_pOut) {
        if (bOk) *m_pOut << "ok" << std::endl;
        else *m_pOut << "error: line " << m_current->Line << ": " << sError << std::endl;
    }
    // The run goes on, but a command that failed makes its exit code say so.
    if (!bOk && m_nExitCode == 0) m_nExitCode = 1;
    m_current.reset();
}

void ScriptDriver::Step(Engine& engine, float dt) {
    if (m_bDone) return;
    if (!m_current && !NextCommand()) return;
    ScriptCommand& c = *m_current;
    using K = ScriptCommand::Kind;
    auto push = [&](PointerEvent::Kind k, Vec2 p) { engine.PushPointer({k, p}); };
    switch (c.Type) {
        case K::Tap:
            // Press on one frame, release on the next, as a finger does.
            if (m_nStep++ == 0) {
                push(PointerEvent::Kind::Down, c.Points[0]);
            } else {
                push(PointerEvent::Kind::Up, c.Points[0]);
                Finish(true);
            }
            return;
        case K::Press: push(PointerEvent::Kind::Down, c.Points[0]); Finish(true); return;
        case K::Move: push(PointerEvent::Kind::Move, c.Points[0]); Finish(true); return;
        case K::Release: push(PointerEvent::Kind::Up, engine.GetInput().CanvasPosition()); Finish(true); return;
        case K::Drag: {
            if (m_nStep++ == 0) {
                push(PointerEvent::Kind::Down, c.Points[0]);
                return;
            }
            m_fElapsed += dt;
            float total = 0;
            for (size_t i = 1; i < c.Points.size(); ++i) total += Vec2::Distance(c.Points[i - 1], c.Points[i]);
            float u = c.Seconds > 0 ? std::min(1.f, m_fElapsed / c.Seconds) : 1.f;
            float want = total * u;
            Vec2 p = c.Points.back();
            for (size_t i = 1; i < c.Points.size(); ++i) {
                float len = Vec2::Distance(c.Points[i - 1], c.Points[i]);
                if (want <= len) {
                    p = len > 0 ? Vec2::Lerp(c.Points[i - 1], c.Points[i], want / len) : c.Points[i];
                    break;
                }
                want -= len;
            }
            push(PointerEvent::Kind::Move, p);
            if (u >= 1.f) {
                push(PointerEvent::Kind::Up, c.Points.back());
                Finish(true);
            }
            return;
        }
        case K::Wait:
            if (m_nStep++ > 0) m_fElapsed += dt;
            if (m_fElapsed + 1e-5f >= c.Seconds) Finish(true);
            return;
        case K::Screenshot:
            if (engine.SaveScreenshot(c.Path)) Finish(true);
            else Finish(false, "cannot write screenshot " + c.Path);
            return;
        case K::Dump: {
            std::string text = DumpTree(*engine.Root()).dump();
            if (c.Path == "-") {
                if (m_pOut) *m_pOut << text << std::endl;
                Finish(true);
            } else {
                std::ofstream f(c.Path);
                if (f << text << '\n') Finish(true);
                else Finish(false, "cannot write " + c.Path);
            }
            return;
        }
        case K::Quit:
            Finish(true);
            m_bDone = true;
            return;
    }
}

}  // namespace ink
