/*
 * Runs a styled text control on a Qt text editor and translates at its edge: text comes in through
 * EditorText and goes out through ProgramText, formats come in through QtFormat and go out through
 * FormatOf. The editor class guards what the user types, pastes or composes by asking a callback
 * for the room left, while SetText and ReplaceSel cut the program's text themselves; both work
 * from m_limit. Create has to succeed first: until then the methods that need the editor do
 * nothing or return empty values. Formats over a range are read by VisitFormats, which serves both
 * the selection's format and the list of runs.
 */
#include "platform/ui/RichEditCtrl.h"

#include "platform/Text1252.h"
#include "platform/ui/WndHook.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Stands for the limit after Create and after LimitText with 0 or less; the initial value of
// m_limit in the header has to match it.
constexpr int kDefaultLimit = 32767;

// Qt's editor that never takes more characters than the control's limit, and whose text area
// can be set inside its client area.
class CLimitedTextEdit : public QTextEdit
{
public:
    // The room is asked for at each input instead of being stored, because it changes with the
    // text, the selection and the limit.
    CLimitedTextEdit(QWidget* parent, std::function<int()> room)
        : QTextEdit(parent), m_room(std::move(room))
    {
    }
    // The margins are distances from the four edges, not a rectangle; Qt keeps setViewportMargins
    // protected, hence this way in for SetRect.
    void SetTextArea(int left, int top, int right, int bottom)
    {
        setViewportMargins(left, top, right, bottom);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys that insert nothing, such as the arrows or Backspace, carry no printable text and
        // must pass even when the control is full.
        const QString text = event->text();
        const bool typed = !text.isEmpty() && (text[0].isPrint() || text[0] == '\r' ||
                                               text[0] == '\n' || text[0] == '\t');
        // Combinations with Ctrl or Alt count as commands and skip the check; a paste by key is
        // still cut to the room in insertFromMimeData.
        if (typed && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            int(text.size()) > m_room()) {
            QApplication::beep();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }
    // Takes the plain text alone, so pasted text gets the format in use at the caret. With room
    // for 3, pasting "abcdef" inserts "abc"; with no room the control beeps and the selection
    // stays.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source || !source->hasText())
            return;
        const int room = m_room();
        if (room <= 0) {
            QApplication::beep();
            return;
        }
        insertPlainText(source->text().left(room));
    }
    // Text still being composed is not part of the document yet, so just the committed string is
    // measured. One that doesn't fit is refused whole, not cut.
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        if (int(event->commitString().size()) > m_room()) {
            QApplication::beep();
            return;
        }
        QTextEdit::inputMethodEvent(event);
    }

private:
    std::function<int()> m_room;
};

// One character of the control as the program reads it: line breaks are "\r".
QString ProgramText(QString text)
{
    // Qt marks the end of a paragraph and a break within one by two different characters. Each is
    // replaced by a single "\r", which keeps positions in the text equal to positions in the
    // document.
    text.replace(QChar::ParagraphSeparator, QChar('\r'));
    text.replace(QChar::LineSeparator, QChar('\r'));
    return text;
}

// The program's text with its line breaks as Qt's: each "\r\n", "\r" or "\n" one break.
QString EditorText(const std::string& text)
{
    QString converted = FromWin1252(text);
    // The pair has to go first: replacing "\r" before it would turn "a\r\nb" into "a\n\nb", two
    // breaks instead of one.
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    converted.replace(QChar('\r'), QChar('\n'));
    return converted;
}

