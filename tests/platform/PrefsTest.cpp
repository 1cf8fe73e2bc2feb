/*
 * Checks a key-value store kept in an SQLite file: typed values, deletes, damaged or unwritable
 * files, grouped writes and writers that are killed. Tests work on a real file in their own
 * folder, and many write through one Prefs and read through a second, so the value checked comes
 * from disk and not from the first object's memory. The scopes in the bodies therefore matter: a
 * closing brace is what closes the store before it is opened again. The damage tests put raw bytes
 * or a hand-made database in place first, then look for the file moved aside next to the new one.
 * The two SIGKILL tests fork a writer that reports over a pipe, and compare its reports with what
 * a new Prefs finds.
 */
#include "platform/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Fixture that gives each test an empty folder. Everything a test makes, including files that
// Prefs moves aside, stays under it and goes away with it.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep test processes that run at the same time out of each
        // other's folders.
        m_path = fs::temp_directory_path()
            / ("inkling-prefs-" + std::to_string(getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run with the same process id may have left its folder behind, and its prefs.db
        // would be read as this test's starting state.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    // Forked writers never get here: they end by _exit or SIGKILL, so a child cannot delete the
    // folder under its parent.
    void TearDown() override { fs::remove_all(m_path); }

    fs::path File() const { return m_path / "prefs.db"; }

    // Lists the files Prefs moved aside, known by their name prefix. A directory listing has no
    // fixed order, so callers that expect more than one must not rely on which comes first.
    std::vector<fs::path> BrokenFiles() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(m_path))
            if (entry.path().filename().string().rfind("prefs.db.broken-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    fs::path m_path;
};

// Returns the file's bytes unchanged, NULs included. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the caller opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

TEST_F(PrefsTest, ValuesKeepTheirTypeAcrossReopen)
{
    struct Case {
        std::string Key;
        std::variant<int, std::string> Value;
    };
    // Larger than the largest page SQLite allows (65536 bytes), so the value has to span several
    // pages.
    const std::string big(200000, 'x');
    // Edges of both types: the int limits, empty text, an empty key, and a key that would break a
    // statement if it were pasted into the SQL. "WithNul" passes its length of 3 because a plain
    // literal would stop at the NUL and store just "a".
    const Case cases[] = {
        {"Gold", 250},
        {"Zero", 0},
        {"Negative", -17},
        {"Max", INT32_MAX},
        {"Min", INT32_MIN},
        {"EmptyText", std::string()},
        {"Text", std::string("hello")},
        {"Digits", std::string("123")}, // a number-looking text stays a text
        {"Unicode", std::string("caf\xc3\xa9 \xe2\x80\x9cquote\xe2\x80\x9d")},
        {"WithNul", std::string("a\0b", 3)},
        {"Board", big},
        {"Quote'; DROP TABLE prefs; --", 1},
        {"", std::string("empty key")},
        {"en_CurrencyGold", 5},
    };
    {
        // The block ends before the second Prefs opens, so the checks below read the file and not
        // this object.
        Prefs prefs(File());
        ASSERT_TRUE(prefs.IsDurable());
        for (const Case& c : cases) {
            if (const int* n = std::get_if<int>(&c.Value))
                EXPECT_TRUE(prefs.SetInt(c.Key, *n));
            else
                EXPECT_TRUE(prefs.SetString(c.Key, std::get<std::string>(c.Value)));
        }
    }
    Prefs prefs(File());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        ASSERT_TRUE(prefs.HasKey(c.Key));
        // Each value is read with both getters. The wrong one must give the default: "Digits"
        // holds the text "123", and GetInt gives 42 for it, not 123. No case stores 42 or "def",
        // so a default cannot pass for a stored value.
        if (const int* n = std::get_if<int>(&c.Value)) {
            EXPECT_EQ(prefs.GetInt(c.Key, 42), *n);
            EXPECT_EQ(prefs.GetString(c.Key, "def"), "def"); // an int read as text gives the default
        } else {
            EXPECT_EQ(prefs.GetString(c.Key, "def"), std::get<std::string>(c.Value));
            EXPECT_EQ(prefs.GetInt(c.Key, 42), 42);
        }
    }
    EXPECT_FALSE(prefs.HasKey("Missing"));
    EXPECT_EQ(prefs.GetInt("Missing", 7), 7);
    EXPECT_EQ(prefs.GetString("Missing", "d"), "d");
}

TEST_F(PrefsTest, OverwriteChangesTypeAndDeleteRemoves)
{
    {
        Prefs prefs(File());
        // The key goes from int to text, and the later type must replace the earlier one: after
        // reopening, GetInt gives its default of -1, not the old 1.
        prefs.SetInt("k", 1);
        prefs.SetString("k", "now text");
        prefs.SetInt("gone", 3);
        prefs.SetInt("same", 9);
        prefs.SetInt("same", 9);
        EXPECT_TRUE(prefs.DeleteKey("gone"));
        // Deleting a key that does not exist counts as success, so callers need no HasKey check
        // first.
        EXPECT_TRUE(prefs.DeleteKey("never there"));
    }
    Prefs prefs(File());
    EXPECT_EQ(prefs.GetString("k"), "now text");
    EXPECT_EQ(prefs.GetInt("k", -1), -1);
    EXPECT_FALSE(prefs.HasKey("gone"));
    EXPECT_EQ(prefs.GetInt("same"), 9);
}

TEST_F(PrefsTest, DeleteAllEmptiesTheFileAndItStaysUsable)
{
    {
        Prefs prefs(File());
        for (int i = 0; i < 20; ++i)
            prefs.SetInt("k" + std::to_string(i), i);
        // The deletion must show at once in this object and again after reopening. The write after
        // it proves that the store still takes values.
        EXPECT_TRUE(prefs.DeleteAll());
        EXPECT_FALSE(prefs.HasKey("k3"));
        prefs.SetString("after", "yes");
    }
    Prefs prefs(File());
    EXPECT_FALSE(prefs.HasKey("k0"));
    EXPECT_FALSE(prefs.HasKey("k19"));
    EXPECT_EQ(prefs.GetString("after"), "yes");
}

TEST_F(PrefsTest, MissingFileStartsEmptyAndCreatesFolders)
{
    // Neither "a" nor "b" exists yet, so Prefs has to make both folders before SQLite can create
    // the file.
    const fs::path file = m_path / "a" / "b" / "prefs.db";
    {
        Prefs prefs(file);
        EXPECT_TRUE(prefs.IsDurable());
        EXPECT_FALSE(prefs.HasKey("Gold"));
        EXPECT_TRUE(prefs.SetInt("Gold", 10));
        EXPECT_TRUE(prefs.BrokenFileKept().empty());
    }
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(Prefs(file).GetInt("Gold"), 10);
}

TEST_F(PrefsTest, WritesReachTheFileBeforeTheSetterReturns)
{
    // Another connection sees the value at once: nothing waits in a buffer for Flush.
    Prefs prefs(File());
    prefs.SetInt("Gold", 77);
    prefs.SetString("Name", "Ann");
    sqlite3* db = nullptr;
    // Opened while prefs is still open, so nothing done at closing time can have helped the rows
    // reach the file.
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &stmt, nullptr), SQLITE_OK);
    std::map<std::string, std::string> rows;
    // SQLite turns the stored integer into text here, which is why Gold is expected as "77".
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))]
            = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    sqlite3_finalize(stmt);
    std::string mode;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::map<std::string, std::string>{{"Gold", "77"}, {"Name", "Ann"}}));
    EXPECT_EQ(mode, "wal");
}

