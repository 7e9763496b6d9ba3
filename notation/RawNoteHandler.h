#pragma once
// The behaviour of chords of heads (CRawNote, kind 112, and the base of CNote): selection and
// deletion of single heads, times of the heads, lines and staff offsets, re-spelling and
// transposition, stem direction, the performance drawing of kind 112 (a bar per head over its
// played time) with its bounds and hits, and the stored form: the head fields, the stem byte,
// notation flags, link byte, head count, every head and the marks, read as one raw block and
// converted in place. The length written in the header is the length the content needs, so a
// reader consumes exactly the bytes written.
//
// Dragging a head by mouse belongs to the drag tasks of the editing subsystem, which the notated
// chord makes (CNoteHandler); a performed chord keeps the bar item's drag defaults.
#include "notation/RawHeadHandler.h"

class CRawNote;
struct THeadRec;

class CRawNoteHandler : public CRawHeadHandler
{
public:
    // Score item operations.
    void Draw(CScoreItem& item) const override;
    void SelectOn(CScoreItem& item, int16_t staffIndex) const override;
    void DeselectOn(CScoreItem& item, int16_t staffIndex) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t staffIndex) const override;
    int GetHeadCount(const CScoreItem& item) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    // Vertical steps move the hit head of a fret chord along the strings, or transpose the
    // selected heads by as many semitones; horizontal steps move the chord (and what hangs on
    // it) to the bar's next distinct position that way.
    void Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const override;
    void WriteHeader(const CScoreItem& item, CChunkStream& stream) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;

    // Bar item operations.
    // A new chord of one head from the entry record (RawNoteEntry.cpp).
    void InitFromEntry(CBarItem& item, const TScorePos& entry) const override;
    void DeleteSelection(CBarItem& item) const override;
    void MarkDeleted(CBarItem& item) const override;
    bool IntersectsRect(CBarItem& item, const RECT& rect) const override;
    int16_t GetStartTime(const CBarItem& item, int head) const override;
    int16_t GetEndTime(const CBarItem& item, int head) const override;
    int16_t GetHeadLine(const CBarItem& item, int head) const override;
    int16_t GetLine(const CBarItem& item) const override;
    int16_t GetHeadStaffOffset(const CBarItem& item, int head) const override;
    void SetHeadLine(CBarItem& item, int head, int16_t line) const override;
    void SetLine(CBarItem& item, int16_t line) const override;
    void Respell(CBarItem& item) const override;
    void Transpose(CBarItem& item, int amount, int mode) const override;
    void TransposeToKey(CBarItem& item, int clef, int oldKey, int newKey,
                        int semitones) const override;
    bool IsCrossStaff(const CBarItem& item) const override;

    // Head base operations.
    int GetTopLine(const CRawHead& head) const override;
    int GetBottomLine(const CRawHead& head) const override;
    void SetSlurEnd(CRawHead& head, bool on) const override;
    void SetSlurStart(CRawHead& head, bool on) const override;
    void SetLineEnd(CRawHead& head, bool on) const override;
    void SetLineStart(CRawHead& head, bool on) const override;
    bool HasSlurEnd(const CRawHead& head) const override;
    bool HasSlurStart(const CRawHead& head) const override;
    bool HasLineEnd(const CRawHead& head) const override;
    bool HasLineStart(const CRawHead& head) const override;
    // Arpeggios, trills with their accidental and line, and jazz line marks; the others as the
    // head base draws them.
    void DrawMark(CRawHead& head, int n, int x) const override;

    // The operations a chord adds.
    virtual void DeleteHead(CRawNote& note, int n) const;
    virtual void ShiftHeadLine(CRawNote& note, int n, int steps) const;
    virtual bool StepHeadPitch(CRawNote& note, int n, bool up, bool chromatic, int clef,
                               int key) const;
    virtual void DrawAccidental(CRawNote& note, const THeadRec& head, int x, int y) const;

protected:
    // The x of a time of the chord's bar (the bar's time-to-position and position-to-x).
    static int TimeToX(int time);
    // The clef and key in force on the current staff (the track's when there is no staff).
    static void GetClefAndKey(int& clef, int& key);
    // Points of the accidental's distance (5/20 point units) scaled by the head's size.
    static int AccidentalDistance(const CRawNote& note, const THeadRec& head);
};

const CRawNoteHandler& RawNoteHandler();