// Sets just the properties named in the mask, so that merging the result leaves the other
// properties of the text as they are. An empty face or a height of 0 or less is skipped even when
// its mask bit is set.
QTextCharFormat QtFormat(const TCharFormat& format)
{
    QTextCharFormat qt;
    if ((format.mask & CFM_FACE) && !format.face.empty())
        qt.setFontFamilies(QStringList{FromWin1252(format.face)});
    // A point is 20 twips, so a height of 240 gives 12 points.
    if ((format.mask & CFM_SIZE) && format.height > 0)
        qt.setFontPointSize(format.height / 20.0);
    if (format.mask & CFM_BOLD)
        qt.setFontWeight((format.effects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (format.mask & CFM_ITALIC)
        qt.setFontItalic((format.effects & CFE_ITALIC) != 0);
    if (format.mask & CFM_UNDERLINE)
        qt.setFontUnderline((format.effects & CFE_UNDERLINE) != 0);
    return qt;
}

// Calls visit (format) for the pieces of equal format that cover [start, end), in order: the
// fragments of each block, then the block's line break, whose format is the next block's.
void VisitFormats(const QTextDocument& document, int start, int end,
                  const std::function<void(int, const QTextCharFormat&)>& visit)
{
    // For "ab\rcd" and the range [1, 4) the visits are at 1 (the "b"), 2 (the line break) and 3
    // (the "c").
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int first = fragment.position();
            const int last = first + fragment.length();
            if (last <= start || first >= end)
                continue;
            // The first fragment may begin before the range; the position reported is moved up to
            // start.
            visit(std::max(first, start), fragment.charFormat());
        }
        // A block's length includes its closing separator, so this is the separator's position.
        // The last block's separator is not part of the text, which is why a next block is
        // required below.
        const int lineBreak = block.position() + block.length() - 1;
        const QTextBlock next = block.next();
        if (next.isValid() && lineBreak >= start && lineBreak < end)
            visit(lineBreak, next.charFormat());
    }
}

} // namespace

CRichEditCtrl::CRichEditCtrl() = default;
CRichEditCtrl::~CRichEditCtrl()
{
    // The window goes with the control (its handlers call back into it); its parent may have
    // taken it down already.
    QWidget* widget = m_guard;
    // Cleared before the delete, so that GetEdit gives null to a handler that runs while the
    // editor goes down. If the parent deleted the window earlier, m_guard is null and the delete
    // does nothing.
    m_widget = nullptr;
    if (widget && m_hook)
        widget->removeEventFilter(m_hook);
    delete widget;
}

bool CRichEditCtrl::Create(CWnd* parent, const RECT& rect, UINT id)
{
    if (m_widget)
        return false;
    auto* edit = new CLimitedTextEdit(parent ? parent->GetWidget() : nullptr, [this] {
        long start = 0;
        long end = 0;
        GetSel(start, end);
        // Selected characters count as free, since input replaces them: a full control with 5
        // characters selected has room for 5.
        return m_limit - (GetTextLength() - int(end - start));
    });
    edit->setAcceptRichText(false);
    edit->setFrameStyle(0);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // The selection stays shown without the focus.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    edit->setPalette(palette);
    edit->hide();
    Attach(edit);
    m_guard = edit;
    m_id = id;
    // Create resets the limit, so LimitText has to be called after it.
    m_limit = kDefaultLimit;
    return true;
}

// The cast holds as long as the attached widget is the one Create made; SetRect relies on its
// exact class as well.
QTextEdit* CRichEditCtrl::GetEdit() const
{
    return static_cast<QTextEdit*>(m_widget);
}

int CRichEditCtrl::GetTextLength() const
{
    QTextEdit* edit = GetEdit();
    // Qt counts a closing separator even in an empty document, so one is taken off: an empty text
    // gives 1 - 1 = 0.
    return edit ? edit->document()->characterCount() - 1 : 0;
}

std::string CRichEditCtrl::GetText() const
{
    QTextEdit* edit = GetEdit();
    return edit ? ToWin1252(ProgramText(edit->document()->toRawText())) : std::string();
}

void CRichEditCtrl::SetText(const std::string& text)
{
    // The cut comes after the conversion, so "\r\n" uses up one character of the limit, not two.
    if (QTextEdit* edit = GetEdit())
        edit->setPlainText(EditorText(text).left(m_limit));
}

