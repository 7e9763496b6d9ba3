#pragma once
// The whole score in memory, owned by its document: the score-wide view and playback switches, the
// four counts, four text styles, and the record arrays: tracks, pages, systems (lines), bars, page
// texts, lyric lines, fonts, output port records, patch records and one track-bar array per track.
// Every other part of the model reaches the score's records through the accessors here.
//
// What holds after every structural operation:
// - the four counts equal the element counts of the track, page, line and bar arrays;
// - track-bar array t is in use exactly for t below the track count and then holds one track-bar
//   per bar, the one at index b carrying bar index b and track index t; the arrays at and above
//   the track count are empty; there are at most kMaxTracks tracks;
// - every line holds one staff record per track, in track order;
// - the lines of a page are consecutive and the pages cover the lines in order (page p's first
//   line is the sum of the line counts of the pages before it); the bars of the lines likewise;
// - every element of the track, page, line, bar and track-bar arrays stores its own index and the
//   last element of each carries the last-element flag: Renumber restores this, and the bar start
//   times and numbers, after a structural change;
// - a built score has at least one bar, line, page and track.
//
// The passes that bring derived data back in line after a change (ScoreRenumber.cpp):
// Renumber (indexes, back-references, start times, bar numbers, multi-rest and ending spans, then
// UpdateRepeats), UpdateRepeats (targets of repeat and jump marks, ending chains) and
// PropagateAttributes (the running clef, key, meter and tempo, what each system shows at its
// start, courtesy marks, then every system's prefix and justification).
//
// Adding and removing bars, systems and pages and flowing bars into systems and systems onto
// pages (RecalcLayout, RewrapFrom, FlowLines, FitPaperHeight...) are in ScoreFlow.cpp.
//
// Tracks (inserting, deleting and moving them, brackets) are in ScoreTracks.cpp; what a track
// shows and plays (transposed display, instruments, the track menu, mute and solo) in
// ScoreTrackSettings.cpp; multi-measure rests, ottavas and the smaller score services in
// ScoreServices.cpp.
#include "model/PlaybackRouting.h"
#include "notation/FontSpec.h"
#include "platform/gdi/GdiTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class CZinDoc;
class IScoreHost;
class CChunkStream;
class CFile;
class CStdArray;
class CTrackArray;
class CPageArray;
class CLineArray;
class CBarArray;
class CPageTextArray;
class CLyricArray;
class CFontArray;
class CDeviceArray;
class CPatchArray;
class CTrkBarArray;
class CTrack;
class CPage;
class CLine;
class CBar;
class CTrkBar;
class CPageText;
class CLyricLine;
class CScoreItem;
class CBarItem;
class CScoreTask;
struct TNewScoreSettings;
struct TScorePos;

// The score-wide switches, in the order the score keeps them (the native file stores the first
// kStoredSwitches bytes).
struct __attribute__((packed)) TScoreSwitches
{
    static constexpr int kStoredSwitches = 10;

    uint8_t tiledPages;         // every page gets the largest page tiling (set when the paper grew)
    uint8_t showMargin;         // page margins are drawn (36003 "&Margin")
    uint8_t singleTrack;        // one track left: the systems' joining line is not drawn
    uint8_t transposedDisplay;  // tracks shown transposed (36008 "&Tracks Transposed")
    uint8_t playRepeats;        // playback follows repeats, endings and jumps (36304 "Re&peats")
    uint8_t playMode;           // kPlayAsRecorded, kPlayInSwing, kPlayAsWritten
    uint8_t systemSeparations;  // 0 none, 1 at the left margin, 2 also at the right edge
    uint8_t filledMeasureRests; // empty bars get a whole rest (36009)
    uint8_t rulers;             // the score window shows its rulers (36004)
    uint8_t voicesInColours;    // voices drawn in their colours (36015)
    uint8_t autoFinalBarline;   // the score's last standard end barline is drawn as final
    uint8_t reserved[5];        // always zero
};
static_assert(sizeof(TScoreSwitches) == 16);
static_assert(offsetof(TScoreSwitches, playRepeats) == 4);
static_assert(offsetof(TScoreSwitches, autoFinalBarline) == 10);

// Play modes.
constexpr uint8_t kPlayAsRecorded = 0; // 36301 "As &Recorded"
constexpr uint8_t kPlayInSwing = 1;    // 36302 "In &Swing"
constexpr uint8_t kPlayAsWritten = 2;  // 36303 "As &Written"

