#pragma once
// CFontLibDlg: the "Music Font Map" dialog (212) on the font-map library. A strip of the codes
// 32-255 shows each music character above the glyph it is drawn with (its own when unmapped);
// the preview shows the selected character at 72 points with its mapped glyph moved by the
// mapping's offsets. A double click in the strip chooses the glyph and font of a character
// (choosing for the space, code 32, gives every mapping that font); dragging in the preview or
// the X and Y fields move the glyph; Backspace or Delete unmaps the character and keeps its font
// and offsets. The selected character and the first column shown stay for the whole run.
#include "shell/dialogs/LibDlg.h"

struct TFontMap;
struct TFontMapEntry;

class CFontLibDlg : public CLibDlg
{
public:
    static constexpr int16_t kTemplateId = 212;
    static constexpr int16_t kStrip = 7;
    static constexpr int16_t kScroll = 8;
    static constexpr int16_t kXOffset = 10;
    static constexpr int16_t kYOffset = 11;
    static constexpr int16_t kPreview = 12;
    static constexpr int16_t kLoad = 5;
    static constexpr int16_t kClearAll = 6;
    static constexpr int16_t kColumnWidth = 54; // pixels
    static constexpr int16_t kCodes = 224;      // the codes 32-255
    static constexpr int16_t kMaxOffset = 288;

    // Edits the map (none: the music font, nothing mapped) through the font-map library; OK gives
    // the map the library's (true). Without autoSave the library file is never written.
    static bool EditMap(TFontMap* map, bool autoSave);

    // The selected character (0-223 for the codes 32-255; -1 none) and the first column shown.
    static int16_t GetSelected();
    static void SetSelected(int16_t index);
    static int16_t GetFirstColumn();

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    bool OnKey(int16_t code, int16_t flags) override;
    int16_t GetScrollPage(int16_t id) override;
    void SetScrollPos(int16_t id, int16_t pos) override;
    void OnEditChange(int id) override;
    void OnEditKillFocus(int id) override;

    int16_t GetVisibleColumns() const { return m_columns; }
    // Gives the selected character the glyph and font (as the symbol chooser does).
    void MapSelected(int16_t glyph, int16_t font);
    // Moves the selected character's glyph by the offsets (1/96 of the point size).
    void MoveSelected(int16_t dx, int16_t dy);

private:
    TFontMapEntry* Entry(int16_t index) const;
    void ChooseGlyph();
    void DragPreview();
    void ShowOffsets();
    void ApplyField(int16_t id);
    void DrawStrip();
    void DrawPreview();

    int16_t m_columns = 1;
    bool m_showingOwnCharacter = false; // a press in the strip's lower half is held
};
