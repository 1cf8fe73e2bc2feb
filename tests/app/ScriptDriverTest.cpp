// Automation scripts: bad lines are named, and commands run through the pointer queue.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <sstream>

#include "TestApp.h"
#include "app/Options.h"
#include "app/ScriptDriver.h"

using namespace ink;
using ink::test::TestApp;

TEST(ScriptParse, RejectsBadLinesWithTheirNumberAndProblem) {
    struct Case {
        const char* line;
        const char* expect;  // substring of the message
    };
    for (Case c : {Case{"tap 10", "tap needs X Y"}, Case{"tap x y", "tap needs X Y"}, Case{"tap 1 2 3", "unexpected '3'"},
                   Case{"drag 0.5 0 0", "at least two points"}, Case{"drag -1 0 0 1 1", "drag needs SECONDS"},
                   Case{"drag 1 0 0 1", "pairs of numbers"}, Case{"wait", "wait needs SECONDS"},
                   Case{"screenshot", "needs a path"}, Case{"screenshot -", "file path"}, Case{"jump 1 2", "unknown command 'jump'"},
                   Case{"wait 1e30", "at most 3600 s"}, Case{"drag 1e9 0 0 1 1", "at most 3600 s"}}) {
        // Fresh for each row, so a message left by an earlier row cannot satisfy the checks.
        std::string err;
        auto cmd = ParseScriptLine(c.line, 7, err);
        EXPECT_FALSE(cmd) << c.line;
        EXPECT_NE(err.find("line 7"), std::string::npos) << err;
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.line << " -> " << err;
    }
    // Blank lines and comments give no command either. The empty error is what tells them from a
    // rejected line, so a caller has to look at both.
    std::string err;
    EXPECT_FALSE(ParseScriptLine("   ", 1, err));
    EXPECT_TRUE(err.empty());
    EXPECT_FALSE(ParseScriptLine("# comment", 1, err));
    EXPECT_TRUE(err.empty());
    // After the duration, six numbers pair up into three points.
    auto d = ParseScriptLine("drag 0.5 0 0 100 0 100 100", 1, err);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Points.size(), 3u);
}

// A bad line is echoed back short and with its bytes escaped, whatever was sent.
TEST(ScriptParse, AnEchoedBadLineIsCutAndEscaped) {
    // An escape, a bell, a byte outside ASCII and a backslash. The backslash is expected as \x5c,
    // so a backslash in the message can only begin an escape.
    std::string sLine = "jump \x1b[31m\x07\xff\\";
    sLine += std::string(3 * 1024 * 1024, 'A');
    std::string err;
    EXPECT_FALSE(ParseScriptLine(sLine, 1, err));
    EXPECT_LT(err.size(), 400u);
    EXPECT_NE(err.find("jump \\x1b[31m\\x07\\xff\\x5c"), std::string::npos) << err.substr(0, 300);
    EXPECT_NE(err.find("(" + std::to_string(sLine.size()) + " bytes)"), std::string::npos);
    for (char c : err) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "a raw byte in the message";
    std::string sDrag = "drag 1";
    // One pair over the limit of 1000 points.
    for (int i = 0; i < 1001; ++i) sDrag += " 1 1";
    EXPECT_FALSE(ParseScriptLine(sDrag, 1, err));
    EXPECT_NE(err.find("at most 1000 points"), std::string::npos);
}

