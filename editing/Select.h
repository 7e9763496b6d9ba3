#pragma once
// The selection of a score document. The selected state of an item lives in the item itself (its
// selected flag, and per-head marks inside notes); the selection keeps what the rest of the
// editor needs without walking the score: how many items of each kind are selected, the block
// of tracks and bars (with the first and last times and positions) that holds them, and the list
// of page rectangles whose highlight must be redrawn (TPageRect entries). It also carries out
// the ways a user selects: rubber band, click and double-click, Shift to extend, whole tracks,
// all, a time range and a block between two positions.
//
// What holds: the counters and the block only grow while items are added; deselecting an item
// lowers neither (Rebuild counts again); an empty selection has item count 0 and the empty block.
// The document's selection is swapped with a task's copy on undo and redo, so only the
// document's pointer to it may be kept.
#include "editing/SelectRange.h"
#include "model/StdArray.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class CBarItem;
class CScore;
class CScoreItem;
class CTrkBar;
class CZinDoc;

class CSelect : public CStdArray
{
public:
    static constexpr int16_t kWholeItem = -32767; // the part that stands for the whole item
    static constexpr int kModeNormal = 0;
    static constexpr int kModeNotesOnly = 1; // the next rubber band picks notes and rests only

    CSelect();

    // Binds the selection to its document and empties it.
    void Attach(CZinDoc* document);
    // Reads the score from the document again and makes both the current ones.
    void UpdatePointers();
    // Counters and mode 0, no rectangles, no rubber band, the empty block; items keep their marks.
    void Clear();

    int32_t GetItemCount() const { return m_itemCount; }
    int32_t GetNoteCount() const { return m_noteCount; }
    int32_t GetRawNoteCount() const { return m_rawNoteCount; }
    int32_t GetTabNoteCount() const { return m_tabNoteCount; }
    int32_t GetBeamCount() const { return m_beamCount; }
    int32_t GetChordSymbolCount() const { return m_chordSymbolCount; }
    void SetItemCount(int32_t n) { m_itemCount = n; }
    void SetNoteCount(int32_t n) { m_noteCount = n; }
    void SetRawNoteCount(int32_t n) { m_rawNoteCount = n; }
    void SetTabNoteCount(int32_t n) { m_tabNoteCount = n; }
    void SetBeamCount(int32_t n) { m_beamCount = n; }
    void SetChordSymbolCount(int32_t n) { m_chordSymbolCount = n; }
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    const TSelectRange& GetRange() const { return m_range; }
    TSelectRange& Range() { return m_range; }
    const RECT& GetRubberBand() const { return m_rubberBand; }
    void SetRubberBand(const RECT& rect) { m_rubberBand = rect; }
    CZinDoc* GetDocument() const { return m_document; }

    // Records an item the caller makes selected: widens the block, counts it by kind and marks
    // the part (a head index, or kWholeItem) selected.
    void Add(CScoreItem* item, int16_t part, CTrkBar* trkBar);
    using CStdArray::Add;
    // Add with the track-bar current; with redraw the item's bounds go on the rectangle list.
    void SelectItem(CScoreItem* item, int16_t part, CTrkBar* trkBar, bool redraw);
    // Unmarks the part; counters and block stay.
    void DeselectItem(CScoreItem* item, int16_t part, CTrkBar* trkBar, bool redraw);
    // Unites a rectangle (page coordinates) with the page's entry of the rectangle list.
    void AddUpdateRect(const RECT& rect, int16_t page);
    // Redraws the rectangle list (which stays) and forgets the rubber band.
    void Refresh();
    // Counts the selected items of the block again; block and rectangles stay.
    void Rebuild();

    void DeselectAll();
    // The selection tool's press at (x, y) of the current page pane: the rubber band while the
    // button is held, then a click, double-click, Shift extension or zoom.
    void TrackRubberBand(int x, int y);
    static void DrawRubberBand(const RECT& rect);
    void SelectInRect();
    void SelectAtCursor();
    void SelectSpan(int16_t firstTrack, int16_t firstBar, int16_t firstTime, int16_t lastTrack,
                    int16_t lastBar, int16_t lastTime);
    void SelectTracks(int16_t first, int16_t last, bool extend);
    // Ticks from the start of the score.
    void SelectTimeRange(int16_t firstTrack, int16_t lastTrack, int32_t firstTick,
                         int32_t lastTick);
    void ExtendTo(int16_t firstTrack, int16_t firstBar, int16_t firstPos, int16_t lastTrack,
                  int16_t lastBar, int16_t lastPos);

    int32_t GetObjectSize() const override { return sizeof(CSelect); }

protected:
    CStdArray* NewEmpty() const override;
    void CopyFieldsTo(CStdArray& target) const override;

private:
    // Counts a selected item by its kind (a rest with the tablature flag counts as a tablature
    // note when restTab is set).
    void CountKind(const CBarItem& item, bool restTab);
    // A graphic's pen becomes the one the graphics palette shows (PenDefaults.h).
    static void TakePenOf(const CBarItem& item);

    int32_t m_itemCount = 0;
    int32_t m_noteCount = 0;
    int32_t m_rawNoteCount = 0;
    int32_t m_tabNoteCount = 0;
    int32_t m_beamCount = 0;
    int32_t m_chordSymbolCount = 0;
    int32_t m_mode = kModeNormal;
    CZinDoc* m_document = nullptr; // owner
    CScore* m_score = nullptr;     // the document's score
    RECT m_rubberBand{};
    TSelectRange m_range = TSelectRange::Empty();
};
