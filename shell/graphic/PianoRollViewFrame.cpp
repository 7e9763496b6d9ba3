/*
 * Builds and runs the graphic window: a tool bar above a static splitter of three rows and two
 * columns, whose panes all show one document. Creation runs from CreateFrame to CreateViewWidget,
 * which makes the tool bar first because the panes then receive its boxes. Every resize ends in
 * RecalcClientLayout, and the splitter calls back into OnRecalcLayout to fit the zoom buttons
 * beside its scroll bars. The fonts and the character and line units are shared by the whole
 * program, and the row height follows from the line unit and the current scale. Commands are
 * offered to a pane first, then to the frame, then to the document.
 */
#include "shell/graphic/PianoRollViewFrame.h"

#include "model/ZinDoc.h"
#include "platform/KeyState.h"
#include "platform/MulDiv.h"
#include "foundation/Strings.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/ScreenDC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MDIFrameWnd.h"
#include "resources/menus/MenuResource.h"
#include "shell/ZinApp.h"
#include "platform/gdi/BitmapStrip.h"
#include "platform/ui/ComboBox.h"
#include "resources/CommandIds.h"
#include "resources/toolbars/ToolBarResource.h"
#include "shell/controls/ChkBit.h"
#include "shell/graphic/GraphicBitmaps.h"
#include "shell/graphic/ControllerLabelView.h"
#include "shell/graphic/ControllerView.h"
#include "shell/graphic/EmptyPaneView.h"
#include "shell/graphic/GraphicWndMgr.h"
#include "shell/graphic/PianoRollLabelView.h"
#include "shell/graphic/PianoRollView.h"
#include "shell/graphic/TimeRulerView.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QToolButton>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

// Divisors of two line units, so a smaller number means taller note rows. The list must stay in
// ascending order, because NextScale steps through it by index and the button limits compare
// against its first and last entries.
constexpr int kScales[] = {2, 3, 4, 6, 8, 12};
constexpr int kFontPoints = 8;
// This floor keeps a row at least one pixel high at the largest divisor: 2 * 8 / 12 gives 1.
constexpr int kMinLineUnit = 8; // pixels
constexpr int kTextFontFace = 6503;
constexpr int kBitmapZoomIn = 205;  // 103 and 101
constexpr int kBitmapZoomOut = 206; // 104 and 102
constexpr int kColumnIdealChars = 15;
constexpr int kColumnMinimumChars = 2;
constexpr int kRulerRows = 2;
constexpr int kPaneRows = 12;
constexpr int kHighestNote = 127;
// The four command ids must be consecutive in this order, since a button's id and its slot in
// m_zoomButtons are both computed from this first one.
constexpr int kFirstZoomButton = kCmdRollScaleUp; // scale up, scale down, zoom in, zoom out
constexpr int kToolBarBorder = 2;                 // pixels around the tool bar's items
constexpr int kSeparatorWidth = 8;                // pixels
constexpr int kEventBoxChars = 12;                // box 6021
constexpr int kControllerBoxChars = 25;           // box 6022
constexpr int kGridBoxChars = 20;                 // box 6024
constexpr int kTrackBoxChars = 30;                // box 6023
constexpr int kBoxDropRows = 17;                  // note rows at the starting scale

// The fonts and units that the static getters hand out. The pointers they return stay valid as
// long as the program runs, so callers must not delete the fonts.
struct TGraphicMeasures
{
    CFont normal;
    CFont bold;
    CFont italic;
    int charUnit = 0;
    int lineUnit = 0;
    bool made = false;
};

// The function-local static is built on the first call, and CreateMeasures fills it once for all
// users.
TGraphicMeasures& GraphicMeasures()
{
    static TGraphicMeasures measures;
    return measures;
}

} // namespace

// The client widget of the graphic window: it lays the tool bar and the splitter out whenever
// its size changes.
class CPianoRollViewFrame::CClientArea : public CWnd
{
public:
    explicit CClientArea(CPianoRollViewFrame& owner) : m_owner(owner) {}
    void OnSize(int cx, int cy) override { m_owner.OnClientSize(cx, cy); }

private:
    CPianoRollViewFrame& m_owner;
};

