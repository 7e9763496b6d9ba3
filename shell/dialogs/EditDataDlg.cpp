/*
 * Edits a bar's performance data or tempo by strokes over a graph. InitControls takes bar and
 * track from the document's cursor and then sizes the axes, in an order that matters because zooms
 * and scroll limits build on the lengths and ranges set before them. A press on the graph goes
 * through OnControl to RunStroke, whose begin and track steps collect heights by pixel column in
 * m_columnValues; EndStroke turns the stroke into a tick range and changes the data. The
 * coordinate methods share the zooms and scroll positions that the zoom and scroll methods set.
 */
#include "shell/dialogs/EditDataDlg.h"

#include "foundation/Geometry.h"
#include "model/Bar.h"
#include "model/Devices.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "platform/CursorShape.h"
#include "platform/MulDiv.h"
#include "platform/ui/GestureController.h"
#include "sequencer/Devices.h"
#include "shell/BarBitmaps.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <utility>

// These three choices outlive the dialog, so it opens with the last tool, type and controller;
// InitControls brings them back into range first.
int16_t gMidiDataTool = CEditDataDlg::kDraw;
int16_t gMidiDataType = CEditDataDlg::kVelocity;
int16_t gMidiDataController = 1;

namespace {

constexpr int16_t kToolBitmap = 195;    // images 1-3: draw, line, erase
constexpr int16_t kZoomInBitmap = 205;  // a magnifier with a plus
constexpr int16_t kZoomOutBitmap = 206; // with a minus
constexpr int kImageSide = 16;
// The cursors over the graph for the three tools.
constexpr int kToolCursors[] = {202, 501, 200};
// The order has to match the type constants: the combo's selected index is stored in gMidiDataType
// as it is.
constexpr const char* kTypeNames[] = {"Velocity", "Wheel", "ChnAft", "Control", "Tempo"};
constexpr int kTempoRange = 400;
constexpr int kTempoZoom = 50;
constexpr int kDataRange = 128;
constexpr int kDataZoom = 150;
constexpr int kMaxHZoom = 100;
constexpr int kHZoomStep = 5;
constexpr int kVZoomStep = 10;
constexpr int kMaxWheelZoom = 400;
constexpr int kMaxTempoZoom = 100;
constexpr int kValueTopGap = 8;    // pixels above the top of the value axis
constexpr int kVerticalSlack = 16; // pixels of scrolling beyond the value axis
constexpr int kScrollLine = 8;     // pixels
constexpr int kNameSize = 64;

// The tool pictures: a pencil, a line between two dots, an eraser (image 0 stays empty).
void PaintToolImage(QPainter& p, int image)
{
    switch (image) {
    case 1:
        p.drawLine(3, 12, 11, 4);
        p.drawLine(5, 13, 13, 5);
        p.drawLine(11, 4, 13, 5);
        p.drawLine(3, 12, 2, 14);
        p.drawLine(5, 13, 2, 14);
        break;
    case 2:
        p.drawLine(3, 12, 12, 3);
        p.fillRect(QRect(2, 11, 3, 3), Qt::black);
        p.fillRect(QRect(11, 2, 3, 3), Qt::black);
        break;
    case 3:
        p.fillRect(QRect(7, 3, 6, 6), Qt::black);
        p.drawPolygon(QPolygon({QPoint(7, 3), QPoint(13, 3), QPoint(8, 12), QPoint(2, 12)}));
        p.drawLine(1, 14, 14, 14);
        break;
    default:
        break;
    }
}

void RegisterToolBitmap()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterBarBitmaps(); // the zoom pictures
    RegisterStrip(kToolBitmap, 4, kImageSide, kImageSide, PaintToolImage);
}

bool IsGraphType(int16_t type)
{
    return type >= CEditDataDlg::kVelocity && type <= CEditDataDlg::kTempo;
}

} // namespace

CEditDataDlg::CEditDataDlg() = default;

CEditDataDlg::~CEditDataDlg()
{
    SetStandardCursor(EStdCursor::Arrow);
}

// ---- coordinates -------------------------------------------------------------------------------

int CEditDataDlg::TickToX(int tick) const
{
    return m_graph.left() + MulDiv(kMarginTicks, m_hZoom, 100) - m_hPos +
           MulDiv(tick, m_hZoom, 100);
}

