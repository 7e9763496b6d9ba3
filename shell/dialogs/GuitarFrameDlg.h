#pragma once
// CGuitarFrameDlg: the "Guitar Frame Library" dialog (301). The chord (root, suffix, bass) and
// tuning chosen at the left select the library's frames of that chord, shown in a browser; the
// current frame is drawn large on a fretboard, where a click in the top row turns a string's mark
// over (open, muted, none), a click on a fret puts a dot there (with Shift also a barre), and
// Insert and Replace store it in the library (while fewer than 25 frames share its chord). In
// the browser a frame is chosen by a click, dragged onto another to move it there, or onto the
// bin to delete it. The spelling boxes respell the names of the library's frames; Ctrl+C and
// Ctrl+V copy frames through a clipboard that lasts the whole run; the arrow keys walk the
// browser.
//
// In frame mode the dialog edits one frame of a score: the library's controls are hidden and OK
// gives the frame back.
#include "model/ItemRecord.h"
#include "notation/GuitarFrame.h"
#include "shell/dialogs/LibDlg.h"

#include <QRect>

#include <vector>

class CGuitarLib;

class CGuitarFrameDlg : public CLibDlg
{
public:
    static constexpr int16_t kTemplateId = 301;
    static constexpr int16_t kRoot = 5;
    static constexpr int16_t kSuffix = 6;
    static constexpr int16_t kBass = 7;
    static constexpr int16_t kTuning = 8;
    static constexpr int16_t kBrowser = 9;
    static constexpr int16_t kFont = 10;
    static constexpr int16_t kInsert = 11;
    static constexpr int16_t kReplace = 12;
    static constexpr int16_t kName = 13;
    static constexpr int16_t kFretboard = 14;
    static constexpr int16_t kFret = 15;
    static constexpr int16_t kFrameName = 16;
    static constexpr int16_t kHelpText = 17;
    static constexpr int16_t kBin = 21;
    static constexpr int16_t kMajorSpelling = 22;
    static constexpr int16_t kMinorSpelling = 23;
    static constexpr int16_t kAugSpelling = 24;
    static constexpr int16_t kDimSpelling = 25;
    static constexpr int kMaxMatches = 25; // Insert and Replace work below this many
    static constexpr int kMarkOpen = 0;    // string marks of the top row
    static constexpr int kMarkMuted = -1;
    static constexpr int kMarkNone = -2;

    CGuitarFrameDlg();

    // Runs the dialog on the program's guitar library; after OK the frames' name font is the
    // library's (true).
    static bool Edit();
    // Frame mode: edits a copy of the frame; OK gives it back (true).
    static bool EditFrame(CGuitarFrame& frame);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    bool OnKey(int16_t code, int16_t flags) override;

    // A click on the fretboard at a point of the dialog, with Shift or not.
    void ClickFretboard(QPoint point, bool shift);
    // The fretboard cell (string from the left, row 0 the marks) under a point; false for none.
    bool FretboardCell(QPoint point, int& string, int& row) const;
    // The cell's centre (for tests and the drawing).
    QPoint FretboardCellCentre(int string, int row) const;
    // A browser match's cell in the dialog.
    QRect MatchCell(int match) const;
    // Browser moves: the match goes to the library place of another; or leaves the library.
    void MoveMatch(int match, int target);
    void DeleteMatch(int match);
    void SelectMatch(int match);
    // The current frame takes the controls' chord, first fret and name.
    void UpdateFromControls();
    void InsertFrame(bool replace);

    CGuitarFrame& GetFrame() { return *m_frame; }
    const std::vector<int>& GetMatches() const { return m_matches; }
    int GetSelected() const { return m_selected; }
    static CGuitarFrame& GetClipboard();

private:
    CGuitarLib* Library() const;
    // The library's frames of the current chord and tuning, in library order.
    void FindMatches();
    // After a chord or tuning change: the first match, or a cleared frame named for the chord.
    void ChordChanged();
    void CopyIntoFrame(const CGuitarFrame& source);
    void ShowFrame();
    void TrackMatch(int match);
    void SetFretsShown();

    alignas(8) unsigned char m_record[CGuitarFrame::kLength] = {};
    CGuitarFrame* m_frame = nullptr;
    CGuitarFrame* m_scoreFrame = nullptr; // frame mode: the score's frame
    std::vector<int> m_matches;           // library indexes
    int m_selected = -1;
};
