#pragma once
// The behaviour of the head base (CRawHead): rhythmic value and duration, the list of attached
// marks (adding, removing, placing, drawing, bounds and hits) and the link bits that tie an item
// to slurs and line marks (the base keeps none: chords and rests keep their own). The stored form
// of the head fields is written by WriteHeadFields and converted by ConvertHeadFields; the marks
// by WriteMarks and ConvertMarks, which the subclasses call after their own fields.
#include "model/BarItemHandler.h"

#include <cstdint>

class CRawHead;
class CTrkBar;
class TItemRefList;
struct TNoteMark;
struct TGlyphInfo;

class CRawHeadHandler : public CBarItemHandler
{
public:
    // The slurs and lines that start or end at the item, the tuplets over it and its beam's
    // entries move with it; then the item takes the position and link bits whose items are gone
    // are cleared. The item lies in the current track-bar.
    void MoveToPosition(CBarItem& item, int16_t position) const override;

    // The operations the head base adds, in the program's slot order.
    virtual void CycleDots(CRawHead& head) const;
    // The item after the change (it may have moved), or null when nothing was added.
    virtual CRawHead* AddMark(CRawHead& head, const TNoteMark& mark) const;
    virtual CRawHead* RemoveMark(CRawHead& head, int n) const;
    virtual void DrawMarks(CRawHead& head) const;
    virtual void DrawMark(CRawHead& head, int n, int x) const;
    virtual void GetMarkBounds(CRawHead& head, int n, RECT& bounds) const;
    // Where mark n stands (its side worked out anew from the item's stem and the mark's kind and
    // flipped bit); the record is left as it is, so that drawing, measuring or hit-testing a
    // score never changes its bytes.
    virtual POINT PlaceMark(CRawHead& head, int n, int headX) const;
    // The side the placement puts mark n on (the jazz line marks, placed from the top line
    // without a side, answer their stored placed-above bit).
    bool IsMarkAbove(CRawHead& head, int n) const;
    virtual int GetTopLine(const CRawHead& head) const;
    virtual int GetBottomLine(const CRawHead& head) const;
    virtual int GetMarkAnchorLine(CRawHead& head, bool above, bool grace) const;
    // The staff step just outside the item on that side (rests: the top line).
    virtual int GetMarkPosition(CRawHead& head, bool above) const;
    virtual int InitMark(CRawHead& head, TNoteMark& mark, int code, int subIndex) const;
    virtual bool HitTestMarks(CRawHead& head, int x, int y) const;
    virtual double GetEndTimeExact(const CRawHead& head) const;
    virtual double GetDuration(const CRawHead& head) const;
    virtual int GetFlagCount(const CRawHead& head) const;
    // The base has nothing attached; chords list theirs.
    virtual void CollectAttached(CRawHead& head, TItemRefList& list, int headIndex) const {}
    virtual void SetBeamed(CRawHead& head, bool beamed) const;
    virtual void SetSlurEnd(CRawHead& head, bool on) const {}
    virtual void SetSlurStart(CRawHead& head, bool on) const {}
    virtual void SetLineEnd(CRawHead& head, bool on) const {}
    virtual void SetLineStart(CRawHead& head, bool on) const {}
    virtual bool HasSlurEnd(const CRawHead& head) const { return false; }
    virtual bool HasSlurStart(const CRawHead& head) const { return false; }
    virtual bool HasLineEnd(const CRawHead& head) const { return false; }
    virtual bool HasLineStart(const CRawHead& head) const { return false; }

    // Stored form. The five head bytes (tuplet ratio, rhythm flags, value byte; the stem byte
    // belongs to the chords) and the mark list, through the chunk stream.
    static void WriteHeadFields(const CRawHead& head, CChunkStream& stream);
    static void ConvertHeadFields(CRawHead& head);
    static void WriteMarks(const CRawHead& head, CChunkStream& stream);
    // Converts the marks of a body read as stored; cuts the list where a mark does not fit the
    // record or its length disagrees with its code.
    static void ConvertMarks(CRawHead& head);

    // The current track-bar when the record lies inside its run (so the run can be resized and
    // its links searched), else null.
    static CTrkBar* StoreOf(CBarItem& item);

protected:
    // Whether a rest (which takes only the fermata and pause marks).
    static bool IsRestItem(const CRawHead& head);
    // The glyph record of a mark, with a symbol's own character as both glyphs.
    static TGlyphInfo MarkGlyphs(const TNoteMark& mark);
    // The y of a staff step on the current staff (without one: middle line at 0, 6-point
    // spacing), and the current staff's line spacing and music-font size in points.
    static int StepToY(int step);
    static int GetSpacing();
    static int GetStaffFontSize();
    // n quarter spaces of the current staff, in points.
    static int QuarterSpaces(int n);
    // The item's own side for marks: above for a rest and a note without a stem, else the
    // stem's side.
    static bool DefaultSideAbove(const CRawHead& head);
    // The side a mark of the glyph record is placed on: its kind's side, changed by its flipped
    // bit.
    static bool SideAbove(const CRawHead& head, const TNoteMark& mark, const TGlyphInfo& info);
};

// The x of the item being drawn (set by the item's drawing, read by its marks).
extern int32_t gCurrentItemX;

// Keeps a track-bar that a change of an item's links reaches (an earlier bar's tie or slur, a
// beam's bar) for the running task's undo; nothing while no task runs.
void PrepareLinkedStore(CTrkBar* store);
// The same for the track-bar before the store in its track: the searches for a tie or glissando
// ending at a note look there, and a tie they find records the head's pitch.
void PreparePreviousStore(const CTrkBar& store);
// The entries of the beam (in beamStore) that stand at the old position of the bar `barIndex`
// take the new one; the beam's own position follows its first entry. The beam is flagged for a
// new layout.
void MoveBeamEntries(CBarItem& beam, const CTrkBar& beamStore, int barIndex, int16_t oldPosition,
                     int16_t newPosition);

const CRawHeadHandler& RawHeadHandler();
