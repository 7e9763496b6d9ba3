#pragma once
// The "Setup Track" dialog (253): the settings of the score's tracks, edited live one track at a
// time (Prev and Next move between them): names, what the staff shows, size, staff lines, the
// instrument and its General MIDI equivalent, range, transpositions and clefs, or for a
// percussion track its drum table. A checked option clicked with Alt held is copied to every
// track. The caller keeps the copy that Cancel puts back.
//
// What holds: the dialog's current track is always a track of the score; a track whose kind
// became percussion or tablature (by instrument or clef) is marked in the caller's kind-changed
// table, which the follow-up work reads.
#include "shell/controls/DlgGrid.h"
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CScore;
class CTrack;
struct TInstrumentEntry;

class CTrackDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 253;
    static constexpr int kDrumRows = 16;
    static constexpr int kLineSquares = 16;

    // kindChanged holds one flag per track of the score (at least its track count).
    CTrackDlg(CScore& score, int16_t track, uint8_t* kindChanged);

    int16_t GetTrackIndex() const { return m_trackIndex; }

    // An instrument entry applied to a track: its names (kept when keepName and the track has a
    // name), program, range, transpositions, kind, clefs and voices; a change of kind resets the
    // staff options, and percussion takes the entry's drum table. True when the kind changed.
    static bool ApplyInstrument(CTrack& track, const TInstrumentEntry& entry, bool keepName);
    // The tablature presets: six lines at 125 % without key and time signatures or filled rests,
    // staff clefs hidden.
    static void MakeTablature(CTrack& track);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    void DrawGridRow(int16_t row, int16_t column) override;
    void OnPoll() override;
    int16_t GetScrollPage(int16_t id) override;
    void SetScrollPos(int16_t id, int16_t pos) override;

private:
    CTrack& Track() const;
    void KindLayout(bool redraw);
    void RefillFields();
    void StoreNames();
    void ToggleFlag(int16_t id);
    void StoreNumber(int16_t id);
    void DragLines();
    void ChooseInstrumentEntry();
    void ChooseClef(int16_t id);
    void ClickDrumRow();
    void Step(int direction);
    QPoint BelowPanel(int16_t id) const;
    QRect LineSquare(int n) const;

    CScore& m_score;
    int16_t m_trackIndex;
    uint8_t* m_kindChanged;
    CDlgGrid m_grid;
    int16_t m_drumRow = 0;
    bool m_filling = false;
};
