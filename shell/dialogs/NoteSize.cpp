/*
 * Keeps the size, played duration and velocity for note entry and shows them in a panel of fields,
 * picture buttons and pop-up menus. A picked cell, a shortcut key, a typed number or a tuplet
 * change leads to UpdateSize, which works out the size in ticks and then calls UpdateDuration,
 * because the duration can depend on the size. The setters take -1 to mean "ask the user" with a
 * popup or menu. Two shared marks guard the fields: m_inChange is set while the code itself writes
 * them, and m_typingField names the one the user is editing, which must not be overwritten.
 */
#include "shell/dialogs/NoteSize.h"

#include "editing/NoteEntryDefaults.h"
#include "notation/Durations.h"
#include "platform/ui/Menu.h"
#include "shell/BarBitmaps.h"
#include "shell/controls/Popup.h"
#include "shell/controls/PopupMenu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int16_t kCellSide = 20;    // pixels of a popup cell
constexpr int16_t kPopupRows = 2;    // plain values above, dotted below
constexpr int16_t kPictureSide = 16; // pixels of a cell picture

// Cell picture: a note of value 0 (whole) to 6 (sixty-fourth), dotted from cell 7 on; head at
// the lower left, stem up on its right, one flag more per halving from the eighth on.
void PaintNoteSizeCell(QPainter& p, int cell)
{
    const int value = cell % CNoteSize::kDottedCell;
    // Whole and half notes have a hollow head.
    p.setBrush(value <= 1 ? Qt::NoBrush : QBrush(Qt::black));
    if (value == 0) {
        p.drawEllipse(QRect(2, 9, 8, 5));
    } else {
        p.drawEllipse(QRect(2, 10, 6, 4));
        p.drawLine(8, 1, 8, 12);
        // Value 3, the eighth, gets one flag and value 6 gets four, each 2 pixels below the one
        // before.
        for (int flag = 0; flag < value - 2; ++flag)
            p.drawLine(8, 1 + 2 * flag, 11, 4 + 2 * flag);
    }
    p.setBrush(Qt::NoBrush);
    if (cell >= CNoteSize::kDottedCell)
        p.fillRect(QRect(12, 11, 2, 2), Qt::black);
}

// Control ids of the number fields, with their ranges.
struct TNoteSizeField
{
    int16_t id, min, max;
};
// This table also decides which controls count as number fields: OnControl sends ids that are not
// in it to the base class.
constexpr TNoteSizeField kNoteSizeFields[] = {
    {CNoteSize::kSizeField, 1, CNoteSize::kMaxTicks},
    {CNoteSize::kDurationField, 1, CNoteSize::kMaxTicks},
    {CNoteSize::kPercentField, 1, 100},
    {CNoteSize::kVelocityField, 1, 127},
    {CNoteSize::kTupletNField, 3, 99},
    {CNoteSize::kTupletMField, 2, 99},
};

const TNoteSizeField* FindNoteSizeField(int16_t id)
{
    for (const TNoteSizeField& field : kNoteSizeFields)
        if (field.id == id)
            return &field;
    return nullptr;
}

} // namespace

// Starts on a quarter for the size and the constant duration, and on a sixteenth for the gap.
// m_size is copied from m_baseSize, so m_baseSize must stay declared before it in the class.
CNoteSize::CNoteSize(CWnd* owner)
    : m_baseSize(CellTicks(2)), m_size(m_baseSize), m_gapTicks(CellTicks(4)),
      m_constTicks(CellTicks(2)), m_ownerWindow(owner)
{
}

CNoteSize::~CNoteSize()
{
    // The window is destroyed here while the button members still exist; members go only after
    // this body has run.
    DestroyWindow();
}

int16_t CNoteSize::CellTicks(int16_t cell)
{
    // A cell outside the palette gives 0 ticks.
    return cell >= 0 && cell < kCellCount ? CDurations::PaletteSizeToTicks(cell) : int16_t(0);
}

