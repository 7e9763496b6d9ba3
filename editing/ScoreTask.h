#pragma once
// An undoable change of a score. When it starts the task keeps the document, its score and the
// cursor's place; before it changes a score array, a bar or a track-bar for the first time it
// keeps a copy of it (the Save operations; only the first call per array and per element copies
// anything, so they may be called freely inside loops); it collects the page rectangles that
// must be redrawn; and it undoes itself by exchanging its copies with the live ones. The same
// exchange redoes the change, so a task on the undo list alternates between the two states each
// time Undo is called.
//
// What holds: a copied bar or bar-store array is detached right after it is made, so that it
// shares no item block with the live array; an element of a copy without an item block stands
// for "unchanged" and takes the other side's block on undo; a task whose saved flag is clear is
// never kept for undo and its Undo does nothing. Only what was saved is undone.
#include "editing/MouseTask.h"
#include "model/PaperSetup.h"
#include "model/Score.h"
#include "model/ScorePos.h"
#include "model/StdArray.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CBar;
class CBarItem;
class CBarArray;
class CLine;
class CPage;
class CScoreItem;
class CSelect;
class CStaff;
class CTrack;
class CTrkBar;
class CTrkBarArray;
class CZinDoc;

// The cursor's objects found again from its indexes (clamped to the score) after the arrays they
// lay in were exchanged or moved; the cursor's track-bar becomes the current one.
void RelinkCursor(CZinDoc& document);

class CScoreTask : public CMouseTask
{
public:
    CScoreTask();
    ~CScoreTask() override;

    // Every subclass's own initialisation calls it first: the name id (the string that names the
    // task in the Undo and Redo items), the document and its cursor's place, the counts, the zoom
    // and a copy of the selection; the task becomes the document's current task.
    void Init(CZinDoc* document, int32_t nameId);

    // Called by the runner before anything changes; false when the task's dialog was cancelled.
    virtual bool Prepare();
    // The change itself; the runner calls it after Prepare accepted. A plain task does nothing.
    virtual void Do();

    // A bar that a shorter meter left with bar-level items (tempo marks, texts) past its end sends
    // each on to the bar its time falls in, counted through the bars that follow (the last bar's
    // end past the score's end), saving that bar first; false when memory ran out.
    bool CarryItemsPastBarEnd(int16_t bar);
    // The bar the time counted from bar `from` falls in, counted on through the bars that follow,
    // and the time in it (past the score's last bar, the end of that bar).
    int16_t FindBarOfTime(int16_t from, int& time) const;

    // What a visit of ForEachItemPastBarEnd did with the item.
    enum class EPastEnd
    {
        kLeft,     // the item stays in the bar
        kTakenOut, // the walk takes it out of the bar
        kFailed,   // memory ran out: the walk stops
    };
    // Visits each live bar-level item of the bar whose time lies at or past the bar's end, in
    // order; false when a visit failed.
    bool ForEachItemPastBarEnd(CBar& bar, const std::function<EPastEnd(CBarItem&)>& visit);