// Registers the handlers and the state updates of the frame's own commands, which DispatchOwn
// reaches later. No pane exists yet, so the handlers test the pane pointers each time they run.
CPianoRollViewFrame::CPianoRollViewFrame(CGraphicWndMgr* holder) : m_holder(holder)
{
    // The loop relies on the tool commands having consecutive ids. Each handler captures its id by
    // value, because the loop variable is gone when the handler runs.
    for (UINT id = kCmdSelectTool; id <= kCmdScrubTool; ++id) {
        AddCommand(id, [this, id] { OnTool(id); });
        AddUpdate(id, [this, id](CCmdUI* cmdUI) {
            // Just the tool whose id matches the piano roll's current one is checked, so the five
            // buttons act as a radio group.
            cmdUI->SetCheck(m_pianoRoll && m_pianoRoll->GetToolCommand() == int(id) ? 1 : 0);
        });
    }
    AddCommand(kCmdRollScaleUp, [this] { OnScaleButton(true); });
    AddUpdate(kCmdRollScaleUp, [this](CCmdUI* cmdUI) { cmdUI->Enable(m_scale > kScales[0]); });
    AddCommand(kCmdRollScaleDown, [this] { OnScaleButton(false); });
    AddUpdate(kCmdRollScaleDown,
              [this](CCmdUI* cmdUI) { cmdUI->Enable(m_scale < kScales[std::size(kScales) - 1]); });
    AddCommand(kCmdChooseGrid, [this] {
        // Choosing a grid also turns snapping on; when ChooseGrid returns false the snap state
        // stays as it was.
        if (m_ruler && m_ruler->ChooseGrid())
            m_ruler->GetSnapGrid().enabled = 1;
    });
}

// The zoom buttons were created as children of the splitter, so they go before it. The holder is
// told last, after both are gone.
CPianoRollViewFrame::~CPianoRollViewFrame()
{
    for (auto& button : m_zoomButtons)
        button.reset();
    m_splitter.reset();
    if (m_holder)
        m_holder->OnFrameDestroyed();
}

// ---- measures ----------------------------------------------------------------------------------

void CPianoRollViewFrame::CreateMeasures()
{
    // Does its work once; later calls return at the flag. Every getter calls it first, so no
    // caller has to prepare the measures.
    TGraphicMeasures& measures = GraphicMeasures();
    if (measures.made)
        return;
    // A small image stands in as the drawing surface when there is no screen DC, so that the fonts
    // can still be measured.
    QImage scratch(8, 8, QImage::Format_RGB32);
    CPainterDC scratchDC(&scratch);
    CDC* dc = GetScreenDC() ? GetScreenDC() : &scratchDC;
    LOGFONT font{};
    // A negative height asks for the character height without internal leading. At 96 dpi, 8
    // points give 8 * 96 / 72, rounded to 11 pixels, to which the program's font adjustment is
    // added.
    font.lfHeight =
        -(MulDiv(kFontPoints, dc->GetDeviceCaps(LOGPIXELSY), 72) + CZinApp::AdjustFontSize(0));
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = 1;    // string precision
    font.lfClipPrecision = 1;   // character clipping
    font.lfQuality = 1;         // draft
    font.lfPitchAndFamily = 34; // Swiss, variable pitch
    // The copy leaves out the last element of the array, which the zeroed structure keeps as the
    // terminator even for a name that is too long.
    std::strncpy(font.lfFaceName, GetResString(kTextFontFace).c_str(), LF_FACESIZE - 1);
    measures.normal.CreateFontIndirect(&font);
    LOGFONT semibold = font;
    semibold.lfWeight = 600;
    measures.bold.CreateFontIndirect(&semibold);
    LOGFONT italic = font;
    italic.lfItalic = 1;
    measures.italic.CreateFontIndirect(&italic);
    // Both units are taken from the semibold font, so they apply unchanged to text drawn in the
    // normal or italic font. The DC's former font is put back afterwards, since the screen DC is
    // shared.
    CFont* old = dc->SelectObject(&measures.bold);
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    if (old)
        dc->SelectObject(old);
    // The lower bound of 1 keeps widths computed from this unit from collapsing to zero.
    measures.charUnit = std::max<int>(1, metrics.tmAveCharWidth);
    measures.lineUnit = std::max<int>(kMinLineUnit, metrics.tmHeight + metrics.tmExternalLeading);
    measures.made = true;
}