int16_t CNoteSize::NearestCell(int16_t ticks)
{
    int16_t nearest = 0;
    int nearestDistance = -1;
    for (int16_t cell = 0; cell < kCellCount; ++cell) {
        const int distance = std::abs(CellTicks(cell) - ticks);
        // The strict comparison lets the lower-numbered cell win when two are equally near. The
        // first cell is taken unconditionally, so the result is a valid cell for whatever length
        // comes in.
        if (nearestDistance < 0 || distance < nearestDistance) {
            nearest = cell;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void CNoteSize::RegisterCellPictures()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterStrip(kCellBitmap, kCellCount, kPictureSide, kPictureSide, PaintNoteSizeCell);
}

// ---- the window --------------------------------------------------------------------------------

void CNoteSize::Refresh()
{
    // Besides filling the panel this puts it in a known state: SetSizeCell ends a tuplet and
    // replaces a typed size by the ticks of its cell, and the duration rule goes back to percent.
    // Without a window nothing is changed.
    if (!Create())
        return;
    Setup();
    SetSizeCell(m_sizeCell);
    SetDurationMode(kDurationPercent);
}

bool CNoteSize::Create()
{
    // The pictures are registered first, because the buttons made in Setup and the popup draw from
    // that strip.
    RegisterCellPictures();
    return CreateHidden(UINT(kTemplateId), m_ownerWindow);
}

void CNoteSize::Setup()
{
    if (!GetWidget())
        return;
    // The earlier mark is put back at the end instead of being cleared, so that a call made inside
    // another change does not end the outer one's protection.
    const bool wasInChange = m_inChange;
    m_inChange = true;
    SetNumber(kSizeField, 0, m_size, 1, kMaxTicks, 0);
    // The 1 only fills the field for now. UpdateDuration writes the stored constant or gap when
    // one of the two ticks rules is chosen.
    SetNumber(kDurationField, 0, 1, 1, kMaxTicks, 0);
    SetNumber(kPercentField, 0, m_percent, 1, 100, 0);
    SetNumber(kVelocityField, 0, m_velocity, 1, 127, 0);
    SetNumber(kTupletNField, 0, m_tupletN, 3, 99, 0);
    SetNumber(kTupletMField, 0, m_tupletM, 2, 99, 0);
    m_inChange = wasInChange;

    // The percent row lies over the duration row.
    const int durationTop = GetItemRect(kDurationField).top();
    const int textTop = GetItemRect(kEqualsText).top();
    // Only the tops move: the percent field lines up with the duration field, and the two percent
    // texts with the equals text.
    for (int16_t id : {kPercentField, kPercentText, kPercentDuration}) {
        QRect rect = GetItemRect(id);
        rect.moveTop(id == kPercentField ? durationTop : textTop);
        SetItemRect(id, rect);
    }

    ReplaceWithButton(m_sizeButton, kSizeButton, kCmdSizeCell, kCellBitmap);
    ReplaceWithButton(m_durationButton, kDurationButton, kCmdDurationCell, kCellBitmap);
    // ReplaceWithButton leaves each new button on picture 0, so the pictures of the current cells
    // must be set after it.
    m_sizeButton.SetImage(m_sizeCell);
    m_durationButton.SetImage(m_constCell);
    if (m_durationMode == kDurationPercent)
        m_durationButton.ShowWindow(false);

    // The mode texts open their menus when clicked.
    for (int16_t id : {kDurationModeText, kVelocityModeText}) {
        AddPanel(id, 0);
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(id)))
            label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    }
    SetText(kDurationModeText, ModeText(kDurationMenu, m_durationMode).c_str());
    SetText(kVelocityModeText, ModeText(kVelocityMenu, m_velocityMode).c_str());
    EnableItem(kVelocityModeText, m_isStepWindow != 0);
}

void CNoteSize::Show()
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    widget->showNormal();
    widget->raise();
    widget->activateWindow();
    // The focus goes to the panel itself and not to a number field; while a field has it, OnKey
    // leaves the digits to the field instead of using them as shortcuts.
    widget->setFocus();
}

void CNoteSize::Hide()
{
    ShowWindow(false);
}

void CNoteSize::ReplaceWithButton(CNSBtn& button, int16_t controlId, UINT command, int16_t bitmapId)
{
    const QRect rect = GetItemRect(controlId);
    if (rect.isNull())
        return;
    button.SetOwner(this);
    // The placeholder is hidden only once the button exists, so a failed creation leaves the
    // template's control in view.
    if (!button.Create(this, rect, command, bitmapId, kPictureSide, kPictureSide))
        return;
    HideItem(controlId);
    button.SetControlId(int16_t(controlId + kButtonIdOffset));
    button.SetImage(0);
}

QPoint CNoteSize::BelowControl(int16_t id) const
{
    const QRect rect = GetItemRect(id);
    return ClientToScreen(QPoint(rect.left(), rect.top() + rect.height()));
}

