#pragma once
// "Notes to Tablature" (35802): the selected notes of a staff are copied into the tablature track
// that follows it, each head becoming a fret number on a string: from the highest head down, each
// takes the highest string it can be played on at or above the capo and the fret position and
// below fret 25. The tuning, capo and fret position are set in the Tablature Settings dialog. A
// note that fits no string is named in a message: OK leaves it out, Cancel undoes the command.
// Ties, slurs and glissandi go along when asked; rests filled in the tablature are hidden.
#include "editing/Cruise.h"
#include "editing/notes/TablatureSettings.h"

#include <vector>

class CBarItem;
class CRawNote;
class CTrkBar;

class CTablatureTask : public CCruise
{
public:
    static constexpr int kCommand = 35802;
    static constexpr int kFretLimit = 25;

    static CTablatureTask* Create(CZinDoc& document);

    bool Prepare() override;
    void Do() override;
    void ForEachVoice() override;
    void DoItem() override;

    // The fret window for the bar: the fret position and the highest position.
    void ComputeWindow(int bar);
    const TTablatureSettings& GetSettings() const { return m_settings; }

private:
    // Puts the marks of a glissando made in the store on the copied heads it joins.
    void AnchorGlissando(CBarItem& glissando, CTrkBar& store);
    // The string for a pitch from string `from` on, or -1; the fret found.
    int FindString(int pitch, int from, int& fret) const;

    struct TLink
    {
        std::vector<unsigned char> record;
        CTrkBar* store = nullptr;
    };

    TTablatureSettings m_settings;
    int8_t m_lines[TTablatureSettings::kMaxStrings] = {};
    std::vector<TLink> m_slurs;
    std::vector<TLink> m_glissandi;
    std::vector<TLink> m_ties;
    bool m_voices[8] = {};
};