int CPianoRollViewFrame::CharsToPixels(int chars)
{
    return chars * GetCharUnit();
}

int CPianoRollViewFrame::GetCharUnit()
{
    CreateMeasures();
    return GraphicMeasures().charUnit;
}

int CPianoRollViewFrame::GetLineUnit()
{
    CreateMeasures();
    return GraphicMeasures().lineUnit;
}

CFont* CPianoRollViewFrame::GetNormalFont()
{
    CreateMeasures();
    return &GraphicMeasures().normal;
}

CFont* CPianoRollViewFrame::GetBoldFont()
{
    CreateMeasures();
    return &GraphicMeasures().bold;
}

CFont* CPianoRollViewFrame::GetItalicFont()
{
    CreateMeasures();
    return &GraphicMeasures().italic;
}

// ---- rows --------------------------------------------------------------------------------------

int CPianoRollViewFrame::RowHeight() const
{
    // The division drops the remainder, so heights do not scale exactly: with a line unit of 15,
    // scale 4 gives 30 / 4 = 7 pixels. Rows and pixels must be converted through this one value to
    // stay aligned between the panes.
    return (2 * GetLineUnit()) / m_scale;
}

int CPianoRollViewFrame::RowsToPixels(int rows) const
{
    return rows * RowHeight();
}

int CPianoRollViewFrame::PixelsToRows(int pixels) const
{
    const int height = RowHeight();
    // Counts whole rows only; a partly covered row at the end is dropped.
    return height > 0 ? pixels / height : 0;
}

// Up means taller rows and so a step towards the start of the list: from 4, up gives 3 and down
// gives 6. With toLimit the result is 2 or 12 whatever the current scale. At either end the index
// is clamped and the same scale comes back.
int CPianoRollViewFrame::NextScale(int scale, bool up, bool toLimit)
{
    const int count = int(std::size(kScales));
    if (toLimit)
        return up ? kScales[0] : kScales[count - 1];
    const int* at = std::find(std::begin(kScales), std::end(kScales), scale);
    // A scale that is not in the list counts as the first entry, so a step down from it gives 3.
    int index = at == std::end(kScales) ? 0 : int(at - std::begin(kScales));
    index = up ? std::max(0, index - 1) : std::min(count - 1, index + 1);
    return kScales[index];
}

// Changes the row height while keeping the pitch in the middle of the piano roll in place. A scale
// outside the list is ignored, and before the piano roll exists the value is just stored.
void CPianoRollViewFrame::SetScale(int scale)
{
    if (std::find(std::begin(kScales), std::end(kScales), scale) == std::end(kScales))
        return;
    if (!m_pianoRoll) {
        m_scale = scale;
        return;
    }
    // The centre must be computed with the old row height, before m_scale changes. With a line
    // unit of 16 and a pane 240 pixels high, scale 4 puts 15 rows above the middle, so top pitch
    // 72 means centre 57; at scale 2 there are 7 rows above it and the new top is 64.
    const int middle = m_pianoRoll->GetClientRect().height() / 2;
    const int centre = m_pianoRoll->GetTopPitch() - PixelsToRows(middle);
    m_scale = scale;
    // Near the upper end of the range the centre gives way, so that the top row does not pass
    // pitch 127.
    const int top = std::min(kHighestNote, centre + PixelsToRows(middle));
    m_pianoRoll->SetTopPitch(top);
    // The keyboard strip holds its own top note and must get the same value, or its keys would no
    // longer line up with the rows.
    if (m_keyboard)
        m_keyboard->SetTopNote(top);
    m_pianoRoll->UpdateVScrollBar();
    m_pianoRoll->Invalidate();
    if (m_keyboard)
        m_keyboard->Invalidate();
}

void CPianoRollViewFrame::OnScaleButton(bool up)
{
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // At the limit the click does nothing, which also spares the panes a redraw. This matters
    // because the zoom buttons repeat while they are held down.
    if (up ? m_scale <= kScales[0] : m_scale >= kScales[std::size(kScales) - 1])
        return;
    // With Shift held, one click goes straight to the end of the scale list.
    const int next = NextScale(m_scale, up, shift);
    if (!up && !shift && (2 * GetLineUnit()) / next < 1)
        return; // a note row would have no height
    SetScale(next);
}

