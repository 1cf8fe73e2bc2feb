/*
 * Turns the JSON and text files under an assets folder into a GameContent, and later merges
 * content packs into it. LoadGameContent reads the shared files and the language list; a
 * language's levels, extra words and quizzes are read along with them, or wait behind Country's
 * Unread until an Ensure function asks for them. Inside, a fault travels as a thrown ContentError
 * that names the file; the loading functions catch it and hand back a failed result or a message,
 * where an empty message means success. New data is built completely before it replaces the old,
 * so a fault leaves a Country or GameContent as it was. AddContentPack needs the levels of a
 * language it extends to be read beforehand.
 */
#include "content/ContentLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"
#include "content/QuickRead.h"
#include "platform/MappedFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

ContentLoadResult ContentLoadResult::Success(GameContent content)
{
    return ContentLoadResult(std::move(content));
}

// Takes the text a player or author will see about the fault.
ContentLoadResult ContentLoadResult::Failure(std::string sError)
{
    // Error() gives an empty string for a success, so a failure must never carry one; a caller
    // that tests the text would take it for a good load.
    if (sError.empty()) sError = "content could not be loaded";
    return ContentLoadResult(std::move(sError));
}

// Only for a successful result: on a failed one std::get throws std::bad_variant_access.
const GameContent& ContentLoadResult::Content() const
{
    return std::get<GameContent>(m_value);
}

// Moves the content out, so call it once and last. The result still counts as a success
// afterwards, but what it holds is a moved-from GameContent.
GameContent ContentLoadResult::TakeContent()
{
    return std::move(std::get<GameContent>(m_value));
}

const std::string& ContentLoadResult::Error() const
{
    // Error() returns a reference, so the empty text for a success needs an object that outlives
    // the call.
    static const std::string sNone;
    const std::string* pError = std::get_if<std::string>(&m_value);
    return pError ? *pError : sNone;
}

fs::path DefaultAssetsDir()
{
#ifdef INKLING_ASSETS_DIR
    return fs::path(INKLING_ASSETS_DIR);
#else
    // Without the build's own setting the folder is relative, so it is found from the process's
    // working directory.
    return fs::path("assets");
#endif
}

// The paths returned are relative to the assets folder. A name not listed gives an empty string,
// which callers must not take for a file.
std::string ContentFileForResource(std::string_view sResource)
{
    if (sResource == "Assets/Theme") return "content/theme.json";
    if (sResource == "Assets/Language") return "content/language.json";
    if (sResource == "Assets/Text") return "content/text.json";
    if (sResource == "Assets/Image") return "content/image.json";
    return std::string();
}