// A command that fails does not stop the run, but the run's exit code says it failed.
TEST(ScriptDriver, AFailedCommandMakesTheExitCodeNonZero) {
    TestApp app;
    auto path = app.DataDir() / "s.txt";
    // The folder does not exist, so the dump fails when it runs, not when the file is loaded;
    // LoadFile still has to accept the script.
    std::ofstream(path) << "dump " << (app.DataDir() / "no-such-folder" / "tree.json").string() << "\nwait 0.1\n";
    ScriptDriver d;
    std::ostringstream out;
    d.SetOutput(&out);
    std::string err;
    ASSERT_TRUE(d.LoadFile(path.string(), err)) << err;
    // The 0.1 s wait needs about 6 frames. The cap of 30 ends the loop if the driver never
    // finishes.
    for (int i = 0; i < 30 && !d.Done(); ++i) {
        d.Step(app.engine(), 1.f / 60.f);
        app.Frame();
    }
    EXPECT_TRUE(d.Done());
    EXPECT_NE(out.str().find("error: line 1: cannot write"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("ok"), std::string::npos) << "the next command still ran";
    EXPECT_EQ(d.ExitCode(), 1);
}

// The two good lines come first, yet loading fails on the third. Step is never called, so the
// refusal comes from loading alone.
TEST(ScriptDriver, FileWithABadLineIsRefusedBeforeRunning) {
    TestApp app;
    auto path = app.DataDir() / "s.txt";
    std::ofstream(path) << "wait 0.1\ntap 0 0\nfly away\n";
    ScriptDriver d;
    std::string err;
    EXPECT_FALSE(d.LoadFile(path.string(), err));
    EXPECT_NE(err.find("line 3"), std::string::npos) << err;
}

TEST(ScriptDriver, TapAndDragReachButtonsAndDragSurfacesLikeAMouse) {
    TestApp app;
    Engine& e = app.engine();
    int clicks = 0;
    Node* bt = e.CreateNode("BtGo");
    bt->Position = {0, 200};
    bt->Size = {200, 100};
    bt->Button.emplace();
    bt->Button->OnClick = [&] { ++clicks; };
    Node* surface = e.CreateNode("Surface");
    surface->Position = {0, -300};
    surface->Size = {600, 400};
    std::vector<Vec2> path;
    // All three callbacks feed one list, so its front is where the drag began and its back where
    // it ended.
    surface->Drag = DragFacet{[&](Vec2 w) { path.push_back(w); }, [&](Vec2 w) { path.push_back(w); }, [&](Vec2 w) { path.push_back(w); }};

    auto file = app.DataDir() / "s.txt";
    // The tap hits the button's centre and the drag stays on the surface, which spans x from -300
    // to 300. The last wait is there to show that quit cuts the script short.
    std::ofstream(file) << "tap 0 200\ndrag 0.5 -200 -300 200 -300\nwait 0.25\ndump -\nquit\nwait 5\n";
    ScriptDriver d;
    std::ostringstream out;
    d.SetOutput(&out);
    std::string err;
    ASSERT_TRUE(d.LoadFile(file.string(), err)) << err;
    int frames = 0;
    // Step comes before Frame, so input queued by a command is handled in the same round. If quit
    // were ignored, the script would take about 345 frames, still under 500, and the frame check
    // below would fail instead of the loop hanging.
    while (!d.Done() && frames < 500) {
        d.Step(e, TestApp::kFrame);
        app.Frame();
        ++frames;
    }
    EXPECT_TRUE(d.Done());
    EXPECT_EQ(clicks, 1);
    // Half a second of dragging is about 30 frames, so ten points prove that the pointer moved in
    // steps and did not jump to the end.
    ASSERT_GE(path.size(), 10u);
    // Scripts use canvas units and the callbacks get world units, 100 to 1: x = -200 arrives as
    // -2.
    EXPECT_NEAR(path.front().x, -2.f, 1e-4);
    EXPECT_NEAR(path.back().x, 2.f, 1e-4);
    EXPECT_LT(frames, 80) << "quit ends the run before the last wait";
    std::string text = out.str();
    // Searching backwards from position 0 can only match at the start, so this is a prefix test:
    // one ok each for tap, drag and wait, then the dumped tree.
    EXPECT_EQ(text.rfind("ok\nok\nok\n{", 0), 0u) << text;
    EXPECT_NE(text.find("\"name\":\"BtGo\""), std::string::npos);
    EXPECT_EQ(d.ExitCode(), 0);
}

// Input that holds its one line back until the test lets it go, as a pipe whose writer
// is still busy; the reader thread is blocked in it meanwhile.
class HeldInput : public std::streambuf {
public:
    // The flag is set under the lock and stays set, so a release that comes before the reader
    // starts waiting is not lost.
    void Release() {
        std::lock_guard lock(m_mutex);
        m_bReleased = true;
        m_cv.notify_all();
    }
    // True once the reader has used up the line, asked for more and been told the input ended.
    bool Drained() {
        std::lock_guard lock(m_mutex);
        return m_bDrained;
    }

protected:
    // The stream calls this when its buffer is empty. The first call blocks until the release and
    // then hands out the line; the next reports the end. Waiting gives up the mutex, otherwise
    // Release could never get it.
    int_type underflow() override {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_bReleased; });
        if (m_bGiven) {
            m_bDrained = true;
            return traits_type::eof();
        }
        m_bGiven = true;
        setg(m_sLine.data(), m_sLine.data(), m_sLine.data() + m_sLine.size());
        return traits_type::to_int_type(m_sLine[0]);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bReleased = false, m_bGiven = false, m_bDrained = false;
    std::string m_sLine = "wait 1\n";
};

