/*
 * Assembles the node trees for the mole, the sweet, the monster and the broken heart out of tinted
 * pictures. A builder makes a root under the given parent and adds the parts from back to front,
 * since a later sibling covers an earlier one. The mole and the sweet get a behaviour whose fields
 * are pointed at the parts it works with, and a button that calls back into it; the monster and
 * the heart come back as bare nodes. Where there is a CharacterRig, it is added after the parts,
 * so they exist by the time it arrives.
 */
#include "quiz/QuizCharacters.h"

#include <string>

#include "platform/Engine.h"
#include "quiz/BtMouse.h"
#include "quiz/BtSugar.h"
#include "quiz/CharacterRig.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
Node* Part(Node* parent, const char* sName, Vec2 pos, Vec2 size, const std::string& sPicture, Color tint, float fRot = 0) {
    Node* n = parent->AddChild(sName);
    n->Position = pos;
    n->Size = size;
    n->Rotation = fRot;
    n->SetImage(sPicture, tint);
    return n;
}

constexpr Color kMoleFur = Color::Hex(0x8B5E3C);
constexpr Color kPupil = Color::Hex(0x1F2937);
// Picked by id modulo 3, so sweets 0, 1 and 2 differ and sweet 3 is pink again. The cast to size_t
// keeps the index in range for a negative id too.
constexpr std::array<uint32_t, 3> kSweetColours{0xF472B6, 0xFB923C, 0x38BDF8};
}  // namespace

// Starts a fresh skeleton, so a second call on the same node forgets the first one's animations
// and tint. Anything set on the skeleton has to come after this call.
void AddSkeleton(Node* n, std::initializer_list<std::pair<const char*, float>> listAnimations) {
    auto& sk = n->Skeleton.emplace();
    sk.Picture.clear();  // the parts draw the character
    for (const auto& [sName, fLen] : listAnimations) sk.Durations[sName] = fLen;
}

BtMouse* BuildMouse(Node* parent, int nId) {
    Node* root = Engine::Get().CreateNode("BtMouse" + std::to_string(nId), parent);
    root->OverrideSorting = true;
    root->SortingOrder = 1;
    auto* mole = root->AddBehaviour<BtMouse>();
    mole->Id = nId;
    mole->m_canvas = root;
    mole->NormalSpr = {"gradv-rbox:70:A47148:7A4A2A", Color::White()};
    mole->RightSpr = {"gradv-rbox:70:C08A5B:8B5E3C", Color::White()};
    mole->WrongSpr = {"gradv-rbox:70:9CA3AF:57534E", Color::White()};
    mole->RightCheck = {"circle", Palette::Success, "\u2713", Palette::OnDark};
    mole->WrongCheck = {"circle", Palette::Danger, "\u2717", Palette::OnDark};

    Node* hole = root->AddChild("ImgHole");
    mole->ImgHole = hole;
    Part(hole, "HoleRim", {0, -4}, {262, 84}, "circle", Color::Hex(0x65A30D));
    Part(hole, "HoleBack", {0, 0}, {236, 64}, "circle", Color::Hex(0x2B1B10));

    Node* body = hole->AddChild("Mouse");
    // Zero height hides the mole and all its parts at the start. The parts are placed upwards from
    // this node's origin, Body reaching from -4 to 180 (88 minus and plus 92), so growing the y
    // scale to 1 makes the mole rise from its foot.
    body->Scale = {1, 0};
    mole->Mouse = body;
    AddSkeleton(body, {{"daiji", 1.6f}, {"dayun", 1.4f}, {"daku", 1.4f}});
    Part(body, "EarL", {-58, 162}, {44, 44}, "circle", kMoleFur);
    Part(body, "EarR", {58, 162}, {44, 44}, "circle", kMoleFur);
    // Takes its picture from NormalSpr, so the first look is the same as the one the behaviour
    // holds; change the look there, not here.
    mole->ImgMouse = Part(body, "Body", {0, 88}, {160, 184}, mole->NormalSpr.Picture, Color::White());
    Part(body, "Belly", {0, 62}, {110, 96}, "circle", Color::Hex(0xE7C9A0));
    Node* eyeL = Part(body, "EyeL", {-32, 128}, {38, 42}, "circle", Color::White());
    Node* eyeR = Part(body, "EyeR", {32, 128}, {38, 42}, "circle", Color::White());
    Part(eyeL, "PupilL", {0, -2}, {20, 22}, "circle", kPupil);
    Part(eyeR, "PupilR", {0, -2}, {20, 22}, "circle", kPupil);
    Part(body, "Nose", {0, 104}, {30, 22}, "circle", Color::Hex(0xF472B6));
    Part(body, "Mouth", {0, 88}, {30, 8}, "bar", Color::Hex(0x4A2C17));
    Part(body, "TearL", {-34, 104}, {12, 16}, "circle", Color::Hex(0x60A5FA))->SetActive(false);
    Part(body, "TearR", {34, 104}, {12, 16}, "circle", Color::Hex(0x60A5FA))->SetActive(false);
    Node* stars = body->AddChild("Stars");
    stars->Position = {0, 186};
    for (int k = 0; k < 3; ++k) {
        // A third of a turn in radians. With radii 54 and 18 the stars land at (54, 0), (-27,
        // 15.6) and (-27, -15.6), a flat ring around the Stars node above the head.
        const float a = k * 2.0943951f;
        Part(stars, "Star", {std::cos(a) * 54.f, std::sin(a) * 18.f}, {30, 30}, "star", Palette::Gold);
    }
    stars->SetActive(false);
    Node* sign = Part(body, "Sign", {0, 40}, {212, 64}, "gradv-rbox:14:FDE68A:F59E0B", Color::White());
    Part(sign, "SignRim", {0, 0}, {212, 64}, "rbox:14:3", Color::Hex(0x92400E));
    Node* word = Ui::Label(sign, "TextWord", "", {0, 0}, 34, Palette::Ink);
    // Smaller than the 212 by 64 sign, which leaves 8 free at each side and 4 above and below the
    // word.
    word->Size = {196, 56};
    mole->TextWord = word;
    Node* check = Part(body, "ImgCheck", {74, 168}, {64, 64}, "circle", Palette::Success);
    check->SetActive(false);
    mole->ImgCheck = check;

    // The front lip of the hole hides the mole's foot as it rises.
    Part(hole, "HoleLip", {0, -22}, {262, 46}, "circle", Color::Hex(0x4D7C0F));
    // The tap area hangs on the hole, not on the body: as a child of the body it would be squashed
    // with it, down to nothing at scale 0. It reaches from -20 to 200 in height, which covers the
    // whole risen body.
    Node* bt = hole->AddChild("Bt");
    bt->Position = {0, 90};
    bt->Size = {240, 220};
    bt->Button.emplace();
    bt->Button->OnClick = [mole] { mole->OnClickBtMouse(); };
    mole->Bt = bt;
    // The rig comes after all the parts are in place. Keep the part names when changing the
    // picture, as they are the only handle on parts that have no field in the behaviour, such as
    // the tears and stars.
    body->AddBehaviour<CharacterRig>(CharacterRig::Kind::Mole);
    return mole;
}

