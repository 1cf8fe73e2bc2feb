#pragma once
// The letter wheel: shows the chosen blank's letters scattered over the places of a
// circle, draws the link line between linked letters, and performs the Shuffle prop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/WordBoard.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Tween.h"

class Random;

namespace ink {

class Node;
class SelectLetter;

class Pan : public Behaviour {
public:
    static Pan* instance;

    static constexpr float kSpinTime = 0.35f;
    static constexpr float kShuffleTime = 0.5f;
    static constexpr float kLineThickness = 24.f;

    Node* LetterContainer = nullptr;  // parent of the letters; turns when the wheel spins
    Node* LineContainer = nullptr;    // parent of the line segments
    std::vector<PanLetterSetting> PanLetterSetList;
    std::vector<Color> ColorList;  // entry k colours the k-th linked letter, from 0
    // Templates: each makes one fresh object under the given parent.
    std::function<SelectLetter*(Node* parent)> LetterTemplate;
    std::function<Node*(Node* parent)> LineTemplate;

    void Awake() override;
    void OnDestroy() override;

    /// Takes the current board, makes the pools and plays the entrance after fShowTime.
    void Init(float fShowTime);
    /// Lays out the letters of sWord (upper case); with bRotate the wheel spins once.
    void UpdateLetters(const std::string& sWord, bool bRotate = false);
    /// Moves the shown letters to a random arrangement of their places; refused for 0.5 s after one.
    void Shuffle();
    /// Unlinks every shown letter and resets and hides every line segment.
    void CancleLink();
    /// Draws the link line through world points.
    void LinkLine(const std::vector<Vec2>& posList);
    /// Unlinks and hides every shown letter and empties the shown list.
    void ClearShownLetter();
    /// Hidden, then after fDelay shown at scale 0 and grown to scale 1 in 0.5 s.
    void ShowAnim(float fDelay);
    /// Shrinks the wheel to scale 0 in 0.5 s.
    void Hide();

    bool CanRotate() const { return m_bCanRotate; }
    bool CanShuffle() const { return m_bShuffle; }
    const std::vector<SelectLetter*>& GetShownLetters() const { return m_listShownLetter; }
    const std::vector<SelectLetter*>& GetAllLetters() const { return m_listAllLetter; }
    const std::vector<Node*>& GetLines() const { return m_listLine; }
    /// Colour of the letter about to be linked.
    Color GetLetterColor() const;
    /// Colour of the line: that of the last linked letter.
    Color GetLineColor() const;

    /// The source of the scramble and shuffle draws; the player's state's source by default.
    void SetRandom(Random* pRandom) { m_pRandom = pRandom; }

private:
    void CreateLetters();
    Random& Rng();
    Color ColorAt(int k) const;

    std::vector<SelectLetter*> m_listAllLetter;
    std::vector<SelectLetter*> m_listShownLetter;
    std::vector<Node*> m_listLine;
    std::shared_ptr<WordBoard> m_board;
    Random* m_pRandom = nullptr;
    TweenHandle m_seqShow;
    TweenHandle m_tweenSpin;
    bool m_bShuffle = true;
    bool m_bCanRotate = true;
};

}  // namespace ink
