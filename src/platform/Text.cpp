/*
 * Measures, wraps and sizes text with SDL_ttf, opening a font only when a kept result does not
 * answer. Measure looks in the width cache and the height map and goes to Font on a miss; Wrap and
 * LayoutSize are built on Measure. Font keeps a bounded set of open fonts and stores their heights
 * apart, so closing a font loses no height. While a recording runs, the values handed out are
 * copied into it, and Preload puts such a record back into the caches.
 */
#include "platform/Text.h"

#include "platform/KeptText.h"
#include "platform/MappedFile.h"

#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <sstream>
#include <unordered_map>

namespace ink {

namespace {
// A font file mapped once for the process: FreeType reads a glyph's tables from memory
// instead of a seek and a read through stdio for each one.
const MappedFile* MapFontFile(const std::string& sPath) {
    static std::mutex s_lock;
    // The map is shared by every TextSystem, hence the lock. Entries are not erased and
    // unordered_map keeps its elements in place when it grows, so the returned pointer stays good
    // while a font reads from it. A failed open is not stored and is tried again next time.
    static std::unordered_map<std::string, MappedFile> s_maps;
    std::lock_guard<std::mutex> hold(s_lock);
    if (auto it = s_maps.find(sPath); it != s_maps.end()) return &it->second;
    std::optional<MappedFile> m = MappedFile::Open(sPath);
    if (!m) return nullptr;
    return &s_maps.emplace(sPath, std::move(*m)).first->second;
}

TTF_Font* OpenFontFile(const std::filesystem::path& path, int nPointSize) {
    const MappedFile* m = MapFontFile(path.string());
    // The 1 hands the SDL_RWops to the font, which closes it in TTF_CloseFont; the mapped bytes
    // stay with the map.
    if (m) return TTF_OpenFontRW(SDL_RWFromConstMem(m->Data(), static_cast<int>(m->Size())), 1, nPointSize);
    // Read through stdio only where the file is plain: a pipe in its place would hold the
    // game at the open, and a folder or a device is no font.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        // Font logs TTF_GetError when it gets null, so the reason has to be set here.
        TTF_SetError("%s is not a plain file", path.c_str());
        return nullptr;
    }
    return TTF_OpenFont(path.c_str(), nPointSize);
}
}  // namespace

std::filesystem::path TextSystem::FontFile(const std::filesystem::path& dir, FontId font) {
    switch (font) {
        case FontId::Regular: return dir / "DejaVuSans.ttf";
        case FontId::Bold: return dir / "DejaVuSans-Bold.ttf";
        case FontId::Serif: return dir / "DejaVuSerif-Italic.ttf";
    }
    return dir / "DejaVuSans.ttf";
}

TextSystem::TextSystem(std::filesystem::path fontDir) : m_dir(std::move(fontDir)) {
    if (TTF_Init() != 0) {
        spdlog::error("text: TTF_Init failed: {}", TTF_GetError());
        return;
    }
    // Only the bold face is looked for here; another absent face comes to light when Font tries to
    // open it.
    m_bReady = std::filesystem::exists(FontFile(m_dir, FontId::Bold));
    if (!m_bReady) spdlog::error("text: fonts missing in {}", m_dir.string());
}

TextSystem::~TextSystem() {
    for (auto& [k, f] : m_mapFonts)
        if (f.Font) TTF_CloseFont(f.Font);
    // Fonts have to be closed before TTF_Quit, which shuts down the FreeType library they belong
    // to.
    m_mapFonts.clear();
    TTF_Quit();
}

TTF_Font* TextSystem::Font(FontId font, int nPointSize) {
    if (m_pRecord) m_pRecord->MadeAnew = true;
    nPointSize = std::max(1, nPointSize);
    auto key = std::make_pair(static_cast<int>(font), nPointSize);
    auto it = m_mapFonts.find(key);
    if (it != m_mapFonts.end()) {
        it->second.LastUse = ++m_nUse;
        return it->second.Font;
    }
    // Room is made before opening, so the map does not grow past kMaxOpenFonts. The smallest
    // LastUse marks the font unused for longest.
    if (m_mapFonts.size() >= kMaxOpenFonts) {
        auto oldest = std::min_element(m_mapFonts.begin(), m_mapFonts.end(),
                                       [](const auto& a, const auto& b) { return a.second.LastUse < b.second.LastUse; });
        if (oldest->second.Font) TTF_CloseFont(oldest->second.Font);
        m_mapFonts.erase(oldest);
    }
    TTF_Font* f = m_bReady ? OpenFontFile(FontFile(m_dir, font), nPointSize) : nullptr;
    if (!f && m_bReady) spdlog::error("text: cannot open font: {}", TTF_GetError());
    // A failed open is stored as null too, so the same font and size is not opened and logged
    // again on each call until the entry is evicted.
    m_mapFonts[key] = {f, ++m_nUse};
    if (f) m_mapHeights[key] = static_cast<float>(TTF_FontHeight(f));
    return f;
}

