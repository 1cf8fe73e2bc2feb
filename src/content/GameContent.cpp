/*
 * Scans the wheel layouts in list order for an exact letter count; no near match is substituted.
 */
#include "content/GameContent.h"

const PanLetterSetting* GetPanLetterSetting(const GameSettings& settings, int nLetterCount)
{
    for (const PanLetterSetting& row : settings.PanLetterSetList)
        if (row.LetterCount == nLetterCount) return &row;
    return nullptr;
}
