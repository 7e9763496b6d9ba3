/*
 * Supplies the do-nothing answers a score document gets when no program surrounds it, and holds
 * the pointer to the shell in use. Callers go through GetDocumentShell, which picks the installed
 * shell or the built-in one at each call. A shell that overrides only some methods inherits the
 * neutral answers here for the others.
 */
#include "model/DocumentShell.h"

#include "notation/EngraverSettings.h"

#include <cstring>

namespace {

// The shell of a program without a sequencer, preferences or windows: no score plays, a page
// keeps what it holds (its paper grows instead), and there is no status bar or caret to show.
class CBuiltInShell : public IDocumentShell
{
public:
    bool IsPlaying(const CScore&) override { return false; }
    bool AutoWrapSystems() override { return false; }
    void UpdateStatusBar() override {}
    void PlaceCaretAtItem(CZinDoc&, CTrkBar&, bool) override {}
};

CBuiltInShell gDefaultShell;
IDocumentShell* gShell = nullptr;

} // namespace

void IDocumentShell::AddDocument(CZinDoc&) {}
void IDocumentShell::RemoveDocument(CZinDoc&) {}
void IDocumentShell::SetActiveDoc(CZinDoc*) {}

void IDocumentShell::GetDefaultEngraver(TEngraverSettings& settings)
{
    // Zeroed first, so that whatever SetDefaults does not assign is 0 rather than the caller's old
    // bytes.
    std::memset(&settings, 0, sizeof settings);
    settings.SetDefaults();
}

bool IDocumentShell::GetWindowPlacement(CZinDoc&, int16_t&, RECT&)
{
    // Both output arguments stay untouched, so a caller may read them only after true.
    return false;
}

void IDocumentShell::HideCursors(CZinDoc&) {}
void IDocumentShell::SetMarkerEnabled(CZinDoc&, bool) {}
void IDocumentShell::RedrawPanes(CZinDoc&) {}
void IDocumentShell::EndDrag(CZinDoc&) {}
void IDocumentShell::IdleUpdate(CZinDoc&) {}
void IDocumentShell::DoCommand(CZinDoc&, int) {}
void IDocumentShell::ClearUndoList(CZinDoc&) {}
void IDocumentShell::BroadcastUpdate(CZinDoc&, int, int) {}
void IDocumentShell::AttachSelection(CZinDoc&) {}
void IDocumentShell::AttachCommands(CZinDoc&) {}
void IDocumentShell::AddSelectionUpdate(CZinDoc&, const RECT&) {}

int IDocumentShell::GetSelectedCount(CZinDoc&)
{
    return 0;
}

void IDocumentShell::DeselectAll(CZinDoc&) {}
void IDocumentShell::SelectItem(CZinDoc&, CScoreItem&, CTrkBar&) {}

bool IDocumentShell::SaveBar(CZinDoc&, int16_t)
{
    // True means that no undo copy was needed; false would tell the caller that keeping one
    // failed.
    return true;
}

bool IDocumentShell::SaveTrackBar(CZinDoc&, int16_t, int16_t)
{
    return true;
}

void IDocumentShell::AddTaskUpdateRect(CZinDoc&, const RECT&, int16_t) {}

void IDocumentShell::AddSelectionUpdateRect(CZinDoc&, const RECT&, int16_t) {}

void IDocumentShell::SetDocumentLoaded(bool) {}
void IDocumentShell::RefreshSelection(CZinDoc&) {}

CView* IDocumentShell::GetGraphicPane(CZinDoc&, int, int)
{
    return nullptr;
}

CView* IDocumentShell::GetGraphicWindow(CZinDoc&)
{
    return nullptr;
}

bool IDocumentShell::InvalidateGraphicPanes(CZinDoc&, CView*)
{
    return false;
}

IDocumentShell& GetDocumentShell()
{
    // Chosen afresh on each call: a reference kept across SetDocumentShell still names the earlier
    // shell.
    return gShell ? *gShell : gDefaultShell;
}

void SetDocumentShell(IDocumentShell* shell)
{
    // Only the pointer is stored, so the owner must install null or another shell before
    // destroying this one.
    gShell = shell;
}
