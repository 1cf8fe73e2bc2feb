#pragma once
// What a language test asks of the labels on a screen.
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "state/LanguageManager.h"
#include "ui/ReadingText.h"

namespace ink::test {

// A label with two letters in a row shows a word (not a number, a glyph or a count).
inline bool HasWord(const std::string& s) {
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(s[i])) && std::isalpha(static_cast<unsigned char>(s[i + 1])))
            return true;
    return false;
}

inline bool Under(const Node* n, const Node* root) {
    for (; n; n = n->Parent())
        if (n == root) return true;
    return false;
}

// Every text of a language in the tables.
inline std::set<std::string> TextsOf(const LanguageManager& lm, CountryType type) {
    std::set<std::string> set;
    for (const GameText& t : lm.TextAsset->TextList)
        for (const MultilingualText& m : t.MultilingualTextList)
            if (m.Type == type) set.insert(m.Content);
    return set;
}

// s is one of the texts, or one with a "{0}" read with a number in its place.
inline bool IsOneOf(const std::string& s, const std::set<std::string>& setTexts) {
    if (setTexts.count(s)) return true;
    for (const std::string& t : setTexts) {
        const size_t nMark = t.find("{0}");
        if (nMark == std::string::npos || s.size() <= t.size() - 3) continue;
        const std::string sBefore = t.substr(0, nMark), sAfter = t.substr(nMark + 3);
        if (s.compare(0, sBefore.size(), sBefore) != 0 || s.compare(s.size() - sAfter.size(), sAfter.size(), sAfter) != 0)
            continue;
        const std::string sValue = s.substr(sBefore.size(), s.size() - sBefore.size() - sAfter.size());
        bool bNumber = !sValue.empty();
        for (char c : sValue) bNumber = bNumber && std::isdigit(static_cast<unsigned char>(c));
        if (bNumber) return true;
    }
    return false;
}

// The drawn labels under root that hold a word and are no text of the language, each as
// "node: text"; skip leaves out labels that are not the game's words (what the player typed).
inline std::vector<std::string> ForeignWords(const Engine& engine, const Node* root, const LanguageManager& lm,
                                             CountryType type, const std::function<bool(const Node*)>& skip = {}) {
    const std::set<std::string> setOwn = TextsOf(lm, type);
    std::vector<std::string> list;
    for (const DrawItem& d : engine.GetDrawList().Items) {
        if (d.Type != DrawItem::Kind::Text || !Under(d.Source, root) || (skip && skip(d.Source))) continue;
        const std::string& s = d.Text->Content;
        if (HasWord(s) && !IsOneOf(s, setOwn)) list.push_back(d.Source->Name + ": " + s);
    }
    return list;
}

// The drawn labels under root that spill, each as "node: text". A one-line label spills
// past its own box (when it has a width) or the nearest drawn box it sits on; a wrapped
// reading text spills when its lines need more than its room.
inline std::vector<std::string> Spilling(const Engine& engine, const Node* root) {
    constexpr float kSlack = 0.5f;
    std::vector<std::string> list;
    for (const DrawItem& d : engine.GetDrawList().Items) {
        const Node* n = d.Source;
        if (d.Type != DrawItem::Kind::Text || !Under(n, root) || n->Text->Content.empty()) continue;
        bool bSpills = false;
        if (n->Text->WrapWidth > 0) {
            const Vec2 size = n->PreferredTextSize();
            const ReadingText* reading = n->GetBehaviour<ReadingText>();
            const Vec2 room = reading ? reading->Room() : Vec2{n->Text->WrapWidth, size.y};
            bSpills = size.x > room.x + kSlack || size.y > room.y + kSlack;
        } else {
            const float fWidth = n->PreferredTextWidth();
            const float x = n->CanvasPosition().x;
            float x0 = x - fWidth / 2;
            if (n->Size.x > 0) {
                const float fLeft = x - n->Pivot.x * n->Size.x;
                x0 = n->Text->Align == TextAlign::Left    ? fLeft
                     : n->Text->Align == TextAlign::Right ? fLeft + n->Size.x - fWidth
                                                          : fLeft + (n->Size.x - fWidth) / 2;
                bSpills = fWidth > n->Size.x + kSlack;
            }
            const Node* box = n->Parent();
            while (box && !(box->Image && box->Size.x > 0)) box = box->Parent();
            if (box) {
                const float fBoxLeft = box->CanvasPosition().x - box->Pivot.x * box->Size.x;
                bSpills = bSpills || x0 < fBoxLeft - kSlack || x0 + fWidth > fBoxLeft + box->Size.x + kSlack;
            }
        }
        if (bSpills) list.push_back(n->Name + ": " + n->Text->Content);
    }
    return list;
}

}  // namespace ink::test
