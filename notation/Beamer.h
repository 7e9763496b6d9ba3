#pragma once
// CBeamer: the automatic beaming engine. It turns runs of notes and rests of one voice into beam
// items (CBeam): grouped by the meter's beam groups ("Based on Meter"), or all the given notes
// in one beam ("Manually"), or in pairs as tremolo beams; it re-fits an existing beam to the
// notes under it and re-beams a time range of a voice. How one group becomes a beam record
// (stem directions, line heights, slope, levels, broken beams, stubs, tuplet numbers) is in
// BeamerBuild.cpp.
//
// There is one engine, gBeamer, used by one run at a time on the main thread: a run is Begin,
// any number of AddNote calls and BeamCollected; or Begin and RebuildBeam or BeamRange. Each run
// sets what it reads; nothing but the static memory survives between runs. Fixed capacities:
// 256 pending notes, 256 group entries, a 1,024-byte record buffer (62 segments at most).
#include <cstdint>

class CBarItem;
class CBeam;
class CLine;
class CBar;
class CRawHead;
class CTrkBar;
struct TBeamSegment;
struct TMeter;

// Raised while the beaming engine lays chords out again: the chord layout then keeps its
// accidental distances.
extern uint8_t gBeamLayout;

class CBeamer
{
public:
    static constexpr int kMaxNotes = 256;
    static constexpr int kMaxBuiltBeams = 128;
    static constexpr int16_t kToBarEnd = 0x7fff;

    // A run starts: the track-bar, its bar and the bar's system become current; the pending
    // list and the group are emptied; by meter (else manual) and the tremolo strokes (0 none,
    // 1-4 eighths to sixty-fourths) are kept.
    void Begin(CTrkBar* trkBar, bool byMeter, int tremoloStrokes);
    // Appends a pending note or rest; the 257th and later are ignored.
    void AddNote(CRawHead* note, CTrkBar* trkBar);
    // Builds and inserts the beams of all pending notes (a single note with a tremolo gets a
    // tremolo mark instead); false when memory runs out (the beams built before stay).
    bool BeamCollected(bool redraw);
    // Re-collects the notes under the beam and rewrites it in place. Flags bit 0 recomputes the
    // direction and the ends, bit 1 allows an automatic stem direction. The beam's address
    // afterwards, or null when no beam is left.
    CBeam* RebuildBeam(CBeam* beam, int flags);
    // Deletes and rebuilds the beams of one voice of the current track-bar between two times
    // (to kToBarEnd: the end of the bar). False when a rebuilt beam comes back as none.
    bool BeamRange(int trackIndex, int voice, int16_t from, int16_t to);
    // A pass that beams the bars of a track one after another, and changes the beams of the bars
    // before the one it beams only through this engine, opens with BarByBar(true) and closes by
    // giving back what that returned (whether a pass was open). Meanwhile a bar's walk back for
    // the beams of earlier bars that reach into it starts from the walk of the bar before: where
    // nothing reached past that bar, only the bar itself is read. A beam rebuilt in a bar forgets
    // the walks of the bars after it.
    bool BarByBar(bool on);

    // The meter window at a time of the current bar (exposed for the engine's tests).
    void SetBeatWindow(int time);
    int GetGroupStart() const { return m_groupStart; }
    int GetGroupEnd() const { return m_groupEnd; }
    int GetSecondaryEnd() const { return m_secondaryEnd; }
    int GetThirtySecondEnd() const { return m_thirtySecondEnd; }
    int GetBeatLength() const { return m_beatLength; }

private:
    struct TEntry
    {
        CTrkBar* trkBar;
        CRawHead* item;
        CBarItem* tuplet; // the tuplet item over it, or null
    };
    struct TPending
    {
        CRawHead* item;
        CTrkBar* trkBar;
    };

    // ---- grouping (Beamer.cpp)
    void MakeCurrent(CTrkBar* trkBar);
    const TMeter* CurrentMeter() const;
    void AddEntry(CRawHead* item, CTrkBar* trkBar);
    int CollectGroup(bool gracePass);
    int CollectMeterGroup();
    void NextBeamGroup();
    void AdvanceSubGroups(const CRawHead& note);
    void CollectUnderBeam(CBeam& beam);
    // The last bar of the track whose walk back for the voice's notes or grace notes found no
    // beam of an earlier bar reaching past it (-1 none), while a pass goes bar by bar; else null.
    int* ClearWalk(int voice, bool grace);

    // ---- building one beam (BeamerBuild.cpp)
    int BuildBeam(unsigned char* buffer);
    void ComputeGroupSpan(CBeam& beam);
    void ComputeDirectionAndEnds(CBeam& beam, int first, int last, bool allowAutomatic);
    int BuildSegments(CBeam& beam);
    int GetLevelCount(int i) const;
    int FindSegmentEnd(int index, int segmentNumber, int level, double& runningSum, int bar,
                       CBeam& beam, bool& tupletBreak);
    void SetStubDirection(TBeamSegment& segment, int i);
    void PlaceSecondarySide(CBeam& beam, int segment, int first, int last);

    // ---- entry helpers (BeamerBuild.cpp)
    bool IsNote(int i) const;
    bool IsRest(int i) const;
    int TimeOf(int i) const;
    int BarOf(int i) const;      // bars after the first entry's bar
    int PositionOf(int i) const; // with 1024 per bar after the first entry's
    double DurationOf(int i) const;
    int FlagCountOf(int i) const; // 0 for a chord without stem
    int TupletNumberOf(int i) const;
    int TupletSecondOf(int i) const;
    bool IsStemUpAt(int i) const;

    // ---- state
    bool m_automatic = false;
    bool m_byMeter = false;
    int m_beatLength = 0;
    double m_groupSpan = 0;
    int m_subGroupLength = 0;
    int m_groupCount = 0;
    int m_cursor = 0;
    int m_pendingCount = 0;
    int m_strokes = 0;
    int m_trackIndex = 0;
    int m_groupIndex = 0;
    int m_groupUnits = 0;
    int m_unit = 0;
    int m_unitFlags = 0;
    int m_groupStart = 0;
    int m_groupEnd = 0;
    int m_firstGroupLength = 0;
    int m_secondaryLength = 0;
    int m_secondaryEnd = 0;
    int m_thirtySecondLength = 0;
    int m_thirtySecondEnd = 0;
    TEntry m_group[kMaxNotes] = {};
    TPending m_pending[kMaxNotes] = {};
    CBar* m_bar = nullptr;
    CTrkBar* m_trkBar = nullptr;
    CLine* m_line = nullptr;
    bool m_barByBar = false;
    int m_walkTrack = -1;
    const void* m_walkScore = nullptr;
    int m_clearWalk[8][2] = {}; // by voice and kind (0 notes, 1 grace notes)
};

// The program's one beaming engine.
extern CBeamer gBeamer;

// A pass of the beaming engine bar by bar (CBeamer::BarByBar) for the object's lifetime.
class CBarByBarBeaming
{
public:
    CBarByBarBeaming() : m_wasOn(gBeamer.BarByBar(true)) {}
    ~CBarByBarBeaming() { gBeamer.BarByBar(m_wasOn); }
    CBarByBarBeaming(const CBarByBarBeaming&) = delete;
    CBarByBarBeaming& operator=(const CBarByBarBeaming&) = delete;

private:
    bool m_wasOn;
};