int CEditDataDlg::XToTick(int x) const
{
    // Undoes TickToX: the margin and scroll offset come off before the zoom. At 50 percent, 240
    // pixels stand for 480 ticks. The zoom stays at 5 or more, so the division is defined; below
    // 100 percent several ticks can share a pixel, and a tick may not come back exactly.
    return MulDiv(x - (m_graph.left() + MulDiv(kMarginTicks, m_hZoom, 100) - m_hPos), 100, m_hZoom);
}

int CEditDataDlg::ValueToY(int value) const
{
    // Wheel values run to 16383 and are divided by 128 to fit the 128-step axis the other data
    // uses. At 150 percent that axis is 192 pixels high, and 8192 gives 12288 / 128 = 96, its
    // middle.
    int height = MulDiv(value, m_vZoom, 100);
    if (gMidiDataType == kWheel)
        height /= 128;
    return m_valueTop + MulDiv(m_valueRange, m_vZoom, 100) - m_vPos - height;
}

int CEditDataDlg::YToValue(int y) const
{
    int above = m_valueTop + MulDiv(m_valueRange, m_vZoom, 100) - m_vPos - y;
    // Multiplying before the zoom is removed keeps precision and reverses ValueToY: 96 pixels
    // become 12288, then 8192 at 150 percent.
    if (gMidiDataType == kWheel)
        above *= 128;
    return MulDiv(above, 100, m_vZoom);
}

int CEditDataDlg::FitZoom(int barLength, int graphWidth)
{
    // Finds the largest zoom, in steps of 5 percent, at which the bar is narrower than the graph,
    // but goes no lower than 5. A bar of 1920 ticks in a graph 500 pixels wide gives 25: 30
    // percent would need 576 pixels, 25 needs 480.
    int zoom = kMaxHZoom;
    while (zoom > kHZoomStep && MulDiv(barLength, zoom, 100) >= graphWidth)
        zoom -= kHZoomStep;
    return zoom;
}

int CEditDataDlg::ColumnOf(int x) const
{
    // Columns count from the graph's left edge. Outside the array the answer is -1, which
    // SetColumn ignores and GetColumn reads as 0, the value of a column no stroke has passed.
    const int column = x - m_graph.left();
    return column >= 0 && column < kColumns ? column : -1;
}

void CEditDataDlg::SetColumn(int x, int y)
{
    if (const int column = ColumnOf(x); column >= 0)
        m_columnValues[std::size_t(column)] = y;
}

int CEditDataDlg::GetColumn(int x) const
{
    const int column = ColumnOf(x);
    return column >= 0 ? m_columnValues[std::size_t(column)] : 0;
}

// ---- controls ----------------------------------------------------------------------------------

void CEditDataDlg::SetRangeByType()
{
    const bool tempo = gMidiDataType == kTempo;
    // The wheel uses the 128 range too, since ValueToY scales it down. At the starting zooms the
    // axis is 200 pixels high for tempo and 192 for the rest.
    m_valueRange = tempo ? kTempoRange : kDataRange;
    m_vZoom = tempo ? kTempoZoom : kDataZoom;
}

