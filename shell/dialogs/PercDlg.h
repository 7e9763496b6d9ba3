#pragma once
// CPercDlg: the "Drum Map" dialog (270) on the 16 drum notes of one percussion instrument. It
// edits a copy of the instrument entry and gives it back only on OK. A grid shows one slot a row
// (empty slots too, as note 0): a handle that drags the slot to another row (the slots between
// move up or down by one), the note's spelled name and its name, which both open the note
// chooser, the note head, the staff position (followed while the button is held) and the voice.
// A chosen note takes its head, position and voice from the drum map.
#include "libraries/InstLib.h"
#include "shell/controls/DlgGrid.h"
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CPercDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 270;
    static constexpr int16_t kInstrument = 3;
    static constexpr int16_t kGrid = 4;
    static constexpr int16_t kScroll = 5;
    static constexpr int16_t kColumns = 6;

    // Runs the dialog on a copy of the entry; OK gives the entry the copy (true).
    static bool Run(TInstrument& entry);
    // The note chooser for a port and channel: every note with its spelled name and its name
    // (with Alt held, only the named ones); a choice gives the note and the drum map's head,
    // position and voice of that note (true).
    static bool ChooseNote(int x, int y, int16_t port, int16_t channel, int32_t patch,
                           uint8_t& head, uint8_t& note, int8_t& position, uint8_t& voice);
    // The name of a note on the port and channel: the instrument definitions' name where they
    // give one, the General MIDI percussion name for the notes 35-81 where they only spell
    // pitches, else the drum map's.
    static std::string GetNoteName(int16_t port, int16_t channel, int32_t patch, int note);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    void DrawGridRow(int16_t row, int16_t column) override;
    int16_t GetScrollPage(int16_t id) override;
    void SetScrollPos(int16_t id, int16_t pos) override;

    // What a click in the cell does.
    void ClickCell(int16_t row, int16_t column);
    // Moves the slot at row to the drop row, the slots between moving by one.
    void MoveSlot(int16_t row, int16_t drop);
    void SetEntry(const TInstrument& entry) { m_entry = entry; }
    const TInstrument& GetEntry() const { return m_entry; }
    const CDlgGrid& GetGrid() const { return m_grid; }

private:
    TInstrument m_entry{};
    CDlgGrid m_grid;
    int16_t m_editRow = -1;
    int16_t m_trackedRow = -1; // the row whose position follows the mouse, -1 none
    int8_t m_trackedPosition = 0;
};
