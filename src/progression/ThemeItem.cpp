/*
 * Fills, runs and builds one card of the theme browser. BuildThemeItem wires the nodes to a
 * ThemeItem, after which Init must be given the slot's data, since it decides whether the card
 * reads as coming soon, locked or open. A press then opens the levels, spends coins or starts a
 * reward video, depending on the lock flag and the theme's type. Coins and videos both end in
 * UnlockTheme while the card exists; a video that finishes later goes through CountVideo, which
 * touches the stored record alone.
 */
#include "progression/ThemeItem.h"

#include <cstdlib>

#include "content/TextIds.h"
#include "frontend/LoadingManager.h"
#include "platform/Engine.h"
#include "progression/LevelDialog.h"
#include "progression/ThemeDialog.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "ui/ButtonEffect.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
constexpr Vec2 kThemeCardSize{520, 760};
constexpr Vec2 kPictureSize{476, 520};
// Centre of the picture above the card's centre; the frame, star, lock, price and burst are placed
// from it, so they move along when it changes.
constexpr float kPictureY = 96.f;

void SetItemVisible(Node* n, bool b) {
    if (n) n->SetActive(b);
}

std::string ThemeRatio(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }

bool ReadBool(const std::string& s) { return s == "True" || s == "true" || s == "1"; }
}  // namespace

// Found by climbing from TextCoin: label, badge, area. Both badges hang in this area, so hiding it
// hides the price whichever kind it is.
Node* ThemeItem::PriceArea() const {
    Node* badge = CoinBadge();
    return badge ? badge->Parent() : nullptr;
}

void ThemeItem::SetClear(bool bComplete) {
    if (ImgClear && ImgClear->Image) ImgClear->Image->Tint = bComplete ? ClearColor : GrayMat;
}

// A theme with no levels gives an empty bar instead of a division by zero; 3 of 12 fills a
// quarter.
void ThemeItem::SetProgress(int nFinished, int nTotal) {
    if (TextPercent) TextPercent->SetText(ThemeRatio(nFinished, nTotal));
    if (ImgProgress && ImgProgress->Image) ImgProgress->Image->Fill = nTotal > 0 ? float(nFinished) / float(nTotal) : 0.f;
}

// Settles the card in one of three states, tested in this order: no playable theme, locked, open.
// The first two return early, so each branch sets the visibility of shadow, star and lock itself.
// A missing or non-numeric ThemeId becomes 0, and a missing Lock means open.
void ThemeItem::Init(const std::map<std::string, std::string>& data) {
    DataManager* dm = DataManager::instance;
    auto it = data.find("ThemeId");
    ThemeId = it == data.end() ? 0 : std::atoi(it->second.c_str());
    it = data.find("Lock");
    m_bLock = it != data.end() && ReadBool(it->second);
    GetNode()->Tag = "theme:" + std::to_string(ThemeId);
    m_theme = dm ? dm->GetThemeItem(ThemeId) : nullptr;
    if (ImgTheme && ImgTheme->Image) {
        auto bg = dm ? dm->GetThemeBg(ThemeId) : std::nullopt;
        ImgTheme->Image->Picture = bg.value_or("");
        // No picture: a quiet plain card face rather than a white hole.
        ImgTheme->Image->Tint = bg ? Color::White() : Palette::Night;
    }
    const int nTotal = dm ? dm->GetThemeLevelCount(ThemeId) : 0;
    // True also implies that the data manager and m_theme exist, which is why the lines below use
    // both without checking. A theme whose name is empty in the current language counts as not
    // playable.
    m_bAvailable = m_theme && nTotal > 0 && !GetThemeName().empty();
    if (!m_bAvailable) {
        SetItemVisible(ImgShadow, true);
        SetItemVisible(TextName ? TextName->Parent() : nullptr, false);
        SetItemVisible(TextPercent ? TextPercent->Parent() : nullptr, false);
        SetItemVisible(ImgClear, false);
        SetItemVisible(ImgLock, true);
        SetItemVisible(PriceArea(), false);
        if (GetNode()->Button) GetNode()->Button->Interactable = false;
        SetItemVisible(Multi_Coming, true);
        return;
    }
    SetItemVisible(Multi_Coming, false);
    SetItemVisible(PriceArea(), m_bLock);
    if (TextName) TextName->SetText(GetThemeName());
    if (m_bLock) {
        SetItemVisible(ImgShadow, true);
        SetProgress(0, nTotal);
        SetItemVisible(ImgClear, false);
        SetItemVisible(ImgLock, true);
        if (m_theme->Type == ThemeType::Video) {
            // Badge text is watched over required, such as 2/5. The unlock below has to follow the
            // locked look set above, because it hides the shadow, lock and price area again.
            const int w = dm->GetThemeUnlockVideoTimes(ThemeId);
            if (TextVideo) TextVideo->SetText(ThemeRatio(w, m_theme->ThemePrice));
            SetItemVisible(CoinBadge(), false);
            SetItemVisible(VideoBadge(), true);
            // Videos watched on an earlier visit, or restored with the record, may already be enough.
            if (w >= m_theme->ThemePrice) UnlockTheme();
        } else if (m_theme->Type == ThemeType::Coin) {
            if (TextCoin) TextCoin->SetText(std::to_string(m_theme->ThemePrice));
            SetItemVisible(CoinBadge(), true);
            SetItemVisible(VideoBadge(), false);
        }
        return;
    }
    const int f = dm->GetThemeFinishedLevel(ThemeId);
    SetItemVisible(ImgShadow, false);
    SetProgress(f, nTotal);
    SetItemVisible(ImgClear, true);
    SetClear(f >= nTotal);
    SetItemVisible(ImgLock, false);
}