void CEditDataDlg::InitControls()
{
    RegisterToolBitmap();
    if (!IsGraphType(gMidiDataType))
        gMidiDataType = kVelocity;
    gMidiDataTool = int16_t(std::clamp<int>(gMidiDataTool, kDraw, kErase));
    gMidiDataController = int16_t(std::clamp<int>(gMidiDataController, 0, 127));
    m_modified = 0;
    m_hZoom = kMaxHZoom;
    m_hPos = 0;
    m_vPos = 0;
    m_columnValues.fill(0);
    m_stroking = false;
    SetRangeByType();

    int trackIndex = 0;
    if (m_document) {
        const TScorePos& cursor = m_document->GetCursor();
        m_bar = cursor.bar;
        m_trkBar = cursor.trkBar;
        m_track = cursor.track;
        m_barIndex = cursor.barIndex;
        trackIndex = cursor.trackIndex;
    }
    if (m_bar) {
        const TMeter& meter = m_bar->GetMeter();
        // The lower limit of 1 matters for m_beatTicks in particular, which UpdateReadouts divides
        // by.
        m_barLength = std::max<int>(1, m_bar->GetLength());
        m_beatTicks = std::max<int>(1, meter.pulseLength);
        m_beats = std::max<int>(1, meter.pulses);
    }

    char name[kNameSize] = "";
    if (m_track)
        m_track->GetName(name, true);
    if (!name[0])
        std::snprintf(name, sizeof name, "%d", trackIndex + 1);
    SetText(kTrackName, name);
    char number[16];
    std::snprintf(number, sizeof number, "%d", m_barIndex + 1);
    SetText(kMeasureNumber, number);

    AddPanel(kRuler, 0);
    AddPanel(kScale, 0);
    AddPanel(kGraph, 1);
    if (QWidget* graph = GetDlgItem(kGraph))
        graph->setMouseTracking(true);
    m_hExtent = m_barLength + 2 * kMarginTicks;
    m_vExtent = m_valueRange;
    MeasureGraph();

    ClearCombo(kTypeCombo);
    for (const char* type : kTypeNames)
        AddComboString(kTypeCombo, type);
    FillControllerNames();
    SetComboSel(kTypeCombo, gMidiDataType);
    SetComboSel(kControllerCombo, gMidiDataController);

    for (int16_t tool = kDraw; tool <= kErase; ++tool)
        CreateButton(int16_t(kDrawButton + tool), kToolBitmap, int16_t(tool + 1),
                     m_toolButtons[std::size_t(tool)]);
    CreateButton(kHZoomIn, kZoomInBitmap, 0, m_zoomButtons[0]);
    CreateButton(kHZoomOut, kZoomOutBitmap, 0, m_zoomButtons[1]);
    CreateButton(kVZoomIn, kZoomInBitmap, 0, m_zoomButtons[2]);
    CreateButton(kVZoomOut, kZoomOutBitmap, 0, m_zoomButtons[3]);
    UpdateControls();
    // Marks the current tool's button as pressed, which OnControl relies on: it toggles the old
    // button and then the new one, and a click on the current tool toggles it twice and leaves it
    // pressed.
    Button(int16_t(kDrawButton + gMidiDataTool)).TogglePressed();
}

void CEditDataDlg::MeasureGraph()
{
    m_graph = GetItemRect(kGraph);
    m_valueTop = m_graph.top() + kValueTopGap;
    m_hZoom = FitZoom(m_barLength, m_graph.width());
    m_hPos = 0;
    m_vPos = 0;
    // When the bar fits, the upper limit comes out at or below 0; UpdateControls takes that as a
    // reason to disable the scroll bar.
    SetScrollRange(kHScroll, 0, int16_t(MulDiv(m_hExtent, m_hZoom, 100) - m_graph.width()));
    SetScrollRange(kVScroll, 0,
                   int16_t(MulDiv(m_vExtent, m_vZoom, 100) - m_graph.height() + kVerticalSlack));
}

void CEditDataDlg::FillControllerNames()
{
    ClearCombo(kControllerCombo);
    const int16_t position =
        m_track ? GetOutputPorts().FindIndex(uint16_t(m_track->GetPort(0))) : 0;
    const int16_t channel = m_track ? int16_t(m_track->GetChannel(0)) : 0;
    // All 128 numbers get an entry, even with an empty name, because the list index is used as the
    // controller number.
    for (int controller = 0; controller < 128; ++controller) {
        char name[kNameSize] = "";
        CDevices::GetControllerName(position, channel, controller, name);
        AddComboString(kControllerCombo, name);
    }
}

void CEditDataDlg::CreateButton(int16_t id, int16_t bitmapId, int16_t image, CDlgBtn& button)
{
    // The dialog item serves as a placeholder: it gives the button its rectangle and is hidden
    // once the button exists. If creation fails, the item isn't hidden.
    const QRect rect = GetItemRect(id);
    if (rect.isNull() || !button.Create(this, rect, UINT(id), bitmapId, kImageSide, kImageSide))
        return;
    HideItem(id);
    button.SetImage(image);
    button.SetTracking(true);
}