// The four text styles of a score, in the order the score keeps and stores them.
struct __attribute__((packed)) TScoreTextStyles
{
    TFontSpec barNumber;   // bar numbers
    TFontSpec trackName;   // track names and abbreviations at the start of systems
    TFontSpec trackName2;  // a second copy of the track-name style
    TFontSpec guitarFrame; // guitar frames
};
static_assert(sizeof(TScoreTextStyles) == 24);

// The program's current styles that a new score copies: the preferences' Fonts page sets the
// bar-number style and the track-name style (into both track-name fields), the guitar-frame
// library its style. Until they are set: no face (the fallback font), 9 points for bar numbers
// and 12 points for the others.
extern TScoreTextStyles gNewScoreTextStyles;

// The score arrays that undo copies and swaps as a whole (the fonts and the track-bar arrays have
// their own accessors).
enum EScoreArray : int
{
    kScoreTracks,
    kScorePages,
    kScoreLines,
    kScoreBars,
    kScorePageTexts,
    kScoreLyrics,
    kScoreDevices,
    kScorePatches,
};

class CScore : public IPlaybackRouting
{
public:
    static constexpr int kMaxTracks = 64;
    // The fixed overhead GetSizeKB adds to the arrays' bytes.
    static constexpr int32_t kSizeOverhead = 350;

    // A new empty score: all counts 0, play repeats, filled measure rests and the automatic final
    // barline on, every other switch off, every array empty, the text styles copied from
    // gNewScoreTextStyles. Raises the memory error (100) when an array cannot be made.
    explicit CScore(CZinDoc* document);
    ~CScore() override;
    CScore(const CScore&) = delete;
    CScore& operator=(const CScore&) = delete;

    CZinDoc* GetDocument() const { return m_document; }
    // The host that stands for the document (the built-in default until one is set).
    IScoreHost& GetHost() const;
    void SetHost(IScoreHost* host) { m_host = host; }

    // Makes this score and its document the current ones (ScoreContext.h): bars, systems and pages
    // reach the rest of their score through it.
    void MakeCurrent();

    TScoreSwitches& Switches() { return m_switches; }
    const TScoreSwitches& Switches() const { return m_switches; }
    TScoreTextStyles& TextStyles() { return m_styles; }
    const TScoreTextStyles& TextStyles() const { return m_styles; }

    // ---- counts ----
    int16_t GetTrackCount() const { return m_trackCount; }
    int16_t GetPageCount() const { return m_pageCount; }
    int16_t GetLineCount() const { return m_lineCount; }
    int16_t GetBarCount() const { return m_barCount; }
    // Sets the four counts from the element counts of their arrays; the structural operations
    // call it after they changed the arrays.
    void UpdateCounts();

    // ---- elements ----
    // The element at the index, as the array holds it: callers keep indexes in range (an index
    // outside 0..count gives null).
    CTrack* GetTrack(int16_t t) const;
    CPage* GetPage(int16_t p) const;
    CLine* GetLine(int16_t l) const;
    CBar* GetBar(int16_t b) const;
    CPageText* GetPageText(int16_t i) const;
    // The track-bar of track t at bar b. The track-bars of one track are consecutive records of
    // equal size, so the next bar's is the next record; null for a track outside 0..63.
    CTrkBar* GetTrkBar(int16_t t, int16_t b) const;
    // The lyric line at the index, or null when the index is not below the lyric line count.
    CLyricLine* GetLyricLine(int16_t i) const;
    int16_t GetPageTextCount() const;
    int16_t GetLyricLineCount() const;

    // ---- the arrays ----
    CTrackArray* GetTrackArray() const { return m_tracks.get(); }
    CPageArray* GetPageArray() const { return m_pages.get(); }
    CLineArray* GetLineArray() const { return m_lines.get(); }
    CBarArray* GetBarArray() const { return m_bars.get(); }
    CPageTextArray* GetPageTextArray() const { return m_pageTexts.get(); }
    CLyricArray* GetLyricArray() const { return m_lyrics.get(); }
    CFontArray* GetFontArray() const { return m_fonts.get(); }
    CDeviceArray* GetDeviceArray() const { return m_devices.get(); }
    CPatchArray* GetPatchArray() const { return m_patches.get(); }
    // Track t's track-bar array; null for t outside 0..63.
    CTrkBarArray* GetTrkBarArray(int t) const;
    CStdArray* GetArray(EScoreArray which) const;
    // Puts the replacement in the array's place and hands back the array it held (the caller then
    // owns it): undo and redo swap their copies in this way. A replacement of another class than
    // the place holds, or none, is refused: the result is null and nothing changes.
    CStdArray* ExchangeArray(EScoreArray which, CStdArray* replacement);
    CTrkBarArray* ExchangeTrkBarArray(int t, CTrkBarArray* replacement);

