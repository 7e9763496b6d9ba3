#pragma once
// "Tuplet" (the palette's, without a dialog) and "Tuplet..." (with the "Set Tuplet" dialog): the
// selected notes and rests of each voice of each bar become one tuplet of the program's tuplet
// setting. They take its ratio (and, when the setting says so, played durations scaled by it), an
// equal tuplet over the same notes goes, a new tuplet item spans them and the voice is beamed
// again. With Alt held the command groups nothing: each beam of the selection shows or hides its
// tuplet number instead.
//
// A voice whose selected notes and rests do not fill whole notes of the tuplet (four quarters
// under a 3:2, two eighths under a 3:2) is left as it was, its beams with it.
//
// What holds: at most kMaxItems items of one voice and bar are grouped; grace notes and normal
// notes are never grouped together (the kind of the first listed item decides, the others are
// left out and deselected). A grace note standing between the grouped normal notes lies under
// the tuplet and is marked as its member as every note under a tuplet is, but takes no time; a
// tuplet of grace notes ends before the first normal note or rest after them. The marks the task
// puts on notes while it works are gone when it ends.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>
#include <utility>
#include <vector>

class CBeam;
class CRawHead;
class CTrkBar;

class CAddTupletTask : public CCruise
{
public:
    static constexpr int kTupletDialog = 35303;
    static constexpr int kMaxItems = 128;

    // The task of the command, initialised for the document's selection; null for another
    // command or when nothing is selected. Alt and Ctrl are read from the keys held now.
    static CAddTupletTask* Create(CZinDoc& document, int command);

    bool Prepare() override;
    void DoItem() override;
    void EndVoice() override;

private:
    // The beam of a walked item: its notes are marked as covered and the beam goes (it is built
    // again at the end of the voice), or with Alt its tuplet number is shown or hidden.
    void HandleBeam(CBeam& beam);
    // A list of grace notes ends before the first normal note or rest of the voice that stands
    // after its first one: the grace notes of one run are grouped, never a normal item with them.
    void KeepOneGraceRun();
    // The notes and rests of the listed kind that stand between the listed items of the voice
    // (a selection by pitch, such as a rubber band over some heads, skips them) are listed too:
    // the tuplet spans them all.
    void TakeInItemsBetween();
    // Whether the listed items' written values add up to whole notes of the tuplet setting.
    bool FillsWholeNotes() const;
    // The voice is not grouped: the beams taken down for it stand again as they were.
    void KeepBeams();
    void MakeTuplet();
    // The notes and rests of later bars that a beam taken down here held leave it: the beam is
    // built again in this bar only.
    void ReleaseLaterMembers();
    void Rebeam(int voice, int16_t startTime, bool rebuild);

    CRawHead* m_items[kMaxItems] = {};
    int16_t m_count = 0;
    CBeam* m_lastBeam = nullptr;
    // The beams taken down in the voice being walked, with their work marks before.
    struct TTakenBeam
    {
        CBeam* beam;
        uint8_t workFlags;
    };
    std::vector<TTakenBeam> m_voiceBeams;
    // The notes and rests of later bars under those beams, with their track-bars.
    std::vector<std::pair<CTrkBar*, CRawHead*>> m_laterMembers;
    bool m_tremolo = false; // the voice's selection holds notes of a tremolo beam, kept
    bool m_alt = false;
    bool m_ctrl = false;
};
