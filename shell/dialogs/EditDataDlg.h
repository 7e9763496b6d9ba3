#pragma once
// The MIDI data editor (dialog 295 "MIDI Data:"): the playback data of the document cursor's
// measure on the cursor's track shown as a graph over the measure and a margin of 120 ticks on
// each side - the velocities of its notes, its pitch-wheel, channel-pressure or controller events,
// or the measure's tempo changes - and drawn over with the mouse: free hand, as a straight line or
// with the eraser. Every stroke changes the score at once (and sets the modified flag, which
// enables OK); the task that runs the dialog keeps the undo copies and takes the changes back on
// Cancel.
//
// Coordinates are the dialog's client pixels. Across, x(tick) = graph left + 120·hz/100 −
// horizontal position + tick·hz/100; up, y(value) = value top + range·vz/100 − vertical position −
// value·vz/100 (the wheel's 0..16383 divided by 128 more), with hz and vz the two zooms in percent.
// A stroke records one pointer height per pixel column of the graph, counted from its left edge,
// for at most kColumns columns.
#include "shell/controls/StdDlg.h"
#include "shell/panes/DlgBtn.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>

class CBar;
class CBarItem;
class CTrack;
class CTrkBar;
class CZinDoc;

// Program-wide settings of the editor, kept between openings.
extern int16_t gMidiDataTool;       // 0 draw, 1 line, 2 erase
extern int16_t gMidiDataType;       // 0 velocity, 1 wheel, 2 channel pressure, 3 control, 4 tempo
extern int16_t gMidiDataController; // the controller drawn under Control, 0..127

class CEditDataDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 295;
    enum EType : int16_t
    {
        kVelocity,
        kWheel,
        kChannelPressure,
        kControl,
        kTempo,
    };
    enum ETool : int16_t
    {
        kDraw,
        kLine,
        kErase,
    };
    // Controls.
    static constexpr int16_t kDrawButton = 3; // then the line (4) and erase (5) buttons
    static constexpr int16_t kTypeCombo = 6;
    static constexpr int16_t kControllerCombo = 7;
    static constexpr int16_t kRuler = 8;
    static constexpr int16_t kScale = 9;
    static constexpr int16_t kGraph = 10;
    static constexpr int16_t kVScroll = 11;
    static constexpr int16_t kHScroll = 12;
    static constexpr int16_t kHZoomOut = 13;
    static constexpr int16_t kHZoomIn = 14;
    static constexpr int16_t kVZoomOut = 15;
    static constexpr int16_t kVZoomIn = 16;
    static constexpr int16_t kTrackName = 20;
    static constexpr int16_t kMeasureNumber = 21;
    static constexpr int16_t kPositionText = 39;
    static constexpr int16_t kValueText = 40;
    static constexpr int kColumns = 1024;
    static constexpr int kMarginTicks = 120;  // shown before and after the measure
    static constexpr int kPanController = 10; // drawn around its centre, -64..63

    CEditDataDlg();
    ~CEditDataDlg() override;

    // The document whose cursor names the measure and track; set before the dialog runs.
    void SetDocument(CZinDoc* document) { m_document = document; }

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    int16_t GetScrollPage(int16_t id) override;
    int16_t GetScrollLine(int16_t id) override;
    void SetScrollPos(int16_t id, int16_t pos) override;
    // The picture buttons' commands come as the placeholders' clicks.
    bool OnCommand(UINT id) override;
    using CStdDlg::OnCommand;

    // A stroke on the graph, as the mouse gives it while its button is held: the press, each
    // new pointer point, the release. Points outside the graph are passed over.
    void BeginStroke(QPoint point);
    void TrackStroke(QPoint point);
    void EndStroke();
    // The position and value read-outs for a pointer point.
    void UpdateReadouts(QPoint point);
    // Enables the buttons, scroll bars and OK by the state.
    void UpdateControls();
    // Reads the graph's rectangle and fits to it the value top, the horizontal zoom (at its fit,
    // both positions 0) and the scroll ranges.
    void MeasureGraph();

    // Coordinates (see the header comment).
    int TickToX(int tick) const;
    int XToTick(int x) const;
    int ValueToY(int value) const;
    int YToValue(int y) const;
    // The largest zoom from 100 down in steps of 5 (at least 5) at which the measure is narrower
    // than the graph.
    static int FitZoom(int barLength, int graphWidth);

    bool IsModified() const { return m_modified != 0; }
    int GetHorizontalZoom() const { return m_hZoom; }
    int GetVerticalZoom() const { return m_vZoom; }
    int GetHorizontalPosition() const { return m_hPos; }
    int GetVerticalPosition() const { return m_vPos; }
    QRect GetGraphRect() const { return m_graph; }
    const CDlgBtn& GetButton(int16_t id) const;

protected:
    // Over the graph the pointer shows the tool's cursor and moves the read-outs.
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;

private:
    struct TStrokePoint
    {
        int x = 0;
        int y = 0;
    };

    CDlgBtn& Button(int16_t id);
    void CreateButton(int16_t id, int16_t bitmapId, int16_t image, CDlgBtn& button);
    void FillControllerNames();
    void SetRangeByType();
    void ApplyTypeChange();
    void ZoomHorizontally(int step);
    void ZoomVertically(int step);
    void Refresh(bool ruler, bool scale);
    void RunStroke();
    void SetCursorShape(QPoint point);

    // Drawing (EditDataDlgDraw.cpp).
    void DrawRuler();
    void DrawScale();
    void DrawGraph();
    void DrawStrokeFeedback();
    int GetBaseY(bool forStroke) const;

    // The column of x (from the graph's left edge), or -1 outside the array.
    int ColumnOf(int x) const;
    void SetColumn(int x, int y);
    int GetColumn(int x) const;

    // The edits (EditDataDlgEdits.cpp); each sets the modified flag.
    bool MatchesType(const CBarItem& item) const;
    void DeleteRange(int firstTick, int lastTick);
    void InsertControllers();
    void InsertTempos();
    void SetVelocities(int firstTick, int lastTick);

    uint8_t m_modified = 0;
    int32_t m_hZoom = 100;
    int32_t m_vZoom = 150;
    int32_t m_valueTop = 0;
    int32_t m_valueRange = 128;
    int32_t m_barLength = 1920;
    int32_t m_beatTicks = 480;
    int32_t m_beats = 4;
    std::array<int32_t, kColumns> m_columnValues{};
    QRect m_graph;
    int32_t m_hPos = 0;
    int32_t m_vPos = 0;
    int32_t m_hExtent = 0;
    int32_t m_vExtent = 0;
    CBar* m_bar = nullptr;
    CTrkBar* m_trkBar = nullptr;
    CTrack* m_track = nullptr;
    int16_t m_barIndex = 0;
    CZinDoc* m_document = nullptr;
    std::array<CDlgBtn, 3> m_toolButtons;
    std::array<CDlgBtn, 4> m_zoomButtons; // over 14, 13, 16 and 15

    // The stroke under way.
    bool m_stroking = false;
    int16_t m_strokeTool = kDraw;
    int m_strokeBase = 0;       // y of the base line the columns are drawn to
    TStrokePoint m_previous;    // the last pointer point taken
    TStrokePoint m_left;        // draw and erase: leftmost and rightmost points reached;
    TStrokePoint m_right;       // line: the press point and the last pointer point
    bool m_rubberShown = false; // the line tool's rubber line is drawn
};
