#pragma once
// Poses a character built of art-kit parts from its skeleton's animation: the engine
// plays the named animations on their tracks, and this turns the one on top into
// motion of the body, eyes, mouth and limbs. Parts are found by name under the node.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Node.h"

namespace ink {

class CharacterRig : public Behaviour {
public:
    enum class Kind { Mole, Monster, Heart };

    explicit CharacterRig(Kind kind) : m_kind(kind) {}

    void Awake() override;
    void Update(float dt) override;

    /// The animation on the highest track, its phase from 0 to 1 and its time.
    struct Pose {
        std::string Animation;
        float Phase = 0;
        float Time = 0;
        bool Done = false;
    };
    Pose Current() const;

private:
    struct Part {
        Node* N = nullptr;
        Vec2 Pos{0, 0};
        Vec2 Scale{1, 1};
        float Rot = 0;
    };
    Part Find(const char* sName) const;
    static void Set(const Part& p, Vec2 off, Vec2 scale, float fRot);
    void PoseMole(const Pose& pose);
    void PoseMonster(const Pose& pose);
    void PoseHeart(const Pose& pose);

    Kind m_kind;
    float m_fClock = 0;  // for blinking, which goes on whatever the animation
    Part m_body, m_eyeL, m_eyeR, m_pupilL, m_pupilR, m_mouth, m_legL, m_legR, m_armL, m_armR, m_extraA, m_extraB, m_stars;
};

}  // namespace ink