    // ---- keeping the track-bar arrays parallel ----
    // Opens an empty track-bar at index b of track t's array (its item list just an end record);
    // false, with the array as it was, when memory runs out or t or b is out of range.
    bool InsertTrkBar(int16_t t, int16_t b);
    // Removes track-bar b of track t, releasing its items; true.
    bool RemoveTrkBar(int16_t t, int16_t b);

    // ---- page texts ----
    // Appends a copy of the item (its whole record) to the page texts; the new element, or null
    // when memory runs out.
    CPageText* AddPageText(const CScoreItem& item);
    void DeletePageText(CPageText* element);
    // Deselects every selected page text and adds its bounds, 5 points smaller on every side, to
    // the document's selection update region.
    void DeselectPageTexts();

    // ---- queries ----
    // One more than the highest lyric verse number, at least 1; also given to the document.
    int CountVerses();
    // Bar 0 is a pickup bar.
    bool HasPickup() const;
    bool IsVoiceShown(int voice) const;
    // (The bytes of the track, page, line, bar, page-text and lyric arrays + kSizeOverhead + the
    // items of every track-bar) / 1024.
    int32_t GetSizeKB() const;
    // True when the invariants of the class comment hold (counts, track-bar arrays and their
    // indexes, one staff per track on every line, lines and bars covered in order). It changes
    // nothing; the loader, the saver and the task runner call it.
    bool CheckConsistency() const;

    // ---- paper in the file header ----
    // size = paper width and height, margins = left, top, right, bottom distances from the sheet's
    // edges to the printable area; all in quarter points.
    void GetPaperForFile(int32_t size[2], int32_t margins[4]) const;
    void SetPaperFromFile(const int32_t size[2], const int32_t margins[4]);

    // ---- renumbering and running attributes (ScoreRenumber.cpp) ----
    void Renumber();
    void UpdateRepeats();
    void PropagateAttributes();
    // The same passes over the systems up to lastLine only (the bars of the systems after it are
    // left as they are; the repeats are updated all the same). What a system after it would give
    // lastLine's last bar (a courtesy mark) waits for the whole pass.
    void Renumber(int lastLine);
    void PropagateAttributes(int lastLine);

    // ---- bars, systems and pages, and flowing them (ScoreFlow.cpp) ----
    CBar* InsertBarRecord(int16_t index);
    CBar* InsertBar(int16_t index);
    CBar* AppendBar(bool redraw);
    void DeleteBar(int16_t index);
    CLine* AddLine(int16_t page, bool fitCheck);
    CLine* InsertLineRecord(int16_t index);
    void DeleteLine(int16_t index);
    CPage* InsertPageRecord(int16_t index);
    CPage* InsertPage(int16_t index);
    bool InsertPageLike(int16_t page, bool after);
    bool FlowLines();
    // The systems from the page on take the bars again, each keeping its bar count (the last one
    // takes what is left; systems and pages are added at the end as needed, and those left empty
    // go), then they are laid out and the pages fixed (overfull ones push systems on).
    bool RewrapFrom(int16_t page);
    // Where a re-wrap that stopped after the pages shown goes on.
    struct TRewrap
    {
        int16_t fromPage = -1;    // the page the re-wrap began at; -1 when nothing is left
        int16_t waitingPage = 0;  // the first page whose systems are left
        int16_t waitingLine = 0;  // the first system left
        int bar = 0;              // the bar the wrap goes on at
        int line = 0;             // the system it is in
        int16_t page = 0;         // the page that system is on
        int16_t lineFirstBar = 0; // that system's first bar
    };
    // RewrapFrom(page), but the systems past lastPage are left for FinishRewrap when the pages up
    // to it can be finished on their own: those pages then stand as RewrapFrom leaves them, and
    // `rest` says where to go on (rest.fromPage < 0: the whole re-wrap was done). Until then the
    // systems past lastPage hold their old bars, and nothing else may read or change the score.
    bool RewrapPagesFrom(int16_t page, int16_t lastPage, TRewrap& rest);
    // The rest of the re-wrap; the score ends as RewrapFrom(rest.fromPage) leaves it.
    bool FinishRewrap(TRewrap& rest);
    bool RecalcLayout();
    void ResetPageSpacing();
    void AutoHideStaves();
    void FitPaperHeight(bool showMessage);
    bool FixOverfullPages(int16_t page);
    bool ShiftLine(int16_t page, bool pull);
    // From firstPage on, each page pulls up the systems of the next pages that fit below its
    // last one (with a reserve kept free); a page keeps its systems in order.
    void PullUpSystems(int16_t firstPage);
    void FitPrintScale();