// ---- creation ----------------------------------------------------------------------------------

bool CPianoRollViewFrame::CreateFrame(CMDIFrameWnd* main, const QRect& rect)
{
    // A second call on a frame that already has its splitter is refused, so the panes are not
    // built twice.
    if (!main || m_splitter)
        return false;
    CreateMeasures();
    RegisterGraphicBitmaps();
    m_accels.Load(kResourceId);
    if (!Create(main, nullptr, "Graphic"))
        return false;
    // The window is placed while hidden, so the layouts run by this resize do not count as height
    // changes for the rows.
    if (QMdiSubWindow* sub = GetSubWindow()) {
        sub->hide();
        sub->setGeometry(rect);
    }
    // CreateViewWidget does not pass on a failure of CreateClient, but CreateClient drops the
    // splitter when it cannot create it, so the pointer tells whether the window has its contents.
    return m_splitter != nullptr;
}

QWidget* CPianoRollViewFrame::CreateViewWidget(QWidget* client)
{
    m_client = std::make_unique<CClientArea>(*this);
    m_client->Attach(client);
    // The tool bar has to come first: CreateClient passes its boxes to the controller lane, and
    // the layout needs m_toolBarHeight.
    CreateToolBar();
    CreateClient();
    return client;
}

// Builds the splitter, its six panes and the zoom buttons, then lays them out and starts the
// panes. The order of these steps matters, as each relies on what the earlier ones made.
bool CPianoRollViewFrame::CreateClient()
{
    m_splitter = std::make_unique<CSplitterWndEx>(this);
    const QRect clientRect = m_client->GetClientRect();
    if (!m_splitter->CreateStatic(m_client.get(), kRows, kColumns,
                                  CSplitterWnd::kHorzScroll | CSplitterWnd::kVertScroll,
                                  clientRect)) {
        m_splitter.reset();
        return false;
    }
    auto corner = std::make_unique<CEmptyPaneView>();
    auto ruler = std::make_unique<CTimeRulerView>();
    auto keyboard = std::make_unique<CPianoRollLabelView>();
    auto pianoRoll = std::make_unique<CPianoRollView>();
    auto controllerLabel = std::make_unique<CControllerLabelView>();
    auto controllerView = std::make_unique<CControllerView>();
    // m_panes owns the panes; these plain pointers are borrowed and are set before the move takes
    // ownership away from the local variables.
    m_corner = corner.get();
    m_ruler = ruler.get();
    m_keyboard = keyboard.get();
    m_pianoRoll = pianoRoll.get();
    m_controllerLabel = controllerLabel.get();
    m_controllerView = controllerView.get();
    m_panes[kRulerRow * kColumns + kLabelColumn] = std::move(corner);
    m_panes[kRulerRow * kColumns + kMainColumn] = std::move(ruler);
    m_panes[kRollRow * kColumns + kLabelColumn] = std::move(keyboard);
    m_panes[kRollRow * kColumns + kMainColumn] = std::move(pianoRoll);
    m_panes[kLaneRow * kColumns + kLabelColumn] = std::move(controllerLabel);
    m_panes[kLaneRow * kColumns + kMainColumn] = std::move(controllerView);
    // The starting heights follow from the current scale: 2 rows for the ruler and 12 each for the
    // piano roll and the lane.
    const int heights[kRows] = {RowsToPixels(kRulerRows), RowsToPixels(kPaneRows),
                                RowsToPixels(kPaneRows)};
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            CSplitterView* pane = m_panes[std::size_t(row * kColumns + column)].get();
            // The pane learns its frame before its widget is made, so the frame is already known
            // to code that runs during creation.
            pane->SetViewFrame(this);
            // The width of 1 is a placeholder; the label column gets its real width from
            // SetColumnInfo below.
            m_splitter->CreateView(row, column, pane, QSize(1, heights[row]));
            pane->SetUsesBackingImage(true);
        }
    // A separate pass after all the panes have been created, so a pane can look up any other one
    // through the frame while it binds.
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            m_panes[std::size_t(row * kColumns + column)]->BindToFrame();
    // The controller lane fills the tool bar's four boxes and takes their choices.
    m_controllerView->SetBoxes(GetBox(kBoxEventType), GetBox(kBoxController), GetBox(kBoxTrack),
                               GetBox(kBoxGridSize));

    const int bitmaps[4] = {kBitmapZoomIn, kBitmapZoomOut, kBitmapZoomIn, kBitmapZoomOut};
    for (int n = 0; n < 4; ++n) {
        auto button = std::make_unique<CChkBit>();
        const UINT id = UINT(kFirstZoomButton + n);
        // A button that cannot be created leaves its slot empty, and the code that uses these
        // slots tests for that.
        if (button->Create("", CChkBit::kBorderStyle, QRect(0, 0, kScrollBarSize, kScrollBarSize),
                           m_splitter.get(), id, bitmaps[n])) {
            button->SetOwner(this);
            // Holding the button down repeats its command, so the scale or zoom keeps stepping.
            button->SetAutoRepeat(true);
            m_zoomButtons[std::size_t(n)] = std::move(button);
        }
    }
    m_splitter->SetColumnInfo(kLabelColumn, CharsToPixels(kColumnIdealChars),
                              CharsToPixels(kColumnMinimumChars));
    // The layout comes before OnInitialUpdate so that the panes already have a size when they
    // start.
    RecalcClientLayout();
    // The window's keys reach it from every pane.
    for (auto& pane : m_panes)
        HookChild(pane->GetWidget());
    SetActiveView(m_pianoRoll);
    for (auto& pane : m_panes)
        pane->OnInitialUpdate();
    return true;
}

