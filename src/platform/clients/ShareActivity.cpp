/*
 * Stores a shared picture as a PNG on disk and answers through the reply callback. Both share
 * methods end in Keep: one passes its bytes on directly, the other first reads them from a path.
 * Keep checks the signature, picks an unused name from the clock, writes a temporary file and
 * renames it into place. The last-file path changes only after that rename succeeds, so a failed
 * share leaves the previous one in place.
 */
#include "platform/clients/ShareActivity.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/Clock.h"

namespace ink {

namespace {

// Zero padding keeps names in time order: 5 March 2024, 09:07:02 gives "20240305-090702".
std::string Stamp(const DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
    return buf;
}

}  // namespace

LocalShareActivity::LocalShareActivity(std::filesystem::path dataDir, const IClock& clock, Reply reply)
    : m_dir(std::move(dataDir) / kFolder), m_clock(clock), m_reply(std::move(reply)) {}

bool LocalShareActivity::IsPng(const std::string& sBytes) {
    // Only the eight leading bytes are compared and the picture is not decoded; the signature
    // alone, with nothing after it, is refused.
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    return sBytes.size() > kSignature.size() && sBytes.compare(0, kSignature.size(), kSignature) == 0;
}

bool LocalShareActivity::Keep(const std::string& sPng) {
    namespace fs = std::filesystem;
    if (!IsPng(sPng)) {
        spdlog::warn("share: the picture is not a PNG");
        return false;
    }
    std::error_code ec;
    fs::create_directories(m_dir, ec);
    // One file per share; a second share within the same second gets its own name.
    const std::string sBase = "inkling-" + Stamp(m_clock.Now());
    fs::path file = m_dir / (sBase + ".png");
    // Numbering starts at 2, so three shares in one second end in ".png", "-2.png" and "-3.png".
    for (int n = 2; fs::exists(file, ec); ++n) file = m_dir / (sBase + "-" + std::to_string(n) + ".png");
    // Written beside its place and renamed, so a picture in the folder is always whole.
    const fs::path part = file.string() + ".part";
    {
        // The inner block closes the stream before the rename, since Windows can refuse to rename
        // an open file. The flush comes before the test so that buffered write errors are seen
        // too.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(sPng.data(), static_cast<std::streamsize>(sPng.size()));
        out.flush();
        if (!out) {
            spdlog::warn("share: cannot write {}", part.string());
            fs::remove(part, ec);
            return false;
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        spdlog::warn("share: cannot keep {}: {}", file.string(), ec.message());
        fs::remove(part, ec);
        return false;
    }
    m_lastFile = file;
    spdlog::info("share: picture saved to {}", file.string());
    return true;
}

void LocalShareActivity::nativeFBShareImageBinary(const std::string& sPng) {
    const bool bOk = Keep(sPng);
    if (m_reply) m_reply(bOk ? "1" : "0");
}

void LocalShareActivity::nativeFBShareImage(const std::string& sPath) {
    std::ifstream in(sPath, std::ios::binary);
    std::stringstream ss;
    // An unreadable path skips Keep and answers "0"; an empty file gives an empty string, which
    // IsPng refuses.
    if (in) ss << in.rdbuf();
    const bool bOk = in && Keep(ss.str());
    if (m_reply) m_reply(bOk ? "1" : "0");
}

}  // namespace ink