// The root is the point the sweet hangs from: the hook sits on it, and rope, scissors and tap area
// are placed below it. No skeleton or rig is added here, unlike for the other characters.
BtSugar* BuildSugar(Node* parent, int nId) {
    Node* root = Engine::Get().CreateNode("BtSugar" + std::to_string(nId), parent);
    root->Position = {0, 130};
    auto* sugar = root->AddBehaviour<BtSugar>();
    sugar->Id = nId;
    sugar->RightSpr = {"circle", Palette::Success, "\u2713", Palette::OnDark};
    sugar->WrongSpr = {"circle", Palette::Danger, "\u2717", Palette::OnDark};
    Part(root, "ImgHook", {0, 0}, {26, 26}, "circle", Color::Hex(0x78350F));
    // Centred half its length below the hook, so it runs from 0 to -124. It is a sibling of the
    // candy, which can therefore move without taking the rope along.
    sugar->ImgRope = Part(root, "ImgRope", {0, -62}, {8, 124}, "bar", Color::Hex(0xA16207));

    const Color tint = Color::Hex(kSweetColours[static_cast<size_t>(nId) % kSweetColours.size()]);
    // Wrappers, body, word and check mark are all children of this node, so moving it moves the
    // whole sweet.
    Node* candy = root->AddChild("ImgSugar");
    candy->Position = BtSugar::kSugarRest;
    sugar->ImgSugar = candy;
    Part(candy, "WrapL", {-92, 0}, {46, 46}, "rbox:8", tint.WithAlpha(0.9f), 45);
    Part(candy, "WrapR", {92, 0}, {46, 46}, "rbox:8", tint.WithAlpha(0.9f), 45);
    Part(candy, "CandyBody", {0, 0}, {178, 112}, "circle", tint);
    Part(candy, "CandyShine", {-34, 26}, {54, 24}, "circle", Color::White().WithAlpha(0.45f));
    Part(candy, "CandyFace", {0, 0}, {150, 80}, "circle", Color::White().WithAlpha(0.82f));
    Node* word = Ui::Label(candy, "TextWord", "", {0, 0}, 30, Palette::Ink);
    word->Size = {140, 70};
    sugar->TextWord = word;
    Node* check = Part(candy, "ImgCheck", {70, 44}, {52, 52}, "circle", Palette::Success);
    check->SetActive(false);
    sugar->ImgCheck = check;

    // The scissors meet at the middle of the rope; each half is a blade and a handle ring.
    for (int side = 0; side < 2; ++side) {
        // Mirrors one half into the other. The pivot at -62 is the middle of the 124 long rope;
        // the left blade spans -58 to 6 along its own axis and the right one -6 to 58, so they
        // overlap at the pivot. A new rope length needs a new pivot height.
        const float s = side == 0 ? -1.f : 1.f;
        Node* clip = root->AddChild(side == 0 ? "ClipperLeft" : "ClipperRight");
        Node* pivot = clip->AddChild("Blade");
        pivot->Position = {0, -62};
        pivot->Rotation = s * 24.f;
        Part(pivot, "Edge", {s * 26.f, 0}, {64, 14}, "bar", Color::Hex(0xCBD5E1));
        Part(pivot, "Handle", {s * 72.f, 0}, {40, 40}, "ring:9", side == 0 ? Palette::Danger : Palette::Primary);
        clip->SetActive(false);
        (side == 0 ? sugar->ClipperLeft : sugar->ClipperRight) = clip;
    }
    // Belongs to the root rather than to the candy, so the tap area stays where it is when the
    // candy moves.
    Node* bt = root->AddChild("Bt");
    bt->Position = {0, -110};
    bt->Size = {196, 200};
    bt->Button.emplace();
    bt->Button->OnClick = [sugar] { sugar->OnClickBtSugar(); };
    sugar->Bt = bt;
    return sugar;
}