// The start is the lower position whichever way the selection was made; equal values mean a bare
// caret.
void CRichEditCtrl::GetSel(long& start, long& end) const
{
    start = end = 0;
    if (QTextEdit* edit = GetEdit()) {
        const QTextCursor cursor = edit->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
}

// Negative positions become 0, so SetSel(0, -1) leaves a caret at the start and selects nothing.
void CRichEditCtrl::SetSel(long start, long end)
{
    QTextEdit* edit = GetEdit();
    if (!edit)
        return;
    const long length = GetTextLength();
    QTextCursor cursor = edit->textCursor();
    // The first call moves anchor and caret together, the second just the caret. The cursor is a
    // copy, so nothing shows until setTextCursor.
    cursor.setPosition(int(std::clamp(start, 0L, length)));
    cursor.setPosition(int(std::clamp(end, 0L, length)), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

std::string CRichEditCtrl::GetSelText() const
{
    QTextEdit* edit = GetEdit();
    return edit ? ToWin1252(ProgramText(edit->textCursor().selectedText())) : std::string();
}

void CRichEditCtrl::ReplaceSel(const std::string& text)
{
    QTextEdit* edit = GetEdit();
    if (!edit)
        return;
    long start = 0;
    long end = 0;
    GetSel(start, end);
    // The room is negative when LimitText went below the present length: limit 10 and 20
    // characters give -10. It is raised to 0 because left() with a negative count returns the
    // whole string.
    const int room = m_limit - (GetTextLength() - int(end - start));
    edit->textCursor().insertText(EditorText(text).left(std::max(room, 0)));
}

TCharFormat CRichEditCtrl::FormatOf(const QTextCharFormat& format) const
{
    TCharFormat out;
    out.mask = CFM_ALL;
    QTextEdit* edit = GetEdit();
    // Properties the format doesn't set are filled in from the document's default font, so the
    // result is complete and the mask can be CFM_ALL.
    const QFont font =
        edit ? format.font().resolve(edit->document()->defaultFont()) : format.font();
    out.face = ToWin1252(font.family());
    double points = font.pointSizeF();
    // A font sized in pixels reports no point size. At 96 dots per inch, 16 pixels become 16 * 72
    // / 96 = 12 points, which is 240 twips.
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / GetResolutionY();
    out.height = LONG(std::lround(points * 20));
    if (font.bold())
        out.effects |= CFE_BOLD;
    if (font.italic())
        out.effects |= CFE_ITALIC;
    if (font.underline())
        out.effects |= CFE_UNDERLINE;
    return out;
}

TCharFormat CRichEditCtrl::GetSelectionCharFormat() const
{
    QTextEdit* edit = GetEdit();
    if (!edit)
        return TCharFormat();
    const QTextCursor cursor = edit->textCursor();
    // Without a selection there is no text to look at; the editor's current format also holds what
    // SetSelectionCharFormat set for the next typing.
    if (!cursor.hasSelection())
        return FormatOf(edit->currentCharFormat());
    TCharFormat out;
    bool first = true;
    VisitFormats(*edit->document(), cursor.selectionStart(), cursor.selectionEnd(),
                 [&](int, const QTextCharFormat& piece) {
                     const TCharFormat format = FormatOf(piece);
                     if (first) {
                         out = format;
                         first = false;
                         return;
                     }
                     // Each later piece is compared with the first. A cleared mask bit stays
                     // cleared, while out keeps the first piece's values: bold "a" followed by
                     // plain "b" gives CFE_BOLD without CFM_BOLD.
                     if (format.face != out.face)
                         out.mask &= ~CFM_FACE;
                     if (format.height != out.height)
                         out.mask &= ~CFM_SIZE;
                     const DWORD differ = format.effects ^ out.effects;
                     if (differ & CFE_BOLD)
                         out.mask &= ~CFM_BOLD;
                     if (differ & CFE_ITALIC)
                         out.mask &= ~CFM_ITALIC;
                     if (differ & CFE_UNDERLINE)
                         out.mask &= ~CFM_UNDERLINE;
                 });
    return out;
}

void CRichEditCtrl::SetSelectionCharFormat(const TCharFormat& format)
{
    QTextEdit* edit = GetEdit();
    if (!edit)
        return;
    const QTextCharFormat qt = QtFormat(format);
    QTextCursor cursor = edit->textCursor();
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(qt);
        edit->setTextCursor(cursor);
    }
    // With just a caret, this is the step that sets the format for what is typed next.
    edit->mergeCurrentCharFormat(qt);
}

// Changes the document's default font, so text without properties of its own follows at once, and
// FormatOf reports the new values for it. Fields outside the mask keep their present default.
void CRichEditCtrl::SetDefaultCharFormat(const TCharFormat& format)
{
    QTextEdit* edit = GetEdit();
    if (!edit)
        return;
    QTextDocument* document = edit->document();
    QFont font = document->defaultFont();
    if ((format.mask & CFM_FACE) && !format.face.empty())
        font.setFamilies(QStringList{FromWin1252(format.face)});
    if ((format.mask & CFM_SIZE) && format.height > 0)
        font.setPointSizeF(format.height / 20.0);
    if (format.mask & CFM_BOLD)
        font.setBold((format.effects & CFE_BOLD) != 0);
    if (format.mask & CFM_ITALIC)
        font.setItalic((format.effects & CFE_ITALIC) != 0);
    if (format.mask & CFM_UNDERLINE)
        font.setUnderline((format.effects & CFE_UNDERLINE) != 0);
    document->setDefaultFont(font);
}

TCharFormat CRichEditCtrl::GetDefaultCharFormat() const
{
    // A format with no properties resolves to the default font alone.
    return FormatOf(QTextCharFormat());
}

std::vector<std::pair<int, TCharFormat>> CRichEditCtrl::GetFormatRuns() const
{
    std::vector<std::pair<int, TCharFormat>> runs;
    QTextEdit* edit = GetEdit();
    if (!edit)
        return runs;
    VisitFormats(*edit->document(), 0, GetTextLength(),
                 [&](int position, const QTextCharFormat& piece) {
                     TCharFormat format = FormatOf(piece);
                     // Qt may split text where none of the fields kept here differ; such
                     // neighbours are joined into one run that keeps the first position.
                     if (runs.empty() || !(runs.back().second == format))
                         runs.emplace_back(position, std::move(format));
                 });
    return runs;
}

void CRichEditCtrl::SetSelAlignment(int alignment)
{
    QTextEdit* edit = GetEdit();
    if (!edit)
        return;
    QTextBlockFormat format;
    // A value other than centre or right gives left. With no selection, the paragraph holding the
    // caret is changed.
    format.setAlignment(alignment == kAlignCenter  ? Qt::AlignHCenter
                        : alignment == kAlignRight ? Qt::AlignRight
                                                   : Qt::AlignLeft);
    QTextCursor cursor = edit->textCursor();
    cursor.mergeBlockFormat(format);
}

void CRichEditCtrl::LimitText(int count)
{
    // Text already longer than the new limit is kept; the limit acts on later input.
    m_limit = count > 0 ? count : kDefaultLimit;
}

void CRichEditCtrl::SetRect(const RECT& rect)
{
    auto* edit = static_cast<CLimitedTextEdit*>(GetEdit());
    if (!edit)
        return;
    // Right and bottom become distances from the far edges: a width of 200 and a right of 190 give
    // a margin of 10, and a rectangle beyond the edge gives 0. The margins come from the present
    // size, so after a resize SetRect must be called again to get the same rectangle.
    edit->SetTextArea(rect.left, rect.top, std::max(0, int(edit->width() - rect.right)),
                      std::max(0, int(edit->height() - rect.bottom)));
}

int CRichEditCtrl::GetResolutionY() const
{
    // The fallback keeps the divisor in FormatOf above zero when there is no window.
    return m_widget ? m_widget->logicalDpiY() : 96;
}

bool CRichEditCtrl::CanUndo() const
{
    QTextEdit* edit = GetEdit();
    return edit && edit->document()->isUndoAvailable();
}

void CRichEditCtrl::Undo()
{
    if (QTextEdit* edit = GetEdit())
        edit->undo();
}

void CRichEditCtrl::Redo()
{
    if (QTextEdit* edit = GetEdit())
        edit->redo();
}

void CRichEditCtrl::Cut()
{
    if (QTextEdit* edit = GetEdit())
        edit->cut();
}

void CRichEditCtrl::Copy()
{
    if (QTextEdit* edit = GetEdit())
        edit->copy();
}

void CRichEditCtrl::Paste()
{
    // Goes through insertFromMimeData, so the limit holds here too.
    if (QTextEdit* edit = GetEdit())
        edit->paste();
}

void CRichEditCtrl::Clear()
{
    if (QTextEdit* edit = GetEdit()) {
        QTextCursor cursor = edit->textCursor();
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    }
}

bool CRichEditCtrl::ClipboardHasData()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    // True for data of any format, even one without text, which a paste then ignores.
    return data && !data->formats().isEmpty();
}
