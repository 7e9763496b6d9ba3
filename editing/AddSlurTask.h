#pragma once
// "Slur" and "Dotted Slur": one slur per staff over the selected notes of the walked voice, from
// the first to the last. The curve goes over or under as the stems, the Alt key held at the start
// and a Ctrl-click of the group tool's slur button say (the Ctrl of the Ctrl+L shortcut is part of
// the shortcut, no choice of side), and clears the notes between its ends. It is also the walk and the geometry
// of the other connecting marks (bracket groups, pedal lines, the barre), which replace the item
// they build (CreateItem) and its shape (Finish).
//
// What holds: the mark is built in the task's own buffer and copied into the first note's
// track-bar only when the track's walk is done; the notes it joins, both of the first selected
// note's voice, carry its start and end link bits.
#include "editing/Cruise.h"

#include <cstdint>

class CRawHead;
class CTieType;
class CTrkBar;

class CAddSlurTask : public CCruise
{
public:
    static constexpr int kSlur = 35301;
    static constexpr int kDottedSlur = 4005;
    static constexpr int kBufferSize = 1024;

    // The task of the command, initialised for the document's selection; null for another
    // command or when nothing is selected.
    static CAddSlurTask* Create(CZinDoc& document, int command);

    void Do() override;
    void ForEachBar() override;
    void DoItem() override;

    // The mark, built in the buffer from the document's cursor.
    virtual void CreateItem();
    // Its side and start on the first note.
    virtual void SetStart();
    // Its end on the last note, when there is one.
    virtual void SetEnd();
    // Its shape.
    virtual void Finish();

    // Keys held when the command started.
    void SetKeys(bool ctrl, bool alt)
    {
        m_ctrl = ctrl;
        m_alt = alt;
    }

    // While one lives, the slur commands take Ctrl as the Ctrl variant: the group tool holds one
    // around the command its click sends, with the Ctrl of that click.
    class TToolClick
    {
    public:
        explicit TToolClick(bool ctrl);
        ~TToolClick();
        TToolClick(const TToolClick&) = delete;
        TToolClick& operator=(const TToolClick&) = delete;

    private:
        bool m_saved;
    };

protected:
    CTieType& Item();
    // Inserts the built mark into the first note's track-bar (a single note in parentheses is
    // the group's own affair).
    virtual void InsertItem();
    // Counts a note (or, where a subclass wants, a rest) into the shape's figures.
    void Collect(CRawHead& item);
    // A note's mark place on its side (CRawHead::GetMarkAnchorLine), its track-bar current.
    static int AnchorLine(CRawHead& note, CTrkBar& trkBar, bool above, bool grace);

    alignas(8) unsigned char m_buffer[kBufferSize] = {};
    CRawHead* m_firstNote = nullptr;
    CRawHead* m_lastNote = nullptr;
    CTrkBar* m_firstTrkBar = nullptr;
    CTrkBar* m_lastTrkBar = nullptr;
    int16_t m_highest = -32767; // staff steps
    int16_t m_lowest = 32767;
    int16_t m_stemsDown = 0;
    int16_t m_stemsUp = 0;
    int16_t m_noteCount = 0;
    int16_t m_lastLine = 0;
    bool m_curveUp = false;
    bool m_ctrl = false;
    bool m_alt = false;
};