Node* BuildMonster(Node* parent) {
    Node* m = Engine::Get().CreateNode("MonsterAnim", parent);
    AddSkeleton(m, {{"daiji", 2.f}, {"xingzou", 0.6f}, {"zhangzui", 0.8f}});
    const Color skin = Color::Hex(0x65A30D);
    const Color dark = Color::Hex(0x3F6212);
    // Legs, arms and horns come before Body, which covers their inner ends. The legs reach up to
    // -75 while the body ends at -107, so 32 units of overlap hide the joint.
    Part(m, "LegL", {-52, -112}, {50, 74}, "rbox:22", dark);
    Part(m, "LegR", {52, -112}, {50, 74}, "rbox:22", dark);
    Part(m, "ArmL", {-116, -16}, {42, 96}, "rbox:20", skin, -24);
    Part(m, "ArmR", {116, -16}, {42, 96}, "rbox:20", skin, 24);
    Part(m, "HornL", {-62, 108}, {34, 50}, "rbox:14", Color::Hex(0xFDE68A), 20);
    Part(m, "HornR", {62, 108}, {34, 50}, "rbox:14", Color::Hex(0xFDE68A), -20);
    Part(m, "Body", {0, 0}, {232, 214}, "gradv-rbox:96:A3E635:4D7C0F", Color::White());
    Part(m, "Belly", {0, -48}, {150, 110}, "circle", Color::Hex(0xD9F99D));
    Node* eyeL = Part(m, "EyeL", {-46, 52}, {64, 68}, "circle", Color::White());
    Node* eyeR = Part(m, "EyeR", {46, 52}, {64, 68}, "circle", Color::White());
    Part(eyeL, "PupilL", {4, -4}, {30, 32}, "circle", kPupil);
    Part(eyeR, "PupilR", {4, -4}, {30, 32}, "circle", kPupil);
    Node* mouth = Part(m, "Mouth", {0, -6}, {118, 34}, "rbox:16", Color::Hex(0x7F1D1D));
    // Tongue and teeth are children of the mouth, so they follow when it moves or is scaled.
    Part(mouth, "Tongue", {0, -8}, {60, 14}, "bar", Color::Hex(0xF87171));
    Part(mouth, "ToothL", {-24, 12}, {16, 12}, "rbox:3", Color::White());
    Part(mouth, "ToothR", {24, 12}, {16, 12}, "rbox:3", Color::White());
    m->AddBehaviour<CharacterRig>(CharacterRig::Kind::Monster);
    return m;
}

Node* BuildHeartBorken(Node* parent, Vec2 pos) {
    Node* h = Engine::Get().CreateNode("HeartBorken", parent);
    h->Position = pos;
    AddSkeleton(h, {{"xin", 1.2f}});
    // Has to follow AddSkeleton, which creates the skeleton being tinted. The halves carry their
    // own alpha and are cleared separately below.
    h->Skeleton->Tint = Color::White().WithAlpha(0.f);
    for (int side = 0; side < 2; ++side) {
        Node* half = Part(h, side == 0 ? "HalfL" : "HalfR", {0, 0}, {220, 200}, "heart", Color::Hex(0xEF4444));
        // Both halves are the same full-size heart at the same spot, filled to one half; the
        // second is flipped by an x scale of -1, so together they make one whole heart.
        half->Image->Fill = 0.5f;
        if (side == 1) half->Scale = {-1, 1};
        half->SetAlpha(0.f);
    }
    h->AddBehaviour<CharacterRig>(CharacterRig::Kind::Heart);
    return h;
}

}  // namespace ink