// Places buttons and boxes from left to right in the order of the resource's item list. Without a
// resource it returns false before making anything, and the boxes stay null.
bool CPianoRollViewFrame::CreateToolBar()
{
    const TToolBarResource* resource = FindToolBarResource(kResourceId);
    if (!resource)
        return false;
    m_toolRow = std::make_unique<CWnd>();
    const int buttonWidth = resource->imageWidth + 7;
    const int buttonHeight = resource->imageHeight + 7;
    m_toolBarHeight = buttonHeight + 2 * kToolBarBorder;
    if (!m_toolRow->CreateChild(m_client.get(), QRect(0, 0, 1, m_toolBarHeight)))
        return false;
    QWidget* row = m_toolRow->GetWidget();
    const int unit = GetCharUnit();
    const int dropHeight = RowsToPixels(kBoxDropRows);
    // Creates one box and returns its right edge, or the unchanged left edge when creation fails,
    // so a following box placed from the result closes the gap.
    auto makeBox = [&](UINT id, int left, int chars) {
        auto box = std::make_unique<CComboBox>();
        // The height passed covers the dropped-down list, not just the closed box, which is why it
        // exceeds the tool bar's own height.
        const RECT rect{left, kToolBarBorder, left + chars * unit, kToolBarBorder + dropHeight};
        // The controller box also takes a typed controller number or name.
        const DWORD style = id == kBoxController ? CBS_DROPDOWN : 0;
        if (!box->Create(style, rect, m_toolRow.get(), id))
            return left;
        // The box's notification code is passed on as it is, so OnCmdMsg must let codes other than
        // CN_COMMAND through for these ids.
        box->SetNotify(
            [this](UINT control, unsigned code) { OnCmdMsg(control, int(code), nullptr); });
        const std::string tip = GetResString(int(id));
        // The resource text may hold two parts separated by a line break. The tooltip uses the
        // second, or the whole text when there is no break.
        const std::size_t lineBreak = tip.find('\n');
        box->GetWidget()->setToolTip(QString::fromLatin1(
            (lineBreak == std::string::npos ? tip : tip.substr(lineBreak + 1)).c_str()));
        // The slot is the id's distance from the first box, so the box ids must stay consecutive.
        // On screen the grid size box precedes the track box, but their slots follow the ids.
        m_boxes[id - kBoxEventType] = std::move(box);
        return int(rect.right);
    };
    int x = kToolBarBorder;
    int image = 0;
    for (int item = 0; item < resource->count; ++item) {
        // An id of 0 marks a separator. It takes no picture from the strip, so the image counter
        // advances for buttons only.
        const UINT id = resource->items[item];
        if (id == 0) {
            // The separator is widened to hold the event type and controller boxes.
            int left = x + kSeparatorWidth;
            left = makeBox(kBoxEventType, left, kEventBoxChars) + kSeparatorWidth;
            makeBox(kBoxController, left, kControllerBoxChars);
            // The advance is fixed, even if a box could not be made. With a character unit of 6 it
            // is 37 * 6 + 24 = 246 pixels: the boxes cover x + 8 to x + 80 and x + 88 to x + 238,
            // leaving a gap of 8 before the next button.
            x += (kEventBoxChars + kControllerBoxChars) * unit + 3 * kSeparatorWidth;
            continue;
        }
        // Qt owns both objects: the row deletes the button and the button deletes its action. The
        // pointers kept in m_toolActionIds are therefore borrowed.
        auto* button = new QToolButton(row);
        auto* action = new QAction(button);
        action->setCheckable(true);
        const QImage picture =
            CutTransparentStripImage(int(kResourceId), resource->imageWidth, image++);
        if (!picture.isNull())
            action->setIcon(QIcon(QPixmap::fromImage(picture)));
        const std::string tip = GetResString(int(id));
        const std::size_t lineBreak = tip.find('\n');
        action->setToolTip(QString::fromLatin1(
            (lineBreak == std::string::npos ? tip : tip.substr(lineBreak + 1)).c_str()));
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        // A click on a tool must not take the keyboard focus from the pane being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(x, kToolBarBorder, buttonWidth, buttonHeight);
        AddToolAction(action, id);
        m_toolActionIds.emplace_back(action, id);
        x += buttonWidth;
    }
    // After Snap to Grid: the grid size and the track boxes.
    int left = x + kSeparatorWidth;
    left = makeBox(kBoxGridSize, left, kGridBoxChars) + kSeparatorWidth;
    makeBox(kBoxTrack, left, kTrackBoxChars);
    return true;
}

