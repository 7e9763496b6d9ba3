/*
 * Presents the control's text and formats to its owner in score terms. Create sets the length
 * limit, margin and wrapping, after which a resize callback can follow the layout. SetSelStyle
 * turns a font choice into a character format, and GetTextBlock converts the format runs back
 * before WriteTextBlock packs them. The line queries share one walk over the laid-out text. The
 * mouse handlers share a zone and a drag flag: a press picks the zone, moves shift its edges, and
 * the release sets the text area again.
 */
#include "shell/TextEdit.h"

#include "foundation/Strings.h"
#include "notation/FontList.h"
#include "editing/CmdUIFilter.h"
#include "resources/CommandIds.h"
#include "shell/TextBlock.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

CTextEdit::CTextEdit() = default;
CTextEdit::~CTextEdit() = default;

bool CTextEdit::Create(CWnd* parent, const RECT& rect, int borderWidth)
{
    if (!CRichEditCtrl::Create(parent, rect, 0))
        return false;
    // Ties the control's limit to the block format, whose int16 string size could not describe a
    // longer text.
    LimitText(kMaxTextLength);
    m_borderWidth = std::max(0, borderWidth);
    m_zone = kZoneInside;
    m_resizable = false;
    SetFrame(true);
    if (QTextEdit* edit = GetEdit()) {
        // The text area is exactly the formatting rectangle, and a word is never broken: a word
        // wider than the area widens the editor (the resize request) instead, so the lines the
        // editor shows, and the text stores, break only where the user or a space broke them.
        edit->document()->setDocumentMargin(0);
        edit->setWordWrapMode(QTextOption::WordWrap);
    }
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    // The rectangle is in the editor's own coordinates, hence the start at the border width: 200
    // pixels wide with a border of 4 gives a text area from 4 to 196.
    SetRect(RECT{m_borderWidth, m_borderWidth, width - m_borderWidth, height - m_borderWidth});
    // Qt reports moves without a pressed button only when tracking is on; without it the pointer
    // shape could not follow the border zones before a drag.
    if (QWidget* widget = GetWidget())
        widget->setMouseTracking(true);
    return true;
}

void CTextEdit::SetFrame(bool on)
{
    m_frame = on ? 1 : 0;
    if (QWidget* widget = GetWidget())
        widget->setStyleSheet(on ? QStringLiteral("QTextEdit { border: 1px solid #C0C0C0; }")
                                 : QString());
}

RECT CTextEdit::GetRect() const
{
    const QTextEdit* edit = GetEdit();
    if (!edit)
        return RECT{0, 0, 0, 0};
    // The viewport lies inside the frame drawn around the editor; the area SetRect set does not.
    const QRect area = edit->viewport()->geometry();
    const int frame = edit->frameWidth();
    return RECT{area.left() - frame, area.top() - frame, area.left() + area.width() + frame,
                area.top() + area.height() + frame};
}

namespace {

// Calls visit (first character) for every laid-out line in order; an empty paragraph is one line.
// Stops when visit gives false.
template <typename TVisit> void VisitEditorLines(const QTextEdit* edit, TVisit visit)
{
    if (!edit)
        return;
    QTextDocument* document = edit->document();
    // Lays the whole text out first.
    (void)document->documentLayout()->documentSize();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        // A paragraph without laid-out lines still has to be visited once, or the numbers of all
        // lines after it would be one too low.
        const int lines = layout ? layout->lineCount() : 0;
        if (lines == 0) {
            if (!visit(block.position()))
                return;
            continue;
        }
        // A line's textStart counts from the start of its paragraph; adding the paragraph's
        // position makes it a position in the whole text.
        for (int n = 0; n < lines; ++n)
            if (!visit(block.position() + layout->lineAt(n).textStart()))
                return;
    }
}

} // namespace

int CTextEdit::GetLineCount() const
{
    int count = 0;
    VisitEditorLines(GetEdit(), [&count](int) {
        ++count;
        return true;
    });
    return count;
}

int CTextEdit::LineFromChar(int position) const
{
    int line = -1;
    VisitEditorLines(GetEdit(), [&line, position](int first) {
        if (first > position && line >= 0)
            return false;
        ++line;
        return true;
    });
    return std::max(line, 0);
}

// Skips as many lines as the index says and takes the start of the next. An index past the last
// line gives -1; a negative index skips nothing and gives the first line's start.
int CTextEdit::LineIndex(int line) const
{
    int found = -1;
    int n = 0;
    VisitEditorLines(GetEdit(), [&](int first) {
        if (n++ < line)
            return true;
        found = first;
        return false;
    });
    return found;
}

