#pragma once
// A multi-line styled text control over Qt's rich text editor, with the rich-edit control's
// model: character positions, a selection, character formats (face, height in twips, bold,
// italic, underline), a default format for typing into an empty control, paragraph alignment,
// a length limit, the clipboard and the control's own undo. Texts cross this edge in
// Windows-1252; a character outside it reads as "?".
//
// What holds: a position counts one character of the text GetText returns, and a line break is
// one character ("\r"); the control never holds more characters than its limit, whatever is
// typed or pasted. The format of a line break is the format typing goes on with after it.
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Wnd.h"

#include <QPointer>

#include <string>
#include <vector>

class QTextEdit;
class QTextCharFormat;

// What a character format says holds over a whole range (mask) and its effects.
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFM_ALL = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_FACE | CFM_SIZE;
constexpr DWORD CFE_BOLD = 0x00000001;
constexpr DWORD CFE_ITALIC = 0x00000002;
constexpr DWORD CFE_UNDERLINE = 0x00000004;

struct TCharFormat
{
    DWORD mask = 0;    // CFM_*: the fields that hold (for a range: that are the same throughout)
    DWORD effects = 0; // CFE_*
    LONG height = 0;   // twips (1/1440 inch)
    std::string face;

    bool operator==(const TCharFormat&) const = default;
};

class CRichEditCtrl : public CWnd
{
public:
    // Paragraph alignments.
    static constexpr int kAlignLeft = 0;
    static constexpr int kAlignCenter = 1;
    static constexpr int kAlignRight = 2;

    CRichEditCtrl();
    ~CRichEditCtrl() override;

    // Creates the control as a hidden child of parent at rect (parent coordinates; no parent: a
    // window of its own). The selection stays shown when the control has no focus.
    bool Create(CWnd* parent, const RECT& rect, UINT id);
    QTextEdit* GetEdit() const;
    UINT GetDlgCtrlID() const { return m_id; }

    int GetTextLength() const;
    std::string GetText() const;
    // Replaces the whole text (not undoable); "\r\n", "\r" and "\n" each become one line break.
    // Text beyond the limit is left out.
    void SetText(const std::string& text);
    void GetSel(long& start, long& end) const;
    // Positions are clamped to the text; the caret ends at end.
    void SetSel(long start, long end);
    std::string GetSelText() const;
    // Replaces the selection with text, as typing would (undoable).
    void ReplaceSel(const std::string& text);

    // The selection's format: the fields that are the same over the whole selection are in the
    // mask; the others hold the values of its first character. An empty selection gives the
    // format typing would use there.
    TCharFormat GetSelectionCharFormat() const;
    // Applies the fields in the mask to the selection (an empty selection: to what is typed
    // there next).
    void SetSelectionCharFormat(const TCharFormat& format);
    // The format of characters that have none of their own, and of typing into an empty control.
    void SetDefaultCharFormat(const TCharFormat& format);
    TCharFormat GetDefaultCharFormat() const;
    // The runs of equal format over the whole text: first character and format (mask CFM_ALL).
    // Empty for an empty text.
    std::vector<std::pair<int, TCharFormat>> GetFormatRuns() const;
    // The alignment of the paragraphs that the selection touches.
    void SetSelAlignment(int alignment);

    // At most count characters (0: the control's default, 32767).
    void LimitText(int count);
    int GetLimitText() const { return m_limit; }
    // The text area inside the control's client area (client coordinates).
    void SetRect(const RECT& rect);
    // Vertical resolution of the screen the control shows on (dots per inch).
    int GetResolutionY() const;

    bool CanUndo() const;
    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    // Removes the selection.
    void Clear();
    // The system clipboard holds data in some format.
    static bool ClipboardHasData();

private:
    TCharFormat FormatOf(const QTextCharFormat& format) const;

    UINT m_id = 0;
    int m_limit = 32767;
    // Follows the control's window: its parent may take it down first.
    QPointer<QWidget> m_guard;
};
