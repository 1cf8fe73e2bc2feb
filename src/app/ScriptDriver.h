#pragma once
// Runs an automation script one command per line, each after the previous has finished:
//   tap X Y | press X Y | move X Y | release | drag SECONDS X1 Y1 X2 Y2 ... |
//   type TEXT | key NAME | wait SECONDS | screenshot PATH | dump PATH|- | quit
// "type" sends the rest of the line as typed text (UTF-8); "key" presses one of tab,
// shift+tab, enter, space, escape, backspace, delete, left, right, up, down, home, end.
// Coordinates are canvas units (720 x 1280, origin at the centre, y up). Scripted input
// goes through the engine's pointer queue, the same path as the mouse. Every command
// answers one line on standard output: "ok" or "error: ...". A command that fails makes
// the run's exit code 1; a line that does not parse ends the run with 2.
#include <deque>
#include <iostream>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Math.h"

namespace ink {

class Engine;

struct ScriptCommand {
    enum class Kind { Tap, Press, Move, Release, Drag, Type, Key, Wait, Screenshot, Dump, Quit } Type;
    std::vector<Vec2> Points;
    float Seconds = 0;
    std::string Path;  // also the typed text
    ink::Key KeyCode = ink::Key::None;
    bool Shift = false;
    int Line = 0;
};

/// Longest wait or drag, in seconds, and most points of a drag.
inline constexpr float kMaxSeconds = 3600.f;
inline constexpr size_t kMaxDragPoints = 1000;
/// Characters of a bad line shown back in its error.
inline constexpr size_t kEchoMax = 200;

/// sLine with control bytes, backslashes and non-ASCII bytes as \xNN, cut to kEchoMax
/// characters (and its length in bytes when cut).
std::string EchoLine(const std::string& sLine);

/// Parses one line; nullopt with sError set for a bad line, nullopt with sError empty for a blank or comment.
std::optional<ScriptCommand> ParseScriptLine(const std::string& sLine, int nLine, std::string& sError);

class ScriptDriver {
public:
    /// Reads and checks a whole file first; false with sError naming the line.
    bool LoadFile(const std::string& sPath, std::string& sError);
    /// Reads commands from standard input (or in, which must live as long as the
    /// process) as they arrive.
    void StartStdin(std::istream& in = std::cin);
    ~ScriptDriver();

    /// Advances the running command by dt of unscaled time; call once before each frame.
    void Step(Engine& engine, float dt);
    bool Done() const { return m_bDone; }
    int ExitCode() const { return m_nExitCode; }
    void SetOutput(std::ostream* out) { m_pOut = out; }

private:
    bool NextCommand();
    void Finish(bool bOk, const std::string& sError = "");

    std::deque<ScriptCommand> m_listQueue;
    std::optional<ScriptCommand> m_current;
    float m_fElapsed = 0;
    int m_nStep = 0;
    bool m_bDone = false;
    int m_nExitCode = 0;
    std::ostream* m_pOut = nullptr;

    // Standard input arrives on a detached reader thread, which may outlive the driver
    // (a read blocks until the input ends): it shares only this with the driver.
    struct StdinLines {
        std::mutex Mutex;
        std::deque<std::string> Lines;
        bool Eof = false;
    };
    bool m_bStreaming = false;
    std::shared_ptr<StdinLines> m_pStdin;
    int m_nLine = 0;
};

}  // namespace ink