TEST_F(PrefsTest, DamagedFileIsKeptAsideAndAFreshOneStarts)
{
    std::string validDb;
    {
        // A real file with enough rows to span several pages, read back as bytes.
        Prefs prefs(m_path / "source.db");
        for (int i = 0; i < 300; ++i)
            prefs.SetString("key" + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
    }
    // Read after the block has closed the source store. While it is open, rows may still be in the
    // write-ahead log and missing from the main file.
    validDb = ReadBytes(m_path / "source.db");
    // 300 values of 100 bytes make at least 30000 bytes. The cases below need that size: one cuts
    // the file at 6000 bytes and another changes bytes from 4104 on.
    ASSERT_GT(validDb.size(), 20000u);

    // The fixed seed gives the same damage on each run, so a failing case can be repeated.
    std::mt19937 gen(7);
    std::string randomBytes(8192, '\0');
    for (char& c : randomBytes)
        c = static_cast<char>(gen());
    // SQLite's file header is the first 100 bytes. Keeping it makes the file look like a database
    // until its pages are read.
    std::string headerThenGarbage = validDb.substr(0, 100) + randomBytes;
    std::string pagesScrambled = validDb;
    // Changes bytes 4104, 4111, 4118 and so on. With 4096-byte pages the first page stays whole,
    // so the file opens and the damage sits in later pages.
    for (size_t i = 4096 + 8; i < pagesScrambled.size(); i += 7)
        pagesScrambled[i] = static_cast<char>(gen());

    struct Case {
        const char* Name;
        std::string Bytes;
    };
    const Case cases[] = {
        {"text", "this is not a database at all\n"},
        {"random bytes", randomBytes},
        {"truncated database", validDb.substr(0, 6000)},
        {"valid header, garbage pages", headerThenGarbage},
        {"scrambled pages", pagesScrambled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears what the previous case left, since each case expects to find exactly one file
        // moved aside.
        for (const fs::path& p : BrokenFiles())
            fs::remove(p);
        fs::remove(File());
        WriteBytes(File(), c.Bytes);
        {
            Prefs prefs(File());
            EXPECT_TRUE(prefs.IsDurable());
            EXPECT_FALSE(prefs.HasKey("key1"));
            const auto broken = BrokenFiles();
            ASSERT_EQ(broken.size(), 1u);
            EXPECT_EQ(prefs.BrokenFileKept(), broken[0]);
            // The player's old bytes are kept exactly, under a dated name.
            EXPECT_EQ(ReadBytes(broken[0]), c.Bytes);
            // The time in the name changes from run to run, so just the length is compared: 16
            // characters of prefix and 15 of date and time, 31 in all.
            EXPECT_EQ(broken[0].filename().string().size(), std::string("prefs.db.broken-20261223-071500").size());
            EXPECT_TRUE(prefs.SetInt("Gold", 5));
        }
        // The fresh file must be accepted as sound on the next start: the value is still there and
        // no second file is moved aside.
        Prefs reopened(File());
        EXPECT_EQ(reopened.GetInt("Gold"), 5);
        EXPECT_EQ(BrokenFiles().size(), 1u);
    }
}

TEST_F(PrefsTest, SecondDamageOnTheSameSecondGetsItsOwnName)
{
    WriteBytes(File(), "garbage one");
    { Prefs prefs(File()); }
    // The two openings follow each other so closely that their times will usually match to the
    // second. The second file then needs another name, or it would replace the first.
    WriteBytes(File(), "garbage two");
    { Prefs prefs(File()); }
    auto broken = BrokenFiles();
    ASSERT_EQ(broken.size(), 2u);
    std::sort(broken.begin(), broken.end());
    // Compared as a set, because the names need not tell which of the two was moved first.
    std::set<std::string> contents{ReadBytes(broken[0]), ReadBytes(broken[1])};
    EXPECT_EQ(contents, (std::set<std::string>{"garbage one", "garbage two"}));
}

TEST_F(PrefsTest, ForeignDatabaseIsKeptAside)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // A sound SQLite file whose prefs table has other columns. Checking the pages or the table's
    // name would not reject it; the columns have to be looked at.
    sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('x', 'y');", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    Prefs prefs(File());
    EXPECT_TRUE(prefs.IsDurable());
    EXPECT_EQ(BrokenFiles().size(), 1u);
    EXPECT_TRUE(prefs.SetInt("Gold", 1));
}

// An index that lost rows reads well but refuses writes: the game would play on and save nothing.
TEST_F(PrefsTest, AnIndexThatLostRowsIsKeptAsideAtStart)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // The key index swaps its pages with another table's empty index: every page is sound,
    // only the index no longer holds the table's rows.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
                           "INSERT INTO prefs VALUES('Gold', 0, 5), ('Level', 0, 3);"
                           "CREATE TABLE spare(k TEXT PRIMARY KEY);"
                           "CREATE TEMP TABLE roots AS SELECT name, rootpage FROM sqlite_master"
                           "  WHERE name IN ('sqlite_autoindex_prefs_1', 'sqlite_autoindex_spare_1');"
                           "PRAGMA writable_schema=ON;"
                           "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM temp.roots"
                           "  WHERE temp.roots.name <> sqlite_master.name) WHERE name IN (SELECT name FROM temp.roots);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        Prefs prefs(File());
        EXPECT_TRUE(prefs.IsDurable());
        EXPECT_EQ(BrokenFiles().size(), 1u);
        EXPECT_TRUE(prefs.SetInt("Gold", 7));
        EXPECT_FALSE(prefs.HasUnsaved());
    }
    Prefs reopened(File());
    EXPECT_EQ(reopened.GetInt("Gold"), 7);
}

