#pragma once
// CTrackView: the track list's grid below its header: one row per track of the score, followed by
// a row per voice for tracks whose voice rows are shown, in 14 columns (number, expand mark, name,
// mute, solo, volume, pan, playback transposition, output port, channel, bank, patch, voices,
// stem direction). Clicks edit the tracks in place through popups, in-cell number fields and
// toggles; every change goes to the score's tracks and marks the document modified.
//
// A click on a track row whose voice rows are shown acts only on the whole-track columns (number,
// expand, mute, solo, voices); a voice row's value columns edit that voice; a track row without
// voice rows edits all eight voices at once (reading voice 0).
//
// The column table is one for the program: users widen and reorder its columns for the run. A
// column's kind, not its position, says what its cells show and edit.
//
// What holds: at most 512 rows; rows are 16 pixels high; a track with one voice has no voice rows
// and is never expanded.
#include "resources/CommandIds.h"
#include "shell/StdView.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTrack;
class CTrackWnd;
class CTVLabels;
class CTVNumeric;
class CZinDoc;

class CTrackView : public CStdView
{
public:
    static constexpr int kColumns = 14;
    static constexpr int kRowHeight = 16; // pixels
    static constexpr int kMaxRows = 512;
    static constexpr int kHeaderHeight = 18; // pixels
    static constexpr int16_t kNoTrack = 32767;
    static constexpr int kFirstTitle = 6000; // string of title n is 6000 + n
    // Column kinds (their initial positions).
    enum EKind
    {
        kNumber,
        kExpand,
        kName,
        kMute,
        kSolo,
        kVolume,
        kPan,
        kTranspose,
        kDevice,
        kChannel,
        kBank,
        kPatch,
        kVoices,
        kStem
    };
    struct TColumn
    {
        int16_t kind;
        int16_t width; // pixels
        int16_t title; // string 6000 + title; -1 none
        int16_t spare;
    };
    struct TRow
    {
        uint8_t voice;
        uint8_t track;
        uint8_t hasVoiceRows; // a track row whose voice rows follow
        uint8_t isTrackRow;
    };

    CTrackView();
    ~CTrackView() override;

    // The program's column table, in display order.
    static TColumn* Columns();
    static void ResetColumns();
    // The position of the column of the kind.
    static int PositionOf(int kind);
    // Moves the column at position from to position to (not before 2); the columns between shift.
    static void MoveColumn(int from, int to);

    // Creates the view at (0, 18) of the tool window with its header above.
    bool CreateIn(CTrackWnd* window);
    void SetDocument(CZinDoc* document);
    CZinDoc* GetDocument() const { return m_doc; }
    void BuildRows();
    // Whether the rows were built for another number of tracks than the score has now.
    bool CountsOtherTracks() const;
    int GetRowCount() const { return int(m_rows.size()); }
    const TRow& GetRow(int row) const { return m_rows[size_t(row)]; }
    CTVLabels* GetHeader() const { return m_header.get(); }

    void DrawCells(const RECT& clip) override;
    void DrawCell(int row, int position);
    void OnCellClick(int x, int y, UINT flags) override;
    void ScrollContents(int dx, int dy) override;
    void OnKey(UINT ch, UINT flags);
    // Redraws the track's rows: mute and solo for 4321, else device, channel, patch and bank.
    void RedrawTrackRows(int16_t track, int hint);
    // The column position under x (content coordinates); -1 right of the last.
    int ColumnAt(int x) const;
    RECT GetCellRect(int row, int position) const;
    // Track and voice of a row; a row of 512 or more gives track 32767 and voice 0.
    void RowToTrackVoice(int row, int16_t& track, int16_t& voice) const;
    // The value of a closed in-cell field, for the track and voice (-1: all) it was opened on.
    void CommitEdit(int16_t track, int16_t voice, int16_t value);
    // Voices of every track on this voice's port and channel take its bank, program, volume and
    // pan, where both values are set and differ; nothing is sent.
    void SyncSharedVoices(int16_t track, int16_t voice);

    // The in-cell field open in the list, or null.
    CTVNumeric* GetEditor() const;
    int GetClickedRow() const { return m_clickedRow; }
    int GetClickedColumn() const { return m_clickedColumn; }
    bool IsPainting() const { return m_painting; }

protected:
    void OnPaint(QPainter& painter) override;

private:
    CTrack* TrackAt(int index) const;
    int TrackCount() const;
    // Whether a value column can be edited on the row (voice rows and rows of collapsed tracks).
    bool IsValueRow(const TRow& row) const;
    // Whether the in-cell field of the column's kind opens on the row.
    bool IsEditableRow(int row, int kind) const;
    void DrawGrid(const RECT& clip);
    void InvalidateCell(int row, int position);
    void InvalidateRowsFrom(int row);
    void MarkModified();
    // Mouse held after a short wait (a press that becomes a popup).
    static bool HeldAfterWait();
    // Opens the in-cell field over the clicked cell.
    void OpenEditor(std::unique_ptr<CTVNumeric> editor, int16_t value, int16_t min, int16_t max,
                    const char* minText);
    // Sets the chosen value of the clicked voice on this and every following track (Alt).
    void SpreadChoice(int kind);
    void DragTrack(int row);
    void StrokeFlag(int row, uint8_t flag);
    // The row under the pointer now (content coordinates), -1 outside.
    int RowUnderPointer() const;

    CZinDoc* m_doc = nullptr;
    std::unique_ptr<CTVLabels> m_header;
    std::vector<TRow> m_rows;
    bool m_hasTracks = false;
    int16_t m_track = 0;
    int16_t m_voice = 0;
    int m_clickedRow = 0;
    int m_clickedColumn = 0;
    QPoint m_popupPoint;
    std::unique_ptr<CTVNumeric> m_editor;
    bool m_painting = false;
};