// Without a current country the English name is used. Without a theme the result is empty, which
// Init treats as an unavailable slot.
std::string ThemeItem::GetThemeName() const {
    if (!m_theme) return "";
    const CountryType lang = DataManager::instance && DataManager::instance->CurrentCountry()
                                 ? DataManager::instance->CurrentCountry()->CountryType
                                 : CountryType::English;
    return m_theme->ThemeName(lang);
}

void ThemeItem::OnClickBtTheme() {
    if (!m_bAvailable || !m_theme) return;
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    LoadingManager* home = LoadingManager::instance;
    if (!m_bLock) {
        if (home && home->m_dialogTheme) home->m_dialogTheme->Hide();
        if (home && home->m_dialogLevel) home->m_dialogLevel->Show(ThemeId);
        return;
    }
    SdkManager& sdk = SdkManager::instance();
    if (m_theme->Type == ThemeType::Coin) {
        const int nPrice = m_theme->ThemePrice;
        if (dm->GetCurrencyCount(Currency::Gold) < nPrice) {
            sdk.LogEvent("asset:lack:" + std::to_string(dm->GetCurrencyID(Currency::Gold)), "reason", kPurchasePlace);
        } else {
            dm->ConsumeCurrency(Currency::Gold, nPrice, kPurchasePlace);
            UnlockTheme();
            sdk.LogEvent("theme:purchase:success", "levelid", ThemeId);
        }
        // Logged for both outcomes and after the payment, so remain is the gold left: 500 with a
        // price of 300 gives 200, while a failed try reports the unchanged amount.
        sdk.LogEvent("theme:purchase:icon", EventFields{{"themeid", ThemeId},
                                                        {"cost", nPrice},
                                                        {"remain", dm->GetCurrencyCount(Currency::Gold)}});
        if (home && home->m_dialogTheme) home->m_dialogTheme->RefreshGold();
        return;
    }
    if (m_theme->Type == ThemeType::Video) {
        sdk.LogEvent("theme:purchase:video", "themeid", ThemeId);
        NodeRef self = GetNode()->Ref();
        // Copied because the callback can run when the card is gone and its members may no longer
        // be read; self tells which case holds.
        const int nId = ThemeId, nPrice = m_theme->ThemePrice;
        dm->ShowRewardVideo(VideoType::Theme, [this, self, nId, nPrice] {
            if (self.Get()) {
                VideoEnd();
                return;
            }
            // The video closed after the home screen had gone: the watched video still counts.
            if (CountVideo(nId, nPrice)) SdkManager::instance().LogEvent("theme:purchase:success", "levelid", nId);
        }, nullptr);
    }
}