void CTextEdit::SetRequestResize(std::function<void(const RECT&)> request)
{
    m_requestResize = std::move(request);
    QTextEdit* edit = GetEdit();
    if (!edit)
        return;
    QTextDocument* document = edit->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    // The earlier connections are cut before new ones are made, so replacing the callback does not
    // leave several requests per change. An empty callback ends here, with the requests switched
    // off.
    QObject::disconnect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, edit, nullptr);
    QObject::disconnect(document, &QTextDocument::contentsChanged, edit, nullptr);
    if (!m_requestResize)
        return;
    QObject::connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, edit,
                     [this] { AskForFit(); });
    QObject::connect(document, &QTextDocument::contentsChanged, edit, [this] { AskForFit(); });
    AskForFit();
}

// Uses the natural width, the space the characters take up, since a line's own width is the space
// it was given to fill. Rounding up keeps a line of 120.2 pixels from being cut at 120.
int CTextEdit::GetWidestLine() const
{
    const QTextEdit* edit = GetEdit();
    if (!edit)
        return 0;
    const QTextDocument* document = edit->document();
    (void)document->documentLayout()->documentSize();
    qreal widest = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (const QTextLayout* layout = block.layout())
            for (int n = 0; n < layout->lineCount(); ++n)
                widest = std::max(widest, layout->lineAt(n).naturalTextWidth());
    return int(std::ceil(widest));
}

// Turns the text's size into a window size by adding what the widget has outside its viewport.
// Text 40.3 high in a widget of 30 with a viewport of 22 asks for 41 + 8 = 49. The width works the
// same way with one spare pixel, but does not go below the present width.
void CTextEdit::AskForFit()
{
    QTextEdit* widget = GetEdit();
    if (!widget || !m_requestResize)
        return;
    const QSizeF size = widget->document()->documentLayout()->documentSize();
    const int wantedHeight =
        int(std::ceil(size.height())) + widget->height() - widget->viewport()->height();
    // A line wider than the text area (a word that cannot be broken) widens the editor; the
    // editor never narrows by itself.
    const int wantedWidth = std::max(widget->width(), GetWidestLine() + 1 + widget->width() -
                                                          widget->viewport()->width());
    // This ends the cycle of request and layout: once the owner has applied the size, the signals
    // that follow find nothing different and ask for nothing.
    if (wantedHeight == widget->height() && wantedWidth == widget->width())
        return;
    const QRect at = widget->geometry();
    m_requestResize(RECT{at.left(), at.top(), at.left() + wantedWidth, at.top() + wantedHeight});
}

int CTextEdit::GetAllText(std::string& text) const
{
    text = GetText();
    return int(text.size());
}

void CTextEdit::ReplaceAll(const std::string& text)
{
    SetText(text);
}

void CTextEdit::SetAlignment(int alignment)
{
    // One alignment is kept for the whole text, and GetTextBlock reports this value, not what the
    // paragraphs hold.
    m_alignment = int16_t(alignment);
    SetSelAlignment(alignment);
    long start = 0;
    long end = 0;
    GetSel(start, end);
    SetSel(start, start);
}

void CTextEdit::SetCaret(int position)
{
    SetSel(position, position);
}

int CTextEdit::GetResolutionY() const
{
    // Zero or less means no resolution was set, and the base class's value is used.
    return m_dpiY > 0 ? m_dpiY : CRichEditCtrl::GetResolutionY();
}

LONG CTextEdit::HeightFromSize(int size) const
{
    // The smallest h >= 1 with dpiY * h / 72 >= size * 20, that is dpiY * h >= size * 1440.
    const int64_t dpi = std::max(1, GetResolutionY());
    // Rounding up is what makes sizes read back unchanged. At 110 dpi, size 12 wants 17280, which
    // gives height 158; that reads back as 241 / 20 = 12. Rounded down, 157 would read back as 239
    // / 20 = 11.
    const int64_t wanted = int64_t(size) * 1440;
    if (wanted <= 0)
        return 1;
    return LONG(std::max<int64_t>(1, (wanted + dpi - 1) / dpi));
}

// The inverse of HeightFromSize. The multiplication comes first and in 64 bits, so the two
// divisions lose no more than their remainders; their order must match the rounding used there.
int16_t CTextEdit::SizeFromHeight(LONG height) const
{
    return int16_t((int64_t(GetResolutionY()) * height / 72) / 20);
}

TFontSpec CTextEdit::GetSelStyle() const
{
    const TCharFormat format = GetSelectionCharFormat();
    TFontSpec spec{};
    spec.font = gFontList ? gFontList->FindFace(format.face.c_str(), false) : int16_t(-1);
    spec.size = SizeFromHeight(format.height);
    // Bold is 1, italic 2 and underline 4, so bold with underline gives 5. SetSelStyle and
    // GetTextBlock use the same bits, and all three must change together.
    spec.style =
        uint8_t(((format.effects & CFE_BOLD) ? 1 : 0) | ((format.effects & CFE_ITALIC) ? 2 : 0) |
                ((format.effects & CFE_UNDERLINE) ? 4 : 0));
    return spec;
}