TEST_F(PrefsTest, UnopenablePathFallsBackToMemoryAndSaysSo)
{
    // A folder where the file should be: nothing to move aside, nothing can be saved.
    fs::create_directories(File());
    Prefs prefs(File());
    EXPECT_FALSE(prefs.IsDurable());
    // False means "not on disk", not "refused": the value is kept in memory and the next line
    // reads it back.
    EXPECT_FALSE(prefs.SetInt("Gold", 3));
    EXPECT_EQ(prefs.GetInt("Gold"), 3); // still playable for this run
    EXPECT_TRUE(BrokenFiles().empty());
    EXPECT_TRUE(fs::is_directory(File()));

    // Once the file can be made, the next commit opens it and writes what waited.
    fs::remove(File());
    EXPECT_TRUE(prefs.SetInt("Hint", 1));
    EXPECT_TRUE(prefs.IsDurable());
    Prefs reader(File());
    EXPECT_EQ(reader.GetInt("Gold"), 3);
    EXPECT_EQ(reader.GetInt("Hint"), 1);
}

// A file that exists but cannot be opened for writing (here: read-only) is still read, so
// the player sees their progress; writes wait and reach it once it can be written again.
TEST_F(PrefsTest, AFileThatCannotBeWrittenIsStillReadAndWrittenLater)
{
    {
        Prefs prefs(File());
        prefs.SetInt("CurrentLevel", 42);
    }
    // Root is not held back by permission bits, so the folder would stay writable and the case
    // would not arise.
    if (getuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    // Write permission is taken from the folder, not from the file: SQLite then cannot create its
    // log files beside prefs.db.
    fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_exec);
    Prefs prefs(File());
    // Restored only after prefs has opened the file, so that object starts in the unwritable
    // state. TearDown also needs the permission to delete the folder.
    fs::permissions(m_path, fs::perms::owner_all);
    EXPECT_EQ(prefs.GetInt("CurrentLevel"), 42);
    // This write has to notice that the folder is writable again. The reader opens the file
    // afresh, so it sees 43 only if the value got there.
    prefs.SetInt("CurrentLevel", 43);
    Prefs reader(File());
    EXPECT_EQ(reader.GetInt("CurrentLevel"), 43);
}