CDlgBtn& CEditDataDlg::Button(int16_t id)
{
    switch (id) {
    case kHZoomIn:
        return m_zoomButtons[0];
    case kHZoomOut:
        return m_zoomButtons[1];
    case kVZoomIn:
        return m_zoomButtons[2];
    case kVZoomOut:
        return m_zoomButtons[3];
    default:
        return m_toolButtons[std::size_t(std::clamp<int>(id - kDrawButton, kDraw, kErase))];
    }
}

const CDlgBtn& CEditDataDlg::GetButton(int16_t id) const
{
    return const_cast<CEditDataDlg*>(this)->Button(id);
}

void CEditDataDlg::UpdateControls()
{
    Button(kHZoomIn).SetEnabled(m_hZoom < kMaxHZoom);
    // Zooming out stops at the fitting zoom, where the bar is already narrower than the graph.
    // Vertical zoom is offered for wheel and tempo, the two types ZoomVertically accepts.
    Button(kHZoomOut).SetEnabled(m_hZoom > FitZoom(m_barLength, m_graph.width()));
    bool zoomIn = false;
    bool zoomOut = false;
    if (gMidiDataType == kWheel) {
        zoomIn = m_vZoom < kMaxWheelZoom;
        zoomOut = m_vZoom > kDataZoom;
    } else if (gMidiDataType == kTempo) {
        zoomIn = m_vZoom < kMaxTempoZoom;
        zoomOut = m_vZoom > kTempoZoom;
    }
    Button(kVZoomIn).SetEnabled(zoomIn);
    Button(kVZoomOut).SetEnabled(zoomOut);
    EnableItem(kHScroll, GetScrollMin(kHScroll) < GetScrollMax(kHScroll));
    EnableItem(kVScroll, GetScrollMin(kVScroll) < GetScrollMax(kVScroll));
    EnableItem(kControllerCombo, gMidiDataType == kControl);
    EnableItem(IDOK, m_modified != 0);
}

bool CEditDataDlg::OnCommand(UINT id)
{
    // Both tests rely on consecutive ids, with kHZoomOut the lowest zoom button and kVZoomIn the
    // highest.
    const bool tool = id >= UINT(kDrawButton) && id <= UINT(kDrawButton + kErase);
    const bool zoom = id >= UINT(kHZoomOut) && id <= UINT(kVZoomIn);
    if (tool || zoom) {
        SendCommand(id, BN_CLICKED);
        return true;
    }
    return CStdDlg::OnCommand(id);
}

void CEditDataDlg::OnControl(int16_t id)
{
    switch (id) {
    case kDrawButton:
    case kDrawButton + 1:
    case kDrawButton + 2:
        Button(int16_t(kDrawButton + gMidiDataTool)).TogglePressed();
        gMidiDataTool = int16_t(id - kDrawButton);
        Button(id).TogglePressed();
        break;
    case kTypeCombo:
        if (const int16_t type = GetComboSel(kTypeCombo);
            IsGraphType(type) && type != gMidiDataType) {
            gMidiDataType = type;
            ApplyTypeChange();
        }
        break;
    case kControllerCombo:
        if (const int16_t controller = GetComboSel(kControllerCombo);
            controller >= 0 && controller != gMidiDataController) {
            // Pan is read around a centre, with 64 shown as 0, so the scale is redrawn when either
            // the old or the new controller is pan.
            const bool pan = controller == kPanController || gMidiDataController == kPanController;
            gMidiDataController = controller;
            Refresh(false, pan);
        }
        break;
    case kGraph:
        RunStroke();
        break;
    case kHZoomOut:
    case kHZoomIn:
        ZoomHorizontally(id == kHZoomIn ? kHZoomStep : -kHZoomStep);
        break;
    case kVZoomOut:
    case kVZoomIn:
        ZoomVertically(id == kVZoomIn ? kVZoomStep : -kVZoomStep);
        break;
    default:
        break;
    }
    UpdateControls();
    CStdDlg::OnControl(id);
}

void CEditDataDlg::ApplyTypeChange()
{
    // The range and zoom come first, as the extent and scroll limits below are computed from them.
    // The horizontal zoom stays as it was.
    SetRangeByType();
    m_hPos = 0;
    m_vPos = 0;
    m_vExtent = m_valueRange;
    Refresh(true, true);
    SetScrollPos(kHScroll, 0);
    SetScrollRange(kVScroll, 0,
                   int16_t(MulDiv(m_vExtent, m_vZoom, 100) - m_graph.height() + kVerticalSlack));
    SetScrollPos(kVScroll, 0);
}

