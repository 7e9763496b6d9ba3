/*
 * Provides the common behaviour of the program's dialogs: routing input to control handlers,
 * editing number fields, drawing panels and samples, and filling combos. Clicks, selections and
 * edit changes end in RunControl, which closes any open field editor and calls OnControl; that
 * handler can end the dialog by setting m_currentControl to IDOK or IDCANCEL. Presses on panels
 * are turned into such commands too. SetNumber registers a field's kind and range, and GetNumber
 * depends on that registration to read the text back. Panels and samples are recorded first and
 * painted later, when OnDrawItem asks for them.
 */
#include "shell/controls/StdDlg.h"

#include "foundation/Input.h"
#include "foundation/Strings.h"
#include "foundation/Units.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontList.h"
#include "notation/PitchSpeller.h"
#include "platform/Text1252.h"
#include "platform/gdi/PainterDC.h"
#include "shell/controls/DlgEdit.h"
#include "shell/controls/DlgGrid.h"
#include "shell/controls/DlgNumeric.h"
#include "shell/controls/EditNumeric.h"
#include "editing/Preferences.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPollTimer = 1;

// The leading integer of a text, held within 16 bits.
int16_t TextToInt16(const char* text)
{
    // Text without leading digits gives 0, and "40000" gives 32767 instead of wrapping to a
    // negative number.
    return int16_t(std::clamp(std::strtol(text, nullptr, 10), -32768L, 32767L));
}

int16_t ClampTo(int value, int16_t min, int16_t max)
{
    return int16_t(std::max<int>(min, std::min<int>(max, value)));
}

} // namespace

CStdDlg::CStdDlg() = default;

CStdDlg::~CStdDlg()
{
    // The open editor goes first, while the number fields still exist; these were allocated by
    // SetNumber and belong to the dialog.
    CloseField();
    for (int i = m_numberFieldCount - 1; i >= 0; --i) {
        delete m_numberFields[i];
        m_numberFields[i] = nullptr;
    }
}

bool CStdDlg::RunModal(int16_t templateId)
{
    // A widget that still grabs the mouse would keep receiving the presses meant for the dialog.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    PushDrawingState(); // the dialog's drawing nests inside the caller's
    INT_PTR result = DoModal(UINT(uint16_t(templateId)));
    // An editor may still be open when the dialog ends. EndDrawing after it balances the
    // PushDrawingState above.
    CloseField();
    EndDrawing();
    return result == IDOK;
}

void CStdDlg::RunControl(int16_t id)
{
    ReadModifierKeys();
    m_currentControl = id;
    // The field is closed before the handler runs, so the handler does not work beside an open
    // editor. m_currentControl is set earlier because OnControl may replace it, and OnCommand
    // reads it afterwards.
    CloseField();
    OnControl(m_currentControl);
}

bool CStdDlg::OnInitDialog()
{
    // Texts set by InitControls may raise edit changes; with this flag up, OnEditChange ignores
    // them.
    m_inChange = true;
    CDialog::OnInitDialog();
    CenterWindow();
    InitControls();
    // Until this is set, OnCommand passes commands straight to CDialog, so no handler runs on
    // controls that are only half filled.
    m_initialised = 1;
    m_timerId = SetTimer(kPollTimer, 100);
    gClickState = 0;
    m_inChange = false;
    return false;
}

bool CStdDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // While a grid cell is being edited, commands skip the control handlers. OK and Cancel first
    // close the editor, then take their normal way.
    if (m_cellEditor) {
        if (wParam == WPARAM(IDOK) || wParam == WPARAM(IDCANCEL))
            CloseField();
        return CDialog::OnCommand(wParam, lParam);
    }
    if (!m_inCommand) {
        m_inCommand = true;
        unsigned code = HiWord(wParam);
        unsigned id = LoWord(wParam);
        // BN_CLICKED is 0, the same code a menu command carries, so a nonzero lParam is needed to
        // tell that a control sent it. Ids from 0x8000 up would turn negative as int16_t.
        bool fromControl = (code == BN_CLICKED || code == CBN_SELCHANGE || code == CBN_SELENDOK) &&
                           lParam != 0 && id < 0x8000;
        // After a double click other notification codes reach the handler as well.
        if ((fromControl || gClickState == 2) && m_initialised) {
            RunControl(int16_t(id));
            // Tests the value the handler left, not the id that came in. A handler that sets
            // m_currentControl to IDOK closes the dialog as if OK had been clicked.
            if (m_currentControl != IDOK && m_currentControl != IDCANCEL) {
                m_inCommand = false;
                return true; // the dialog stays open
            }
            m_inCommand = false;
            return CDialog::OnCommand(MakeWParam(unsigned(m_currentControl), BN_CLICKED), lParam);
        }
    }
    m_inCommand = false;
    return CDialog::OnCommand(wParam, lParam);
}

