/*
 * Runs automation commands against the engine, from a file read in advance or from a stream read
 * while the game runs. Step is called once a frame: it takes the next command when none is current
 * and then advances it, so a command may last many frames. Finish prints the answer and clears the
 * current command. A background thread feeds streamed lines through StdinLines under its mutex, so
 * waiting for input does not hold up a frame.
 */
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

// The whole file is parsed before anything runs, and the first bad line fails the load. A line
// that gives neither a command nor an error is skipped but still counted, so reported numbers
// match the file.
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

// The stream is held by reference in a detached thread, so it has to live as long as the process,
// as std::cin does.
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
        // Set after the last line is stored, so a reader that finds the list empty and Eof true
        // has missed nothing.
        std::lock_guard lock(pLines->Mutex);
        pLines->Eof = true;
    }).detach();
}

ScriptDriver::~ScriptDriver() = default;

// False has two meanings: with m_bDone unset the stream has no line yet and Step asks again next
// frame; with it set the run is over. True means that m_current holds a fresh command.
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
            // A line that does not parse ends the run with code 2, while a command that fails when
            // run lets it go on.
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
    // Timed commands count from here, so both counters must start afresh for each command.
    m_fElapsed = 0;
    m_nStep = 0;
    return true;
}

// Resets m_current, so the reference c in Step is dead afterwards and its cases must not touch it
// again. std::endl flushes, so a program driving the game sees each answer at once.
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
            // The press had a frame of its own; time counts from the one after. With Seconds at 0,
            // u is 1 at once and the drag ends on this second step.
            m_fElapsed += dt;
            float total = 0;
            for (size_t i = 1; i < c.Points.size(); ++i) total += Vec2::Distance(c.Points[i - 1], c.Points[i]);
            float u = c.Seconds > 0 ? std::min(1.f, m_fElapsed / c.Seconds) : 1.f;
            float want = total * u;
            // Starts at the end point, so a rounding error that leaves want past the last segment
            // still lands there.
            Vec2 p = c.Points.back();
            // Walks the segments until the wanted distance falls inside one. For (0,0), (100,0),
            // (100,100) at u = 0.75, want is 150: the first segment takes 100, and 50 of the
            // second's 100 gives (100,50). The len test avoids dividing by zero when two points
            // are equal.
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
        case K::Type: engine.PushText(c.Path); Finish(true); return;
        case K::Key: engine.PushKey(c.KeyCode, c.Shift); Finish(true); return;
        case K::Wait:
            // The frame that picks up the command adds no time, as its dt passed before. A wait of
            // 0 finishes right there.
            if (m_nStep++ > 0) m_fElapsed += dt;
            // The small margin absorbs float error: sixty steps of 1/60 may add up to just under 1
            // and would otherwise cost an extra frame.
            if (m_fElapsed + 1e-5f >= c.Seconds) Finish(true);
            return;
        case K::Screenshot:
            if (engine.SaveScreenshot(c.Path)) Finish(true);
            else Finish(false, "cannot write screenshot " + c.Path);
            return;
        case K::Dump: {
            std::string text = DumpTree(*engine.Root()).dump();
            // "-" puts the tree into the answer stream, ahead of the "ok" line.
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
            // Answers first, then ends the run; commands still queued are dropped, and an earlier
            // failure keeps its exit code.
            Finish(true);
            m_bDone = true;
            return;
    }
}

}  // namespace ink