void CTextEdit::SetSelStyle(const TFontSpec& spec)
{
    TCharFormat format;
    // The mask names the attributes to be changed; others, such as colour, are left as the
    // selection has them.
    format.mask = CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    format.height = HeightFromSize(spec.size);
    format.effects = ((spec.style & 1) ? CFE_BOLD : 0) | ((spec.style & 2) ? CFE_ITALIC : 0) |
                     ((spec.style & 4) ? CFE_UNDERLINE : 0);
    char face[64] = {};
    if (gFontList)
        gFontList->GetFaceName(spec.font, face);
    // The face joins the mask only when a name was found; with an unknown index or no font list,
    // size and style are still applied.
    if (face[0]) {
        format.face = face;
        format.mask |= CFM_FACE;
    }
    SetSelectionCharFormat(format);
    long start = 0;
    long end = 0;
    GetSel(start, end);
    if (start == 0)
        SetDefaultCharFormat(format);
}

int CTextEdit::GetTextBlock(std::vector<uint8_t>& block, int16_t& alignment)
{
    alignment = m_alignment;
    std::string text;
    const int length = GetAllText(text);
    std::vector<TTextRun> runs;
    if (length > 0) {
        // Each format run becomes a text run in the block's units. Runs at 0 and 7 that differ
        // only in colour convert to equal fonts, so the second is dropped and the first covers
        // both stretches.
        for (const auto& [first, format] : GetFormatRuns()) {
            TTextRun run{};
            run.start = int16_t(first);
            run.font.font = gFontList ? gFontList->FindFace(format.face.c_str(), false) : -1;
            run.font.size = SizeFromHeight(format.height);
            run.font.style = uint8_t(((format.effects & CFE_BOLD) ? 1 : 0) |
                                     ((format.effects & CFE_ITALIC) ? 2 : 0) |
                                     ((format.effects & CFE_UNDERLINE) ? 4 : 0));
            // Formats that differ only in what a font choice does not say make one run.
            if (!runs.empty() && std::memcmp(&runs.back().font, &run.font, sizeof run.font) == 0)
                continue;
            runs.push_back(run);
        }
    }
    const int written = WriteTextBlock(text, runs, block);
    // Whatever was selected before the call is given up here, so a caller that needs the selection
    // must save it first.
    SetCaret(length);
    return written;
}

void CTextEdit::ToggleEffect(DWORD mask, DWORD effect)
{
    TCharFormat format = GetSelectionCharFormat();
    TCharFormat change;
    change.mask = mask;
    // When the selection's format reports the effect, the change carries the mask without the
    // effect, which switches it off; otherwise it switches it on. Since the mask holds a single
    // attribute, face, size and the other effects survive.
    change.effects = (format.effects & effect) ? 0 : effect;
    SetSelectionCharFormat(change);
}

void CTextEdit::OnEditCommand(int id)
{
    switch (id) {
    case kCmdBold:
        ToggleEffect(CFM_BOLD, CFE_BOLD);
        break;
    case kCmdItalic:
        ToggleEffect(CFM_ITALIC, CFE_ITALIC);
        break;
    case kCmdUnderline:
        ToggleEffect(CFM_UNDERLINE, CFE_UNDERLINE);
        break;
    case kCmdAlignLeft:
        SetAlignment(kAlignLeft);
        break;
    case kCmdAlignCenter:
        SetAlignment(kAlignCenter);
        break;
    case kCmdAlignRight:
        SetAlignment(kAlignRight);
        break;
    case kCmdOpaque:
        // Only the flag flips; the editor is not redrawn, and the owner reads the new state
        // through IsOpaque.
        m_opaque = !m_opaque;
        break;
    case kCmdClear:
        Clear();
        break;
    case kCmdCopy:
        Copy();
        break;
    case kCmdCut:
        Cut();
        break;
    case kCmdPaste:
        Paste();
        break;
    case kCmdUndo:
    case kCmdRedo:
        Undo();
        break;
    default:
        SetSelectionCharFormat(GetSelectionCharFormat());
        break;
    }
}

void CTextEdit::OnUpdateEditCommands(CCmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    CCmdUIFilter filter(cmdUI, -1);
    // These three are enabled without looking at the selection, so they are offered even when
    // nothing is selected.
    filter.EnableIf(kCmdCut);
    filter.EnableIf(kCmdCopy);
    filter.EnableIf(kCmdClear);
    if (ClipboardHasData())
        filter.EnableIf(kCmdPaste);
    if (CanUndo()) {
        filter.EnableIf(kCmdUndo);
        filter.SetTextIf(kCmdUndo, GetResString(kStrUndo).c_str());
    }
}

