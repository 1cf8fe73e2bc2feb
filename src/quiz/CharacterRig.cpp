/*
 * Computes a character's pose afresh each frame as a rest pose plus offsets, so nothing drifts or
 * adds up between frames. Awake has to run first, since it records the rest pose of the parts.
 * Update then advances the clock, reads the top animation through Current and hands it to the pose
 * method of the character's kind, which writes the parts through Set. Parts that were not found
 * are skipped, so a character may lack some of them.
 */
#include "quiz/CharacterRig.h"

#include <algorithm>
#include <cmath>

namespace ink {

namespace {
constexpr float kTau = 6.2831853f;
}

void CharacterRig::Awake() {
    m_body = Find("Body");
    m_eyeL = Find("EyeL");
    m_eyeR = Find("EyeR");
    m_pupilL = Find("PupilL");
    m_pupilR = Find("PupilR");
    m_mouth = Find("Mouth");
    m_legL = Find("LegL");
    m_legR = Find("LegR");
    m_armL = Find("ArmL");
    m_armR = Find("ArmR");
    m_stars = Find("Stars");
    // The two extra parts mean different things by kind: the halves of the heart, or a pair of
    // tears. PoseHeart and PoseMole rely on this choice.
    if (m_kind == Kind::Heart) {
        m_extraA = Find("HalfL");
        m_extraB = Find("HalfR");
    } else {
        m_extraA = Find("TearL");
        m_extraB = Find("TearR");
    }
}

// Remembers the node's current transform as its rest pose, so it must be called before the first
// Set moves the part. A missing node leaves N null.
CharacterRig::Part CharacterRig::Find(const char* sName) const {
    Part p;
    p.N = GetNode()->Find(sName);
    if (p.N) {
        p.Pos = p.N->Position;
        p.Scale = p.N->Scale;
        p.Rot = p.N->Rotation;
    }
    return p;
}

// Offsets and rotation are added to the rest pose and the scale multiplies it; an offset of 0, a
// scale of 1 and a turn of 0 give the rest pose back.
void CharacterRig::Set(const Part& p, Vec2 off, Vec2 scale, float fRot) {
    if (!p.N) return;
    p.N->Position = p.Pos + off;
    p.N->Scale = {p.Scale.x * scale.x, p.Scale.y * scale.y};
    p.N->Rotation = p.Rot + fRot;
}

CharacterRig::Pose CharacterRig::Current() const {
    Pose pose;
    const Node* n = GetNode();
    if (!n->Skeleton || n->Skeleton->Tracks.empty()) return pose;
    const auto& sk = *n->Skeleton;
    // Tracks are ordered by number, so the last entry is the highest track.
    const auto& [nTrack, t] = *sk.Tracks.rbegin();
    pose.Animation = t.Animation;
    pose.Time = t.Time;
    pose.Done = t.Done;
    const float len = sk.Duration(t.Animation);
    // A looping animation wraps: at 2.5 s of a 1 s animation the phase is 0.5. A finished one
    // holds at 1 instead of wrapping to 0, and a length of 0 gives 0 rather than a division by
    // zero.
    pose.Phase = t.Done ? 1.f : (len > 0 ? std::fmod(t.Time, len) / len : 0.f);
    return pose;
}

void CharacterRig::Update(float dt) {
    const Node* n = GetNode();
    const float fScale = n->Skeleton ? n->Skeleton->TimeScale : 1.f;
    // The clock follows the skeleton's time scale, so a frozen character stops blinking and
    // looking around as well.
    m_fClock += dt * fScale;
    const Pose pose = Current();
    switch (m_kind) {
    case Kind::Mole: PoseMole(pose); break;
    case Kind::Monster: PoseMonster(pose); break;
    case Kind::Heart: PoseHeart(pose); break;
    }
}

void CharacterRig::PoseMole(const Pose& pose) {
    const float ph = pose.Phase;
    // A blink of 0.12 s every 2.6 s.
    const bool bBlink = std::fmod(m_fClock, 2.6f) < 0.12f;
    const bool bDizzy = pose.Animation == "dayun";
    const bool bCry = pose.Animation == "daku";
    float bob = 0, squash = 1, shake = 0;
    if (pose.Animation == "daiji") bob = std::sin(ph * kTau) * 4.f;
    if (bDizzy) {
        // The squash builds up over 0.15 s and then holds: halfway k is 0.5 and the height 0.94,
        // at the end 0.88, while the width grows to 1.12. The shake dies down from 6 to 3 as the
        // phase reaches 1.
        const float k = std::min(1.f, pose.Time / 0.15f);
        squash = 1.f - 0.12f * k;
        shake = std::sin(pose.Time * 14.f) * 6.f * (1.f - 0.5f * ph);
    }
    if (bCry) shake = std::sin(pose.Time * 40.f) * 1.5f;
    Set(m_body, {shake * 0.3f, bob}, {2.f - squash, squash}, shake * 0.5f);
    // The order sets the priority: a blink closes the eyes even while crying or dizzy.
    const float eyeY = bBlink ? 0.12f : bCry ? 0.35f : bDizzy ? 0.8f : 1.f;
    // The face has its own nodes, so it must be lowered along with the squashed body: at 0.88 the
    // eyes drop by 10.8.
    Set(m_eyeL, {shake * 0.3f, bob * 1.1f + (squash - 1) * 90.f}, {1, eyeY}, 0);
    Set(m_eyeR, {shake * 0.3f, bob * 1.1f + (squash - 1) * 90.f}, {1, eyeY}, 0);
    const float look = bDizzy ? 0 : std::sin(m_fClock * 0.9f) * 4.f;
    Vec2 pupil = bDizzy ? Vec2{std::cos(pose.Time * 9.f) * 5.f, std::sin(pose.Time * 9.f) * 5.f} : Vec2{look, 0};
    Set(m_pupilL, pupil, {1, 1}, 0);
    // Mirroring x makes the two pupils circle in opposite directions.
    Set(m_pupilR, bDizzy ? Vec2{-pupil.x, pupil.y} : pupil, {1, 1}, 0);
    Set(m_mouth, {shake * 0.3f, bob + (squash - 1) * 60.f}, {bCry ? 0.7f : 1.f, bCry ? 1.8f : bDizzy ? 1.4f : 1.f}, 0);
    if (m_stars.N) {
        m_stars.N->SetActive(bDizzy);
        Set(m_stars, {0, bob + (squash - 1) * 120.f}, {1, 1}, -pose.Time * 240.f);
    }
    for (const Part* tear : {&m_extraA, &m_extraB}) {
        if (!tear->N) continue;
        tear->N->SetActive(bCry);
        // The tears run half a cycle apart. At 0.3 s the first has fallen 0.6 of its way, 24 down
        // with alpha 0.4, and the second 0.1, 4 down with alpha 0.9.
        const float fall = std::fmod(pose.Time + (tear == &m_extraB ? 0.25f : 0.f), 0.5f) / 0.5f;
        Set(*tear, {0, -fall * 40.f}, {1, 1}, 0);
        tear->N->SetAlpha(1.f - fall);
    }
}

void CharacterRig::PoseMonster(const Pose& pose) {
    const float ph = pose.Phase;
    // The shift of 1.1 puts the first blink at 2.0 s on the clock instead of right at the start.
    const bool bBlink = std::fmod(m_fClock + 1.1f, 3.1f) < 0.13f;
    float bob = 0, breathe = 1, leg = 0, arm = 0, mouth = 1, eye = 1;
    if (pose.Animation == "daiji") {
        breathe = 1.f + 0.03f * std::sin(ph * kTau);
        arm = std::sin(ph * kTau) * 6.f;
    } else if (pose.Animation == "xingzou") {
        const float s = std::sin(ph * kTau);
        // The absolute value gives two hops per cycle, one for each step, while the legs swing
        // once: at phases 0.25 and 0.75 the bob is 12 but the legs are at 24 and -24.
        bob = std::abs(s) * 12.f;
        leg = s * 24.f;
        arm = -s * 20.f;
    } else if (pose.Animation == "zhangzui") {
        // Opens over the first half and holds it wide.
        const float k = std::min(1.f, ph * 2.f);
        mouth = 1.f + 2.2f * k;
        eye = 1.f + 0.2f * k;
        arm = -30.f * k;
    }
    // The width shrinks as the height grows, so a breath of 1.03 narrows the body to about 0.985.
    Set(m_body, {0, bob}, {1.f / std::sqrt(breathe), breathe}, 0);
    const float eyeY = bBlink ? 0.1f : eye;
    Set(m_eyeL, {0, bob + (breathe - 1) * 150.f}, {eye, eyeY}, 0);
    Set(m_eyeR, {0, bob + (breathe - 1) * 150.f}, {eye, eyeY}, 0);
    const float look = pose.Animation == "zhangzui" ? 6.f : std::sin(m_fClock * 0.7f) * 5.f;
    Set(m_pupilL, {look, pose.Animation == "zhangzui" ? 6.f : 0.f}, {1, 1}, 0);
    Set(m_pupilR, {look, pose.Animation == "zhangzui" ? 6.f : 0.f}, {1, 1}, 0);
    Set(m_mouth, {0, bob - (mouth - 1) * 8.f}, {1.f + (mouth - 1) * 0.15f, mouth}, 0);
    Set(m_legL, {0, 0}, {1, 1}, leg);
    Set(m_legR, {0, 0}, {1, 1}, -leg);
    Set(m_armL, {0, bob}, {1, 1}, arm);
    Set(m_armR, {0, bob}, {1, 1}, -arm);
}

void CharacterRig::PoseHeart(const Pose& pose) {
    const Node* n = GetNode();
    // Without a skeleton the alpha is 0, which keeps the halves invisible; without an animation
    // the phase is 0 and they scale to nothing.
    const float alpha = n->Skeleton ? n->Skeleton->Tint.a : 0.f;
    const float t = pose.Animation.empty() ? 0.f : pose.Phase;
    // Pops in, cracks, and the halves part and sink.
    const float pop = t < 0.25f ? 1.25f * (t / 0.25f) : t < 0.35f ? 1.25f - 0.25f * (t - 0.25f) / 0.1f : 1.f;
    // The halves stay joined until phase 0.4. At 0.7 part is 0.5: each is 20 to its side, 15 down,
    // turned by 14 and at 0.65 of the alpha.
    const float part = t < 0.4f ? 0.f : (t - 0.4f) / 0.6f;
    for (const Part* half : {&m_extraA, &m_extraB}) {
        if (!half->N) continue;
        const float side = half == &m_extraA ? -1.f : 1.f;
        Set(*half, {side * part * 40.f, -part * part * 60.f}, {pop, pop}, -side * part * 28.f);
        half->N->SetAlpha(alpha * (1.f - 0.7f * part));
    }
}

}  // namespace ink