void CStdDlg::OnEditChange(int id)
{
    // A handler that sets a text raises another edit change; without this guard it would call
    // itself again.
    if (m_inChange)
        return;
    m_inChange = true;
    RunControl(int16_t(id));
    m_inChange = false;
}

void CStdDlg::CloseField()
{
    if (m_fieldEditor) {
        m_fieldEditor->Close();
        // Tested a second time because Close may already have cleared the pointer, and deleting
        // must not happen twice.
        if (m_fieldEditor) {
            delete m_fieldEditor;
            m_fieldEditor = nullptr;
        }
    }
    ActiveNumeric = nullptr;
}

void CStdDlg::DrawPanel(int16_t id)
{
    QRect item = GetItemRect(id);
    if (gCurrentArtist)
        gCurrentArtist->DrawRectOutline(
            RECT{item.left(), item.top(), item.left() + item.width(), item.top() + item.height()});
}

// Offers keys to the number field being edited, else to OnKey, and turns mouse presses into panel
// commands. True means the message is used up.
bool CStdDlg::PreTranslateMessage(TDlgMsg& msg)
{
    if (msg.message == WM_KEYDOWN) {
        if (msg.ch) {
            int16_t code = int16_t(msg.ch);
            // Enter with the extended flag is the keypad's Enter in Windows key messages; it is
            // passed on as 3 so that handlers can tell it from the main key's 13.
            if (code == 13 && (msg.flags & kKeyExtended))
                code = 3;
            if (ActiveNumeric) {
                if (m_widget)
                    m_widget->setFocus();
                return ActiveNumeric->OnKey(code, int16_t(msg.flags));
            }
            return OnKey(code, int16_t(msg.flags));
        }
        // Arrow keys and Delete carry no character, so they get the codes 28 to 31 and 127. An
        // open cell editor keeps these keys for moving its own caret.
        if (!m_cellEditor && WantsArrowKeys()) {
            int16_t code = 0;
            switch (msg.vk) {
            case VK_LEFT:
                code = 28;
                break;
            case VK_RIGHT:
                code = 29;
                break;
            case VK_UP:
                code = 30;
                break;
            case VK_DOWN:
                code = 31;
                break;
            case VK_DELETE:
                code = 127;
                break;
            default:
                break;
            }
            if (code)
                return OnKey(code, 0);
        }
        // Other keys without a character count only when the dialog itself has them; those aimed
        // at a child control go on to that control.
        if (msg.target == m_widget && msg.vk) {
            if (ActiveNumeric)
                return ActiveNumeric->OnKey(int16_t(msg.vk), int16_t(msg.flags));
            return OnKey(int16_t(msg.vk), int16_t(msg.flags));
        }
        return false;
    }

    // Remembered beyond this message: OnCommand looks for the value 2 to recognise a double click.
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN)
        gClickState = 1;
    else if (msg.message == WM_LBUTTONDBLCLK)
        gClickState = 2;
    else
        return false;
    QWidget* child = ChildFromPoint(msg.pos);
    if (!child) {
        if (gClickState) {
            m_currentControl = 0;
            CloseField();
        }
        return false;
    }
    if (m_cellEditor) {
        m_currentControl = 0;
        CloseField();
    }
    // Hidden panels are passed over, and where panels overlap the one added first gets the press.
    for (int i = 0; i < m_panelCount; ++i) {
        int16_t id = m_panels[i].id;
        QWidget* panel = GetDlgItem(id);
        if (!panel || panel->isHidden() || !panel->geometry().contains(msg.pos))
            continue;
        // The press becomes a command of the panel, handled after this message.
        QMetaObject::invokeMethod(
            m_widget,
            [this, id, panel] {
                // The panel pointer serves as the nonzero lParam that OnCommand requires of a
                // control. As m_widget receives the queued call, Qt drops the call if that widget
                // is destroyed first.
                OnCommand(MakeWParam(unsigned(uint16_t(id)), BN_CLICKED),
                          reinterpret_cast<LPARAM>(panel));
            },
            Qt::QueuedConnection);
        return true;
    }
    return false;
}