// ---- the border --------------------------------------------------------------------------------

int CTextEdit::ZoneAt(QPoint point) const
{
    const QWidget* widget = GetWidget();
    if (!widget)
        return kZoneInside;
    // With a width of 100 and a border of 4, the left band is x below 5 and the right band x above
    // 95. The outermost pixel counts as part of the band.
    const QRect inner = QRect(0, 0, widget->width(), widget->height()).adjusted(1, 1, -1, -1);
    const bool left = point.x() < inner.left() + m_borderWidth;
    const bool right = point.x() > inner.left() + inner.width() - m_borderWidth;
    const bool top = point.y() < inner.top() + m_borderWidth;
    const bool bottom = point.y() > inner.top() + inner.height() - m_borderWidth;
    // The sides are tested first and pick the corner from top or bottom. In a window too small for
    // separate bands, left wins over right and top over bottom.
    if (left)
        return top ? kZoneTopLeft : bottom ? kZoneBottomLeft : kZoneLeft;
    if (right)
        return top ? kZoneTopRight : bottom ? kZoneBottomRight : kZoneRight;
    if (top)
        return kZoneTop;
    if (bottom)
        return kZoneBottom;
    return kZoneInside;
}

void CTextEdit::ShowPointer()
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    if (!m_resizable) {
        // Drops the editor's own pointer shape, so one left from a time when resizing was allowed
        // does not remain.
        widget->unsetCursor();
        return;
    }
    switch (m_zone) {
    case kZoneLeft:
    case kZoneRight:
        widget->setCursor(Qt::SizeHorCursor);
        break;
    case kZoneTop:
    case kZoneBottom:
        widget->setCursor(Qt::SizeVerCursor);
        break;
    case kZoneTopLeft:
    case kZoneBottomRight:
        widget->setCursor(Qt::SizeFDiagCursor);
        break;
    case kZoneTopRight:
    case kZoneBottomLeft:
        widget->setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        widget->setCursor(Qt::IBeamCursor);
        break;
    }
}

void CTextEdit::OnMouseMove(UINT, QPoint point)
{
    QWidget* widget = GetWidget();
    // A drag is handled before anything else, so the zone chosen at the press stays in force even
    // when the pointer leaves that band.
    if (m_sizing && widget) {
        // The zone's edges follow the pointer.
        const QPoint move = widget->mapToGlobal(point) - m_sizingFrom;
        QRect rect = m_sizingStart;
        const bool left =
            m_zone == kZoneLeft || m_zone == kZoneTopLeft || m_zone == kZoneBottomLeft;
        const bool right =
            m_zone == kZoneRight || m_zone == kZoneTopRight || m_zone == kZoneBottomRight;
        const bool top = m_zone == kZoneTop || m_zone == kZoneTopLeft || m_zone == kZoneTopRight;
        const bool bottom =
            m_zone == kZoneBottom || m_zone == kZoneBottomLeft || m_zone == kZoneBottomRight;
        if (left)
            rect.setLeft(rect.left() + move.x());
        if (right)
            rect.setRight(rect.right() + move.x());
        if (top)
            rect.setTop(rect.top() + move.y());
        if (bottom)
            rect.setBottom(rect.bottom() + move.y());
        // An edge dragged past the opposite one gives a rectangle with negative width or height;
        // normalizing swaps the edges. Each move starts from the rectangle at the press, so
        // rounding or skipped moves do not add up.
        MoveWindow(rect.normalized());
        return;
    }
    if (!m_resizable)
        return;
    m_zone = ZoneAt(point);
    ShowPointer();
}

void CTextEdit::OnLButtonDown(UINT, QPoint point)
{
    QWidget* widget = GetWidget();
    if (!widget || !m_resizable)
        return;
    // Worked out afresh from the press, since the stored zone may date from an earlier pointer
    // position. A press inside starts no drag.
    m_zone = ZoneAt(point);
    if (m_zone == kZoneInside)
        return;
    m_sizing = true;
    m_sizingStart = widget->geometry();
    // Screen coordinates are kept because dragging the left or top edge moves the window itself,
    // which would shift client coordinates under a pointer at rest.
    m_sizingFrom = widget->mapToGlobal(point);
}

void CTextEdit::OnLButtonUp(UINT, QPoint)
{
    if (!m_sizing)
        return;
    m_sizing = false;
    if (QWidget* widget = GetWidget()) {
        const QRect rect = widget->geometry().normalized();
        MoveWindow(rect);
        // During the drag only the window changes; the text area is set to the new size, less the
        // border on every side, once the button is released.
        SetRect(RECT{m_borderWidth, m_borderWidth, rect.width() - m_borderWidth,
                     rect.height() - m_borderWidth});
        widget->update();
    }
}