bool CNoteSize::PickCell(int16_t controlId, int16_t& cell)
{
    CPopup popup;
    if (!popup.Create(kPopupRows, kCellCount, kCellSide, kCellSide, kCellBitmap, kPictureSide))
        return false;
    // Numbering the cells row by row is what puts the plain values in the upper row and the dotted
    // ones below.
    popup.SetRowMajor(true);
    const QPoint at = BelowControl(controlId);
    int16_t chosen = cell;
    // The caller's cell is changed only after a valid choice. A dismissed popup returns false and
    // leaves it as it was.
    if (!popup.Track(at.x(), at.y(), chosen) || chosen < 0 || chosen >= kCellCount)
        return false;
    cell = chosen;
    return true;
}

std::string CNoteSize::ModeText(int16_t menuId, int16_t mode)
{
    CMenu menu;
    if (!menu.LoadMenu(UINT(menuId)))
        return {};
    const CMenu* items = menu.GetSubMenu(0);
    // The text is found by position, so the mode numbers must match the order of the menu's items.
    // The whole menu is read here, so no shift is needed as in SetDurationMode.
    return items ? items->GetMenuText(UINT(mode), MF_BYPOSITION) : std::string();
}

// ---- commands and keys -------------------------------------------------------------------------

bool CNoteSize::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A control's click becomes the panel's command; OK and Cancel (Enter, Escape and the close
    // box) keep their ways.
    const unsigned id = LoWord(wParam);
    // Adding the command base leads control clicks to the same switch that the picture buttons
    // reach directly with their full command ids. Ids from 0x8000 up are passed on unchanged.
    if (HiWord(wParam) == BN_CLICKED && id != unsigned(IDOK) && id != unsigned(IDCANCEL) &&
        id < 0x8000)
        return OnCommand(UINT(id + kCommandBase));
    return CStdDlg::OnCommand(wParam, lParam);
}

bool CNoteSize::OnCommand(UINT id)
{
    switch (id) {
    case kCmdSizeCell:
        SetSizeCell(-1);
        return true;
    case kCmdTuplet:
        SetTuplet(!m_tupletOn);
        return true;
    case kCmdDurationMode:
        SetDurationMode(-1);
        return true;
    case kCmdDurationCell:
        SetDurationCell(-1);
        return true;
    case kCmdVelocityMode:
        // The velocity rule is the step-input window's: the plain panel's text stays greyed.
        if (m_isStepWindow)
            SetVelocityMode(-1);
        return true;
    default:
        return CStdDlg::OnCommand(id);
    }
}

bool CNoteSize::OnKey(int16_t code, int16_t)
{
    // Digits typed into a number field are the field's.
    if (QWidget* widget = GetWidget(); widget && qobject_cast<QLineEdit*>(widget->focusWidget()))
        return false;
    return HandleKey(code);
}

bool CNoteSize::HandleKey(int16_t key)
{
    // The shortcuts work only while the panel is visible; otherwise the key is reported as not
    // handled.
    if (!IsVisible())
        return false;
    switch (key) {
    case '1':
    case '2':
    case '4':
    case '8':
    case '6':
    case '5':
        SetSizeCell(int16_t(CDurations::ValueFromDigitKey(char(key)) - 1));
        return true;
    case '.':
        // The dot switches between a plain cell and its dotted partner: cell 2 becomes 9, and 9
        // becomes 2 again.
        if (m_sizeCell < kDottedCell) {
            m_barStep = 0;
            SetSizeCell(int16_t(m_sizeCell + kDottedCell));
        } else {
            SetSizeCell(int16_t(m_sizeCell - kDottedCell));
        }
        return true;
    case '0':
        m_barStep = 1;
        SetSizeCell(-1);
        return true;
    case '3':
    case 't':
        m_barStep = 0;
        SetTuplet(!m_tupletOn);
        return true;
    default:
        return false;
    }
}

// ---- size --------------------------------------------------------------------------------------

void CNoteSize::SetSizeCell(int16_t cell)
{
    if (cell == -1) {
        cell = m_sizeCell;
        // The popup starts from the current cell, and dismissing it leaves the size and the tuplet
        // untouched.
        if (!PickCell(kSizeButton, cell))
            return;
    }
    if (cell < 0 || cell >= kCellCount)
        return;
    m_sizeCell = cell;
    // Choosing a cell ends a tuplet, so the new size is the plain length of the cell.
    m_tupletOn = 0;
    UpdateSize(-1);
}

void CNoteSize::SetTuplet(bool on)
{
    m_tupletOn = on ? 1 : 0;
    // The tuplet is reckoned from the ticks of the current cell; after a typed size that is the
    // cell nearest to it.
    UpdateSize(-1);
}