bool CStdDlg::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    if (CDialog::HandleWidgetEvent(widget, event))
        return true;
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        qobject_cast<QLineEdit*>(widget)) {
        // Only line edits registered through SetNumber have an entry; the entry's answer decides
        // whether the line edit still sees the press.
        int index = FindNumberField(int16_t(GetDlgCtrlID(widget)));
        if (index >= 0)
            return m_numberFields[index]->OnLButtonDown();
    }
    return false;
}

void CStdDlg::OnTimer(int id)
{
    if (id == kPollTimer)
        OnPoll();
}

void CStdDlg::OnDestroy()
{
    // -1 marks a stopped timer, so a second call does nothing.
    if (m_timerId != -1) {
        KillTimer(m_timerId);
        m_timerId = -1;
    }
}

int16_t CStdDlg::GetScrollMin(int16_t id)
{
    auto* bar = qobject_cast<QScrollBar*>(GetDlgItem(id));
    return bar ? int16_t(bar->minimum()) : 0;
}

int16_t CStdDlg::GetScrollMax(int16_t id)
{
    auto* bar = qobject_cast<QScrollBar*>(GetDlgItem(id));
    return bar ? int16_t(bar->maximum()) : 0;
}

int16_t CStdDlg::GetScrollPos(int16_t id)
{
    auto* bar = qobject_cast<QScrollBar*>(GetDlgItem(id));
    return bar ? int16_t(bar->value()) : 0;
}

void CStdDlg::SetScrollMin(int16_t id, int16_t min)
{
    // Qt raises the maximum when it would fall below the new minimum. To move a whole range with
    // separate calls, set the minimum first: from 20..30 to 0..10 that works, while setting the
    // maximum first ends at 0..20.
    if (auto* bar = qobject_cast<QScrollBar*>(GetDlgItem(id)))
        bar->setRange(min, bar->maximum());
}

void CStdDlg::SetScrollMax(int16_t id, int16_t max)
{
    if (auto* bar = qobject_cast<QScrollBar*>(GetDlgItem(id)))
        bar->setRange(bar->minimum(), max);
}

void CStdDlg::SetScrollRange(int16_t id, int16_t min, int16_t max)
{
    if (auto* bar = qobject_cast<QScrollBar*>(GetDlgItem(id)))
        bar->setRange(min, max);
}

void CStdDlg::SetScrollPos(int16_t id, int16_t pos)
{
    if (auto* bar = qobject_cast<QScrollBar*>(GetDlgItem(id)))
        bar->setValue(pos);
}

// Computes the new position from the scroll code and holds it within the bar's range. With range 0
// to 20, position 18 and a page of 5, a page down gives 23, which becomes 20.
void CStdDlg::OnScrollBar(int idValue, int code, int thumb)
{
    int16_t id = int16_t(idValue);
    m_currentControl = id;
    CloseField();
    int min = GetScrollMin(id), max = GetScrollMax(id), current = GetScrollPos(id);
    int pos = current;
    switch (code) {
    case SB_LINEUP:
        pos -= GetScrollLine(id);
        break;
    case SB_LINEDOWN:
        pos += GetScrollLine(id);
        break;
    case SB_PAGEUP:
        pos -= GetScrollPage(id);
        break;
    case SB_PAGEDOWN:
        pos += GetScrollPage(id);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = thumb;
        break;
    // Codes that do not move the bar leave the position as it is.
    default:
        return;
    }
    if (pos > max)
        pos = max;
    else if (pos < min)
        pos = min;
    if (pos != current)
        SetScrollPos(id, int16_t(pos));
}