namespace {

// These two have no resource name in ContentFileForResource, so their paths stand here.
const char* const kSettingsFile = "content/settings.json";
const char* const kBlocklistFile = "content/blocklist.txt";

// Only a plain file is read: a pipe in a content file's place would hold the game at its
// open until something wrote to it, and a folder or a device holds no text to read.
std::string ReadFileText(const fs::path& assetsDir, const std::string& sFile)
{
    // O_NONBLOCK is what lets the open of a pipe return at once; the kind of file is then asked of
    // the open descriptor, so what is checked is also what is read.
    const int fd = ::open((assetsDir / sFile).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw ContentError{sFile + ": cannot be read (missing or not readable)"};
    // Closes the descriptor on every way out, the throws below included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw ContentError{sFile + ": cannot be read"};
    if (!S_ISREG(st.st_mode)) throw ContentError{sFile + ": is not a plain file (a folder, a pipe or a device is in its place)"};
    // One read into a buffer of the file's size (the word lists are a megabyte or more),
    // and on to the end should it have grown since.
    std::string sText(static_cast<size_t>(std::max<off_t>(st.st_size, 0)) + 1, '\0');
    // The buffer is one byte larger than the file, so the read that finds the end still has room.
    // A 5-byte file gets 6 bytes: the first read brings 5, the second asks for 1 and returns 0,
    // and nothing has to grow.
    size_t nHave = 0;
    for (;;) {
        // Must come before the read: with a full buffer the read would ask for 0 bytes, return 0
        // and look like the end of the file, cutting off the rest.
        if (nHave == sText.size()) sText.resize(sText.size() * 2);
        const ssize_t n = ::read(fd, sText.data() + nHave, sText.size() - nHave);
        // A signal interrupted the read before it brought anything; that is no fault, so try
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ContentError{sFile + ": cannot be read"};
        if (n == 0) break;
        nHave += static_cast<size_t>(n);
    }
    // Cuts off the unused zero bytes, which would otherwise reach the parser or the word check as
    // text.
    sText.resize(nHave);
    return sText;
}

// Gives a syntax error the file's name, which the library doesn't know. Only parse_error is turned
// into a ContentError here; other exceptions go on to the general catch of the loading functions.
json ParseJsonText(const std::string& sText, const std::string& sFile)
{
    try {
        return json::parse(sText);
    } catch (const json::parse_error& e) {
        std::string sWhat = e.what();
        // Drop the library's "[json.exception.parse_error.101] " tag; keep its line and column.
        const size_t nTag = sWhat.find("] ");
        // nTag is where the bracket stands, and 2 steps over it and the space. A message without a
        // tag stays whole.
        if (nTag != std::string::npos) sWhat = sWhat.substr(nTag + 2);
        throw ContentError{sFile + ": not valid JSON: " + sWhat};
    }
}

json ParseJsonFile(const fs::path& assetsDir, const std::string& sFile)
{
    return ParseJsonText(ReadFileText(assetsDir, sFile), sFile);
}

// One word per line; blank lines and a trailing carriage return are ignored.
bool IsUtf8(std::string_view s)
{
    // Walks from one lead byte to the next, so i always stands at the start of a character. Empty
    // text passes.
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A
        // continuation byte such as 0xA9 fits no case, gives 0 and is refused, as is a character
        // cut off by the end of the text.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        // Each following byte must have the form 10xxxxxx, which the mask 0xC0 leaves as 0x80.
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Checks a word list (one word per line) and hands back its text; the lookup is made
// from the text when the language is first played.
// One pass over the whole text for the usual case of a sound list: no control character
// or space but line ends, valid UTF-8, some word.
bool IsPlainWordText(std::string_view s)
{
    // Eight bytes at a time while they are printable ASCII and line feeds, as nearly all
    // of a list is; any other byte is looked at on its own.
    constexpr uint64_t kHigh = 0x8080808080808080ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
    // Adding 0x5F to a 7-bit value sets the byte's high bit from 0x21 ('!') upwards. The largest
    // sum, 0x7F + 0x7F = 0xFE, still fits in its byte, so no byte carries into its neighbour and
    // the eight are tested independently, whatever the machine's byte order.
    constexpr uint64_t kBelowBang = 0x5F5F5F5F5F5F5F5Full, kLineFeeds = 0x0A0A0A0A0A0A0A0Aull;
    bool bAnyWord = false;
    size_t i = 0;
    while (i < s.size()) {
        if (i + 8 <= s.size()) {
            uint64_t w;
            // memcpy, because i can be at any offset and a direct 64-bit load would need
            // alignment.
            std::memcpy(&w, s.data() + i, 8);
            if ((w & kHigh) == 0) {
                // One high bit for each byte up to and including the space. For "cat\ndog\n" these
                // are the bytes at 3 and 7.
                const uint64_t nLow = ~(((w & kLow7) + kBelowBang) | w) & kHigh;  // bytes up to ' '
                // The XOR turns a line feed into 0 and any other byte into something else; the
                // next line then marks the zero bytes, since adding 0x7F sets the high bit of all
                // others.
                const uint64_t z = w ^ kLineFeeds;
                const uint64_t nFeeds = ~(((z & kLow7) + kLow7) | z) & kHigh;     // bytes '\n'
                // Each low byte is a line feed, so all eight are good. With "cat\ndog\n" both
                // masks mark 3 and 7, nothing is left over, and the whole block is passed in one
                // step. A space, tab or carriage return leaves a bit and sends the block to the
                // single-byte path.
                if ((nLow & ~nFeeds) == 0) {
                    // nLow equals kHigh only when all eight bytes are line feeds, which makes a
                    // block without a word.
                    if (nLow != kHigh) bAnyWord = true;
                    i += 8;
                    continue;
                }
            }
        }
        // Handles one byte, or one run of non-ASCII bytes, after which the loop tries a block of
        // eight again from the new place. The last bytes of a text, fewer than eight, also come
        // here.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c > ' ' && c < 0x80) {
            bAnyWord = true;
            ++i;
        } else if (c >= 0x80) {
            // Lead and continuation bytes are all 0x80 or above, so a run of such bytes holds
            // whole characters and can be checked by itself: "é" is the run C3 A9.
            size_t n = 0;
            while (i + n < s.size() && static_cast<unsigned char>(s[i + n]) >= 0x80) ++n;
            if (!IsUtf8(s.substr(i, n))) return false;
            bAnyWord = true;
            i += n;
        } else if (c == '\n' || (c == '\r' && (i + 1 == s.size() || s[i + 1] == '\n'))) {
            // A carriage return passes only right before a line feed or at the end of the text,
            // the same one that ReadWordLines strips from a line. Keep the two rules alike, or a
            // list refused here would find no line to name there.
            ++i;
        } else {
            return false;
        }
    }
    // False for an empty text or one of line ends only, so that ReadWordLines goes on to report
    // it.
    return bAnyWord;
}

// A word list's text, mapped straight from its file where it can be: a megabyte and more,
// read once for its check and then only where a lookup lands.
struct WordText {
    // Owns the bytes that Text points into, be it a file mapping or a string. Text is valid only
    // while Keep or a copy of it lives, so the two must travel together.
    std::shared_ptr<const void> Keep;
    std::string_view Text;
};

// Gives a view of the file's bytes with their owner, without checking them; that is left to
// ReadWordLines.
WordText MapWordFile(const fs::path& assetsDir, const std::string& sFile)
{
    if (std::optional<ink::MappedFile> m = ink::MappedFile::Open(assetsDir / sFile))
        return {m->Keep(), std::string_view(reinterpret_cast<const char*>(m->Data()), m->Size())};
    // Empty, not a plain file or not mappable: read as any other file (which names the fault).
    auto owned = std::make_shared<const std::string>(ReadFileText(assetsDir, sFile));
    // Taken before owned is moved from, as it would be null afterwards. The move hands on the
    // pointer and leaves the string where it is, so the view stays good.
    const std::string_view view = *owned;
    return {std::move(owned), view};
}

// Passes the owner along with the text, so the bytes can outlive the WordText.
ExtraConfig FromWords(WordText words) { return ExtraConfig::FromShared(std::move(words.Keep), words.Text); }

// Two passes at most: the fast check settles a sound list, and the slower walk by lines runs only
// to find a line number for the message. Both hold to the same rules.
WordText ReadWordLines(const fs::path& assetsDir, const std::string& sFile)
{
    WordText words = MapWordFile(assetsDir, sFile);
    // An editor's byte order mark belongs to the file, not to its first word.
    if (words.Text.starts_with("\xEF\xBB\xBF")) words.Text.remove_prefix(3);
    // Taken after the mark is dropped: its three bytes are valid UTF-8 and would pass the checks
    // as letters of the first word. Only the view moves; Keep still owns the whole file.
    const std::string_view sText = words.Text;
    if (IsPlainWordText(sText)) return words;
    // Something is wrong: find the line to name.
    size_t nLine = 0;
    bool bAnyWord = false;
    for (size_t i = 0; i < sText.size();) {
        size_t nEnd = sText.find('\n', i);
        // The last line may lack its line feed; it then ends with the text, and i = nEnd + 1 ends
        // the loop.
        if (nEnd == std::string_view::npos) nEnd = sText.size();
        ++nLine;
        size_t nStop = nEnd;
        // Strips one carriage return, for files with Windows line ends. Another one before it
        // stays in the word and is refused below as a control character.
        if (nStop > i && sText[nStop - 1] == '\r') --nStop;
        if (nStop > i) {
            std::string_view sWord(sText.data() + i, nStop - i);
            for (char c : sWord)
                if (c == ' ' || c == '\t' || static_cast<unsigned char>(c) < 0x20)
                    throw ContentError{sFile + ": line " + std::to_string(nLine) + ": a line must hold one word without spaces"};
            if (!IsUtf8(sWord))
                throw ContentError{sFile + ": line " + std::to_string(nLine) + ": not UTF-8 text"};
            bAnyWord = true;
        }
        i = nEnd + 1;
    }
    // A word list with no word would make every extra word wrong without a sign why.
    if (!bAnyWord) throw ContentError{sFile + ": holds no words"};
    return words;
}

// Per-language files are named by content: keep them inside the content folder.
std::string ContentPath(const JsonField& field, const std::string& sName)
{
    // A separator or ".." could lead out of the folder, and a zero byte would end the path early
    // when it is handed to the system as a C string. "levels_en.json" passes and becomes
    // "content/levels_en.json".
    const bool bPlain = !sName.empty() && sName.find('/') == std::string::npos &&
                        sName.find('\\') == std::string::npos && sName != "." && sName != ".." &&
                        sName.find('\0') == std::string::npos;
    if (!bPlain) field.Fail("must be a plain file name inside content/");
    return "content/" + sName;
}

// Used for the game's own level files and for a pack's; sFile serves only to name the file in
// messages. The keys given to Members are the ones read below, so a new field belongs in both
// places.
LevelManager ReadLevels(const json& root, const std::string& sFile)
{
    const JsonField top(sFile, root);
    top.Members({"levelArray"});
    LevelManager levels;
    const JsonField list = top.Member("levelArray");
    for (size_t i = 0; i < list.Size(); ++i) {
        const JsonField item = list.At(i);
        item.Members({"level", "chapter", "section", "name", "sentence", "wordlist", "author"});
        LevelItem level;
        level.level = item.Member("level").Int();
        level.chapter = item.Member("chapter").Int();
        level.section = item.Member("section").Int();
        level.name = item.Member("name").String();
        level.sentence = item.Member("sentence").String();
        level.wordlist = item.Member("wordlist").StringList();
        level.author = item.Member("author").String();
        levels.levelArray.push_back(std::move(level));
    }
    return levels;
}

// Keeps the order of the file. An empty quizList gives a quiz without questions.
QuizManager ReadQuiz(const json& root, const std::string& sFile)
{
    const JsonField top(sFile, root);
    top.Members({"quizList"});
    QuizManager quiz;
    const JsonField list = top.Member("quizList");
    for (size_t i = 0; i < list.Size(); ++i) {
        const JsonField item = list.At(i);
        item.Members({"level", "question", "answer"});
        QuizItem q;
        q.level = item.Member("level").Int();
        q.question = item.Member("question").String();
        q.answer = item.Member("answer").StringList();
        quiz.quizList.push_back(std::move(q));
    }
    return quiz;
}

// Reads the record alone and opens none of the files it names. Those names are checked afterwards
// by CountryFiles, and the data behind them is set by ReadCountryAssets.
Country ReadCountry(const JsonField& item)
{
    item.Members({"ID", "CountryType", "ChineseName", "LocalName", "EnglishName", "PrefsPre", "LOGOImage",
                  "LevelWordData", "ExtraWordData", "IsOpenQuiz", "QuizGrammarData", "QuizMentalityData",
                  "QuizVocabularyData"});
    Country country;
    country.ID = item.Member("ID").Int();
    country.CountryType = item.Member("CountryType").Country();
    country.ChineseName = item.OptionalString("ChineseName");
    country.LocalName = item.OptionalString("LocalName");
    country.EnglishName = item.Member("EnglishName").String();
    country.PrefsPre = item.Member("PrefsPre").String();
    // Left at its default when absent, but when the key is there it is read as a required string.
    if (item.Has("LOGOImage")) country.LOGOImage = item.Member("LOGOImage").String();
    country.LevelWordFile = item.Member("LevelWordData").String();
    country.ExtraWordFile = item.Member("ExtraWordData").String();
    country.IsOpenQuiz = item.Member("IsOpenQuiz").Bool();
    // The three quiz keys must be written, yet may hold an empty name, which means the language
    // has no such quiz.
    country.QuizGrammarFile = item.Member("QuizGrammarData").String();
    country.QuizMentalityFile = item.Member("QuizMentalityData").String();
    country.QuizVocabularyFile = item.Member("QuizVocabularyData").String();
    return country;
}

} // namespace

// Where a language's assets are, with every name already checked; an empty quiz path
// is a language without that quiz.
struct CountryAssetSource {
    // The other paths are relative to this folder and already begin with "content/", so they serve
    // both to open a file and to name it in a message.
    fs::path AssetsDir;
    std::string Levels;
    std::string Extra;
    std::string Grammar;
    std::string Mentality;
    std::string Vocabulary;
};

namespace {

// Checks the names the record gives; item is where they were written.
CountryAssetSource CountryFiles(const fs::path& assetsDir, const JsonField& item, const Country& country)
{
    // An empty name has to bypass ContentPath, which refuses it. The levels and extra words below
    // get no such exemption: a language can't do without them.
    auto quiz = [&item](const char* sKey, const std::string& sName) {
        return sName.empty() ? std::string() : ContentPath(item.Member(sKey), sName);
    };
    CountryAssetSource source;
    source.AssetsDir = assetsDir;
    source.Levels = ContentPath(item.Member("LevelWordData"), country.LevelWordFile);
    source.Extra = ContentPath(item.Member("ExtraWordData"), country.ExtraWordFile);
    source.Grammar = quiz("QuizGrammarData", country.QuizGrammarFile);
    source.Mentality = quiz("QuizMentalityData", country.QuizMentalityFile);
    source.Vocabulary = quiz("QuizVocabularyData", country.QuizVocabularyFile);
    return source;
}

// No path gives an empty quiz rather than a null pointer, so after a load the quiz pointers can be
// followed without a test.
std::shared_ptr<const QuizManager> ReadQuizFile(const CountryAssetSource& source, const std::string& sPath)
{
    if (sPath.empty()) return std::make_shared<const QuizManager>();
    return std::make_shared<const QuizManager>(ReadQuiz(ParseJsonFile(source.AssetsDir, sPath), sPath));
}

std::shared_ptr<const LevelManager> ReadLevelFile(const CountryAssetSource& source)
{
    // The text is read once and serves both readers. When the quick one gives no result, the full
    // parser goes over the same text and either accepts it or names the fault.
    const std::string sText = ReadFileText(source.AssetsDir, source.Levels);
    if (std::optional<LevelManager> quick = QuickReadLevels(sText))
        return std::make_shared<const LevelManager>(std::move(*quick));
    return std::make_shared<const LevelManager>(ReadLevels(ParseJsonText(sText, source.Levels), source.Levels));
}

// Reads every asset still unread first and then sets them all, so a fault leaves country as it was.
void ReadCountryAssets(const CountryAssetSource& source, const Country& country)
{
    // Levels may be there already, from EnsureCountryLevels or with a pack's levels added. Reading
    // the file again would lose the added ones.
    auto levels = country.LevelWordData ? country.LevelWordData : ReadLevelFile(source);
    auto extra = std::make_shared<const ExtraConfig>(FromWords(ReadWordLines(source.AssetsDir, source.Extra)));
    auto grammar = ReadQuizFile(source, source.Grammar);
    auto mentality = ReadQuizFile(source, source.Mentality);
    auto vocabulary = ReadQuizFile(source, source.Vocabulary);
    // From here on only pointers are moved, which can't throw, so the country never ends up with
    // half its assets.
    country.LevelWordData = std::move(levels);
    country.ExtraWordData = std::move(extra);
    country.QuizGrammarData = std::move(grammar);
    country.QuizMentalityData = std::move(mentality);
    country.QuizVocabularyData = std::move(vocabulary);
    // Must stay last: EnsureCountryContent passes *country.Unread as source, and the reset may
    // free it. A null Unread also marks the country as fully read.
    country.Unread.reset();
}

// Serves content/theme.json and a pack's theme.json alike, so a pack's themes meet the same rules
// of form.
ThemeManager ReadThemes(const json& root, const std::string& sFile)
{
    const JsonField top(sFile, root);
    top.Members({"ThemeList"});
    ThemeManager themes;
    const JsonField list = top.Member("ThemeList");
    for (size_t i = 0; i < list.Size(); ++i) {
        const JsonField item = list.At(i);
        item.Members({"ThemeId", "MultilingualNameList", "Type", "ThemePrice"});
        Theme theme;
        theme.ThemeId = item.Member("ThemeId").Int();
        theme.Type = item.Member("Type").Theme();
        theme.ThemePrice = item.Member("ThemePrice").Int();
        const JsonField names = item.Member("MultilingualNameList");
        // One name for each language entry, in the file's order; repeated types are not merged or
        // refused here.
        for (size_t k = 0; k < names.Size(); ++k) {
            const JsonField name = names.At(k);
            name.Members({"Type", "Name"});
            theme.MultilingualNameList.push_back({name.Member("Type").Country(), name.Member("Name").String()});
        }
        themes.ThemeList.push_back(std::move(theme));
    }
    return themes;
}

// The full reader for the text file, used by LoadAll when QuickReadTexts gives no result. The two
// must yield the same TextConfig for the same file.
TextConfig ReadTexts(const json& root, const std::string& sFile)
{
    const JsonField top(sFile, root);
    top.Members({"TextList"});
    TextConfig texts;
    const JsonField list = top.Member("TextList");
    for (size_t i = 0; i < list.Size(); ++i) {
        const JsonField item = list.At(i);
        item.Members({"ID", "Explain1", "Explain2", "MultilingualTextList"});
        GameText text;
        text.ID = item.Member("ID").Int();
        // The two explanations may be left out; the ID and the list of texts may not.
        text.Explain1 = item.OptionalString("Explain1");
        text.Explain2 = item.OptionalString("Explain2");
        const JsonField entries = item.Member("MultilingualTextList");
        for (size_t k = 0; k < entries.Size(); ++k) {
            const JsonField entry = entries.At(k);
            entry.Members({"Type", "Content"});
            text.MultilingualTextList.push_back({entry.Member("Type").Country(), entry.Member("Content").String()});
        }
        texts.TextList.push_back(std::move(text));
    }
    return texts;
}

// Built like ReadTexts, but Content is kept as a plain string and no image is opened or looked
// for.
ImageConfig ReadImages(const json& root, const std::string& sFile)
{
    const JsonField top(sFile, root);
    top.Members({"ImageList"});
    ImageConfig images;
    const JsonField list = top.Member("ImageList");
    for (size_t i = 0; i < list.Size(); ++i) {
        const JsonField item = list.At(i);
        item.Members({"ID", "Explain1", "Explain2", "MultilingualImageList"});
        GameImage image;
        image.ID = item.Member("ID").Int();
        image.Explain1 = item.OptionalString("Explain1");
        image.Explain2 = item.OptionalString("Explain2");
        const JsonField entries = item.Member("MultilingualImageList");
        for (size_t k = 0; k < entries.Size(); ++k) {
            const JsonField entry = entries.At(k);
            entry.Members({"Type", "Content"});
            image.MultilingualImageList.push_back({entry.Member("Type").Country(), entry.Member("Content").String()});
        }
        images.ImageList.push_back(std::move(image));
    }
    return images;
}

GameSettings ReadSettings(const json& root, const std::string& sFile)
{
    const JsonField top(sFile, root);
    top.Members({"DefaultGold", "HintCost", "MagicCost", "FullExtra", "BannerLevel", "InterstitialLevel",
                 "InterstitialPlay", "LinkGuideLevel", "HintAndShuffleGuideLevel", "SwitchGuideLevel",
                 "MagicGuideLevel", "ExtraGuideLevel", "RateGuideLevel", "QuizGuideLevel", "DialyLevel",
                 "LevelBgList", "PanLetterSetList"});
    GameSettings s;
    // Authored values have no built-in defaults, so each one must be written.
    s.DefaultGold = top.Member("DefaultGold").Int();
    s.HintCost = top.Member("HintCost").Int();
    s.MagicCost = top.Member("MagicCost").Int();
    s.FullExtra = top.Member("FullExtra").Int();
    s.BannerLevel = top.Member("BannerLevel").Int();
    s.InterstitialLevel = top.Member("InterstitialLevel").Int();
    s.InterstitialPlay = top.Member("InterstitialPlay").Int();
    s.LinkGuideLevel = top.Member("LinkGuideLevel").Int();
    s.HintAndShuffleGuideLevel = top.Member("HintAndShuffleGuideLevel").Int();
    s.SwitchGuideLevel = top.Member("SwitchGuideLevel").Int();
    s.MagicGuideLevel = top.Member("MagicGuideLevel").Int();
    s.ExtraGuideLevel = top.Member("ExtraGuideLevel").Int();
    s.RateGuideLevel = top.Member("RateGuideLevel").Int();
    s.QuizGuideLevel = top.Member("QuizGuideLevel").Int();
    s.DialyLevel = top.Member("DialyLevel").Int();
    // Checked on the value read above, but reported through its field, so the message points at
    // the key: 0 or a negative number fails the load, 1 passes.
    if (s.FullExtra < 1) top.Member("FullExtra").Fail("must be at least 1");
    s.LevelBgList = top.Member("LevelBgList").StringList();
    const JsonField rows = top.Member("PanLetterSetList");
    for (size_t i = 0; i < rows.Size(); ++i) {
        const JsonField row = rows.At(i);
        row.Members({"LetterCount", "LetterScale", "PanRadius"});
        s.PanLetterSetList.push_back(
            {row.Member("LetterCount").Int(), row.Member("LetterScale").Float(), row.Member("PanRadius").Float()});
    }
    return s;
}

// Reads file after file and lets the first fault end the load, so an author sees one fault at a
// time. The partly filled content is dropped with the exception.
GameContent LoadAll(const fs::path& assetsDir, CountryAssets when)
{
    GameContent content;
    const std::string sTheme = ContentFileForResource("Assets/Theme");
    const std::string sLanguage = ContentFileForResource("Assets/Language");
    const std::string sText = ContentFileForResource("Assets/Text");
    const std::string sImage = ContentFileForResource("Assets/Image");
    content.ThemeAsset = ReadThemes(ParseJsonFile(assetsDir, sTheme), sTheme);
    // sText is the path and sTexts what the file holds; the text is kept because both readers may
    // need it.
    const std::string sTexts = ReadFileText(assetsDir, sText);
    std::optional<TextConfig> quickTexts = QuickReadTexts(sTexts);
    content.TextAsset = quickTexts ? std::move(*quickTexts) : ReadTexts(ParseJsonText(sTexts, sText), sText);
    content.ImageAsset = ReadImages(ParseJsonFile(assetsDir, sImage), sImage);
    content.Settings = ReadSettings(ParseJsonFile(assetsDir, kSettingsFile), kSettingsFile);
    // The blocklist goes through the same check as the word lists, so one without any word, or
    // with a space in a line, fails the whole load.
    content.Blocklist = FromWords(ReadWordLines(assetsDir, kBlocklistFile)).ExtraDataList();

    const json languageRoot = ParseJsonFile(assetsDir, sLanguage);
    const JsonField top(sLanguage, languageRoot);
    top.Members({"CountryList"});
    const JsonField list = top.Member("CountryList");
    for (size_t i = 0; i < list.Size(); ++i) {
        const JsonField item = list.At(i);
        Country country = ReadCountry(item);
        // Done for both modes, so a bad file name is reported at the start even when reading
        // waits. A missing or faulty file then shows only when an Ensure function reads it.
        CountryAssetSource source = CountryFiles(assetsDir, item, country);
        // With Now the files are read and Unread stays null; otherwise only their places are kept,
        // and the asset pointers remain empty until an Ensure function fills them.
        if (when == CountryAssets::Now)
            ReadCountryAssets(source, country);
        else
            country.Unread = std::make_shared<const CountryAssetSource>(std::move(source));
        content.LanguageAsset.CountryList.push_back(std::move(country));
    }
    return content;
}

} // namespace

// Lets no ContentError or standard exception out. A ContentError already names its file, so its
// text goes on unchanged; anything else, such as a failed allocation, gets a general opening.
ContentLoadResult LoadGameContent(const fs::path& assetsDir, CountryAssets when)
{
    try {
        return ContentLoadResult::Success(LoadAll(assetsDir, when));
    } catch (const ContentError& e) {
        return ContentLoadResult::Failure(e.Message);
    } catch (const std::exception& e) {
        return ContentLoadResult::Failure(std::string("content could not be loaded: ") + e.what());
    }
}

// Reads a language from the file names in its record, whether or not Unread is set, and returns an
// empty string on success. Levels already there are kept, not read again; the extra words and
// quizzes are replaced. After a fault the country is unchanged.
std::string LoadCountryContent(const fs::path& assetsDir, Country& country)
{
    try {
        // Check the names as if written in the language file, so messages name it.
        json record = {{"LevelWordData", country.LevelWordFile},       {"ExtraWordData", country.ExtraWordFile},
                       {"QuizGrammarData", country.QuizGrammarFile}, {"QuizMentalityData", country.QuizMentalityFile},
                       {"QuizVocabularyData", country.QuizVocabularyFile}};
        const std::string sLanguage = ContentFileForResource("Assets/Language");
        ReadCountryAssets(CountryFiles(assetsDir, JsonField(sLanguage, record), country), country);
        return std::string();
    } catch (const ContentError& e) {
        return e.Message;
    } catch (const std::exception& e) {
        return std::string("content could not be loaded: ") + e.what();
    }
}

// Call before using a language's extra words or quizzes when content was loaded without them. It
// takes a const Country, since reading late fills in what the record already stands for.
std::string EnsureCountryContent(const Country& country)
{
    // Nothing is waiting, so repeated calls cost nothing. After a fault Unread is still set, and
    // the next call tries the files again.
    if (!country.Unread) return std::string();
    try {
        ReadCountryAssets(*country.Unread, country);
        return std::string();
    } catch (const ContentError& e) {
        return e.Message;
    } catch (const std::exception& e) {
        return std::string("content could not be loaded: ") + e.what();
    }
}

// Reads the levels alone, for callers that don't need the large word list yet. Unread stays set,
// so EnsureCountryContent still brings the rest later and keeps these levels.
std::string EnsureCountryLevels(const Country& country)
{
    if (!country.Unread || country.LevelWordData) return std::string();
    try {
        country.LevelWordData = ReadLevelFile(*country.Unread);
        return std::string();
    } catch (const ContentError& e) {
        return e.Message;
    } catch (const std::exception& e) {
        return std::string("content could not be loaded: ") + e.what();
    }
}

// Stops at the first language with a fault and returns its message; the languages read before it
// stay loaded.
std::string EnsureAllCountryContent(const GameContent& content)
{
    for (const Country& country : content.LanguageAsset.CountryList)
        if (std::string sError = EnsureCountryContent(country); !sError.empty()) return sError;
    return std::string();
}

// Adds a pack's backgrounds, themes and levels after the existing ones, or changes nothing and
// returns the fault. Levels must be loaded already for each language the pack has a file for, as
// by EnsureCountryLevels.
std::string AddContentPack(GameContent& content, const fs::path& packDir)
{
    // The folder's own name opens the messages, so packDir must not end in a separator: filename()
    // is empty then.
    const std::string sPack = packDir.filename().string();
    try {
        // Only files the pack may hold, so a misspelt levels file is named, not skipped.
        std::error_code ec;
        // A folder that can't be opened sets ec and gives an empty loop, which is why ec is looked
        // at after it. A fault while stepping on throws instead and is caught at the end.
        for (const auto& entry : fs::directory_iterator(packDir, ec)) {
            const std::string sName = entry.path().filename().string();
            // A download cut short leaves its ".part" beside; the file itself is whole or absent.
            if (sName.size() > 5 && sName.ends_with(".part")) continue;
            bool bKnown = sName == "pack.json" || sName == "theme.json";
            for (const Country& country : content.LanguageAsset.CountryList) bKnown = bKnown || sName == country.LevelWordFile;
            // The kind is checked along with the name, so a folder called theme.json is refused as
            // well.
            if (!bKnown || !entry.is_regular_file())
                throw ContentError{sPack + "/" + sName +
                                   ": a pack holds only pack.json, theme.json and the levels files of the game's languages"};
        }
        if (ec) throw ContentError{sPack + ": cannot be read: " + ec.message()};

        // All changes go into this copy, so a throw at any later point leaves content untouched.
        GameContent merged = content;
        const std::string sManifest = sPack + "/pack.json";
        // Read from the parent folder, with the pack's name as part of the path, so that messages
        // say "<pack>/pack.json" and not just the file's name.
        const json manifest = ParseJsonFile(packDir.parent_path(), sManifest);
        const JsonField top(sManifest, manifest);
        top.Members({"LevelBgList"});
        // Appended, so the backgrounds already there keep their positions in the list.
        for (std::string& sBg : top.Member("LevelBgList").StringList()) merged.Settings.LevelBgList.push_back(std::move(sBg));

        // Set by a theme or a level only. A pack with nothing but backgrounds, or with empty
        // lists, is refused below.
        bool bAdds = false;
        if (fs::exists(packDir / "theme.json")) {
            const std::string sFile = sPack + "/theme.json";
            ThemeManager themes = ReadThemes(ParseJsonFile(packDir.parent_path(), sFile), sFile);
            bAdds = bAdds || !themes.ThemeList.empty();
            for (Theme& theme : themes.ThemeList) merged.ThemeAsset.ThemeList.push_back(std::move(theme));
        }
        for (Country& country : merged.LanguageAsset.CountryList) {
            // A pack need not cover every language; one without a file keeps its levels. Languages
            // that name the same file each get the added levels.
            if (!fs::exists(packDir / country.LevelWordFile)) continue;
            const std::string sFile = sPack + "/" + country.LevelWordFile;
            LevelManager added = ReadLevels(ParseJsonFile(packDir.parent_path(), sFile), sFile);
            bAdds = bAdds || !added.levelArray.empty();
            // The loaded levels are const and shared with the original content through the
            // pointer, so they are copied, extended and put under a new pointer. With 100 levels
            // and a pack of 20 the copy holds 120, the pack's last.
            LevelManager levels = *country.LevelWordData;
            for (LevelItem& level : added.levelArray) levels.levelArray.push_back(std::move(level));
            country.LevelWordData = std::make_shared<const LevelManager>(std::move(levels));
        }
        if (!bAdds) throw ContentError{sPack + ": adds no theme and no level"};
        // The one place where the caller's content changes, reached only when each file of the
        // pack has been read.
        content = std::move(merged);
        return std::string();
    } catch (const ContentError& e) {
        return e.Message;
    } catch (const std::exception& e) {
        return sPack + ": cannot be read: " + e.what();
    }
}