// Adds the video to the stored count first, so it is kept even when the price is not yet met. With
// a price of 3 and 2 watched, this call stores 3, unlocks the theme and returns true. An already
// unlocked theme is left alone and returns false, so its success is not logged twice.
bool ThemeItem::CountVideo(int nThemeId, int nPrice) {
    DataManager* dm = DataManager::instance;
    if (!dm || !dm->IsThemeLock(nThemeId)) return false;
    const int w = dm->GetThemeUnlockVideoTimes(nThemeId) + 1;
    dm->SetThemeUnlockVideoTimes(nThemeId, w);
    if (w < nPrice) return false;
    dm->AddUnlockTheme(nThemeId);
    return true;
}

// Counts like CountVideo but for a live card: it also redraws the badge and unlocks through
// UnlockTheme, which changes the card's look. A card already open ignores the call.
void ThemeItem::VideoEnd() {
    DataManager* dm = DataManager::instance;
    if (!dm || !m_theme || !m_bLock) return;
    const int w = dm->GetThemeUnlockVideoTimes(ThemeId) + 1;
    dm->SetThemeUnlockVideoTimes(ThemeId, w);
    if (TextVideo) TextVideo->SetText(ThemeRatio(w, m_theme->ThemePrice));
    if (w >= m_theme->ThemePrice) {
        UnlockTheme();
        SdkManager::instance().LogEvent("theme:purchase:success", "levelid", ThemeId);
    }
}

// Shared by payment, videos and Init. Clearing m_bLock makes the next press open the levels. The
// star appears grey, and the progress text keeps the 0 that Init gave the locked card.
void ThemeItem::UnlockTheme() {
    m_bLock = false;
    if (DataManager::instance) DataManager::instance->AddUnlockTheme(ThemeId);
    SetItemVisible(ImgShadow, false);
    SetItemVisible(ImgClear, true);
    SetClear(false);
    SetItemVisible(ImgLock, false);
    SetItemVisible(PriceArea(), false);  // the price is paid
    if (UnlockParticle && UnlockParticle->Particles) UnlockParticle->Particles->Play();
}

// ---- Building ---------------------------------------------------------------------

namespace {
Node* ItemShape(Node* parent, const std::string& sName, Vec2 pos, Vec2 size, const std::string& sPicture, Color tint) {
    Node* n = parent->AddChild(sName);
    n->Position = pos;
    n->Size = size;
    n->SetImage(sPicture, tint);
    return n;
}

// A padlock: a gold body with a keyhole under a grey shackle.
Node* BuildLock(Node* parent, const std::string& sName, Vec2 pos, float fScale) {
    Node* lock = parent->AddChild(sName);
    lock->Position = pos;
    lock->Scale = {fScale, fScale};
    lock->Size = {120, 140};
    ItemShape(lock, "Shackle", {0, 34}, {84, 96}, "ring:14", Color::Hex(0xCBD5E1));
    ItemShape(lock, "Body", {0, -26}, {120, 96}, "rbox:20", Palette::Gold);
    ItemShape(lock, "BodyEdge", {0, -26}, {120, 96}, "rbox:20:4", Color::Hex(0xB45309));
    ItemShape(lock, "Keyhole", {0, -18}, {26, 26}, "circle", Color::Hex(0x78350F));
    ItemShape(lock, "KeySlot", {0, -40}, {12, 30}, "rbox:5", Color::Hex(0x78350F));
    return lock;
}
}  // namespace