CComboBox* CPianoRollViewFrame::GetBox(UINT id) const
{
    // The range check protects the subtraction below, which would wrap for a smaller unsigned id.
    // The result can still be null for a box that was not created.
    if (id < kBoxEventType || id > kBoxGridSize)
        return nullptr;
    return m_boxes[id - kBoxEventType].get();
}

QAction* CPianoRollViewFrame::GetToolAction(UINT id) const
{
    for (const auto& [action, actionId] : m_toolActionIds)
        if (actionId == id)
            return action;
    return nullptr;
}

CChkBit* CPianoRollViewFrame::GetZoomButton(UINT id) const
{
    // Accepts the four consecutive ids from scale up to zoom in's successor, zoom out; any other
    // id gives null.
    if (id < UINT(kFirstZoomButton) || id >= UINT(kFirstZoomButton) + 4)
        return nullptr;
    return m_zoomButtons[id - kFirstZoomButton].get();
}

// ---- layout ------------------------------------------------------------------------------------

void CPianoRollViewFrame::OnClientSize(int, int)
{
    RecalcClientLayout();
}

// Adjusts the ideal heights only; the caller must run the splitter's layout afterwards. A change
// of 40 raises the roll's ideal height by 40 and lowers the lane's by 40, each held at 0 or above.
void CPianoRollViewFrame::OnFrameHeightChange(int change)
{
    if (!m_splitter || change == 0)
        return;
    // The piano roll takes the change; the controller lane keeps its size.
    const int roll = m_splitter->GetRowIdeal(kRollRow);
    const int lane = m_splitter->GetRowIdeal(kLaneRow);
    int rollMin = 0, laneMin = 0, current = 0;
    // These calls are needed for the minimum heights, which SetRowInfo would otherwise overwrite;
    // the current height they also return is not used.
    m_splitter->GetRowInfo(kRollRow, current, rollMin);
    m_splitter->GetRowInfo(kLaneRow, current, laneMin);
    m_splitter->SetRowInfo(kRollRow, std::max(0, roll + change), rollMin);
    m_splitter->SetRowInfo(kLaneRow, std::max(0, lane - change), laneMin);
}