void CNoteSize::UpdateSize(int16_t ticks)
{
    // With -1 the base comes from the current cell, otherwise from the ticks given. The tuplet is
    // applied to the base and never to the last result, so repeated calls do not shrink the size:
    // a base of 480 at 3 to 2 gives 480 * 2 / 3 = 320 each time.
    m_baseSize = ticks == -1 ? CellTicks(m_sizeCell) : ticks;
    int32_t size = m_baseSize;
    if (m_tupletOn && m_tupletN > 0)
        size = size * m_tupletM / m_tupletN;
    // A wide tuplet of a long value would not fit the 16-bit size, and a narrow one of a tick
    // would leave nothing: the size stays a length a note can have.
    m_size = int16_t(std::clamp<int32_t>(size, 1, INT16_MAX));
    // The picture follows the length before the tuplet, so a triplet quarter still shows a
    // quarter.
    m_sizeCell = NearestCell(m_baseSize);
    m_sizeButton.SetImage(m_sizeCell);
    if (GetWidget()) {
        const bool wasInChange = m_inChange;
        m_inChange = true;
        SetCheck(kTupletBox, m_tupletOn);
        m_inChange = wasInChange;
    }
    ShowNumber(kSizeField, m_size, 1, kMaxTicks);
    ShowNumber(kTupletNField, m_tupletN, 3, 99);
    ShowNumber(kTupletMField, m_tupletM, 2, 99);
    // This must come last, since the gap and percent rules read the new m_size.
    UpdateDuration();
}

// ---- duration and velocity ---------------------------------------------------------------------

void CNoteSize::UpdateDuration()
{
    int32_t duration;
    switch (m_durationMode) {
    case kDurationConstant:
        duration = m_constTicks;
        break;
    case kDurationConstantGap:
        // The gap is taken off only while it is less than half the size. A size of 480 with a gap
        // of 120 gives 360, but a gap of 240 leaves the full 480.
        duration = 2 * m_gapTicks < m_size ? m_size - m_gapTicks : m_size;
        break;
    default:
        // The division drops the fraction: 90 percent of 320 is 288, while 50 percent of 1 tick is
        // 0, which the limit below raises to 1.
        duration = int32_t(m_size) * m_percent / 100;
        break;
    }
    m_duration = int16_t(std::clamp<int32_t>(duration, 1, INT16_MAX));
    if (m_durationMode == kDurationPercent) {
        ShowNumber(kPercentField, m_percent, 1, 100);
        SetInt(kPercentDuration, m_duration);
        return;
    }
    // The constant and the gap share one button and one field, so both are filled from the rule in
    // force.
    const bool constant = m_durationMode == kDurationConstant;
    m_durationButton.SetImage(constant ? m_constCell : m_gapCell);
    ShowNumber(kDurationField, constant ? m_constTicks : m_gapTicks, 1, kMaxTicks);
}

void CNoteSize::SetDurationCell(int16_t cell)
{
    if (cell == -1) {
        cell = m_durationMode == kDurationConstant ? m_constCell : m_gapCell;
        if (!PickCell(kDurationButton, cell))
            return;
    }
    if (cell < 0 || cell >= kCellCount)
        return;
    // Each ticks rule keeps its own cell and ticks, so switching between them brings back the
    // earlier choice. Under the percent rule nothing is stored.
    if (m_durationMode == kDurationConstant) {
        m_constCell = cell;
        m_constTicks = CellTicks(cell);
    } else if (m_durationMode == kDurationConstantGap) {
        m_gapCell = cell;
        m_gapTicks = CellTicks(cell);
    }
    UpdateDuration();
}

void CNoteSize::SetDurationMode(int16_t mode)
{
    // Outside the step window the menu leaves out its first rule, Constant.
    const int16_t first = m_isStepWindow ? kDurationConstant : kDurationConstantGap;
    if (mode == -1) {
        CPopupMenu menu;
        if (!menu.LoadPopup(kDurationMenu))
            return;
        if (!m_isStepWindow)
            menu.DeleteItem(0);
        // The check mark is shifted by the item that was left out. A constant rule has no item in
        // the shorter menu, so nothing is checked then.
        if (m_durationMode >= first)
            menu.CheckItem(m_durationMode - first, true);
        const QPoint at = BelowControl(kDurationModeText);
        const int position = menu.Track(at.x(), at.y());
        if (position < 0)
            return;
        // The same shift turns the position back into a rule: outside the step window position 0
        // means the constant gap.
        mode = int16_t(position + first);
    }
    if (mode < kDurationConstant || mode > kDurationPercent)
        return;
    m_durationMode = uint8_t(mode);
    ShowDurationRow();
    UpdateDuration();
}

