/*
 * Plays the part of an ad network with adverts drawn from the engine's own nodes. View() builds
 * one hidden overlay with a banner, an interstitial and a video, and the HouseAdView on its root
 * runs the load timers and drives TickVideo each frame. A kind goes from Init through a timed load
 * to ready, then is shown and closed, with the listener told along the way. The flags for loading,
 * ready and shown live in the client, so they must be kept in step with an overlay that the engine
 * can destroy first.
 */
#include "platform/clients/HouseAdClient.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "platform/Behaviour.h"
#include "platform/Engine.h"
#include "platform/Tween.h"

namespace ink {

// Lives on the overlay root: runs the client's load timers on the engine's clock and
// counts the video down. It dies with the engine; the client then starts over.
class HouseAdView : public Behaviour {
public:
    explicit HouseAdView(HouseAdClient* pClient) : m_pClient(pClient) {}
    void Update(float dt) override
    {
        if (m_pClient) m_pClient->TickVideo(dt);
    }
    // Clearing m_pView makes the next View() build a new overlay. The ready and loaded flags are
    // left alone, so an ad that had already filled can still be shown there.
    void OnDestroy() override
    {
        if (!m_pClient) return;
        HouseAdClient& c = *m_pClient;
        c.m_pView = nullptr;
        // Timers die with this node: loads in flight are forgotten, shown ads are gone.
        c.m_bVideoLoading = c.m_bInterstitialLoading = c.m_bBannerLoading = false;
        c.m_bInterstitialShown = c.m_bVideoShown = false;
        m_pClient = nullptr;
    }
    // Cuts the link from the client's side, so that neither Update nor OnDestroy reaches a client
    // that is being destroyed.
    void Detach() { m_pClient = nullptr; }

private:
    HouseAdClient* m_pClient;
};

namespace {

constexpr Color kIndigo = Color::Hex(0x4F46E5);
constexpr Color kNight = Color::Hex(0x1E293B);
constexpr Color kGold = Color::Hex(0xF59E0B);
constexpr Color kGreen = Color::Hex(0x15803D);
constexpr Color kInk = Color::Hex(0x1F2937);
constexpr Color kSoftInk = Color::Hex(0x475569);
constexpr Color kChosen = Color::Hex(0xFDE68A);
constexpr Color kWhite = Color::Hex(0xFFFFFF);

Node* Box(Node* pParent, const char* sName, Vec2 pos, Vec2 size, const std::string& sPicture, Color tint)
{
    Node* n = Engine::Get().CreateNode(sName, pParent);
    n->Position = pos;
    n->Size = size;
    n->SetImage(sPicture, tint);
    return n;
}

// Returns the text's node so that callers can go on styling it, as the titles do with Outline.
Node* Words(Node* pParent, const char* sName, const std::string& sText, Vec2 pos, float fSize, Color tint,
            FontId font = FontId::Bold)
{
    Node* n = Engine::Get().CreateNode(sName, pParent);
    n->Position = pos;
    TextFacet& t = n->SetText(sText);
    t.FontSize = fSize;
    t.Tint = tint;
    t.Font = font;
    return n;
}

// The corner figure is half the height, cut to a whole number: a height of 104 gives "rbox:52",
// which rounds the ends fully.
Node* Pill(Node* pParent, const char* sName, Vec2 pos, Vec2 size, Color tint, const std::string& sLabel, float fFont,
           std::function<void()> onClick)
{
    Node* n = Box(pParent, sName, pos, size, "rbox:" + std::to_string(static_cast<int>(size.y / 2)), tint);
    n->Button.emplace();
    n->Button->OnClick = std::move(onClick);
    Words(n, "Text", sLabel, {0, 0}, fFont, kWhite);
    return n;
}

Node* CloseButton(Node* pParent, const char* sName, Vec2 pos, std::function<void()> onClick)
{
    Node* n = Box(pParent, sName, pos, {88, 88}, "circle", Color::Hex(0x0F172A).WithAlpha(0.75f));
    n->Button.emplace();
    n->Button->OnClick = std::move(onClick);
    Box(n, "Ring", {0, 0}, {88, 88}, "ring:4", kWhite.WithAlpha(0.9f));
    Words(n, "Icon", "\u2715", {0, 2}, 40, kWhite, FontId::Regular);
    return n;
}

// A small wheel of letters, the game's own picture.
Node* LetterWheel(Node* pParent, const char* sName, Vec2 pos, float fDiameter, const std::string& sLetters)
{
    Node* wheel = Box(pParent, sName, pos, {fDiameter, fDiameter}, "circle", kWhite.WithAlpha(0.9f));
    // Letters are taken one byte each, so sLetters has to be plain ASCII. An empty string gives a
    // bare wheel, as the loop with its division never runs.
    const int nCount = static_cast<int>(sLetters.size());
    const float fRadius = fDiameter * 0.32f, fTile = fDiameter * 0.28f;
    for (int i = 0; i < nCount; ++i) {
        // Starts at the top (a quarter turn) and goes anticlockwise in equal steps. "DOOR" puts D
        // at the top, then O left, O at the bottom and R right; on a wheel of 240 the tiles are
        // 67.2 wide and their centres lie 76.8 from the middle.
        const float a = 1.5707963f + 6.2831853f * static_cast<float>(i) / static_cast<float>(nCount);
        Node* tile = Box(wheel, "Letter", {std::cos(a) * fRadius, std::sin(a) * fRadius}, {fTile, fTile}, "circle",
                         i < 2 ? kIndigo : Color::Hex(0xE2E8F0));
        Words(tile, "Text", std::string(1, sLetters[static_cast<size_t>(i)]), {0, 0}, fTile * 0.55f,
              i < 2 ? kWhite : kInk);
    }
    return wheel;
}

constexpr const char* kVideoWord = "QUOTE";

// The video's little demo: the wheel's letters light up one by one and the word grows
// above it, over and over. A negative time shows the whole word.
void ShowSpelling(Node* pVideo, float fElapsed)
{
    const int nCount = static_cast<int>(std::string(kVideoWord).size());
    constexpr float kStep = 0.45f;
    // The cycle has three steps more than the word has letters, and min() holds the full word
    // through them. For "QUOTE" that is 8 steps of 0.45 s, or 3.6 s: at 1.0 s step 2 shows "QU",
    // steps 5 to 7 show the whole word, and step 8 starts again from nothing.
    const int nLit = fElapsed < 0 ? nCount : std::min(nCount, static_cast<int>(fElapsed / kStep) % (nCount + 3));
    Node* pWheel = pVideo->Find("VideoWheel");
    int i = 0;
    // Tiles are matched to letters by their place among the children, so the wheel must hold
    // letter tiles only, in spelling order.
    for (const auto& pTile : pWheel->Children()) {
        const bool bLit = i++ < nLit;
        pTile->Image->Tint = bLit ? kIndigo : Color::Hex(0xE2E8F0);
        if (Node* pText = pTile->Child("Text")) pText->Text->Tint = bLit ? kWhite : kInk;
    }
    pVideo->Find("TextVideoWord")->Text->Content = std::string(kVideoWord).substr(0, static_cast<size_t>(nLit));
}

}  // namespace

HouseAdClient::HouseAdClient(Options options) : m_options(options) {}

HouseAdClient::~HouseAdClient()
{
    // Detach comes before Destroy so that the view's OnDestroy, whenever the engine runs it, finds
    // no client to write to.
    if (m_pView) {
        m_pView->Detach();
        if (Node* pRoot = m_pView->GetNode()) pRoot->Destroy();
        m_pView = nullptr;
    }
}

// Builds the overlay on first use and again after the engine has destroyed it. Returns null while
// no engine exists, so callers must test the result.
HouseAdView* HouseAdClient::View()
{
    if (m_pView) return m_pView;
    Engine* pEngine = Engine::Current();
    if (!pEngine) return nullptr;
    Node* pRoot = pEngine->CreateNode(kOverlayName);
    pRoot->Persistent = true;
    pRoot->OverrideSorting = true;
    pRoot->SortingOrder = kOverlaySorting;
    BuildBanner(pRoot);
    BuildInterstitial(pRoot);
    BuildVideo(pRoot);
    // m_pView is set last. Find() gives null until then, which is why the Build methods work from
    // pRoot.
    m_pView = pRoot->AddBehaviour<HouseAdView>(this);
    return m_pView;
}

// Never builds the overlay; without one the result is null. The show methods rely on the search
// reaching inactive nodes, because all three adverts are hidden when built.
Node* HouseAdClient::Find(const char* sName) const
{
    return m_pView ? m_pView->GetNode()->Find(sName) : nullptr;
}

void HouseAdClient::Init(const std::string& /*sAppKey*/, AdKind kind)
{
    // The house client has no account to check the key against; any key serves.
    switch (kind) {
    case AdKind::RewardedVideo:
        // A repeated Init for video must not start a second load. The other two kinds only set a
        // flag here and wait for their own load call.
        if (m_bVideoInit) return;
        m_bVideoInit = true;
        LoadVideo();  // mediation keeps a video coming on its own
        break;
    case AdKind::Interstitial: m_bInterstitialInit = true; break;
    case AdKind::Banner: m_bBannerInit = true; break;
    case AdKind::Offerwall: break;  // never shown in this game
    }
}

// Called by Init and again by CloseVideo, so the game never asks for a video itself. A call during
// a load, or with a video already waiting, does nothing and reports nothing.
void HouseAdClient::LoadVideo()
{
    HouseAdView* pView = View();
    if (!pView || m_bVideoLoading || m_bVideoReady) return;
    m_bVideoLoading = true;
    // Decided once, when the load starts, so that the delay and the outcome belong together.
    const bool bFill = !m_options.NoFill;
    // The callback holds a raw this, so the timer has to belong to the view, whose node the
    // client's destructor takes down.
    pView->Invoke(bFill ? m_options.LoadSeconds : m_options.NoFillSeconds, [this, bFill] {
        m_bVideoLoading = false;
        m_bVideoReady = bFill;
        if (m_pListener) m_pListener->RewardedVideoAvailabilityChangedEvent(bFill);
    });
}

void HouseAdClient::ShowRewardedVideo(const std::string& sPlacement)
{
    // The order matters: View() is called only once an ad is ready and none is showing, and it
    // must run before Find(), which needs an existing overlay.
    Node* pVideo = m_bVideoReady && !IsShowing() && View() ? Find(kVideoName) : nullptr;
    if (!pVideo) {
        if (m_pListener) m_pListener->RewardedVideoAdShowFailedEvent(m_bVideoReady ? "another ad is showing" : "no fill");
        return;
    }
    // Showing uses up the loaded video; the next one is loaded when this one closes.
    m_bVideoReady = false;
    m_bVideoShown = true;
    m_bVideoEnded = false;
    m_sVideoPlacement = sPlacement;
    m_fVideoLeft = m_options.VideoSeconds;
    pVideo->SetActive(true);
    pVideo->SetAsLastSibling();
    Node* pProgress = pVideo->Find("VideoProgress");
    pProgress->Image->Fill = 0;
    Node* pGlow = pVideo->Find("VideoGlow");
    // CloseVideo stops the glow's endless tween wherever it happens to be, so the scale is set
    // back before a new one starts.
    pGlow->Scale = {1, 1};
    Tw::ScaleTo(pGlow, 1.08f, 1.2f).SetLoops(-1, LoopType::Yoyo);
    Node* pReward = pVideo->Find("TextVideoReward");
    pReward->SetActive(false);
    // Paints the first frame in place of the built-in texts or those left by the last video. A
    // step of zero cannot finish the video, so even one of zero length ends only after the opened
    // and started events.
    TickVideo(0);
    // The listener is tested before each call because a handler may clear it.
    if (m_pListener) m_pListener->RewardedVideoAvailabilityChangedEvent(false);
    if (m_pListener) m_pListener->RewardedVideoAdOpenedEvent();
    if (m_pListener) m_pListener->RewardedVideoAdStartedEvent();
}

void HouseAdClient::TickVideo(float dt)
{
    // m_bVideoEnded stops the clock while the finished video waits to be closed, so the reward is
    // reported once per showing.
    if (!m_bVideoShown || m_bVideoEnded) return;
    m_fVideoLeft = std::max(0.f, m_fVideoLeft - dt);
    Node* pVideo = Find(kVideoName);
    if (!pVideo) return;
    // Keeps the division below valid for a length of zero. With a 5 s video and 2 s left, the bar
    // is filled to 0.6.
    const float fLength = std::max(m_options.VideoSeconds, 0.001f);
    pVideo->Find("VideoProgress")->Image->Fill = 1.f - m_fVideoLeft / fLength;
    ShowSpelling(pVideo, m_options.VideoSeconds - m_fVideoLeft);
    // Rounds up, so the last second reads 1 until it is over. The small offset absorbs float
    // error: 4.00005 s left shows 4, not 5.
    const int nSeconds = static_cast<int>(std::ceil(m_fVideoLeft - 1e-4f));
    pVideo->Find(kVideoCountdownName)->Text->Content = std::to_string(nSeconds);
    pVideo->Find("TextVideoHint")->Text->Content =
        nSeconds > 0 ? "Reward in " + std::to_string(nSeconds) + " s" : "Reward earned";
    if (m_fVideoLeft > 0 || dt <= 0) return;
    // Set before the listener is called, so a handler already finds the video finished.
    m_bVideoEnded = true;
    ShowSpelling(pVideo, -1);
    pVideo->Find("Countdown")->SetActive(false);
    Node* pReward = pVideo->Find("TextVideoReward");
    pReward->SetActive(true);
    pReward->Scale = {0.6f, 0.6f};
    Tw::ScaleTo(pReward, 1.f, 0.35f).SetEase(Ease::OutBack);
    Node* pClose = pVideo->Find(kVideoCloseName);
    Tw::ScaleTo(pClose, 1.15f, 0.45f).SetLoops(-1, LoopType::Yoyo);
    // A copy, so that the reward names this video's placement even if a handler of the ended event
    // changes the member.
    const std::string sPlacement = m_sVideoPlacement;
    if (m_pListener) m_pListener->RewardedVideoAdEndedEvent();
    if (m_pListener) m_pListener->RewardedVideoAdRewardedEvent(sPlacement);
}

// The close button works from the first frame. Closing early ends the showing without a reward
// event, while after the end the reward has already been reported.
void HouseAdClient::CloseVideo()
{
    if (!m_bVideoShown) return;
    m_bVideoShown = false;
    m_fVideoLeft = 0;
    if (Node* pVideo = Find(kVideoName)) {
        Node* pClose = pVideo->Find(kVideoCloseName);
        // The close button pulses without end once the video is over. The tween must be stopped
        // before the scale is reset, or the next video would open with a pulsing button.
        Tw::KillAll(pClose);
        pClose->Scale = {1, 1};
        Tw::KillAll(pVideo->Find("VideoGlow"));
        // TickVideo hides the countdown at the end; it has to be visible again for the next
        // showing.
        pVideo->Find("Countdown")->SetActive(true);
        pVideo->SetActive(false);
    }
    if (m_pListener) m_pListener->RewardedVideoAdClosedEvent();
    LoadVideo();
}

// Needs Init for this kind first. A call that comes too early, during a load or with an ad already
// waiting is dropped without an event.
void HouseAdClient::LoadInterstitial()
{
    HouseAdView* pView = View();
    if (!pView || !m_bInterstitialInit || m_bInterstitialLoading || m_bInterstitialReady) return;
    m_bInterstitialLoading = true;
    const bool bFill = !m_options.NoFill;
    pView->Invoke(bFill ? m_options.LoadSeconds : m_options.NoFillSeconds, [this, bFill] {
        m_bInterstitialLoading = false;
        m_bInterstitialReady = bFill;
        if (!m_pListener) return;
        if (bFill) m_pListener->InterstitialAdReadyEvent();
        else m_pListener->InterstitialAdLoadFailedEvent("no fill");
    });
}

// Uses up the loaded ad. Unlike the video, nothing loads the next one on closing, so the game has
// to call LoadInterstitial again. The placement is ignored.
void HouseAdClient::ShowInterstitial(const std::string& /*sPlacement*/)
{
    Node* pAd = m_bInterstitialReady && !IsShowing() && View() ? Find(kInterstitialName) : nullptr;
    if (!pAd) {
        if (m_pListener) m_pListener->InterstitialAdShowFailedEvent(m_bInterstitialReady ? "another ad is showing" : "not ready");
        return;
    }
    m_bInterstitialReady = false;
    m_bInterstitialShown = true;
    pAd->SetActive(true);
    pAd->SetAsLastSibling();
    Node* pCard = pAd->Find("InterstitialCard");
    pCard->Scale = {0.85f, 0.85f};
    Tw::ScaleTo(pCard, 1.f, 0.3f).SetEase(Ease::OutBack);
    if (m_pListener) m_pListener->InterstitialAdOpenedEvent();
    if (m_pListener) m_pListener->InterstitialAdShowSucceededEvent();
}

void HouseAdClient::CloseInterstitial()
{
    if (!m_bInterstitialShown) return;
    // Cleared before the closed event, so a handler sees the interstitial as gone and a second
    // close does nothing.
    m_bInterstitialShown = false;
    if (Node* pAd = Find(kInterstitialName)) pAd->SetActive(false);
    if (m_pListener) m_pListener->InterstitialAdClosedEvent();
}

void HouseAdClient::LoadBanner(const AdBannerRequest& /*request*/)
{
    // One size and place only: the standard strip along the bottom.
    HouseAdView* pView = View();
    // A banner that is already loaded does not block another load, so the game can refresh it.
    if (!pView || !m_bBannerInit || m_bBannerLoading) return;
    m_bBannerLoading = true;
    const bool bFill = !m_options.NoFill;
    pView->Invoke(bFill ? m_options.LoadSeconds : m_options.NoFillSeconds, [this, bFill] {
        m_bBannerLoading = false;
        // A later no-fill does not take away a banner that loaded before: after one fill and one
        // failure the flag is still true, though the listener hears of the failure.
        m_bBannerLoaded = m_bBannerLoaded || bFill;
        if (!m_pListener) return;
        if (bFill) m_pListener->BannerAdLoadedEvent();
        else m_pListener->BannerAdLoadFailedEvent("no fill");
    });
}

void HouseAdClient::DisplayBanner()
{
    if (!m_bBannerLoaded || !View()) return;  // nothing loaded: nothing to display
    Node* pBanner = Find(kBannerName);
    // Already up: returning here keeps a repeated call from playing the slide again.
    if (pBanner->ActiveSelf()) return;
    pBanner->SetActive(true);
    // Starts just below the canvas edge and rises by exactly kBannerHeight, until the strip's
    // lower side rests on the edge.
    pBanner->Position.y = -kCanvasHeight / 2 - kBannerHeight / 2;
    Tw::LocalMoveY(pBanner, -kCanvasHeight / 2 + kBannerHeight / 2, 0.3f);
}

// Hides without unloading, so DisplayBanner can bring the strip back with no new load.
void HouseAdClient::HideBanner()
{
    if (Node* pBanner = Find(kBannerName)) pBanner->SetActive(false);
}

// Asks only an existing overlay, so the answer is false before the first one is built or after it
// has died.
bool HouseAdClient::IsBannerShown() const
{
    Node* pBanner = Find(kBannerName);
    return pBanner && pBanner->ActiveInHierarchy();
}

void HouseAdClient::BuildBanner(Node* pRoot)
{
    // One and a half canvas widths, so the strip runs past each side by a quarter of the width;
    // its contents are placed from the centre.
    Node* banner = Box(pRoot, kBannerName, {0, -kCanvasHeight / 2 + kBannerHeight / 2}, {kCanvasWidth * 1.5f, kBannerHeight},
                       "gradv:312E81:1E1B4B", kWhite);
    banner->RaycastTarget = true;  // a press on the strip is the ad's, not the scene's
    banner->Button.emplace();
    banner->Button->OnClick = [this] {
        if (m_pListener) m_pListener->BannerAdClickedEvent();
    };
    Box(banner, "BannerEdge", {0, kBannerHeight / 2 - 2}, {kCanvasWidth * 1.5f, 4}, "", kGold);
    Node* icon = Box(banner, "BannerIcon", {-290, 0}, {84, 84}, "rbox:20", kIndigo);
    Box(icon, "IconRing", {0, 0}, {64, 64}, "ring:5", kWhite);
    Words(icon, "Text", "I", {0, 1}, 38, kWhite);
    // Text sits centred in the room between the icon and the button.
    Words(banner, "TextBannerTitle", "Inkling", {-20, 20}, 34, kWhite);
    Words(banner, "TextBannerTag", "Find the missing words of famous quotes", {-20, -20}, 20, Color::Hex(0xE0E7FF),
          FontId::Regular);
    Node* play = Box(banner, "BannerPlay", {272, 0}, {128, 60}, "rbox:30", kGreen);
    Words(play, "Text", "PLAY", {0, 0}, 26, kWhite);
    Node* ad = Box(banner, "BannerAdTag", {-340 + 24, kBannerHeight / 2 - 16}, {40, 22}, "rbox:6", kGold);
    Words(ad, "Text", "Ad", {0, 0}, 15, kInk);
    banner->SetActive(false);
}

// The shade and the card are separate children, so ShowInterstitial can scale the card in while
// the shade covers the screen from the start.
void HouseAdClient::BuildInterstitial(Node* pRoot)
{
    Node* ad = Engine::Get().CreateNode(kInterstitialName, pRoot);
    Node* shade = Box(ad, "InterstitialShade", {0, 0}, {kCanvasWidth * 1.5f, kCanvasHeight * 1.5f}, "",
                      Color::Hex(0x0F172A).WithAlpha(0.88f));
    shade->RaycastTarget = true;  // nothing below is reachable while the ad is up
    Node* card = Box(ad, "InterstitialCard", {0, 10}, {600, 900}, "gradv-rbox:44:4F46E5:7E22CE", kWhite);
    Node* ad2 = Box(card, "InterstitialAdTag", {-246, 414}, {56, 30}, "rbox:8", kGold);
    Words(ad2, "Text", "Ad", {0, 0}, 18, kInk);
    Words(card, "TextAdTitle", "Inkling", {0, 330}, 84, kWhite)->Text->Outline = Color::Hex(0x312E81);
    Words(card, "TextAdSubtitle", "A quote, a wheel, one word at a time", {0, 262}, 26, Color::Hex(0xE0E7FF), FontId::Regular);

    Node* quote = Box(card, "AdQuote", {0, 112}, {520, 200}, "rbox:26", Color::Hex(0xFFF8E7));
    Words(quote, "Text", "\u201CEvery page you turn", {0, 44}, 30, kInk, FontId::Serif);
    Words(quote, "Text2", "opens a new", {-90, -8}, 30, kInk, FontId::Serif);
    Node* blank = Box(quote, "AdBlank", {98, -8}, {136, 50}, "rbox:10", kChosen);
    Words(blank, "Text", "DOOR", {0, 0}, 30, kInk);
    Words(quote, "Text3", "\u201D", {180, -8}, 30, kInk, FontId::Serif);
    Words(quote, "Text4", "Spell the blank on the wheel", {0, -66}, 22, kSoftInk, FontId::Regular);

    LetterWheel(card, "AdWheel", {0, -136}, 240, "DOOR");
    // A press on play only reports the click; the ad stays up until its close button is used.
    Node* play = Pill(card, kInterstitialPlayName, {0, -350}, {360, 104}, kGreen, "Play now", 44, [this] {
        if (m_pListener) m_pListener->InterstitialAdClickedEvent();
    });
    // Put first among the pill's children so that it comes before the label.
    Box(play, "Shadow", {0, -6}, {360, 104}, "rbox:52", Color::Black().WithAlpha(0.15f))->SetAsFirstSibling();
    CloseButton(ad, kInterstitialCloseName, {250, 500}, [this] { CloseInterstitial(); });
    ad->SetActive(false);
    Engine::Get().AddPointerCapture(ad);
}

// TickVideo, ShowRewardedVideo and CloseVideo look these nodes up by name and use them directly,
// so a name changed here must be changed there too.
void HouseAdClient::BuildVideo(Node* pRoot)
{
    Node* video = Box(pRoot, kVideoName, {0, 0}, {kCanvasWidth * 1.5f, kCanvasHeight * 1.5f}, "gradv:0F172A:312E81", kWhite);
    video->RaycastTarget = true;  // the video owns the whole screen while it plays
    Engine::Get().AddPointerCapture(video);
    Node* countdown = Box(video, "Countdown", {-280, 560}, {96, 96}, "circle", kNight.WithAlpha(0.85f));
    Box(countdown, "CountdownRing", {0, 0}, {96, 96}, "ring:6", kGold);
    // This "5" and the hint's "5 s" are never seen: the opening TickVideo(0) writes the real
    // length over them.
    Words(countdown, kVideoCountdownName, "5", {0, 1}, 44, kWhite);
    Words(video, "TextVideoHint", "Reward in 5 s", {-120, 560}, 28, Color::Hex(0xE0E7FF));
    Node* ad = Box(video, "VideoAdTag", {160, 560}, {56, 30}, "rbox:8", kGold);
    Words(ad, "Text", "Ad", {0, 0}, 18, kInk);
    CloseButton(video, kVideoCloseName, {280, 560}, [this] { CloseVideo(); });

    Words(video, "TextVideoTitle", "Inkling", {0, 400}, 96, kWhite)->Text->Outline = kIndigo;
    Words(video, "TextVideoLine", "Spell the missing word!", {0, 310}, 34, Color::Hex(0xE0E7FF), FontId::Regular);
    Box(video, "VideoGlow", {0, -60}, {460, 460}, "circle", Color::Hex(0x6366F1).WithAlpha(0.25f));
    Node* word = Box(video, "VideoWordBar", {0, 215}, {300, 80}, "rbox:40", kWhite.WithAlpha(0.12f));
    Words(word, "TextVideoWord", "", {0, 0}, 48, kWhite);
    // Built from kVideoWord, the same word ShowSpelling counts through; tiles and lit letters
    // agree only as long as both use it. The tile colours set here are replaced on the first tick.
    LetterWheel(video, "VideoWheel", {0, -60}, 380, kVideoWord);
    Node* reward = Box(video, "TextVideoReward", {0, -400}, {420, 96}, "rbox:48", kGold);
    Words(reward, "Text", "Reward earned!", {0, 0}, 40, kInk);

    Box(video, "VideoTrack", {0, -560}, {600, 16}, "bar", kWhite.WithAlpha(0.25f));
    Node* progress = Box(video, "VideoProgress", {0, -560}, {600, 16}, "bar", kGold);
    // Starts empty; TickVideo fills it in proportion to the time played.
    progress->Image->Fill = 0;
    video->SetActive(false);
}

}  // namespace ink