void CStdDlg::OnDrawItem(int idValue, QPainter& painter)
{
    int16_t id = int16_t(idValue);
    QWidget* control = GetDlgItem(id);
    if (!control || control->isHidden() || !gCurrentArtist)
        return;
    const TSample* sample = nullptr;
    // An id that is both a sample and a panel is painted as a sample, though the panel's white
    // background still applies.
    for (const TSample& candidate : m_samples)
        if (candidate.id == id)
            sample = &candidate;
    int panel = -1;
    for (int i = 0; i < m_panelCount && panel < 0; ++i)
        if (m_panels[i].id == id)
            panel = i;
    if (!sample && panel < 0)
        return; // not ours to draw

    // The control is drawn in the program's drawing context, in the dialog's client
    // coordinates, into an image that then becomes the control's picture.
    QImage surface(control->size(), QImage::Format_RGB32);
    surface.fill(panel >= 0 && m_panels[panel].white ? QColor(Qt::white)
                                                     : control->palette().color(QPalette::Window));
    {
        CPainterDC dc(&surface);
        // Shifts the origin so that dialog coordinates land inside the image: with the control at
        // (40, 60), the dialog point (45, 62) falls on pixel (5, 2).
        dc.SetWindowOrg(control->x(), control->y());
        BeginDrawing(&dc);
        if (sample)
            PaintSample(*sample);
        else
            DrawPanel(id);
        // Ends the drawing while dc still exists; the block then destroys dc before the finished
        // image is copied to the control.
        EndDrawing();
    }
    painter.drawImage(0, 0, surface);
}