void CEditDataDlg::ZoomHorizontally(int step)
{
    const int zoom = m_hZoom + step;
    if (zoom < kHZoomStep || zoom > kMaxHZoom)
        return;
    m_hZoom = zoom;
    m_hPos = 0;
    Refresh(true, false);
    SetScrollRange(kHScroll, 0, int16_t(MulDiv(m_hExtent, m_hZoom, 100) - m_graph.width()));
    SetScrollPos(kHScroll, 0);
}

void CEditDataDlg::ZoomVertically(int step)
{
    const int zoom = m_vZoom + step;
    const int low = gMidiDataType == kTempo ? kTempoZoom : kDataZoom;
    const int high = gMidiDataType == kTempo ? kMaxTempoZoom : kMaxWheelZoom;
    if ((gMidiDataType != kWheel && gMidiDataType != kTempo) || zoom < low || zoom > high)
        return;
    m_vZoom = zoom;
    const int extent = MulDiv(m_vExtent, m_vZoom, 100) + kVerticalSlack;
    // Centred on the middle of the axis; an axis shorter than the graph stays at the top.
    m_vPos = std::max(0, (extent - m_graph.height()) / 2);
    Refresh(false, true);
    SetScrollRange(kVScroll, 0, int16_t(extent - m_graph.height()));
    SetScrollPos(kVScroll, int16_t(m_vPos));
}

void CEditDataDlg::Refresh(bool ruler, bool scale)
{
    RedrawPanel(kGraph);
    if (ruler)
        RedrawPanel(kRuler);
    if (scale)
        RedrawPanel(kScale);
}

int16_t CEditDataDlg::GetScrollPage(int16_t id)
{
    return int16_t(id == kHScroll ? m_graph.width() / 2 : m_graph.height() / 2);
}

int16_t CEditDataDlg::GetScrollLine(int16_t)
{
    return kScrollLine;
}

void CEditDataDlg::SetScrollPos(int16_t id, int16_t pos)
{
    // Every panel is drawn whole from the positions, so moving them is redrawing them.
    if (id == kHScroll) {
        m_hPos = pos;
        RedrawPanel(kRuler);
    } else if (id == kVScroll) {
        m_vPos = pos;
        RedrawPanel(kScale);
    }
    RedrawPanel(kGraph);
    CStdDlg::SetScrollPos(id, pos);
}

// ---- the pointer -------------------------------------------------------------------------------

void CEditDataDlg::UpdateReadouts(QPoint point)
{
    int tick = XToTick(point.x());
    // A tick past the bar's end counts in the next measure. With bar index 4, 1920 ticks to the
    // bar and 480 to the beat, tick 2000 becomes tick 80 of measure 6 and shows as 6:01:080.
    int measure = m_barIndex + 1;
    if (tick >= m_barLength) {
        ++measure;
        tick -= m_barLength;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%d:%02d:%03d", measure, tick / m_beatTicks + 1,
                  tick % m_beatTicks);
    SetText(kPositionText, text);

    int value = std::max(0, YToValue(point.y()));
    switch (gMidiDataType) {
    case kWheel:
        value = std::min(value, 16383) - 8192;
        break;
    case kTempo:
        value = std::min(value, kTempoRange);
        break;
    default:
        value = std::min(value, 127);
        if (gMidiDataType == kControl && gMidiDataController == kPanController)
            value -= 64;
        break;
    }
    std::snprintf(text, sizeof text, "%d", value);
    SetText(kValueText, text);
}

void CEditDataDlg::SetCursorShape(QPoint point)
{
    if (m_graph.contains(point)) {
        SetAppCursorShape(kToolCursors[std::clamp<int>(gMidiDataTool, kDraw, kErase)]);
        UpdateReadouts(point);
    } else {
        SetStandardCursor(EStdCursor::Arrow);
    }
}

bool CEditDataDlg::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    // A move may come from a child widget, so the position goes through global coordinates to
    // those of the dialog, in which m_graph is measured. During a stroke, BeginStroke and
    // TrackStroke update the readouts themselves.
    if (event->type() == QEvent::MouseMove && m_initialised && !m_stroking && GetWidget()) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        SetCursorShape(GetWidget()->mapFromGlobal(global));
    } else if (event->type() == QEvent::Leave && widget == GetDlgItem(kGraph)) {
        SetStandardCursor(EStdCursor::Arrow);
    }
    return CStdDlg::HandleWidgetEvent(widget, event);
}