ThemeItem* BuildThemeItem(Node* parent) {
    Node* card = Engine::Get().CreateNode("ThemeItem", parent);
    card->Size = kThemeCardSize;
    card->Button.emplace();
    auto* item = card->AddBehaviour<ThemeItem>();
    card->Button->OnClick = [item] { item->OnClickBtTheme(); };

    ItemShape(card, "CardShadow", {0, -14}, kThemeCardSize + Vec2{44, 44}, "shadow:24", Color::White());
    ItemShape(card, "CardFace", {0, 0}, kThemeCardSize, "rbox:40", Palette::Card);
    item->ImgTheme = ItemShape(card, "ImgTheme", {0, kPictureY}, kPictureSize, "", Color::White());
    ItemShape(card, "ImgFrame", {0, kPictureY}, kPictureSize + Vec2{8, 8}, "rbox:26:10", Palette::Card);

    // Init hides a label's parent, so the label has to stay a direct child of its group here and
    // in PercentBg.
    Node* nameBg = card->AddChild("NameBg");
    nameBg->Position = {0, -228};
    item->TextName = Ui::Label(nameBg, "TextName", "", {0, 0}, 42, Palette::Ink);

    Node* percentBg = card->AddChild("PercentBg");
    percentBg->Position = {0, -306};
    ItemShape(percentBg, "BarBg", {-56, 0}, {300, 30}, "bar", Palette::BlankBar);
    item->ImgProgress = ItemShape(percentBg, "ImgProgress", {-56, 0}, {292, 22}, "bar", Palette::Success);
    item->ImgProgress->Image->Fill = 0.f;
    item->TextPercent = Ui::Label(percentBg, "TextPercent", "0/0", {160, 0}, 32, Palette::InkSoft);

    item->ImgClear = ItemShape(card, "ImgClear", {196, kPictureY + 218}, {78, 78}, "star", item->GrayMat);

    item->ImgShadow = ItemShape(card, "ImgShadow", {0, 0}, kThemeCardSize, "rbox:40", Palette::Night.WithAlpha(0.62f));
    item->ImgLock = BuildLock(card, "ImgLock", {0, kPictureY + 70}, 1.f);

    // The nesting price area, badge, label is what CoinBadge, VideoBadge and PriceArea climb
    // through; a node put in between would make them return the wrong parent.
    Node* price = card->AddChild("PriceArea");
    price->Position = {0, kPictureY - 110};
    Node* coinBadge = Ui::Panel(price, "CoinBadge", {0, 0}, {230, 84}, Palette::Night, 42);
    ItemShape(coinBadge, "CoinEdge", {0, 0}, coinBadge->Size, "rbox:42:3", Palette::Gold);
    ItemShape(coinBadge, "ImgCoin", {-70, 0}, {60, 60}, "coin", Color::White());
    item->TextCoin = Ui::Label(coinBadge, "TextCoin", "0", {24, 0}, 40, Palette::GoldText);
    // Lies on the same spot as the coin badge; Init shows one of the two by theme type.
    Node* videoBadge = Ui::Panel(price, "VideoBadge", {0, 0}, {230, 84}, Palette::Video, 42);
    ItemShape(videoBadge, "VideoEdge", {0, 0}, videoBadge->Size, "rbox:42:3", Palette::OnDark.WithAlpha(0.7f));
    Node* play = ItemShape(videoBadge, "ImgVideo", {-70, 0}, {58, 58}, "circle", Palette::OnDark);
    Ui::Label(play, "Glyph", "\u25B6", {3, 0}, 28, Palette::Video, FontId::Regular);
    item->TextVideo = Ui::Label(videoBadge, "TextVideo", "0/0", {24, 0}, 40, Palette::OnDark);

    Node* soon = Ui::Panel(card, "ComingBg", {0, -40}, {380, 96}, Palette::Night, 48);
    ItemShape(soon, "ComingEdge", {0, 0}, soon->Size, "rbox:48:3", Palette::Gold);
    // The field holds the panel, not the label of the same name inside it, so hiding it removes
    // the background too.
    item->Multi_Coming = soon;
    Ui::Label(soon, "Multi_Coming", Ui::Localized(TextId::ComingSoon, "Coming soon"), {0, 0}, 44, Palette::OnDark);

    Node* burst = card->AddChild("UnlockParticle");
    burst->Position = {0, kPictureY + 40};
    auto& p = burst->Particles.emplace();
    p.Count = 30;
    p.Speed = 380.f;
    p.Lifetime = 0.9f;
    p.ParticleSize = 30.f;
    item->UnlockParticle = burst;

    ButtonEffect::Attach(card);
    return item;
}

}  // namespace ink
