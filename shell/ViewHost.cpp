#include "shell/ViewHost.h"

#include "editing/ToolState.h"
#include "editing/tools/EditTool.h"
#include "editing/tools/NoteEntryTools.h"
#include "editing/tools/QuickNote.h"

namespace {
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
    CEditTool* tool = CreateNoteEntryTool(kind);
    if (tool)
        tool->BeginPlace(&document, item, nameId, record);
    return tool;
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