void CNoteSize::ShowDurationRow()
{
    if (!GetWidget())
        return;
    SetText(kDurationModeText, ModeText(kDurationMenu, m_durationMode).c_str());
    const bool percent = m_durationMode == kDurationPercent;
    for (int16_t id : {kPercentField, kPercentText, kPercentDuration})
        ShowDlgItem(id, percent);
    // The ticks row, its "units" with it, and the percent row take turns on one line.
    ShowDlgItem(kEqualsText, !percent);
    ShowDlgItem(kDurationField, !percent);
    ShowDlgItem(kUnitsText, !percent);
    m_durationButton.ShowWindow(!percent);
}

void CNoteSize::SetVelocityMode(int16_t mode)
{
    if (mode == -1) {
        CPopupMenu menu;
        if (!menu.LoadPopup(kVelocityMenu))
            return;
        menu.CheckItem(m_velocityMode, true);
        const QPoint at = BelowControl(kVelocityModeText);
        const int position = menu.Track(at.x(), at.y());
        if (position < 0)
            return;
        mode = int16_t(position);
    }
    // A mode that is neither of the two rules is ignored, and the earlier one stays.
    if (mode != kVelocityConstant && mode != kVelocityAsPlayed)
        return;
    m_velocityMode = uint8_t(mode);
    if (!GetWidget())
        return;
    SetText(kVelocityModeText, ModeText(kVelocityMenu, m_velocityMode).c_str());
    // A fixed velocity has a use only under the constant rule, so its field is hidden when
    // velocities are taken as played.
    ShowDlgItem(kVelocityField, m_velocityMode == kVelocityConstant);
}

// ---- typed values ------------------------------------------------------------------------------

void CNoteSize::OnControl(int16_t id)
{
    if (!FindNoteSizeField(id)) {
        CStdDlg::OnControl(id);
        return;
    }
    const int16_t wasTyping = m_typingField;
    // Marking the field for the length of this call lets the updates below refresh the other
    // fields while the typed text and cursor stay alone.
    m_typingField = id;
    OnNumber(id, GetNumber(id));
    m_typingField = wasTyping;
}

void CNoteSize::OnNumber(int16_t id, int16_t value)
{
    switch (id) {
    case kSizeField:
        // A typed size is taken as the final length, so the tuplet is switched off before it is
        // applied.
        m_tupletOn = 0;
        UpdateSize(value);
        break;
    case kTupletNField:
        m_tupletN = value;
        UpdateSize(-1);
        break;
    case kTupletMField:
        m_tupletM = value;
        UpdateSize(-1);
        break;
    case kPercentField:
        m_percent = value;
        // The percentage is also written to the shared global, which keeps it in step with the
        // panel.
        gPlayedLengthPercent = value;
        UpdateDuration();
        break;
    case kVelocityField:
        m_velocity = value;
        ShowNumber(kVelocityField, m_velocity, 1, 127);
        break;
    case kDurationField:
        // A typed duration becomes the current rule's constant duration or gap; the button
        // shows the nearest cell.
        if (m_durationMode == kDurationConstant) {
            m_constTicks = value;
            m_constCell = NearestCell(value);
        } else if (m_durationMode == kDurationConstantGap) {
            m_gapTicks = value;
            m_gapCell = NearestCell(value);
        }
        UpdateDuration();
        break;
    default:
        break;
    }
}

void CNoteSize::OnEditKillFocus(int id)
{
    // Leaving a field writes back the value in force, since nothing corrected the text during
    // typing.
    ShowStoredNumber(int16_t(id));
}

void CNoteSize::ShowStoredNumber(int16_t id)
{
    const TNoteSizeField* field = FindNoteSizeField(id);
    if (!field)
        return;
    int16_t value = 0;
    switch (id) {
    case kSizeField:
        value = m_size;
        break;
    case kTupletNField:
        value = m_tupletN;
        break;
    case kTupletMField:
        value = m_tupletM;
        break;
    case kPercentField:
        value = m_percent;
        break;
    case kVelocityField:
        value = m_velocity;
        break;
    default:
        // The table check above leaves only the duration field for this case; it shows the
        // constant under the constant rule and the gap otherwise.
        value = m_durationMode == kDurationConstant ? m_constTicks : m_gapTicks;
        break;
    }
    ShowNumber(id, value, field->min, field->max);
}

void CNoteSize::ShowNumber(int16_t id, int16_t value, int16_t min, int16_t max)
{
    if (!GetWidget())
        return;
    if (id == m_typingField) {
        // The user's text stays as typed (an out-of-range value is shown again on leaving).
        return;
    }
    const bool wasInChange = m_inChange;
    m_inChange = true;
    SetNumber(id, 0, value, min, max, 0);
    m_inChange = wasInChange;
}