// The key is the font number as one character, the rounded size, a bar and the text: font 1 at
// 24.4 with "Hi" gives "124|Hi". A hit needs both the width and the height; with either one absent
// the font is asked.
Vec2 TextSystem::Measure(FontId font, float fSize, std::string_view sText) {
    int pt = static_cast<int>(std::lround(fSize));
    std::string key;
    key.reserve(sText.size() + 8);
    key.push_back(static_cast<char>('0' + static_cast<int>(font)));
    key += std::to_string(pt);
    key.push_back('|');
    key.append(sText);
    if (auto it = m_mapWidthCache.find(key); it != m_mapWidthCache.end())
        if (auto h = m_mapHeights.find({static_cast<int>(font), std::max(1, pt)}); h != m_mapHeights.end()) {
            if (m_pRecord) {
                m_pRecord->Heights.insert(*h);
                m_pRecord->Widths.insert(*it);
            }
            return {it->second, h->second};
        }
    TTF_Font* f = Font(font, pt);
    // Without a font the size is a guess from the byte count, 5 bytes at size 20 giving 55 by 24.
    // It is neither cached nor recorded.
    if (!f) return {fSize * 0.55f * static_cast<float>(sText.size()), fSize * 1.2f};
    int iw = 0, ih = 0;
    std::string s(sText);
    TTF_SizeUTF8(f, s.c_str(), &iw, &ih);
    const float w = static_cast<float>(iw);
    // The whole cache is dropped past 20000 widths to bound its memory; lost widths are simply
    // measured again.
    if (m_mapWidthCache.size() > 20000) m_mapWidthCache.clear();
    const float h = static_cast<float>(TTF_FontHeight(f));
    if (m_pRecord) {
        m_pRecord->Widths.insert_or_assign(key, w);
        m_pRecord->Heights.insert_or_assign({static_cast<int>(font), std::max(1, pt)}, h);
    }
    // The key is moved away here, so the recording above has to use it first.
    m_mapWidthCache.insert_or_assign(std::move(key), w);
    return {w, h};
}

float TextSystem::LineHeight(FontId font, float fSize) {
    const int pt = std::max(1, static_cast<int>(std::lround(fSize)));
    if (auto h = m_mapHeights.find({static_cast<int>(font), pt}); h != m_mapHeights.end()) {
        if (m_pRecord) m_pRecord->Heights.insert(*h);
        return h->second;
    }
    TTF_Font* f = Font(font, pt);
    if (!f) return fSize * 1.2f;
    const float h = static_cast<float>(TTF_FontHeight(f));
    if (m_pRecord) m_pRecord->Heights.insert_or_assign({static_cast<int>(font), pt}, h);
    return h;
}

void TextSystem::StartRecording() { m_pRecord = std::make_unique<KeptText>(); }

KeptText TextSystem::StopRecording() {
    KeptText out;
    if (m_pRecord) out = std::move(*m_pRecord);
    m_pRecord.reset();
    return out;
}

void TextSystem::Preload(const KeptText& kept) {
    // insert leaves existing entries alone, so a value measured in this run wins over a kept one.
    for (const auto& [key, h] : kept.Heights) m_mapHeights.insert({key, h});
    for (const auto& [key, w] : kept.Widths) m_mapWidthCache.insert({key, w});
}

// Fills each line greedily. Runs of spaces become one, an empty paragraph gives an empty line, and
// with fWidth of 0 or less only newlines break.
std::vector<std::string> TextSystem::Wrap(FontId font, float fSize, const std::string& sText, float fWidth) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(sText);
    std::string para;
    while (std::getline(paragraphs, para)) {
        std::istringstream words(para);
        std::string word, line;
        while (words >> word) {
            // The joined line is measured whole, because kerning makes it differ from the sum of
            // its words.
            std::string trial = line.empty() ? word : line + " " + word;
            if (!line.empty() && fWidth > 0 && Measure(font, fSize, trial).x > fWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = std::move(trial);
            }
        }
        lines.push_back(line);
    }
    // Empty text still yields one line, which keeps lines.size() - 1 in LayoutSize from wrapping
    // below zero.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

Vec2 TextSystem::LayoutSize(const TextFacet& t) {
    if (t.WrapWidth <= 0 && t.Content.find('\n') == std::string::npos) return Measure(t.Font, t.FontSize, t.Content);
    auto lines = Wrap(t.Font, t.FontSize, t.Content, t.WrapWidth);
    float w = 0;
    for (auto& l : lines) w = std::max(w, Measure(t.Font, t.FontSize, l).x);
    float lh = LineHeight(t.Font, t.FontSize);
    // The first line counts its plain height and each further one its height times the spacing: 3
    // lines of 20 at 1.5 give 20 + 20 * 1.5 * 2 = 80.
    return {w, lh + lh * t.LineSpacing * static_cast<float>(lines.size() - 1)};
}

}  // namespace ink