    // ---- playback routing (ScoreRouting.cpp) ----
    // The score keeps a port record (id and name) for every port its voices use and a patch
    // record for every port, channel and patch combination in use, so that a score made on
    // another machine can find its ports again by name. MakeCurrent installs the score as the
    // program's playback routing.
    bool RegisterDevice(int16_t port) override;
    bool RegisterPatch(int16_t port, int16_t channel, int32_t patch) override;
    bool GetPortName(int16_t port, int16_t channel, char* buffer) override;
    bool GetPatchName(int16_t port, int16_t channel, int32_t patch, char* buffer) override;
    // Both record lists afresh from the voices and the patch changes of the score (before saving).
    void RebuildRouting();
    // After loading: stored port ids become this machine's ids of the ports of the same names.
    void MapPortsAfterLoad();
    // After loading: voices on ports missing here are moved or reported; patches are sent.
    void CheckPorts();

    // ---- new scores (ScoreNew.cpp) ----
    // Builds the new score of the settings on this score, just created by its document: false
    // when memory runs out or the single-staff instrument cannot be applied.
    bool BuildNewScore(const TNewScoreSettings& settings);
    // One bar of one track, laid out on the first page with the document's engraver settings.
    void ResetToOneBar();
    // An empty score is built with the bars and tracks; a built one gets bars and tracks added or
    // removed at its end. False when memory runs out or a count is out of range.
    bool SetSize(int16_t bars, int16_t tracks);
    // Gives each track a MIDI channel of its own: tracks of one program and kind share one;
    // percussion tracks play on channel 9 (MIDI channel 10), which no other track gets.
    void AssignChannels();

    // ---- tracks (ScoreTracks.cpp) ----
    // Inserts the tracks of a setup (0-3 a pitched staff with clef 0-3, 4 percussion,
    // 5 tablature, 6 a braced treble and bass pair, 7 a voice above a braced pair) at the index,
    // with their staves on every system and track-bars in every bar. False when memory runs out.
    bool InsertTrack(int16_t index, int setup);
    // Removes the track, its staves and its track-bars (nothing when it is the only track).
    bool DeleteTrack(int16_t index);
    // Moves track `from` to index `to` with its staves on every system and its track-bars; the
    // staff distances stay with the positions.
    void MoveTrack(int16_t from, int16_t to);
    // Removes bracket slot `slot` of the staff on every system; the slots after it move up.
    void RemoveBracket(int slot, int16_t staff);

    // ---- what tracks show and play (ScoreTrackSettings.cpp) ----
    // Flips the score's transposed display and shows every track so.
    void ToggleTransposed();
    // Shows the track transposed (its transposed clef and key, its notes moved by its
    // transposition) or in concert pitch; nothing when it is shown so already.
    void SetTrackTransposed(int16_t track, bool on);
    // Pops up the track menu at the screen point: true with the chosen track.
    bool ChooseTrack(int x, int y, int16_t& track);
    // Pops up the instrument library's chooser and applies the chosen entry to the track as an
    // undoable change; false when cancelled or when the change cannot be opened.
    bool ChooseTrackInstrument(int x, int y, int16_t track);
    // Which tracks play from their mute and solo flags (the performer is told while playing).
    void ApplyMuteSolo();

