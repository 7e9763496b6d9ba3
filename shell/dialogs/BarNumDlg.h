#pragma once
// The "Set Measure Numbers" dialog (251) on a bar-numbering record: the number the bar shows,
// font and frame, whether the number shows at a section start, where numbers are shown (every
// page, every system, every n bars, never), the prefix, the justification, the lettering, and the
// number's place, set by dragging its marker in a picture of a staff.
#include "shell/controls/StdDlg.h"

#include <cstdint>

struct TBarNumberRec;

class CBarNumDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 251;
    // Pixels: the marker's width, and how far the picture takes the pointer above and below.
    static constexpr int kMarkerWidth = 9;
    static constexpr int kDragMargin = 30;

    // runningNumber: the bar's running number (0 for the first bar).
    CBarNumDlg(TBarNumberRec& record, int16_t runningNumber)
        : m_record(record), m_runningNumber(runningNumber)
    {
    }

    // The anchor and x offset of a marker dropped with its centre at x, given the picture's
    // three anchor points (pixels).
    static void DropMarker(TBarNumberRec& record, int markerCentre, int left, int centre,
                           int right);
    // The marker's centre x for the record's anchor and offset.
    static int MarkerCentre(const TBarNumberRec& record, int left, int centre, int right);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;

private:
    void SetKind(int kind);
    void SetJustification(int justification);
    void SetStyleBit(uint8_t bit, bool on);
    void EnableLetters();
    void DragMarker();
    QRect MarkerRect(int centre) const;
    void Anchors(int& left, int& centre, int& right) const;

    TBarNumberRec& m_record;
    int16_t m_runningNumber;
};