void CPianoRollViewFrame::RecalcClientLayout()
{
    // Resizes arrive while the window is still being built, so nothing happens until the splitter
    // has its widget.
    if (!m_client || !m_splitter || !m_splitter->GetWidget())
        return;
    const QRect client = m_client->GetClientRect();
    const int panesHeight = std::max(0, client.height() - m_toolBarHeight);
    // Whatever changed the shown window's height (a drag of its edge, maximizing, restoring),
    // the panes' new height goes to the piano roll; the layouts of a hidden window (its making)
    // keep the starting sizes.
    const bool shown = m_widget && m_widget->isVisible();
    // A stored height of -1 means there is nothing to compare with. The first layout of the shown
    // window just records its height, say 600; a later one at 640 passes on a change of 40.
    if (shown && m_panesHeight >= 0)
        OnFrameHeightChange(panesHeight - m_panesHeight);
    // A layout while hidden clears the reference again, so a size set in that state is not charged
    // to the rows at the next showing.
    m_panesHeight = shown ? panesHeight : -1;
    if (m_toolRow)
        m_toolRow->MoveWindow(QRect(0, 0, client.width(), m_toolBarHeight));
    m_splitter->MoveWindow(QRect(0, m_toolBarHeight, client.width(), panesHeight));
    m_splitter->RecalcLayout();
}

// Cuts room for two square buttons from the end of the piano roll's vertical bar and of the main
// column's horizontal bar. It shortens the geometry it finds, so it must run once after each time
// the splitter has placed its bars; a second run would shorten them again.
void CPianoRollViewFrame::OnRecalcLayout(CSplitterWndEx* splitter)
{
    // Buttons that do not fit are moved outside the splitter's visible area instead of being
    // hidden, so a later layout need only move them back.
    const QRect hidden(-100, -100, 1, 1);
    auto place = [this](UINT id, const QRect& rect) {
        if (CChkBit* button = GetZoomButton(id))
            button->MoveWindow(rect);
    };
    if (QScrollBar* bar = splitter->GetScrollBar(CSplitterWnd::kFirstVertBarId + kRollRow)) {
        const QRect geometry = bar->geometry();
        const int width = geometry.width();
        if (geometry.height() < 2 * width) {
            place(kCmdRollScaleDown, hidden);
            place(kCmdRollScaleUp, hidden);
        } else {
            bar->setGeometry(geometry.adjusted(0, 0, 0, -2 * width));
            // QRect's bottom is the last row inside the rectangle, hence the 1 added. A bar at 0
            // that is 300 high and 16 wide shrinks to 268, with the buttons at 268 and 284.
            const int top = geometry.bottom() + 1 - 2 * width;
            place(kCmdRollScaleDown, QRect(geometry.left(), top, width, width));
            place(kCmdRollScaleUp, QRect(geometry.left(), top + width, width, width));
        }
    }
    if (QScrollBar* bar = splitter->GetScrollBar(CSplitterWnd::kFirstHorzBarId + kMainColumn)) {
        const QRect geometry = bar->geometry();
        const int height = geometry.height();
        if (geometry.width() < 2 * height) {
            place(kCmdRollZoomOut, hidden);
            place(kCmdRollZoomIn, hidden);
        } else {
            bar->setGeometry(geometry.adjusted(0, 0, -2 * height, 0));
            const int left = geometry.right() + 1 - 2 * height;
            place(kCmdRollZoomOut, QRect(left, geometry.top(), height, height));
            place(kCmdRollZoomIn, QRect(left + height, geometry.top(), height, height));
        }
    }
    if (m_controllerView)
        m_controllerView->PlaceControls();
}

// ---- the document and the panes ----------------------------------------------------------------

void CPianoRollViewFrame::SetDocument(CZinDoc* document)
{
    // Every pane gets the document before any cache is refreshed, because RefreshCache reads it
    // from the pane. The scroll bars follow once the caches are current, and the redraw comes
    // last.
    for (auto& pane : m_panes)
        if (pane)
            pane->SetDocument(document);
    if (m_pianoRoll)
        m_pianoRoll->RefreshCache();
    if (m_controllerView)
        m_controllerView->RefreshCache();
    if (m_ruler)
        m_ruler->UpdateScrollBars();
    if (m_keyboard)
        m_keyboard->UpdateScrollBar();
    for (auto& pane : m_panes)
        if (pane)
            pane->Invalidate();
    if (m_widget)
        m_widget->update();
}

void CPianoRollViewFrame::SetCornerText(const std::string& text)
{
    if (m_corner)
        m_corner->SetWindowText(text);
}

CView* CPianoRollViewFrame::GetPane(int row, int column) const
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return nullptr;
    return m_panes[std::size_t(row * kColumns + column)].get();
}

