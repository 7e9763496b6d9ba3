/*
 * Gives the library editors their common saving, loading and drag feedback, and the modal run
 * around them. RunLibraryDialog attaches the library and file record, takes a clone, runs the
 * dialog, and afterwards either hands the record back or restores the clone. Inside the dialog,
 * Save As and Load update m_file and then send kRefresh through the virtual OnControl, so that a
 * derived dialog can show the new state.
 */
#include "shell/dialogs/LibDlg.h"

#include "foundation/FileLocator.h"
#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "libraries/Library.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/MessageBox.h"
#include "editing/Preferences.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr int kLibDlgStrLibraryFilter = 3501;    // "Library Files (*.lib)|*.lib||"
constexpr int kLibDlgStrLibraryExtension = 3502; // "lib"
constexpr int kLibDlgStrSaveLibraryAs = 3503;    // "Save Library As:"
constexpr int kLibDlgStrCannotWrite = 61706;     // "%s\nThe file could not be read or written."

// The record's name is the file name without its ".lib".
void LibDlgDropExtension(TLibraryFile& file)
{
    // The length is bounded by the array, and case is ignored: "Brass.LIB" becomes "Brass", while
    // a title that is just ".lib" stays.
    const std::size_t length = strnlen(file.title, sizeof file.title);
    if (length > 4 && strcasecmp(file.title + length - 4, ".lib") == 0)
        file.title[length - 4] = '\0';
}

// Reports a failed save to the user itself, so callers only pass the result on.
bool LibDlgSave(CLibrary& library, const TLibraryFile& file)
{
    if (library.Save(file))
        return true;
    char text[600];
    std::snprintf(text, sizeof text, GetResString(kLibDlgStrCannotWrite).c_str(), file.path);
    ShowMessage(kSeverityStop, text, MB_OK);
    return false;
}

} // namespace

void CLibDlg::Attach(CLibrary& library, const TLibraryFile& file)
{
    m_library = &library;
    m_file = file;
}

void CLibDlg::OnControl(int16_t id)
{
    if (id == kSave)
        SaveLibrary();
    else if (id == kSaveAs)
        SaveLibraryAs();
    CStdDlg::OnControl(id);
}

void CLibDlg::ShowDragFeedback(const QRect& outline, int16_t bin, bool binLit)
{
    if (outline != m_dragOutline) {
        // The old outline is kept to find the panels it must vanish from; the member changes
        // before the redraw because DrawDragFeedback reads it.
        const QRect old = m_dragOutline;
        m_dragOutline = outline;
        for (int i = 0; i < m_panelCount; ++i) {
            const QRect panel = GetItemRect(m_panels[i].id);
            if (panel.intersects(old) || panel.intersects(outline))
                RedrawPanel(m_panels[i].id);
        }
    }
    if (binLit != m_binLit) {
        m_binLit = binLit;
        RedrawPanel(bin);
    }
}

void CLibDlg::EndDragFeedback(int16_t bin)
{
    // An empty outline intersects no panel, so only those under the old one are drawn again.
    ShowDragFeedback(QRect(), bin, false);
}

void CLibDlg::DrawDragFeedback(int16_t id, int16_t bin)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const QRect panel = GetItemRect(id);
    // QRect's right() and bottom() are the last pixel inside, RECT's are one past it: a panel at
    // 10 that is 20 wide has right() 29 and needs 30.
    if (id == bin && m_binLit)
        artist->InvertRect(RECT{panel.left(), panel.top(), panel.right() + 1, panel.bottom() + 1});
    if (!m_dragOutline.isEmpty() && panel.intersects(m_dragOutline)) {
        // Drawn inverted, so the outline shows on black and white alike.
        artist->SetDrawMode(R2_NOT);
        artist->DrawRectOutline(RECT{m_dragOutline.left(), m_dragOutline.top(),
                                     m_dragOutline.right() + 1, m_dragOutline.bottom() + 1});
        // The artist is shared, so later drawing must not stay inverted.
        artist->SetDrawMode(R2_COPYPEN);
    }
}

bool CLibDlg::SaveLibrary()
{
    if (!m_library)
        return false;
    if (!m_file.path[0])
        return SaveLibraryAs();
    return LibDlgSave(*m_library, m_file);
}

bool CLibDlg::SaveLibraryAs()
{
    if (!m_library)
        return false;
    // A copy, so that cancelling the file dialog leaves the current record untouched.
    TLibraryFile chosen = m_file;
    gFileLocator.EnterFolder(CLibrary::GetLibraryFolder().c_str(), false);
    const bool picked = gFileLocator.AskSaveFile(
        chosen, kLibDlgStrSaveLibraryAs, kLibDlgStrLibraryFilter, kLibDlgStrLibraryExtension);
    // Called before the result is tested, so a cancelled choice also leaves the library folder.
    gFileLocator.EnterSpecFolder();
    if (!picked)
        return false;
    LibDlgDropExtension(chosen);
    // The record takes the chosen file before the save, and keeps it even when the save fails.
    m_file = chosen;
    const bool saved = LibDlgSave(*m_library, m_file);
    OnControl(kRefresh);
    return saved;
}

bool CLibDlg::LoadLibraryFile()
{
    if (!m_library)
        return false;
    TLibraryFile chosen = m_file;
    gFileLocator.EnterFolder(CLibrary::GetLibraryFolder().c_str(), false);
    const bool picked =
        gFileLocator.AskOpenFile(chosen, 0, kLibDlgStrLibraryFilter, kLibDlgStrLibraryExtension);
    gFileLocator.EnterSpecFolder();
    if (!picked)
        return false;
    LibDlgDropExtension(chosen);
    // Loaded before m_file changes: a refused file leaves the record naming the previous one.
    if (!m_library->LoadFile(chosen))
        return false;
    m_file = chosen;
    OnControl(kRefresh);
    return true;
}

bool RunLibraryDialog(CLibDlg& dialog, CLibrary& library, int16_t templateId, TLibraryFile& file)
{
    dialog.Attach(library, file);
    // Taken before the dialog runs, since its edits go straight into the live library.
    std::unique_ptr<CLibrary> clone = library.Clone();
    if (!clone)
        return false;
    CArtist* artist = gCurrentArtist;
    const int zoom = artist ? artist->GetZoom() : 100;
    if (artist)
        artist->SetZoom(100);
    const bool ok = dialog.RunModal(templateId);
    if (ok) {
        if (library.IsModified() && gPreferences.autoSaveLibraries) {
            TLibraryFile target = dialog.GetFile();
            // A library whose record names no file is not saved automatically, and no file dialog
            // opens for it.
            if (target.path[0])
                LibDlgSave(library, target);
        }
        file = dialog.GetFile();
    } else {
        // The edits are already in the library, so Cancel has to copy the earlier state back over
        // them.
        clone->CopyTo(library);
    }
    // The current artist may have changed while the dialog ran; the zoom goes back only to the one
    // it was read from.
    if (artist && gCurrentArtist == artist)
        artist->SetZoom(zoom);
    return ok;
}
