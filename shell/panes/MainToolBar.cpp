#include "shell/panes/MainToolBar.h"

#include "editing/AppHost.h"
#include "editing/ToolState.h"
#include "platform/ResourceStrings.h"
#include "platform/ui/CommandText.h"
#include "platform/ui/FrameWnd.h"
#include "editing/Preferences.h"
#include "resources/CommandIds.h"
#include "shell/panes/ExprTools.h"
#include "shell/panes/GrafTools.h"
#include "shell/panes/GuitarTools.h"
#include "shell/panes/JazzTools.h"
#include "shell/panes/NoteBtn.h"
#include "shell/panes/NoteTools.h"
#include "shell/panes/QuantBtn.h"
#include "shell/panes/StyleBar.h"
#include "shell/panes/ToolBtn.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cctype>

namespace {

CMainToolBar* gMainToolBar = nullptr;

enum EButtonClass
{
    kPlain,
    kNotes,
    kQuantize,
};

struct TButtonSpec
{
    int gap; // pixels from the previous button's left edge
    int16_t toolId;
    EButtonClass kind;
    int16_t bitmapId;
    int16_t image; // shown after creation (the quantize button: the grid)
};

// Left to right.
const TButtonSpec kButtons[] = {
    {0, 900, kPlain, 103, 0},       {25, 901, kPlain, 103, 1},  {25, 902, kPlain, 103, 2},
    {32, 903, kNotes, 1000, 3},     {25, 905, kPlain, 1100, 1}, {25, 906, kPlain, 1200, 0},
    {25, 908, kPlain, 1300, 0},     {25, 907, kPlain, 1400, 0}, {25, 912, kPlain, 1500, 0},
    {25, 918, kPlain, 1600, 0},     {25, 911, kPlain, 1700, 0}, {32, 904, kPlain, 1800, 0},
    {25, 913, kPlain, 1900, 0},     {25, 919, kPlain, 107, 12}, {25, 909, kPlain, 2000, 0},
    {32, 914, kPlain, 2100, 0},     {25, 915, kPlain, 2200, 0}, {25, 916, kPlain, 2300, 0},
    {32, 917, kQuantize, 1000, -1},
};

constexpr int16_t kChordsTool = 920;

// The palettes in the order they are made: tool, tool-bar resource, buttons per row.
struct TPaletteSpec
{
    int16_t toolId;
    UINT resource;
    int16_t perRow;
};
const TPaletteSpec kPalettes[] = {
    {903, 1000, 3}, {905, 1100, 2}, {906, 1200, 2}, {908, 1300, 2}, {907, 1400, 2},
    {912, 1500, 2}, {918, 1600, 2}, {911, 1700, 2}, {904, 1800, 2}, {913, 1900, 2},
    {919, 2400, 1}, {909, 2000, 2}, {914, 2100, 2}, {915, 2200, 2}, {916, 2300, 2},
};
// The first palette's top left on the screen, and the step to the next one (pixels).
constexpr QPoint kFirstPalettePoint(100, 100);
constexpr int kPaletteStep = 100;

// The tool button's tip and, under the pointer, its prompt on the status line.
class CTipFilter : public QObject
{
public:
    CTipFilter(CFrameWnd* frame, UINT id) : QObject(nullptr), m_frame(frame), m_id(id) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (m_frame && event->type() == QEvent::Enter)
            m_frame->OnSetMessageString(m_id);
        else if (m_frame && event->type() == QEvent::Leave)
            m_frame->OnSetMessageString(0);
        return false;
    }

private:
    CFrameWnd* m_frame;
    UINT m_id;
};

} // namespace

CMainToolBar::CMainToolBar() = default;

CMainToolBar::~CMainToolBar()
{
    if (gMainToolBar == this)
        gMainToolBar = nullptr;
}

CMainToolBar* CMainToolBar::Get()
{
    return gMainToolBar;
}

bool CMainToolBar::Create(CFrameWnd* frame, UINT resourceId, const char* title)
{
    if (!CZinToolBar::Create(frame, resourceId, title))
        return false;
    gMainToolBar = this;
    EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    MakePalettes();
    CreateButtons();
    // The palettes are not checked: a palette that cannot be made leaves its tool without one.
    CreatePalettes();
    // The transport bar is made by its own part of the program. The text style bar floats hidden
    // until a text is typed into the score (its creation is not checked).
    m_styleBar = std::make_unique<CStyleBar>();
    m_styleBar->Create(frame, RECT{}, CStyleBar::kResourceId);
    // The start state of the tools: the quarter note, the tie, the first expression.
    if (CToolBtn* notes = GetToolButton(kToolIdNotes))
        notes->SetImage(3);
    if (CToolBtn* groups = GetToolButton(905))
        groups->SetImage(1);
    for (const auto& [tool, current] :
         {std::pair<int16_t, int16_t>{kToolIdNotes, 3}, {905, 1}, {kToolIdExpressions, 1}})
        if (CToolBox* palette = GetPalette(tool))
            palette->SetStartButton(current);
    gNoteValue = 3;
    gToolId = kToolIdSelect;
    return true;
}

