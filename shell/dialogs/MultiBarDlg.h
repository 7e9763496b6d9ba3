#pragma once
// The "Set Multi-measure Rest" dialog (259): how many bars from the cursor's bar to combine into
// multi-measure rests (1 dissolves the rest there), and how a rest is drawn - normal or jazz
// style, thin, thick or no end strokes, the count or the range of bar numbers, above or below the
// staff - shown in a preview whose ends and number can be dragged. When it edits one rest the
// count is hidden.
#include "notation/MultiRest.h"
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CMultiBarDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 259;
    static constexpr int kMaxCount = 999;

    // count: in, the count shown; out, the count chosen. firstBar: the index of the rest's bar.
    CMultiBarDlg(const TMultiRestRec& record, int16_t& count, int16_t largest, bool editing,
                 int16_t firstBar);

    const TMultiRestRec& GetRecord() const { return m_record; }

    // The preview's text for a count of bars from the bar with index firstBar: the count, or the
    // first and last bar numbers joined by " - ".
    static std::string NumberText(const TMultiRestRec& record, int count, int firstBar);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;

private:
    void CheckButtons();
    void DragPreview();
    // Pixels: the preview's middle line, the two ends and the number's baseline.
    void Geometry(int& middle, int& left, int& right, int& numberY) const;

    TMultiRestRec m_record;
    int16_t& m_count;
    int16_t m_shown;
    int16_t m_largest;
    bool m_editing;
    int16_t m_firstBar;
};
