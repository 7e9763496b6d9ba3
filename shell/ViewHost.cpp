#include "shell/ViewHost.h"

#include "editing/ToolState.h"
#include "editing/mouse/DragGroup.h"
#include "editing/tools/BendTool.h"
#include "editing/tools/BracketTool.h"
#include "editing/tools/ChordTool.h"
#include "editing/tools/ClefTool.h"
#include "editing/tools/CrescTool.h"
#include "editing/tools/DynamicTool.h"
#include "editing/tools/EditTool.h"
#include "editing/tools/ExprTool.h"
#include "editing/tools/GraphicTool.h"
#include "editing/tools/GroupTool.h"
#include "editing/tools/HarpTool.h"
#include "editing/tools/NoteEntryTools.h"
#include "editing/tools/QuickNote.h"
#include "editing/tools/SymbolTool.h"
#include "libraries/ExprLib.h"
#include "libraries/Libraries.h"
#include "model/Track.h"
#include "model/ZinDoc.h"
#include "notation/ExpressionRecord.h"
#include "notation/ItemDialogs.h"

#include <cstring>

namespace {

// Set in the record of an expression placed with the tool: it is printed.
constexpr uint8_t kExpressionPrinted = 0x02;

// The expression the tool places: the library entry of the palette's button, else a new one
// edited in the expression dialog with the port, channel and patch of the cursor's voice. False
// when the dialog was cancelled.
bool ChooseExpression(CZinDoc& document, TExpression& record)
{
    CLibraries* libraries = CLibraries::Get();
    if (libraries && gToolButton >= 0 && gToolButton < libraries->Expr().GetCount()) {
        std::memcpy(&record, libraries->Expr().GetEntry(gToolButton), sizeof(record));
    } else {
        CExprLib::MakeBlankEntry(record);
        const TScorePos& cursor = document.GetCursor();
        const CTrack* track = cursor.track;
        const int voice = cursor.voice;
        const int16_t port = track ? track->GetPort(voice) : 0;
        const int16_t channel = track ? int16_t(track->GetChannel(voice)) : 0;
        const int32_t patch = track ? track->GetPatch(voice) : 0;
        if (!GetItemDialogs().EditExpression(record, port, channel, patch, true))
            return false;
    }
    record.flags |= kExpressionPrinted;
    return true;
}

IViewHost gDefaultViewHost;
IViewHost* gViewHost = nullptr;
} // namespace

IViewHost& GetViewHost()
{
    return gViewHost ? *gViewHost : gDefaultViewHost;
}

void SetViewHost(IViewHost* host)
{
    gViewHost = host;
}

int IViewHost::GetToolId() const
{
    return gToolId;
}

int IViewHost::GetToolButton() const
{
    return gToolButton;
}

int IViewHost::GetEntryMode() const
{
    return gEntryMode;
}

CScoreTask* IViewHost::CreatePlacingTool(EPlacingTool kind, CZinDoc& document, CScoreItem* item,
                                         int nameId, const void* record)
{
    CEditTool* tool = nullptr;
    TExpression chosen{};
    switch (kind) {
    case EPlacingTool::kNote:
    case EPlacingTool::kMark:
        tool = CreateNoteEntryTool(kind);
        break;
    case EPlacingTool::kDynamic:
        tool = new CDynamicTool;
        break;
    case EPlacingTool::kCresc:
        tool = new CCrescTool;
        break;
    case EPlacingTool::kClef:
        tool = new CClefTool;
        break;
    case EPlacingTool::kChord:
        tool = new CChordTool;
        break;
    case EPlacingTool::kExpr:
        if (!record) {
            if (!ChooseExpression(document, chosen))
                return nullptr;
            record = &chosen;
        }
        tool = new CExprTool;
        break;
    case EPlacingTool::kSymbol:
        tool = new CSymbolTool;
        break;
    case EPlacingTool::kGraphic:
        tool = new CGraphicTool;
        break;
    case EPlacingTool::kBracket:
        tool = new CBracketTool;
        break;
    case EPlacingTool::kBend:
        tool = new CBendTool;
        break;
    case EPlacingTool::kHarp:
        // There is no harp pedal dialog to fill the record yet: without one the diagram goes in
        // blank (every pedal natural) and a Ctrl drag on it sets its pedals.
        tool = new CHarpTool;
        break;
    case EPlacingTool::kGroup:
        tool = new CGroupTool;
        break;
    }
    if (!tool)
        return nullptr;
    tool->BeginPlace(&document, item, nameId, record);
    return tool;
}

CScoreTask* IViewHost::CreateGroupDrag(CZinDoc& document, CScoreItem* item)
{
    auto* drag = new CDragGroup;
    drag->Init(&document, item, kNameDrag);
    return drag;
}

void IViewHost::EnterQuickNote(CZinDoc& document)
{
    CQuickNote::Enter(document);
}

void IViewHost::SelectPaletteButton(int toolId, int button)
{
    gToolId = int16_t(toolId);
    gToolButton = int16_t(button);
}