    // ---- snapshots: false only when memory ran out (saved is then clear)
    virtual bool SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                           int16_t lastBar);
    virtual bool SaveWholeTracks(int16_t first, int16_t last);
    virtual bool SaveBarRange(int16_t first, int16_t last);
    virtual bool SaveBar(int16_t bar);
    virtual bool SaveTrackBar(int16_t track, int16_t bar);
    virtual bool SaveBarsAllTracks(int16_t first, int16_t last);
    virtual bool SaveTrackBarRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                                   int16_t lastBar);
    virtual bool SaveLine(int16_t line);
    virtual bool SaveTrackArray();
    virtual bool SavePageArray();
    virtual bool SaveLineArray();
    virtual bool SaveBarArray();
    virtual bool SaveTrackBarArrays(int16_t first, int16_t last);
    virtual bool SaveAll();
    virtual bool SavePageTextArray();
    // The score's first switch byte and the document's paper, swapped back on undo (undo also
    // swaps them back when they changed without being saved: the paper grown by a layout).
    void SavePageSetup();

    // The task put bars in (count > 0) or took them out (count < 0) at the index after it kept
    // the bar and track-bar arrays (not the bars themselves): from then on the kept bars and
    // track-bars pair with the live ones across the shift, for saving and for undo and redo, so
    // that the bars that merely moved need no copy. Called once, after the arrays were kept.
    void NoteBarShift(int16_t at, int16_t count);

    // Exchanges the copies with the live score: undo, and called again, redo.
    virtual void Undo();
    // Redraws what the task changed.
    virtual void Redraw();

    bool IsUndoable() const { return m_undoable != 0; }
    void SetUndoable(bool undoable) { m_undoable = undoable ? 1 : 0; }
    bool IsSaved() const { return m_saved != 0; }
    bool IsUndone() const { return m_undone != 0; }
    void ToggleUndone() { m_undone = m_undone ? 0 : 1; }
    bool IsChanged() const { return m_changed != 0; }
    void SetChanged(bool changed) { m_changed = changed ? 1 : 0; }
    void SetRedrawAll(bool all) { m_redrawAll = all ? 1 : 0; }
    void SetWholeScore(bool whole) { m_wholeScore = whole ? 1 : 0; }
    int32_t GetNameId() const { return m_nameId; }
    CZinDoc* GetDocument() const { return m_document; }
    CStdArray& GetRedrawList() { return m_redrawList; }

    // Redraw list: rectangles in page coordinates, one entry per page.
    void AddUpdateRect(const RECT& rect, int16_t page);
    // The track-bar's bounds widened by six line spacings of its staff.
    void AddTrkBarUpdateRect(CTrkBar& trkBar);
    void InflateUpdateRects(int n);
    // Invalidates the item with its track-bar current; SelectNewItem then selects it whole.
    void InvalidateItem(CScoreItem* item, CTrkBar* trkBar);
    void SelectNewItem(CScoreItem* item, CTrkBar* trkBar);
    // Clears the selection marks inside the copied bar stores and the copied selection, so that
    // undo brings the music back without a selection.
    void DeselectSaved();
    // Frees every copy.
    void FreeSaved();

protected:
    int32_t m_nameId = 0;
    uint8_t m_savedScoreFlag = 0;
    uint8_t m_savedSingleTrack = 0; // the score's single-track switch, swapped on undo and redo
    int16_t m_trackCount = 0;
    int16_t m_pageCount = 0;
    int16_t m_lineCount = 0;
    int16_t m_barCount = 0;
    int16_t m_zoom = 100;
    CPaperSetup m_savedPaper;
    TScorePos m_savedPosition;
    CStdArray m_redrawList;
    uint8_t m_changed = 0;
    uint8_t m_wholeScore = 0;
    uint8_t m_redrawAll = 0;
    uint8_t m_undoable = 1;
    uint8_t m_saved = 1;
    uint8_t m_pageSetupSaved = 0;
    uint8_t m_undone = 0;
    // The current place.
    int16_t m_barIndex = 0;
    int16_t m_lineIndex = 0;
    int16_t m_pageIndex = 0;
    int16_t m_trackIndex = 0;
    int16_t m_voice = 0;
    CScoreItem* m_item = nullptr;
    CZinDoc* m_document = nullptr;
    CScore* m_score = nullptr;
    CPage* m_page = nullptr;
    CLine* m_line = nullptr;
    CBar* m_bar = nullptr;
    CStaff* m_staff = nullptr;
    CTrack* m_track = nullptr;
    CTrkBar* m_trkBar = nullptr;

private:
    // A whole-array copy (null until made).
    bool SaveArray(EScoreArray which, std::unique_ptr<CStdArray>& copy);
    // Puts a copy in the score's place and takes the live array in its place.
    void ExchangeArray(EScoreArray which, std::unique_ptr<CStdArray>& copy);
    bool Failed();
    // The index in the kept arrays of a live bar of the score as the task left it (-1: a bar
    // the task put in).
    int16_t KeptIndex(int16_t bar) const;

    int16_t m_shiftAt = 0; // bars put in or taken out after the arrays were kept (NoteBarShift)
    int16_t m_shift = 0;
    std::unique_ptr<CStdArray> m_savedTracks;
    std::unique_ptr<CStdArray> m_savedPages;
    std::unique_ptr<CStdArray> m_savedLines;
    std::unique_ptr<CStdArray> m_savedBars;
    std::unique_ptr<CStdArray> m_savedPageTexts;
    std::unique_ptr<CSelect> m_savedSelection;
    std::array<std::unique_ptr<CTrkBarArray>, CScore::kMaxTracks> m_savedTrkBars;
};