void CMainToolBar::CreateButtons()
{
    RECT first = GetItemRect(0);
    first.right = std::max<LONG>(first.right, first.left + 25);
    first.bottom = std::max<LONG>(first.bottom, first.top + 23);
    QRect rect(first.left, first.top, first.right - first.left, first.bottom - first.top);
    for (const TButtonSpec& spec : kButtons) {
        rect.translate(spec.gap, 0);
        std::unique_ptr<CToolBtn> button;
        if (spec.kind == kNotes)
            button = std::make_unique<CNoteBtn>();
        else if (spec.kind == kQuantize)
            button = std::make_unique<CQuantBtn>();
        else
            button = std::make_unique<CToolBtn>();
        button->Create(this, rect, spec.toolId, spec.bitmapId, GetPalette(spec.toolId));
        button->SetImage(spec.kind == kQuantize ? gPreferences.quantizeGrid : spec.image);
        if (QWidget* widget = button->GetWidget()) {
            widget->setToolTip(CommandText(UINT(spec.toolId), 1));
            // The button's widget owns its filter, so the two go together.
            auto* tip = new CTipFilter(m_frame, UINT(spec.toolId));
            tip->setParent(widget);
            widget->installEventFilter(tip);
        }
        m_buttons[spec.toolId] = std::move(button);
    }
    // The chords tool has a button object that is never placed on the bar.
    m_buttons[kChordsTool] = std::make_unique<CToolBtn>();
    GetToolButton(kToolIdSelect)->SetDown();
    // Item 1 becomes a separator as wide as the buttons reach.
    SetButtonInfo(1, kQuantizeId, TBBS_SEPARATOR, rect.right() + 1 - 23);
}

void CMainToolBar::MakePalettes()
{
    m_palettes.clear();
    for (const TPaletteSpec& spec : kPalettes) {
        std::unique_ptr<CToolBox> palette;
        switch (spec.toolId) {
        case kToolIdNotes:
            palette = std::make_unique<CNoteTools>();
            break;
        case kToolIdExpressions:
            palette = std::make_unique<CExprTools>();
            break;
        case kToolIdGraphics:
            palette = std::make_unique<CGrafTools>();
            break;
        case kToolIdGuitar:
            palette = std::make_unique<CGuitarTools>();
            break;
        case kToolIdJazz:
            palette = std::make_unique<CJazzTools>();
            break;
        default:
            palette = std::make_unique<CToolBox>();
            break;
        }
        m_palettes[spec.toolId] = std::move(palette);
    }
}

void CMainToolBar::CreatePalettes()
{
    QPoint point = kFirstPalettePoint;
    for (const TPaletteSpec& spec : kPalettes) {
        CToolBox* palette = GetPalette(spec.toolId);
        if (!palette || !palette->Create(m_frame, point, spec.resource, spec.toolId, spec.perRow))
            if (CToolBtn* button = GetToolButton(spec.toolId))
                button->SetPalette(nullptr);
        point.rx() += kPaletteStep;
    }
    if (auto* expressions = static_cast<CExprTools*>(GetPalette(kToolIdExpressions)))
        expressions->ShowNames();
}

CToolBox* CMainToolBar::GetPalette(int16_t toolId) const
{
    auto it = m_palettes.find(toolId);
    return it == m_palettes.end() ? nullptr : it->second.get();
}

CToolBox* CMainToolBar::GetPaletteOfCommand(UINT command) const
{
    for (const TPaletteSpec& spec : kPalettes)
        if (command / 100 == spec.resource / 100)
            return GetPalette(spec.toolId);
    return nullptr;
}

CNoteTools* CMainToolBar::GetNoteTools() const
{
    return static_cast<CNoteTools*>(GetPalette(kToolIdNotes));
}

CToolBtn* CMainToolBar::GetToolButton(int16_t toolId) const
{
    if (toolId < 900 || toolId > 920 || toolId == 910)
        return nullptr;
    auto it = m_buttons.find(toolId);
    return it == m_buttons.end() ? nullptr : it->second.get();
}

void CMainToolBar::SetCurrentTool(int16_t toolId)
{
    if (toolId != gToolId)
        if (CToolBtn* current = GetToolButton(gToolId))
            current->SetUp();
    gToolId = toolId;
    if (CToolBtn* next = GetToolButton(toolId))
        next->SetDown();
    GetAppHost().OnAppCommand(kCmdRefreshHover);
}

void CMainToolBar::SelectPaletteButton(int16_t toolId, int16_t index)
{
    if (CToolBtn* button = GetToolButton(toolId))
        button->SelectButton(index);
}

bool CMainToolBar::OnToolKey(UINT key)
{
    const int upper = std::toupper(int(key & 0xFF));
    auto toggle = [this](int16_t tool) {
        // From the tool itself back to the remembered one (which stays remembered); from any
        // other tool to this one, remembering where it came from.
        if (gToolId == tool && m_previousTool != -1) {
            SetCurrentTool(m_previousTool);
        } else {
            m_previousTool = gToolId;
            SetCurrentTool(tool);
        }
        return true;
    };
    if (upper == 'C')
        return toggle(kToolIdSelect);
    if (upper == 'E')
        return toggle(kToolIdEraser);
    CNoteTools* notes = GetNoteTools();
    return notes && notes->HandleKey(UINT(upper));
}

void CMainToolBar::OnAppNotify(unsigned notice)
{
    if (notice != kCmdQuantizeChanged)
        return;
    if (CToolBtn* quantize = GetToolButton(int16_t(kQuantizeId)))
        quantize->SetImage(gPreferences.quantizeGrid);
}