    // ---- multi-measure rests, ottavas and score services (ScoreServices.cpp) ----
    // Groups runs of empty bars among the n + 1 bars from `first` into multi-measure rests of
    // `minimum` to `maximum` bars (the item copied into each track; null: a default one).
    void MakeMultiRests(int16_t first, int16_t count, int16_t minimum, int16_t maximum,
                        const CBarItem* restItem);
    // Bars first to end - 1 become one multi-measure rest when they are at least `minimum`; false
    // when an item cannot be inserted.
    bool CreateMultiRest(int16_t first, int16_t end, int16_t minimum, int16_t maximum,
                         const CBarItem& restItem);
    // An ottava line of the kind (0 8va, 1 8vb, 2 15ma) over the track's bars first to last, from
    // the start time in the first to the end time (ticks) in the last; options 0-3 are the dashed,
    // label-variant, line-shown and bracket flags; value and second value its y and extra y
    // offsets. False when an item cannot be inserted.
    bool InsertOttava(int16_t firstBar, int16_t startTime, int16_t lastBar, int16_t endTime,
                      int16_t track, int16_t value, int kind, bool option1, bool option2,
                      bool option0, bool option3, int16_t secondValue);
    // Opens an undoable change of the document for code outside a task: the task (on the undo
    // list) or null. firstBar -1 keeps the whole score for undo, else the tracks and bars of the
    // range.
    CScoreTask* BeginChange(int nameId, int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                            int16_t lastBar);
    // Every font index of the score's records and its text styles mapped through its font table.
    void UpdateFonts();
    // Where playback is: the bar (in: a guess, out: the bar sounding), the beat and the tick in
    // the bar.
    void GetPlayPosition(int16_t& bar, int32_t& beat, int32_t& tick) const;
    // The bar that holds the time (ticks from the score's start); past the end, an index beyond
    // the last bar as though the last bar repeated.
    int32_t BarAtTime(int32_t time) const;

    // ---- the native score file (ScoreNative.cpp) and older files (ScoreOld.cpp) ----
    // Writes the whole score, header to end mark; the document's font table is already rebuilt.
    void SaveNative(CFile& file);
    // Reads a whole score into this (new) score: true when the paper must still be derived from
    // the printer, false when a "PCPR" chunk restored the current printer's settings. A bad file
    // raises the bad-format error (101), a later version 103.
    bool LoadNative(CFile& file);
    void WriteHeader(CChunkStream& stream) const;
    bool ReadHeader(CChunkStream& stream);
    void WriteLists(CChunkStream& stream);
    bool ReadLists(CChunkStream& stream);
    // The repairs run after reading.
    void FixAfterLoad();
    // Reads an older "ZNP0"/"ZNP1" score after the document's settings block; the same result.
    bool LoadOld(CFile& file);

    // ---- hit testing on a page (ScoreHitTest.cpp); the record's page names the page ----
    // The nearest staff and the place under the point (CLine::FindPosition's result; 0 on a page
    // without systems).
    int HitTest(int x, int y, TScorePos& position);
    // 2 when a bar of the record's system or its neighbours on the page is hit.
    int HitTestBars(int x, int y, TScorePos& position);
    // 6 the edge zone of the record's staff, 3 a bracket, 5 a track name; 0 none.
    int HitTestLineStart(int x, int y, TScorePos& position);
    // 4 a position handle of a staff (gHitPart its kind).
    int HitTestHandles(int x, int y, TScorePos& position);
    // 1 a page text, 7 a title block of page 0 (gHitPart its number).
    int HitTestPageTexts(int x, int y, TScorePos& position);

private:
    // DeleteLine without numbering the score again: false when the system may not go.
    bool RemoveLineRecord(int16_t index);
    // The wrap of RewrapFrom from rest.bar on; it stops where rest.waitingLine would begin
    // (never when that is negative). False when memory ran out.
    bool WrapBars(TRewrap& rest);
    // The re-wrap after the wrap: the systems from `firstLaidOut` on laid out, then the whole
    // score numbered, given its running attributes and its pages fixed.
    bool EndRewrap(const TRewrap& rest, int firstLaidOut);

    TScoreSwitches m_switches{};
    int16_t m_trackCount = 0;
    int16_t m_pageCount = 0;
    int16_t m_lineCount = 0;
    int16_t m_barCount = 0;
    TScoreTextStyles m_styles{};
    CZinDoc* m_document = nullptr; // not owned
    IScoreHost* m_host = nullptr;  // not owned; null: the default host
    std::unique_ptr<CTrackArray> m_tracks;
    std::unique_ptr<CPageArray> m_pages;
    std::unique_ptr<CLineArray> m_lines;
    std::unique_ptr<CBarArray> m_bars;
    std::unique_ptr<CPageTextArray> m_pageTexts;
    std::unique_ptr<CLyricArray> m_lyrics;
    std::unique_ptr<CFontArray> m_fonts;
    std::unique_ptr<CDeviceArray> m_devices;
    std::unique_ptr<CPatchArray> m_patches;
    std::array<std::unique_ptr<CTrkBarArray>, kMaxTracks> m_trkBars;
    uint8_t m_writerMark = 0; // the header's writer mark while a native file is read

    // Checks the shape read from a file before the passes walk it (ScoreNative.cpp).
    void CheckLoadedShape() const;
    // The repairs and passes shared by both readers after the arrays are in (ScoreNative.cpp).
    void FinishLoad();
};