// A data folder on a disk mounted read-only: a reader cannot make the index a logged file
// needs, yet the progress is there to read, so the game must not take it for unreadable.
// The folder's name holds what a file URI would read as more than a name.
TEST_F(PrefsTest, AFileOnADiskThatCannotBeWrittenIsStillRead)
{
    {
        Prefs prefs(File());
        prefs.SetInt("CurrentLevel", 42);
        prefs.SetString("Name", "Zo\xc3\xa9 ?#%");
    }
    // Just prefs.db is moved to the other folder, so values still in a log would be lost on the
    // way.
    ASSERT_FALSE(fs::exists(m_path / "prefs.db-wal")) << "a closed file leaves no log";
    // In a URI, "?" would start a query, "#" a fragment, and "%41" would turn into "A". Each would
    // lead to another path if the name were not escaped.
    const fs::path ro = m_path / "read only ?x=1#%41";
    fs::create_directories(ro);
    const fs::path source = m_path / "disk";
    fs::create_directories(source);
    fs::rename(File(), source / "prefs.db");
    // Mounting needs privileges that an ordinary test run may lack, hence the skip.
    if (mount(source.c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no bind mount here";
    // Unmounts on each way out, including a failed ASSERT, and before TearDown deletes the folder.
    // It is declared before prefs, so prefs closes first.
    struct Unmount {
        const fs::path& Path;
        ~Unmount() { umount2(Path.c_str(), MNT_DETACH); }
    } unmount{ro};
    // Linux ignores the read-only flag on the first bind mount, so it takes this second call to
    // set it.
    ASSERT_EQ(mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2((ro / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        EXPECT_NE(sqlite3_exec(db, "SELECT * FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK)
            << "a plain read-only open reads this file: the case tests nothing";
        sqlite3_close_v2(db);
    }
    Prefs prefs(ro / "prefs.db");
    // The two answers differ here: the old values can be read, but new ones cannot be saved.
    EXPECT_TRUE(prefs.IsReadable());
    EXPECT_FALSE(prefs.IsDurable());
    EXPECT_EQ(prefs.GetInt("CurrentLevel"), 42);
    EXPECT_EQ(prefs.GetString("Name"), "Zo\xc3\xa9 ?#%");
    // Writes wait in memory, as on a full disk.
    prefs.SetInt("CurrentLevel", 43);
    EXPECT_EQ(prefs.GetInt("CurrentLevel"), 43);
    EXPECT_TRUE(prefs.HasUnsaved());
}

// A child process writes values and reports each setter that returned; the
// parent kills it at random moments. Every reported value must be on disk.
TEST_F(PrefsTest, ReportedWritesSurviveSigkill)
{
    constexpr int kRounds = 50;
    constexpr int kKeys = 12;
    std::mt19937 gen(2026);
    std::map<std::string, uint64_t> expected; // key -> last reported sequence number

    // Odd numbers go to "s" keys and even ones to "i" keys: 24 gives "i0", 25 gives "s1". kKeys
    // must stay even, or the same remainder would come from both odd and even numbers and there
    // would be more than kKeys keys.
    auto keyOf = [](uint64_t seq) { return (seq % 2 ? "s" : "i") + std::to_string(seq % kKeys); };

    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Rounds start 100000 apart, so a value left from an earlier round is not mistaken for a
        // new one. The last round starts at 4900000, which still fits the int given to SetInt.
        const uint64_t first = static_cast<uint64_t>(round) * 100000;
        // Neither process has a Prefs open at the fork: an SQLite connection must not be carried
        // into a child. The parent's own is closed at the end of each round.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Prefs prefs(File());
            for (uint64_t seq = first;; ++seq) {
                const std::string key = keyOf(seq);
                if (seq % 2)
                    prefs.SetString(key, "v" + std::to_string(seq));
                else
                    prefs.SetInt(key, static_cast<int>(seq));
                // Sent only after the setter has returned, so a number in the pipe stands for a
                // finished write. A write this small enters a pipe whole, so the kill cannot leave
                // half a number.
                if (write(fds[1], &seq, sizeof seq) != sizeof seq)
                    _exit(1);
            }
        }
        // While the parent holds this end open, the last read loop would wait forever instead of
        // seeing the end of the pipe.
        close(fds[1]);
        const int reportsBeforeKill = std::uniform_int_distribution<int>(1, 40)(gen);
        const int extraMicros = std::uniform_int_distribution<int>(0, 3000)(gen);
        std::vector<uint64_t> reported;
        uint64_t seq;
        while (static_cast<int>(reported.size()) < reportsBeforeKill && read(fds[0], &seq, sizeof seq) == sizeof seq)
            reported.push_back(seq);
        // The child keeps writing during this pause, so the kill lands at varying points inside or
        // between writes.
        usleep(static_cast<useconds_t>(extraMicros));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself in round " << round;
        // Reports sent before the kill are still in the pipe. They count as promises too, so they
        // are read out before the comparison.
        while (read(fds[0], &seq, sizeof seq) == sizeof seq)
            reported.push_back(seq);
        close(fds[0]);
        ASSERT_FALSE(reported.empty());

        // Later reports of the same key replace earlier ones, leaving the newest value that must
        // be on disk.
        for (uint64_t s : reported)
            expected[keyOf(s)] = s;
        // The write after the last report may have committed without being reported.
        const uint64_t unreported = reported.back() + 1;

        Prefs prefs(File());
        ASSERT_TRUE(BrokenFiles().empty()) << "a killed writer left a file judged damaged, round " << round;
        for (auto& [key, s] : expected) {
            SCOPED_TRACE("round " + std::to_string(round) + " key " + key);
            // Just one key can be ahead of its report. If the last report was 300040, the next
            // write is 300041, so only "s5" may hold that newer value.
            const bool mayBeNewer = keyOf(unreported) == key;
            bool newer = false;
            if (key[0] == 'i') {
                const int got = prefs.GetInt(key, -1);
                newer = mayBeNewer && got == static_cast<int>(unreported);
                EXPECT_TRUE(got == static_cast<int>(s) || newer) << "got " << got << ", reported " << s;
            } else {
                const std::string got = prefs.GetString(key, "missing");
                newer = mayBeNewer && got == "v" + std::to_string(unreported);
                EXPECT_TRUE(got == "v" + std::to_string(s) || newer) << "got " << got << ", reported " << s;
            }
            if (newer)
                s = unreported; // committed just before the kill; later rounds must keep it
        }
        // Later rounds build on expected, so after one failure they would only repeat it.
        if (HasFailure())
            return;
    }
}

// A group of writes reaches the file whole or not at all, nested scopes join the
// outermost, and what waits for a commit runs after it, not before.
TEST_F(PrefsTest, TransactionCommitsItsWritesTogether)
{
    Prefs prefs(File());
    std::vector<std::string> listEvents;
    {
        Prefs::Transaction tx(prefs);
        prefs.SetInt("CurrentLevel", 5);
        prefs.AfterCommit([&] { listEvents.push_back("mirror"); });
        {
            Prefs::Transaction inner(prefs);
            prefs.SetInt("HighestLevel", 5);
            // True here means that the inner scope has joined the group, not that anything is on
            // disk; the reader below shows that the file is unchanged.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(prefs.InTransaction()) << "the inner scope joined the outer one";
        {
            Prefs reader(File());
            EXPECT_FALSE(reader.HasKey("CurrentLevel")) << "nothing is on disk before the commit";
        }
        EXPECT_TRUE(listEvents.empty());
        prefs.DeleteKey("Missing");
        // Writes both levels together and then runs the waiting callback, which must have run
        // exactly once by the check below.
        EXPECT_TRUE(tx.Commit());
    }
    EXPECT_EQ(listEvents, std::vector<std::string>{"mirror"});
    Prefs reader(File());
    EXPECT_EQ(reader.GetInt("CurrentLevel"), 5);
    EXPECT_EQ(reader.GetInt("HighestLevel"), 5);
}

// A commit that fails (as on a full disk) writes nothing of its group; the values stay
// in memory and the next commit that works writes all of them at once.
TEST_F(PrefsTest, AFailedCommitKeepsItsGroupForTheNextOne)
{
    Prefs prefs(File());
    prefs.SetInt("Gold", 100);
    int nFault = SQLITE_FULL;
    // The lambda reads nFault by reference, so the test switches the failure on and off by
    // changing the variable. Zero is SQLITE_OK.
    prefs.CommitFault = [&] { return nFault; };
    // Declared outside the block because the callback outlives the transaction: it runs at a later
    // commit and still writes to this counter.
    int nMirrors = 0;
    {
        Prefs::Transaction tx(prefs);
        prefs.SetInt("Gold", 150);
        prefs.SetInt("LevelBox", 10);
        prefs.AfterCommit([&] { ++nMirrors; });
        EXPECT_FALSE(tx.Commit());
    }
    EXPECT_EQ(prefs.LastErrorCode(), SQLITE_FULL);
    EXPECT_TRUE(prefs.HasUnsaved());
    EXPECT_EQ(prefs.GetInt("Gold"), 150) << "play goes on with the values in memory";
    EXPECT_FALSE(prefs.SetInt("Gold", 150)) << "an equal value that is not on disk is not reported saved";
    {
        Prefs reader(File());
        EXPECT_EQ(reader.GetInt("Gold"), 100);
        EXPECT_FALSE(reader.HasKey("LevelBox"));
    }
    EXPECT_EQ(nMirrors, 0);
    nFault = 0;
    EXPECT_TRUE(prefs.SetInt("Hint", 1)) << "the next write carries the waiting ones";
    EXPECT_FALSE(prefs.HasUnsaved());
    EXPECT_TRUE(prefs.LastError().empty());
    // The callback waited through the failed commit and the end of its scope, and ran once, with
    // the commit that saved its group.
    EXPECT_EQ(nMirrors, 1);
    Prefs reader(File());
    EXPECT_EQ(reader.GetInt("Gold"), 150);
    EXPECT_EQ(reader.GetInt("LevelBox"), 10);
}

// A writer killed in the middle of a group, at random moments: each group it reported
// is on disk whole, and no later group is there in part.
TEST_F(PrefsTest, GroupsSurviveSigkillWholeOrNotAtAll)
{
    constexpr int kRounds = 30;
    constexpr int kKeys = 8;
    std::mt19937 gen(7);
    int nLastReported = 0;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int nFirst = nLastReported + 1;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Prefs prefs(File());
            for (int g = nFirst;; ++g) {
                {
                    // Each group gives all eight keys the same number, so two different numbers on
                    // disk mean that a group was split.
                    Prefs::Transaction tx(prefs);
                    for (int k = 0; k < kKeys; ++k) prefs.SetInt("k" + std::to_string(k), g);
                    if (!tx.Commit()) _exit(1);
                }
                if (write(fds[1], &g, sizeof g) != sizeof g) _exit(1);
            }
        }
        close(fds[1]);
        const int nReports = std::uniform_int_distribution<int>(1, 20)(gen);
        int g = 0, nSeen = 0;
        while (nSeen < nReports && read(fds[0], &g, sizeof g) == sizeof g) ++nSeen;
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 2000)(gen)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (read(fds[0], &g, sizeof g) == sizeof g) ++nSeen;
        close(fds[0]);
        ASSERT_GT(nSeen, 0);
        // A read that meets the end of the pipe leaves g alone, so it still holds the last group
        // reported.
        const int nReported = g;
        Prefs prefs(File());
        const int nStored = prefs.GetInt("k0", -1);
        // With 12 as the last report, the file may hold 12, or 13 if the kill came between that
        // commit and its report.
        EXPECT_TRUE(nStored == nReported || nStored == nReported + 1) << "round " << round;
        for (int k = 1; k < kKeys; ++k)
            ASSERT_EQ(prefs.GetInt("k" + std::to_string(k), -1), nStored) << "a group torn apart, round " << round;
        // Continues from what is stored, not from what was reported. Otherwise the next round
        // could write a number already on disk, and a split group would look whole.
        nLastReported = nStored;
    }
}