// Quitting while the reader still waits for input: the input may end after the driver
// is gone (the crash at exit of a piped script), and the reader must not touch it then.
TEST(ScriptDriver, StandardInputEndingAfterTheDriverIsGoneTouchesNothingOfIt) {
    // Both live as long as the test binary: a detached reader may use them to the end.
    static HeldInput s_buf;
    static std::istream s_in(&s_buf);
    {
        // On the heap, so leaving this block frees the driver's memory while the reader is still
        // blocked in the input.
        auto driver = std::make_unique<ScriptDriver>();
        driver->StartStdin(s_in);
        TestApp app;
        driver->Step(app.engine(), 1 / 60.f);
        EXPECT_FALSE(driver->Done()) << "waiting for input";
    }
    // Any other object may take the driver's memory now.
    std::vector<std::unique_ptr<std::string>> listFill;
    // Strings of 256 characters keep their text on the heap, where it may land in the freed
    // memory. A late write by the reader could then show up as a changed character.
    for (int i = 0; i < 64; ++i) listFill.push_back(std::make_unique<std::string>(256, 'x'));
    s_buf.Release();
    // Polls for about a second at least before giving up, since the reader runs on its own thread.
    for (int i = 0; i < 500 && !s_buf.Drained(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(s_buf.Drained());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the reader's last lock
    for (const auto& p : listFill) EXPECT_EQ(*p, std::string(256, 'x'));
}

// A screenshot path on its own is refused, while the good command line below gives one together
// with a frame count.
TEST(Options, BadOptionsExitWithCode2) {
    struct Case {
        std::vector<std::string> args;
    };
    for (auto args : std::vector<std::vector<std::string>>{{"--seed", "abc"}, {"--frames", "-3"}, {"--window", "big"},
                                                           {"--screenshot", "x.png"}, {"--bogus"}}) {
        std::vector<char*> argv{const_cast<char*>("inkling")};
        for (auto& a : args) argv.push_back(a.data());
        // Starts at a value that is not expected, so the 2 must have been set by ParseOptions.
        int code = -1;
        auto o = ParseOptions(static_cast<int>(argv.size()), argv.data(), code);
        EXPECT_FALSE(o) << args[0];
        EXPECT_EQ(code, 2) << args[0];
    }
    std::vector<std::string> good{"inkling", "--seed", "42", "--fixed-step", "--frames", "3", "--screenshot", "a.png", "--window", "360x640"};
    std::vector<char*> argv;
    for (auto& a : good) argv.push_back(a.data());
    int code = -1;
    auto o = ParseOptions(static_cast<int>(argv.size()), argv.data(), code);
    ASSERT_TRUE(o);
    EXPECT_EQ(*o->Seed, 42u);
    EXPECT_TRUE(o->FixedStep);
    EXPECT_EQ(o->Width, 360);
}
