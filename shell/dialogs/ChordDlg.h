#pragma once
// CChordDlg: the "Chord Library" dialog (275) on the chord suffix library. A chord is defined by
// its notes, clicked on a keyboard picture or played on a MIDI keyboard, and by which note is its
// root ("Upper Root"); its suffix is built from the 33 elements of a palette (a double click, or
// a drag into the preview, adds one) whose parts are then moved in the preview (drag, or the
// arrow keys; Backspace or a drop on the bin deletes). A strip shows the library's entries, the
// first the plain chord; a click makes one current, a drag moves it, a drop on the bin deletes
// it. Insert puts the edited chord before the current entry and Replace over it, both refusing a
// chord whose pitches another entry has ("A suffix with these pitches already exists!").
//
// What holds: the edited suffix lives in a buffer that grows with its parts.
#include "notation/FontSpec.h"
#include "shell/dialogs/LibDlg.h"

#include <QRect>

#include <cstdint>
#include <vector>

class CChordLib;
class CSuffix;
struct TSuffixPart;

class CChordDlg : public CLibDlg
{
public:
    static constexpr int16_t kTemplateId = 275;
    static constexpr int16_t kPreview = 5;
    static constexpr int16_t kPalette = 6;
    static constexpr int16_t kStrip = 7;
    static constexpr int16_t kStripScroll = 8;
    static constexpr int16_t kShowAxis = 9;
    static constexpr int16_t kInsert = 10;
    static constexpr int16_t kReplace = 11;
    static constexpr int16_t kClearAll = 12;
    static constexpr int16_t kName = 16;
    static constexpr int16_t kUpperRoot = 17;
    static constexpr int16_t kFont = 18;
    static constexpr int16_t kKeyboard = 19;
    static constexpr int16_t kRootFont = 20;
    static constexpr int16_t kAccidentalFont = 22;
    static constexpr int16_t kBin = 23;
    static constexpr int kElements = 33;
    static constexpr int kMaxNotes = 16;
    static constexpr int kStripCells = 6;
    static constexpr int kStripCellWidth = 66; // pixels

    CChordDlg();

    // Runs the dialog on the program's chord library; after OK the chord palette lays itself out
    // again (true).
    static bool Edit();

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    bool OnKey(int16_t code, int16_t flags) override;
    void OnPoll() override;

    // The chord's notes: a key of the keyboard turned on or off (at most 16 notes), or a chord
    // played (sorted upwards).
    void ToggleNote(int note);
    void TakeChord(const uint8_t* notes, int count);
    // The root's pitch class (only for chords of more than one note).
    void SetUpperRoot(int pitchClass);
    // A part of the element (32: the kept symbol) appended and selected.
    void AddElement(int code);
    void DeletePart(int part);
    // Moves the selected part by twentieths; with all, the parts after it too.
    void MovePart(int dx, int dy, bool all);
    // The strip: an entry made current (the count: a new chord), moved to another cell (a cell
    // past the last one is the end, cell 0 counts as 1) or deleted. Entry 0 stays where it is.
    void SelectEntry(int index);
    void MoveEntry(int index, int cell);
    void DeleteEntry(int index);
    // Insert (before the current entry) and Replace; false when refused.
    bool InsertSuffix();
    bool ReplaceSuffix();
    // The library down to its first entry.
    void ClearAll();

    CSuffix& GetSuffix();
    int GetCurrentEntry() const { return m_current; }
    int GetSelectedPart() const { return m_selectedPart; }
    int GetLowestNote() const { return m_lowest; }
    int GetUpperRoot() const { return m_upperRoot; }
    const std::vector<uint8_t>& GetNotes() const { return m_notes; }
    // Where a palette element and a part of the edited suffix lie in the dialog.
    QRect PaletteCell(int code) const;
    QRect PartRect(int part) const;

private:
    CChordLib* Library() const;
    void SetEmptySuffix();
    void CopyEntry(int index);
    // Room for one more part in the buffer.
    void MakeRoom();
    void SetNotesFromList();
    bool HasOtherEntryOfType(uint16_t type, int except) const;
    void ResetScroll();
    void ShowEntry(int index);
    void RedrawAll();
    QPoint Origin() const;
    int KeyAt(QPoint point) const;
    int StripCellAt(QPoint point) const;
    void ClickPalette(QPoint point);
    void ClickPreview(QPoint point);
    void ClickStrip(QPoint point);
    void ChooseFont(int16_t id);
    void DrawPreview(const QRect& panel);
    void DrawPalette(const QRect& panel);
    void DrawStrip(const QRect& panel);
    void DrawKeyboard(const QRect& panel);

    std::vector<unsigned char> m_buffer; // the edited suffix
    std::vector<uint8_t> m_notes;        // the edited chord's notes, sorted upwards
    int m_current = 1;
    int m_selectedPart = -1;
    int m_element = 0;
    int m_lowest = 60;
    int m_upperRoot = 60;
    int m_scroll = 0;
};