void CEditDataDlg::RunStroke()
{
    CGestureController gesture(this, 10);
    CGestureController::TCallbacks callbacks;
    callbacks.onBegin = [this](QPoint point) { BeginStroke(point); };
    callbacks.onTrack = [this](QPoint point) { TrackStroke(point); };
    // The release point is ignored: the stroke ends at the last point TrackStroke accepted inside
    // the graph.
    callbacks.onEnd = [this](QPoint) { EndStroke(); };
    gesture.Run(std::move(callbacks));
}

void CEditDataDlg::BeginStroke(QPoint point)
{
    if (!m_graph.contains(point) || m_stroking)
        return;
    m_stroking = true;
    // The tool is copied for the length of the stroke, so its later steps don't depend on the
    // global.
    m_strokeTool = int16_t(std::clamp<int>(gMidiDataTool, kDraw, kErase));
    m_columnValues.fill(0);
    m_strokeBase = GetBaseY(true);
    m_previous = m_left = m_right = TStrokePoint{point.x(), point.y()};
    if (m_strokeTool == kLine)
        m_rubberShown = true;
    else
        SetColumn(point.x(), point.y());
    UpdateReadouts(point);
    RedrawPanel(kGraph);
}

void CEditDataDlg::TrackStroke(QPoint point)
{
    if (!m_stroking || !m_graph.contains(point) ||
        (point.x() == m_previous.x && point.y() == m_previous.y))
        return;
    UpdateReadouts(point);
    const TStrokePoint now{point.x(), point.y()};
    if (m_strokeTool == kLine) {
        m_right = now;
    } else {
        // The columns passed get the previous height; the new column waits for the next move.
        const int step = now.x > m_previous.x ? 1 : -1;
        // Going from 100 to 103 fills columns 100 to 102. A purely vertical move fills none, but
        // its height becomes m_previous and is used for this column at the next sideways move.
        for (int x = m_previous.x; x != now.x; x += step)
            SetColumn(x, m_previous.y);
        if (now.x < m_left.x)
            m_left = now;
        if (now.x > m_right.x)
            m_right = now;
    }
    m_previous = now;
    RedrawPanel(kGraph);
}

void CEditDataDlg::EndStroke()
{
    if (!m_stroking)
        return;
    m_rubberShown = false;
    TStrokePoint first = m_left;
    TStrokePoint second = m_right;
    if (m_strokeTool == kLine) {
        if (first.x > second.x)
            std::swap(first, second);
        // Heights along a line are set at intervals: 1 pixel for velocity, 60 ticks for tempo (30
        // pixels at 50 percent) and 4 pixels otherwise. Subtracting two TickToX results cancels
        // the margin and scroll offset.
        int step = 4;
        if (gMidiDataType == kVelocity)
            step = 1;
        else if (gMidiDataType == kTempo)
            step = std::max(1, TickToX(60) - TickToX(0));
        for (int x = first.x; x <= second.x; x += step)
            SetColumn(x, InterpolateLinear(first.x, first.y, second.x, second.y, x));
        // Both ends are set apart from the loop, whose step can miss the right one: from 10 to 20
        // by 4 it reaches 10, 14 and 18.
        SetColumn(first.x, first.y);
        SetColumn(second.x, second.y);
    }
    const int firstTick = XToTick(first.x);
    const int lastTick = XToTick(second.x);
    if (m_strokeTool == kErase) {
        DeleteRange(firstTick, lastTick);
    } else if (gMidiDataType == kVelocity) {
        SetVelocities(firstTick, lastTick);
    } else {
        // Old events go first; a delete over the same range after the insertion would take the new
        // ones with it.
        DeleteRange(firstTick, lastTick);
        if (gMidiDataType == kTempo)
            InsertTempos();
        else
            InsertControllers();
    }
    m_stroking = false;
    RedrawPanel(kGraph);
    // m_modified may have changed with the data, and the state of OK follows from it.
    UpdateControls();
}
