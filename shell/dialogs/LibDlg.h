#pragma once
// CLibDlg: the base of the library editors. The dialog edits the live library, so every change is
// seen at once; RunLibraryDialog keeps a clone and copies it back when the dialog is cancelled, so
// Cancel leaves the entries, the kind's header fields and the modified flag exactly as they were.
// The dialog works on its own copy of the kind's current-file record, which the caller's record
// takes only on OK. Every library dialog has "&Save" (4) and "Save &As..." (3); the control
// command -1 refreshes every control from the library.
#include "libraries/LibraryFile.h"
#include "shell/controls/StdDlg.h"

#include <QRect>

#include <cstdint>

class CLibrary;

class CLibDlg : public CStdDlg
{
public:
    static constexpr int16_t kSaveAs = 3;
    static constexpr int16_t kSave = 4;
    static constexpr int16_t kRefresh = -1;

    // Gives the dialog the library and a copy of the record; the shown name is the record's.
    void Attach(CLibrary& library, const TLibraryFile& file);

    void OnControl(int16_t id) override;
    void OnPoll() override {}

    // The Load action: a library file chosen with the open dialog replaces the library's entries
    // and becomes the dialog's record; false (nothing changed) when cancelled or refused.
    bool LoadLibraryFile();
    // Save: to the record's file, or as Save As while the record names no file. Save As: asks for
    // a file in the libraries folder; the record takes it and the library is saved there.
    bool SaveLibrary();
    bool SaveLibraryAs();

    CLibrary* GetLibrary() const { return m_library; }
    const TLibraryFile& GetFile() const { return m_file; }
    const char* GetShownName() const { return m_file.title; }

    // Drag feedback: the outline that follows the pointer (client coordinates; empty when no drag
    // is under way) and whether the bin is lit because the pointer is over it.
    const QRect& GetDragOutline() const { return m_dragOutline; }
    bool IsTrashHighlighted() const { return m_binLit; }

protected:
    // Moves the drag outline and lights or darkens the bin (panel bin); the panels the old and
    // new outline cross are drawn again. EndDragFeedback takes both away.
    void ShowDragFeedback(const QRect& outline, int16_t bin, bool binLit);
    void EndDragFeedback(int16_t bin);
    // Called at the end of drawing a panel: the outline inverted over it, the bin inverted while
    // lit.
    void DrawDragFeedback(int16_t id, int16_t bin);

    CLibrary* m_library = nullptr;
    TLibraryFile m_file{};
    QRect m_dragOutline;
    bool m_binLit = false;
};

// Runs the dialog (template templateId) on the library at 100 % zoom; true after OK. OK saves a
// modified library to the dialog's record when "Auto Save Changed Libraries" is on and gives the
// caller's record the dialog's; Cancel restores the library from a clone taken before, and the
// caller's record stays. Without memory for the clone the dialog is not shown (false).
bool RunLibraryDialog(CLibDlg& dialog, CLibrary& library, int16_t templateId, TLibraryFile& file);