// Redraws the piano roll and the controller lane, leaving out the pane given, usually the caller
// itself. The result tells whether the piano roll exists, not whether anything was redrawn.
bool CPianoRollViewFrame::InvalidatePanes(CView* except)
{
    if (!m_pianoRoll)
        return false;
    for (CView* pane : {static_cast<CView*>(m_pianoRoll), static_cast<CView*>(m_controllerView)})
        if (pane && pane != except)
            pane->Invalidate();
    return true;
}

void CPianoRollViewFrame::InvalidateColumn(int column)
{
    for (int row = 0; row < kRows; ++row)
        if (CView* pane = GetPane(row, column))
            pane->Invalidate();
}

// ---- commands ----------------------------------------------------------------------------------

void CPianoRollViewFrame::OnTool(UINT id)
{
    if (m_pianoRoll)
        m_pianoRoll->SetTool(int(id));
    if (m_controllerView)
        m_controllerView->SetTool(int(id));
}

// Routes a command, a state query or a box notification to the first taker and returns whether
// there was one. Box ids never go on to the document.
bool CPianoRollViewFrame::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    // The boxes and their edit field go to the controller lane with all their notifications.
    if (id == 1 || id == 2 || (id >= kBoxEventType && id <= kBoxGridSize)) {
        if (m_controllerView && m_controllerView->OnCmdMsg(id, code, cmdUI))
            return true;
        return (code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI) && DispatchOwn(id, code, cmdUI);
    }
    if (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI && code != CN_PROBE)
        return false; // the zoom buttons' second notification
    // The ruler owns the horizontal zoom and the snap grid, so it is asked first. If it declines,
    // the command goes on to the frame and the document like any other.
    if (id == kCmdRollZoomIn || id == kCmdRollZoomOut || id == kCmdSnapToGrid) {
        if (m_ruler && m_ruler->OnCmdMsg(id, code, cmdUI))
            return true;
    } else if (id == kCmdPianoRoll) {
        if (m_pianoRoll && m_pianoRoll->OnCmdMsg(id, code, cmdUI))
            return true;
    }
    if (DispatchOwn(id, code, cmdUI))
        return true;
    // The score's own commands (Undo, Redo, Close, Save...) act on the score shown, as they do
    // from its score window.
    CZinDoc* document = m_pianoRoll ? m_pianoRoll->GetDocument() : nullptr;
    return document && document->OnCmdMsg(id, code, cmdUI);
}

bool CPianoRollViewFrame::TranslateFrameKey(UINT vk, unsigned modifiers)
{
    return TranslateAccelerator(vk, modifiers);
}

void CPianoRollViewFrame::OnIdleUpdate()
{
    UpdateToolActions();
    // The buttons are not part of the tool bar's actions, so their enabled state is refreshed
    // separately.
    for (auto& button : m_zoomButtons)
        if (button)
            button->OnIdleUpdateCmdUI();
}

bool CPianoRollViewFrame::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    // Key presses from the hooked child widgets are tried as accelerators here. A match is
    // consumed; any other key goes to the base class below. Keys sent to the frame's own widget
    // skip this step.
    if (event->type() == QEvent::KeyPress && widget != m_widget) {
        // The window's own keys come before the pane's.
        const auto* key = static_cast<QKeyEvent*>(event);
        unsigned modifiers = 0;
        if (key->modifiers() & Qt::ShiftModifier)
            modifiers |= kAccelShift;
        if (key->modifiers() & Qt::ControlModifier)
            modifiers |= kAccelControl;
        if (key->modifiers() & Qt::AltModifier)
            modifiers |= kAccelAlt;
        const UINT vk = VirtualKeyOfQtKey(key->key());
        // A key without a virtual key code gives 0 and is not looked up.
        if (vk && TranslateFrameKey(vk, modifiers))
            return true;
    }
    if (widget == m_widget && event->type() == QEvent::Show)
        RecalcClientLayout(); // the shown window's height, from which changes count
    if (widget == m_widget && event->type() == QEvent::Close) {
        // Closing hides the window; it lives as long as the program.
        event->ignore();
        if (m_holder)
            m_holder->Hide();
        else if (QMdiSubWindow* sub = GetSubWindow())
            sub->hide();
        return true;
    }
    return CMDIChildWnd::HandleWidgetEvent(widget, event);
}