void CStdDlg::PaintSample(const TSample& sample)
{
    CArtist& artist = *gCurrentArtist;
    QRect item = GetItemRect(sample.id);
    // RECT edges are exclusive, whereas QRect's right() and bottom() name the last pixel inside,
    // so the edges are built from width and height.
    RECT rect{item.left(), item.top(), item.left() + item.width(), item.top() + item.height()};
    artist.PushFont();
    artist.DrawBevel(rect, true);
    RECT inner{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    artist.FillRectIndex(inner, kColorButtonFace);
    artist.SetUIFont();
    artist.SetFontStyle(sample.style);
    std::string text = sample.text;
    // Leaves 2 pixels free on both sides: an item 100 wide has an inner rectangle of 96 and a text
    // width of 92.
    FitTextWidth(text, inner.right - inner.left - 4, true);
    artist.DrawText(inner.left + 2, inner.bottom - 3, text.c_str());
    artist.PopFont();
}

void CStdDlg::RedrawPanel(int16_t id)
{
    // Qt's repaint paints at once instead of queueing, so a visible panel is up to date on return.
    if (QWidget* control = GetDlgItem(id))
        control->repaint();
}

void CStdDlg::GotoItem(int16_t id)
{
    SelectItemText(id);
}

void CStdDlg::SelectItemText(int16_t id)
{
    QWidget* control = GetDlgItem(id);
    if (!control)
        return;
    control->setFocus();
    // A combo has a line edit only when it is editable; otherwise it just receives the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void CStdDlg::GetText(int16_t id, char* buffer, int maxLen) const
{
    if (!buffer || maxLen <= 0)
        return;
    std::string text = GetDlgItemText(id);
    // Leaves room for the terminator, so a long text is cut to maxLen - 1 bytes and the result is
    // always terminated.
    size_t n = std::min(text.size(), size_t(maxLen - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

void CStdDlg::SetText(int16_t id, const char* text)
{
    SetDlgItemText(id, text);
}

int16_t CStdDlg::GetInt(int16_t id, bool* ok, bool isSigned) const
{
    std::string text = GetDlgItemText(id);
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be a number, so "12a" fails and gives 0. Values up to 65535 are
    // accepted and keep their 16 bits: 40000 comes back as -25536, which SetUInt shows as 40000
    // again when unsigned.
    bool good = !text.empty() && end && *end == 0 && (isSigned || value >= 0) && value >= -32768 &&
                value <= 65535;
    if (ok)
        *ok = good;
    return good ? int16_t(value) : 0;
}

void CStdDlg::SetInt(int16_t id, int16_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", int(value));
    SetText(id, text);
}

void CStdDlg::SetUInt(int16_t id, int16_t value, bool isSigned)
{
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof(text), "%d", int(value));
    else
        std::snprintf(text, sizeof(text), "%u", unsigned(uint16_t(value)));
    SetText(id, text);
}

int CStdDlg::FindNumberField(int16_t id) const
{
    for (int i = 0; i < m_numberFieldCount; ++i)
        if (m_numberFields[i]->m_id == id)
            return i;
    return -1;
}

namespace {

// A number field takes only what its kind reads: digits, a minus sign when its range goes below
// zero, and a point with one (tenths) or two (hundredths) digits after it. A note name (kind 1)
// is typed freely.
void LimitTyping(QWidget* control, int16_t kind, int16_t min)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (!edit)
        return;
    QString pattern;
    if (kind != 1) {
        pattern = min < 0 ? QStringLiteral("-?[0-9]*") : QStringLiteral("[0-9]*");
        if (kind == 3)
            pattern += QStringLiteral("(\\.[0-9]?)?");
        else if (kind == 4)
            pattern += QStringLiteral("(\\.[0-9]{0,2})?");
    }
    // Leaves the validator alone when its pattern is already right, so repeated SetNumber calls do
    // not pile up new ones. No validator and an empty pattern count as equal.
    const auto* current = qobject_cast<const QRegularExpressionValidator*>(edit->validator());
    if (current ? current->regularExpression().pattern() == pattern : pattern.isEmpty())
        return;
    edit->setValidator(pattern.isEmpty()
                           ? nullptr
                           : new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

} // namespace

// Registers the field on first use and updates it on later calls, then shows the value. Kinds 3
// and 4 count in tenths and hundredths, so 125 stands for 12.5 or 1.25.
void CStdDlg::SetNumber(int16_t id, int16_t kind, int16_t value, int16_t min, int16_t max,
                        int16_t blank)
{
    int index = FindNumberField(id);
    CDlgEdit* field;
    if (index >= 0) {
        field = m_numberFields[index];
    } else {
        if (m_numberFieldCount >= kMaxNumberFields)
            return; // more fields than a dialog can hold: a caller error, the text stays
        field = new CDlgEdit;
        m_numberFields[m_numberFieldCount++] = field;
    }
    field->m_owner = this;
    field->m_id = id;
    field->m_kind = kind;
    field->m_min = min;
    field->m_max = max;
    field->m_blank = blank;
    LimitTyping(GetDlgItem(id), kind, min);
    // Note fields return here, so the blank rule below does not touch their text.
    if (kind == 1) {
        SetNoteField(id, value);
        return;
    }
    char text[32];
    if (kind == 3 || kind == 4)
        FormatFixed(value, int16_t(kind - 2), text);
    else
        std::snprintf(text, sizeof(text), "%d", int(value));
    // In a blank field the minimum is shown as empty text, and GetNumber turns empty text back
    // into the minimum.
    if (blank && value == min)
        text[0] = 0;
    SetText(id, text);
}

// Reads the text by the rules SetNumber registered for the id; an id without an entry is read as a
// plain integer with no range of its own.
int16_t CStdDlg::GetNumber(int16_t id)
{
    char text[33];
    GetText(id, text, sizeof(text));
    int16_t value = TextToInt16(text);
    int index = FindNumberField(id);
    if (index < 0)
        return value;
    const CDlgEdit& field = *m_numberFields[index];
    if (field.m_blank && text[0] == 0)
        return field.m_min;
    if (field.m_kind == 3 || field.m_kind == 4) {
        // A point alone holds no digits to parse, so it becomes "0." in the control as well.
        if (std::strcmp(text, ".") == 0) {
            std::strcpy(text, "0.");
            SetText(id, text);
        }
        value = ParseFixed(text, int16_t(field.m_kind - 2));
    } else if (field.m_kind == 1) {
        value = GetNoteField(id);
    }
    // Only the answer is held to the range; the text in the control stays as typed.
    return ClampTo(value, field.m_min, field.m_max);
}

int16_t CStdDlg::GetNoteField(int16_t id) const
{
    char text[9];
    GetText(id, text, sizeof(text));
    return CPitchSpeller::ParseNoteName(text, gPreferences.noteNames);
}

void CStdDlg::SetNoteField(int16_t id, int16_t pitch)
{
    char text[CPitchSpeller::kNameMax] = "";
    // A pitch of -1 means no note and shows as empty text.
    if (pitch != -1)
        CPitchSpeller::GetNoteName(pitch, 0, gPreferences.noteNames, text);
    SetText(id, text);
}

int CStdDlg::GetTwipsField(int16_t id)
{
    int v = GetNumber(id);
    int t = DisplayUnitsToTwips(v);
    // Rounding in the conversion can give a twips value that displays as a neighbouring number.
    // The loops move it one twip at a time until its display value is neither below nor above the
    // one typed.
    while (TwipsToDisplayUnits(t) < v)
        ++t;
    while (TwipsToDisplayUnits(t) > v)
        --t;
    return t;
}

void CStdDlg::SetTwipsField(int16_t id, int value, int min, int max)
{
    SetNumber(id, 4, int16_t(TwipsToDisplayUnits(value)), int16_t(TwipsToDisplayUnits(min)),
              int16_t(TwipsToDisplayUnits(max)), 0);
}

bool CStdDlg::DragNumberField(int16_t id, int16_t kind, int16_t min, int16_t max, int16_t blank)
{
    CEditNumeric field;
    // A note is read directly, so it needs no registered field and is not clamped here, unlike a
    // number that SetNumber registered.
    int16_t value = kind == 1 ? GetNoteField(id) : GetNumber(id);
    field.Create(value, min, max, GetItemRect(id), blank ? "" : nullptr);
    field.Attach(this, id);
    field.m_noteNames = kind == 1;
    field.m_powerOfTwo = kind == 2;
    // Matches the kinds of SetNumber: one decimal for 3, two for 4, none for the rest.
    field.m_decimals = kind == 3 ? 1 : kind == 4 ? 2 : 0;
    field.TrackDrag();
    return field.m_changed;
}

void CStdDlg::AddPanel(int16_t id, int16_t white)
{
    // The first entry for an id wins, including its white flag. A caller that wants a frame not to
    // be white must add it before AttachScrollBar or AttachGrid does.
    for (int i = 0; i < m_panelCount; ++i)
        if (m_panels[i].id == id)
            return;
    if (m_panelCount >= kMaxPanels)
        return;
    m_panels[m_panelCount++] = {id, white};
}

void CStdDlg::AttachScrollBar(int16_t frameId, int16_t scrollId, int16_t inset)
{
    QRect frame = GetItemRect(frameId);
    QRect bar = GetItemRect(scrollId);
    if (frame.isNull() || bar.isNull())
        return;
    int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int left, top, right, bottom;
    // The bar's present shape decides its direction: wider than high goes below the frame,
    // anything else to its right.
    if (bar.width() > bar.height()) {
        left = frame.left();
        right = frame.right() + 1;
        top = frame.bottom() + 1 + 1;
        bottom = top + extent;
    } else {
        top = frame.top();
        bottom = frame.bottom() + 1 + 1;
        // right() is the last pixel inside, so the first + 1 gives the edge and the second a
        // one-pixel gap. A frame from 10 with width 100 has right() 109, and the bar starts at
        // 111.
        left = frame.right() + 1 + 1;
        right = left + extent;
    }
    // An inset of 20 moves the top up by 19 pixels and the bottom up by one.
    if (inset != 0) {
        top += 1 - inset;
        bottom -= 1;
    }
    SetItemRect(scrollId, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    AddPanel(frameId, 1);
}

void CStdDlg::AttachGrid(CDlgGrid& grid, int16_t inset)
{
    AddPanel(grid.m_frameId, 1);
    // The frame control also covers the header band and the sunken frame around the rows, so
    // that the grid's drawing lies inside it.
    SetItemRect(grid.m_frameId, grid.m_rect.adjusted(-3, -3 - grid.m_headerHeight, 3, 3));
    if (grid.m_scrollId) {
        AttachScrollBar(grid.m_frameId, grid.m_scrollId, inset);
        // The last top row still fills the view: 50 rows with 10 visible give 0 to 40, and fewer
        // rows than fit give 0. The position follows the range because Qt holds a value inside the
        // range in force.
        SetScrollRange(grid.m_scrollId, 0, int16_t(std::max(0, grid.m_rows - grid.m_visibleRows)));
        SetScrollPos(grid.m_scrollId, grid.m_topRow);
    }
}

void CStdDlg::DrawSample(int16_t id, int16_t style, const char* text)
{
    // Keeps one entry per id for OnDrawItem to paint from, so the sample survives later repaints;
    // a second call replaces the entry.
    auto it = std::find_if(m_samples.begin(), m_samples.end(),
                           [id](const TSample& sample) { return sample.id == id; });
    if (it == m_samples.end())
        m_samples.push_back({id, style, text ? text : ""});
    else
        *it = {id, style, text ? text : ""};
    RedrawPanel(id);
}

void CStdDlg::GetComboText(int16_t id, int16_t index, char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return;
    std::string text = ListGetText(id, index);
    size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

void CStdDlg::DeleteComboString(int16_t id, int16_t index)
{
    // Index -1 stands for the whole list.
    if (index == -1)
        ListReset(id);
    else
        ListDeleteString(id, index);
}

void CStdDlg::FitComboDropDown(int16_t id, const QRect* rect)
{
    if (ListGetCount(id) == 1)
        return;
    // Qt sizes and places the drop-down list on the screen itself; only the move is left.
    if (rect)
        SetItemRect(id, *rect);
}

void CStdDlg::SelectComboNumber(int16_t id, int16_t n)
{
    for (int i = 0; i < ListGetCount(id); ++i) {
        std::string text = ListGetText(id, i);
        char* end = nullptr;
        long value = std::strtol(text.c_str(), &end, 10);
        // Only the leading number counts, so "12 pt" matches 12. Entries without digits are
        // skipped, as they would otherwise read as 0 and match n = 0. Without a match the
        // selection stays.
        if (end != text.c_str() && value == n) {
            ListSetCurSel(id, i);
            return;
        }
    }
}

void CStdDlg::FillFontCombo(int16_t id)
{
    ListReset(id);
    if (!gFontList)
        return;
    char face[LF_FACESIZE];
    for (int i = 0; i < gFontList->GetCount(); ++i) {
        gFontList->GetFaceName(i, face);
        ListAddString(id, face);
    }
}

int16_t CStdDlg::GetFontCombo(int16_t id) const
{
    int sel = ListGetCurSel(id);
    // No selection is passed on as the negative value itself. Otherwise the font is found by its
    // name, so the result does not depend on the combo's row order.
    if (sel < 0)
        return int16_t(sel);
    return gFontList ? gFontList->FindFace(ListGetText(id, sel).c_str(), false) : int16_t(-1);
}

void CStdDlg::SetFontCombo(int16_t id, int16_t fontIndex)
{
    char face[LF_FACESIZE] = "";
    if (gFontList)
        gFontList->GetFaceName(fontIndex, face);
    // An unknown font has no name to look for, and the selection stays as it was.
    if (!face[0])
        return;
    for (int i = 0; i < ListGetCount(id); ++i)
        if (ListGetText(id, i) == face) {
            ListSetCurSel(id, i);
            return;
        }
}

int16_t CStdDlg::GetSizeCombo(int16_t id) const
{
    int sel = ListGetCurSel(id);
    if (sel < 0)
        return 0;
    int16_t points = TextToInt16(ListGetText(id, sel).c_str());
    // Sizes of 5 or less become 6, as does an entry that is not a number; 0 is answered only when
    // nothing is selected.
    return points <= 5 ? 6 : points;
}

int16_t CStdDlg::GetStyleCombo(int16_t id) const
{
    int sel = ListGetCurSel(id);
    // The row number is the style. No selection (-1) and rows past 3 count as style 0.
    return sel >= 1 && sel <= 3 ? int16_t(sel) : 0;
}

void CStdDlg::SetStyleCombo(int16_t id, int16_t style)
{
    if (style >= 0 && style <= 3)
        ListSetCurSel(id, style);
}

bool CStdDlg::ChooseTextFont(TFontSpec& spec)
{
    return gFontList && gFontList->ChooseFont(spec);
}
