#pragma once
// The New Score dialog (304), shown by File New and at start-up: the kind of score (a single staff
// for an instrument, piano, piano and voice, guitar with tablature, or a template file), the three
// title texts, and the first bar's key, meter, tempo mark and pickup. Its result is the settings
// block a new document builds its score from.
//
// What holds: every opening starts from the same choices (piano, 4/4, tempo 96 on a quarter note,
// no key, no pickup), whatever was chosen last time. While the dialog runs the score type is the
// id of its radio button (3-7); after OK it is that id less 3 (kNewScore*).
#include "model/NewScoreSettings.h"
#include "shell/controls/StdDlg.h"

#include <string>
#include <vector>

class CNewDocDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 304;
    // Controls.
    static constexpr int16_t kSingleStaff = 3; // radio buttons 3-7: the score types
    static constexpr int16_t kPiano = 4;
    static constexpr int16_t kPianoVoice = 5;
    static constexpr int16_t kGuitar = 6;
    static constexpr int16_t kTemplate = 7;
    static constexpr int16_t kInstrumentList = 8;
    static constexpr int16_t kTemplateList = 9;
    static constexpr int16_t kTitle = 11;
    static constexpr int16_t kComposer = 12;
    static constexpr int16_t kCopyright = 13;
    static constexpr int16_t kKeyPanel = 14;
    static constexpr int16_t kKeyScroll = 15;
    static constexpr int16_t kKeyName = 16;
    static constexpr int16_t kMeterPanel = 17;
    static constexpr int16_t kShowTempo = 18;
    static constexpr int16_t kTempoNotePanel = 19;
    static constexpr int16_t kTempo = 20;
    static constexpr int16_t kPickup = 21;
    static constexpr int16_t kOpenAtStartup = 22;
    // Panels: cells of 22 pixels.
    static constexpr int kCellWidth = 22;
    static constexpr int kMeterCells = 11;
    static constexpr int kTempoCells = 7; // six note values and the dot
    static constexpr int kDotCell = 6;
    static constexpr int kTitleChars = 32;

    CNewDocDlg();

    void InitControls() override;
    void OnControl(int16_t id) override;
    void OnPoll() override;
    void DrawPanel(int16_t id) override;
    void SetScrollPos(int16_t id, int16_t pos) override;

    // The cell of a panel under a point of the dialog's client area (-1 outside the cells).
    int CellAt(int16_t panelId, int x, int cells) const;
    void PickMeter();
    void PickTempoNote();
    // Marks a cell of a panel as chosen (nothing for -1).
    void HighlightCell(int16_t panelId, int cell);
    void StoreResult();
    // Whether OK may be pressed: a single staff needs an instrument, a template a file.
    bool CanAccept() const;

    // The settings: while the dialog runs, and after OK its result.
    const TNewScoreSettings& GetSettings() const { return m_settings; }
    TNewScoreSettings& Settings() { return m_settings; }

    // The templates of a folder, as the list shows them: the files "*.zin" of the folder by their
    // names without the extension, then those of each sub-folder as "sub\name".
    static std::vector<std::string> ListTemplates(const std::string& folder);
    // The key code of a scroll position 0-14: 7 no key, 8-14 one to seven flats, 6-0 one to
    // seven sharps (keys 8-14).
    static int16_t KeyOfScrollPos(int pos);

private:
    void SetScoreType(int16_t radio);

    TNewScoreSettings m_settings{};
};
