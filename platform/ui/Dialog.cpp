/*
 * Builds a Qt window from a dialog template and runs it modally, modelessly, embedded in another
 * widget or hidden, keeping the Windows model of control ids and notification codes. Build creates
 * the widgets and records them with their ids in m_controls, which the id-based accessors search.
 * Signals from the widgets become command, edit or scroll calls, while HandleWidgetEvent turns raw
 * Qt events into drawing, focus and message calls. m_result is -1 until EndDialog sets it, and
 * since a handler may end the dialog at many points, the modal code tests it again after each step
 * that can run one. A modal dialog can also be driven by a queued answer, which sets controls and
 * presses buttons as a user would.
 */
#include "platform/ui/Dialog.h"

#include "platform/Text1252.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/DialogWidget.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndHook.h"
#include "resources/CommandIds.h"
#include "resources/dialogs/DialogTemplate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

CDialog::CDialog() = default;

CDialog::~CDialog()
{
    // A completed DoModal has already set m_dialog to null, so this applies to windows opened in
    // the other ways.
    if (m_dialog) {
        m_dialog->Detach();
        if (m_hook)
            for (const TControl& control : m_controls)
                control.widget->removeEventFilter(m_hook);
    }
}

// A horizontal unit is a quarter of m_baseX and a vertical one an eighth of m_baseY. Multiplying
// before dividing keeps the precision, and the remainder is dropped: with a base of 6 by 13, a
// size of 50 by 14 units gives 75 by 22 pixels. The base comes from Build, so the result means
// nothing before it has run.
QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const
{
    return QRect(x * m_baseX / 4, y * m_baseY / 8, cx * m_baseX / 4, cy * m_baseY / 8);
}

// Creates the window and its controls but neither shows it nor calls OnInitDialog: each caller
// does so in the order it needs. It fails only for a null template, and then leaves an existing
// window untouched.
bool CDialog::Build(const TDlgTemplate* dlg, CWnd* parent)
{
    if (!dlg)
        return false;
    // The same object can be opened again; its former window goes first, because m_controls and
    // m_dialog describe one window at a time.
    if (m_widget)
        DestroyWindow();
    m_controls.clear();
    m_templateId = dlg->id;
    // The value -1 means still running, so EndDialog(-1) would not count as an end.
    m_result = -1;
    m_dialog = new CDialogWidget(this, parent ? parent->GetWidget() : nullptr);
    m_dialog->setWindowTitle(FromWin1252(dlg->caption ? dlg->caption : ""));
    QFont font(QString::fromLatin1(dlg->face ? dlg->face : "Sans Serif"),
               dlg->pointSize > 0 ? dlg->pointSize : 8);
    m_dialog->setFont(font);
    QFontMetrics metrics(font);
    // The dialog base units: the average width of the letters (rounded) and the font's height.
    int width52 = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Dividing by 26 gives twice the average letter width, and adding one before halving rounds
    // it. A total of 338 gives 13, then 7 (6.5 rounded up); 330 gives 12, then 6. The lower bound
    // of 1 keeps the units from collapsing to nothing.
    m_baseX = std::max(1, (width52 / 26 + 1) / 2);
    m_baseY = std::max(1, metrics.height());
    Attach(m_dialog);
    // MapDialogRect needs the base units, so the size can be set only after the font has been
    // measured.
    m_dialog->setFixedSize(MapDialogRect(0, 0, dlg->cx, dlg->cy).size());

    // Maps a group number to its button group while the items are read. The groups outlive the map
    // because the dialog widget is their parent.
    std::map<int, QButtonGroup*> radioGroups;
    // A label's "&" marks its mnemonic, which moves to the control after it (shown underlined,
    // not as an ampersand).
    QLabel* mnemonicLabel = nullptr;
    for (int i = 0; i < dlg->itemCount; ++i) {
        const TDlgItemTemplate& item = dlg->items[i];
        QString text = FromWin1252(item.text ? item.text : "");
        QWidget* widget = nullptr;
        int id = item.id;
        switch (item.kind) {
        case EDlgControl::kPushButton:
        case EDlgControl::kDefButton: {
            auto* button = new QPushButton(text, m_dialog);
            // In a dialog Qt would otherwise let whichever push button has the focus become the
            // default one. Only the template's kDefButton is to answer Enter from elsewhere.
            button->setAutoDefault(false);
            button->setDefault(item.kind == EDlgControl::kDefButton);
            QObject::connect(button, &QPushButton::clicked,
                             [this, id] { SendCommand(id, BN_CLICKED); });
            widget = button;
            break;
        }
        case EDlgControl::kCheckBox: {
            auto* box = new QCheckBox(text, m_dialog);
            // Qt emits clicked for a user's click or click(), but not for setChecked, so
            // CheckDlgButton changes the state without sending a command.
            QObject::connect(box, &QCheckBox::clicked, [this, id] { SendCommand(id, BN_CLICKED); });
            widget = box;
            break;
        }
        case EDlgControl::kRadioButton: {
            auto* radio = new QRadioButton(text, m_dialog);
            // The low seven bits are the group number; the same field also carries the
            // kDlgItemHidden flag tested further down.
            int group = item.group & 0x7F;
            // Auto-exclusive radio buttons with the same parent would all exclude one another, and
            // here they share the dialog as parent. Exclusion is left to the button groups, so a
            // radio button with group 0 stands alone.
            radio->setAutoExclusive(false);
            if (group) {
                // The reference points into the map, so a group created for its first button is
                // found again by the later ones.
                QButtonGroup*& buttons = radioGroups[group];
                if (!buttons)
                    buttons = new QButtonGroup(m_dialog);
                buttons->addButton(radio);
            }
            QObject::connect(radio, &QRadioButton::clicked,
                             [this, id] { SendCommand(id, BN_CLICKED); });
            widget = radio;
            break;
        }
        case EDlgControl::kEdit: {
            auto* edit = new QLineEdit(text, m_dialog);
            // Qt emits textChanged for changes made by the program too, so SetDlgItemText also
            // leads to OnEditChange. The template's text does not, since it is set before the
            // connection is made.
            QObject::connect(edit, &QLineEdit::textChanged, [this, id] { OnEditChange(id); });
            widget = edit;
            break;
        }
        case EDlgControl::kStatic:
            widget = new QLabel(text, m_dialog);
            break;
        case EDlgControl::kGroupBox:
            widget = new QGroupBox(text, m_dialog);
            // A group box lies over the controls it surrounds, which are its siblings and not its
            // children. It has to let the mouse through to them.
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            break;
        case EDlgControl::kFrame:
            widget = new QFrame(m_dialog);
            break;
        case EDlgControl::kComboBox:
        case EDlgControl::kComboEdit: {
            auto* combo = new QComboBox(m_dialog);
            combo->setEditable(item.kind == EDlgControl::kComboEdit);
            // Qt emits activated when the user picks an entry, even the current one, and not for
            // setCurrentIndex. ListSetCurSel therefore sends no command.
            QObject::connect(combo, &QComboBox::activated, [this, id] {
                SendCommand(id, CBN_SELCHANGE);
                SendCommand(id, CBN_SELENDOK);
            });
            widget = combo;
            break;
        }
        case EDlgControl::kListBox: {
            auto* list = new QListWidget(m_dialog);
            QObject::connect(list, &QListWidget::itemClicked,
                             [this, id] { SendCommand(id, LBN_SELCHANGE); });
            QObject::connect(list, &QListWidget::itemDoubleClicked,
                             [this, id] { SendCommand(id, LBN_DBLCLK); });
            widget = list;
            break;
        }
        case EDlgControl::kMultiList: {
            auto* list = new QListWidget(m_dialog);
            list->setSelectionMode(QAbstractItemView::MultiSelection);
            QObject::connect(list, &QListWidget::itemClicked,
                             [this, id] { SendCommand(id, LBN_SELCHANGE); });
            widget = list;
            break;
        }
        case EDlgControl::kScrollBar: {
            // The longer side decides the direction; a square bar is vertical.
            auto* bar = new QScrollBar(item.cx > item.cy ? Qt::Horizontal : Qt::Vertical, m_dialog);
            // At this signal the slider position has already moved but the value has not followed
            // yet. OnScrollAction depends on that gap.
            QObject::connect(bar, &QScrollBar::actionTriggered,
                             [this, id](int action) { OnScrollAction(id, action); });
            widget = bar;
            break;
        }
        case EDlgControl::kProgress:
            widget = new QProgressBar(m_dialog);
            static_cast<QProgressBar*>(widget)->setTextVisible(false);
            break;
        }
        QRect rect = MapDialogRect(item.x, item.y, item.cx, item.cy);
        // A combo box's height in a template is that of the box with its list dropped: the box
        // itself is one line high (Qt sizes the list when it drops).
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            rect.setHeight(std::min(rect.height(), combo->sizeHint().height()));
        widget->setGeometry(rect);
        // Showing a child of a window not yet shown only clears its own hidden flag. The methods
        // that test isHidden thus get the control's own state, whatever the state of the dialog.
        widget->setVisible(!(item.group & kDlgItemHidden));
        // The waiting label is served before the new widget is considered, so a label does not
        // become its own buddy. The very next control is taken, even if it is another label.
        if (mnemonicLabel && widget != mnemonicLabel) {
            mnemonicLabel->setBuddy(widget);
            mnemonicLabel = nullptr;
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label && text.contains('&'))
            mnemonicLabel = label;
        widget->installEventFilter(m_hook);
        // Inner parts (a list's viewport, a combo box's edit) pass through the dialog too.
        for (QWidget* part : widget->findChildren<QWidget*>())
            part->installEventFilter(m_hook);
        // Template order matters: lookups by id return the first match, and the first entry gets
        // the initial focus.
        m_controls.push_back({id, widget, int(item.kind)});
    }
    return true;
}

INT_PTR CDialog::DoModal(UINT templateId)
{
    return DoModal(FindDialogTemplate(templateId));
}

namespace {
// The dialogs running modally, the innermost last.
std::vector<CDialog*> gModalDialogs;
} // namespace

// Gives the innermost dialog run by DoModal, or null when there is none. Dialogs opened by Create,
// CreateHidden or CreateEmbedded are not counted.
CDialog* CDialog::GetActiveModal()
{
    return gModalDialogs.empty() ? nullptr : gModalDialogs.back();
}

void CDialog::OnHelp()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(HID_BASE_RESOURCE + m_templateId, HELP_CONTEXT);
}

// Blocks until the dialog has ended and returns the value given to EndDialog, or -1 if there was
// no template.
INT_PTR CDialog::DoModal(const TDlgTemplate* dlgTemplate)
{
    // Without a parent the window has no owner, so CenterWindow places it on the primary screen.
    if (!Build(dlgTemplate, nullptr))
        return -1;
    gModalDialogs.push_back(this);
    // The destructor takes the dialog off the list on each way out, an exception included, so
    // GetActiveModal is not left with a dialog that has finished.
    struct TLeave
    {
        CDialog* dialog;
        ~TLeave() { std::erase(gModalDialogs, dialog); }
    } leave{this};
    // A test that queued an answer for this dialog gets it without the dialog being shown.
    std::optional<TDialogAnswer> answer = TakeDialogAnswer(m_templateId);
    if (!answer && AreDialogAnswersRequired()) {
        // Nothing would ever close it: the run hears of it, and the dialog ends with Cancel.
        answer = TDialogAnswer{m_templateId, {}, false, {}};
        ReportDialogAnswerFailure(*answer, "it opened without an answer");
    }
    // Qt applies modality when a window is shown; setting it afterwards would have no effect on
    // the visible window.
    m_dialog->setModal(true);
    if (!answer)
        m_dialog->show();
    // OnInitDialog may already end the dialog, hence the tests of m_result below. Returning true
    // asks for the focus on the first control; false leaves it where the dialog has put it.
    if (OnInitDialog() && !m_controls.empty())
        m_controls.front().widget->setFocus();
    if (answer && m_result == -1)
        GiveAnswer(*answer);
    // GiveAnswer ends the dialog on each of its paths, so this loop is entered only for a user. A
    // dialog that ended during OnInitDialog must not enter it either, as its end has already
    // passed.
    if (m_result == -1)
        m_dialog->exec();
    int result = m_result;
    // From here on the controls are gone and lookups by id find nothing. Values have to be fetched
    // before the dialog ends, since GetDlgItemText called after DoModal gives an empty string.
    DestroyWindow();
    m_dialog = nullptr;
    m_controls.clear();
    return result;
}

// Applies the values in their given order and stops at the first one that fails, after reporting
// it. True can also mean that a control ended the dialog early with values left over, so the
// caller has to look at m_result as well.
bool CDialog::GiveAnswerValues(const TDialogAnswer& answer)
{
    for (std::size_t n = 0; n < answer.values.size(); ++n) {
        const auto& [id, value] = answer.values[n];
        // The list of actions may be shorter than that of values: with three values and one
        // action, the second and third are plain kValue.
        const EDialogAnswerAction action =
            n < answer.actions.size() ? answer.actions[n] : EDialogAnswerAction::kValue;
        const TControl* control = nullptr;
        // The first control with the id is kept, which is the one GetDlgItem would return.
        for (const TControl& candidate : m_controls)
            if (candidate.id == id && !control)
                control = &candidate;
        std::string why;
        if (!control) {
            ReportDialogAnswerFailure(answer, "it has no control " + std::to_string(id));
            return false;
        }
        const bool given = action == EDialogAnswerAction::kClick
                               ? ClickControl(*control, value, why)
                               : SetControlValue(*control, value, action, why);
        if (!given) {
            ReportDialogAnswerFailure(answer, "control " + std::to_string(id) + " " + why);
            return false;
        }
        if (m_result != -1)
            return true; // the control's use ended the dialog
    }
    return true;
}

// Climbs from the focus widget towards the dialog until a widget belongs to a control, so focus in
// a combo box's inner edit gives the combo box's id. 0 means no control has the focus.
int CDialog::GetFocusedControlId() const
{
    QWidget* focus = m_dialog ? m_dialog->focusWidget() : nullptr;
    for (QWidget* widget = focus; widget && widget != m_dialog; widget = widget->parentWidget())
        if (const int id = GetDlgCtrlID(widget))
            return id;
    return 0;
}

// Sets the values, presses OK or Cancel, and notes one result. The dialog has ended when this
// returns, whatever happened on the way.
void CDialog::GiveAnswer(const TDialogAnswer& answer)
{
    TDialogAnswerResult result{answer.reportedId ? answer.reportedId : answer.templateId,
                               EDialogAnswerOutcome::kCancel, 0};
    // The focus is read before EndDialog closes the window. A dialog that ended with IDOK is noted
    // as kOK whatever outcome was passed in, so a control that closes the dialog with OK counts as
    // OK although the call below passes kCancel.
    auto end = [&](EDialogAnswerOutcome outcome) {
        result.focus = GetFocusedControlId();
        if (m_result == -1)
            EndDialog(IDCANCEL);
        result.outcome = m_result == IDOK ? EDialogAnswerOutcome::kOK : outcome;
        NoteDialogAnswerResult(result);
    };
    if (!GiveAnswerValues(answer) || m_result != -1) {
        end(EDialogAnswerOutcome::kCancel); // a control's use ended the dialog, or failed
        return;
    }
    // The button as a user presses it; a dialog without one hears its command.
    const int button = answer.ok ? IDOK : IDCANCEL;
    if (auto* push = qobject_cast<QPushButton*>(GetDlgItem(button))) {
        // A click on a disabled button does nothing in Qt, so this case is settled here. A
        // disabled OK is a refusal, which is a valid outcome; a disabled Cancel is reported as a
        // failure.
        if (!push->isEnabled()) {
            if (!answer.ok)
                ReportDialogAnswerFailure(answer, "Cancel is disabled");
            end(answer.ok ? EDialogAnswerOutcome::kRefused : EDialogAnswerOutcome::kCancel);
            return;
        }
        push->click();
    } else {
        SendCommand(unsigned(button), BN_CLICKED);
    }
    if (m_result == -1 && !answer.ok)
        ReportDialogAnswerFailure(answer, "it stayed open after Cancel");
    // An OK the dialog does not follow leaves it open: it is cancelled, refused.
    end(answer.ok ? EDialogAnswerOutcome::kRefused : EDialogAnswerOutcome::kCancel);
}

// Buttons are clicked through Qt and ignore the value. Other controls get a left press and release
// at the "X,Y" pixel in the value, or at their centre when it is empty. On false, why completes a
// sentence that starts with the control's id.
bool CDialog::ClickControl(const TControl& control, const std::string& value, std::string& why)
{
    QWidget* widget = control.widget;
    // DoModal does not show a dialog that has an answer, so isVisible would be false for its
    // controls. isHidden tells whether the control itself was hidden.
    if (!widget->isEnabled() || widget->isHidden()) {
        why = widget->isHidden() ? "is hidden" : "is disabled";
        return false;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->click();
        return true;
    }
    QPoint point(widget->width() / 2, widget->height() / 2);
    if (!value.empty()) {
        const std::size_t comma = value.find(',');
        int x = 0, y = 0;
        const char* first = value.data();
        const char* last = first + value.size();
        auto [xEnd, xError] =
            std::from_chars(first, comma == std::string::npos ? last : first + comma, x);
        // A value without a comma gets a ready-made error for Y, so "12" is refused while "12,7"
        // gives 12 and 7.
        auto [yEnd, yError] = comma == std::string::npos
                                  ? std::from_chars_result{first, std::errc::invalid_argument}
                                  : std::from_chars(first + comma + 1, last, y);
        // The limits are exclusive: a control 40 pixels wide takes X from 0 to 39.
        if (xError != std::errc() || yError != std::errc() || yEnd != last || x < 0 || y < 0 ||
            x >= widget->width() || y >= widget->height()) {
            why = "takes a click at X,Y within its " + std::to_string(widget->width()) + " by " +
                  std::to_string(widget->height()) + " pixels, not \"" + value + "\"";
            return false;
        }
        point = QPoint(x, y);
    }
    // The pointer stands where the button goes down and comes up, for whoever asks for it.
    const QPoint global = widget->mapToGlobal(point);
    const CMouseState::TSource source = CMouseState::GetSource();
    const CMouseState::TWarp warp = CMouseState::GetWarp();
    CMouseState::SetSource([global] { return CMouseState::TSample{global, false, false}; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), QPointF(global), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so an event on the stack is enough.
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), QPointF(global), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
    // What the press queued (a drawn panel's command) is handled while the pointer is there.
    QCoreApplication::processEvents();
    CMouseState::SetSource(source, warp);
    return true;
}

// Changes a control in a way that also sets off the dialog's handlers, as a user's action would.
// The value is read by kind of control: text, 0 or 1, an index, a list of indexes or a position.
bool CDialog::SetControlValue(const TControl& control, const std::string& value,
                              EDialogAnswerAction action, std::string& why)
{
    QWidget* widget = control.widget;
    if (!widget->isEnabled() || widget->isHidden()) {
        why = widget->isHidden() ? "is hidden" : "is disabled";
        return false;
    }
    const EDlgControl kind = EDlgControl(control.kind);
    if (action == EDialogAnswerAction::kCombo && kind != EDlgControl::kComboBox &&
        kind != EDlgControl::kComboEdit) {
        why = "is no combo box";
        return false;
    }
    if (action == EDialogAnswerAction::kScroll && kind != EDlgControl::kScrollBar) {
        why = "is no scroll bar";
        return false;
    }
    // The whole value has to be one integer: "12" counts, while "12x" stops before the end and
    // does not. It is worked out for all kinds, though an edit takes the text as it is.
    long number = 0;
    const char* last = value.data() + value.size();
    auto [end, error] = std::from_chars(value.data(), last, number);
    const bool isNumber = error == std::errc() && end == last && !value.empty();
    switch (EDlgControl(control.kind)) {
    case EDlgControl::kEdit:
        // Typed, then left.
        static_cast<QLineEdit*>(widget)->setText(FromWin1252(value.c_str()));
        // Setting the text has already run OnEditChange if it differed, and that may have ended
        // the dialog. The loss of focus is then no longer reported.
        if (m_result == -1)
            OnEditKillFocus(control.id);
        return true;
    case EDlgControl::kCheckBox:
    case EDlgControl::kRadioButton: {
        auto* button = static_cast<QAbstractButton*>(widget);
        const bool radio = EDlgControl(control.kind) == EDlgControl::kRadioButton;
        // A click can select a radio button but not clear it, so 0 is refused there.
        if (!isNumber || number < (radio ? 1 : 0) || number > 1) {
            why = radio ? "is a radio button: it takes 1" : "is a check box: it takes 0 or 1";
            return false;
        }
        // A button already in the wanted state is left alone and sends no command, because a click
        // would turn a check box over.
        if (button->isChecked() != (number != 0))
            button->click();
        return true;
    }
    case EDlgControl::kComboEdit:
        // Without kCombo the value is typed into the edit part, even if it looks like a number,
        // and no selection command is sent. With kCombo it is an index, handled as for a plain
        // combo box.
        if (action != EDialogAnswerAction::kCombo) {
            static_cast<QComboBox*>(widget)->setEditText(FromWin1252(value.c_str()));
            return true;
        }
        [[fallthrough]];
    case EDlgControl::kComboBox: {
        auto* combo = static_cast<QComboBox*>(widget);
        if (!isNumber || number < 0 || number >= combo->count()) {
            why = "has no entry \"" + value + "\" (it takes an index below " +
                  std::to_string(combo->count()) + ")";
            return false;
        }
        combo->setCurrentIndex(int(number));
        // setCurrentIndex does not emit this signal; emitting it here sends the two selection
        // commands connected in Build.
        emit combo->activated(int(number));
        return true;
    }
    case EDlgControl::kListBox: {
        auto* list = static_cast<QListWidget*>(widget);
        if (!isNumber || number < 0 || number >= list->count()) {
            why = "has no entry \"" + value + "\" (it takes an index below " +
                  std::to_string(list->count()) + ")";
            return false;
        }
        list->setCurrentRow(int(number));
        // As with the combo box, selecting a row from code sends nothing, so the click signal that
        // leads to LBN_SELCHANGE is emitted by hand.
        emit list->itemClicked(list->item(int(number)));
        return true;
    }
    case EDlgControl::kMultiList: {
        auto* list = static_cast<QListWidget*>(widget);
        // The choice is gathered in full before the list is touched, so a bad index leaves the
        // selection as it was. For a list of four, "0,2" gives true, false, true, false; an empty
        // value deselects all entries.
        std::vector<bool> chosen(size_t(list->count()), false);
        size_t start = 0;
        while (start < value.size()) {
            size_t end = value.find(',', start);
            if (end == std::string::npos)
                end = value.size();
            int index = -1;
            const char* first = value.data() + start;
            auto [stop, fault] = std::from_chars(first, value.data() + end, index);
            if (fault != std::errc() || stop != value.data() + end || index < 0 ||
                index >= list->count()) {
                why = "has no entries \"" + value + "\" (it takes indexes below " +
                      std::to_string(list->count()) + ", separated by commas)";
                return false;
            }
            chosen[size_t(index)] = true;
            start = end + 1;
        }
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(chosen[size_t(i)]);
        // setSelected emits no itemClicked, so the dialog hears one command for the whole change,
        // after the last entry is set.
        SendCommand(unsigned(control.id), LBN_SELCHANGE);
        return true;
    }
    case EDlgControl::kScrollBar: {
        auto* bar = static_cast<QScrollBar*>(widget);
        if (!isNumber || number < bar->minimum() || number > bar->maximum()) {
            why = "is a scroll bar: it takes a position from " + std::to_string(bar->minimum()) +
                  " to " + std::to_string(bar->maximum());
            return false;
        }
        // Moving the thumb tells the dialog as dragging it does.
        bar->setSliderPosition(int(number));
        return true;
    }
    default:
        why = "takes no value";
        return false;
    }
}

// Places the dialog as a plain child at the parent's top left corner. The result of OnInitDialog
// is ignored, so the focus stays where it is.
bool CDialog::CreateEmbedded(const TDlgTemplate* dlgTemplate, QWidget* parent)
{
    if (!Build(dlgTemplate, nullptr))
        return false;
    // Qt::Widget drops the window flags, which makes it part of the parent. Changing the parent
    // hides a widget, so the call to show has to come after it.
    m_dialog->setParent(parent, Qt::Widget);
    m_dialog->move(0, 0);
    m_dialog->show();
    OnInitDialog();
    return true;
}

bool CDialog::Create(UINT templateId, CWnd* parent)
{
    return Create(FindDialogTemplate(templateId), parent);
}

// Returns while the dialog is open; m_result stays -1 until something calls EndDialog.
bool CDialog::Create(const TDlgTemplate* dlgTemplate, CWnd* parent)
{
    if (!Build(dlgTemplate, parent))
        return false;
    m_dialog->show();
    m_dialog->activateWindow();
    if (OnInitDialog() && !m_controls.empty())
        m_controls.front().widget->setFocus();
    return true;
}

// Prepares the controls and runs OnInitDialog without showing the window, so IsOpen stays false
// until the window is made visible.
bool CDialog::CreateHidden(UINT templateId, CWnd* parent)
{
    if (!Build(FindDialogTemplate(templateId), parent))
        return false;
    OnInitDialog();
    return true;
}

void CDialog::EndDialog(int result)
{
    // The result is stored before the window is told, so code that runs while it finishes already
    // sees the dialog as ended.
    m_result = result;
    if (m_dialog)
        m_dialog->Finish(result);
}

bool CDialog::IsOpen() const
{
    return m_dialog && m_dialog->isVisible() && m_result == -1;
}

// Packs the id into the low word and the code into the high word, with the widget as second
// parameter. That pointer is null when no control has the id, as when GiveAnswer sends OK to a
// dialog without such a button.
void CDialog::SendCommand(unsigned id, unsigned code)
{
    OnCommand(MakeWParam(id, code), reinterpret_cast<LPARAM>(GetDlgItem(int(id))));
}

// Handles clicks on OK, Cancel and Help by id alone, so no matching button has to exist. False
// means the command was not handled here.
bool CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    if (HiWord(wParam) != BN_CLICKED)
        return false;
    if (LoWord(wParam) == unsigned(IDOK)) {
        OnOK();
        return true;
    }
    if (LoWord(wParam) == unsigned(IDCANCEL)) {
        OnCancel();
        return true;
    }
    if (LoWord(wParam) == unsigned(kCmdHelp)) {
        OnHelp();
        return true;
    }
    return false;
}

// Translates Qt's slider actions into scroll codes and hands OnScrollBar the position the bar
// would have moved to.
void CDialog::OnScrollAction(int id, int action)
{
    auto* bar = qobject_cast<QScrollBar*>(GetDlgItem(id));
    if (!bar)
        return;
    // Actions without a code, such as a jump to either end, stay at -1: the bar is put back and
    // the dialog is not told.
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        break;
    }
    // Like a Windows scroll bar, the bar moves only when the program sets its position.
    int pos = bar->sliderPosition();
    // Qt copies the slider position into the value once the signal returns, so restoring it
    // cancels the move. With a value of 10 and a page step of 5, paging down passes 15 on while
    // the bar stays at 10 unless OnScrollBar sets it. The position has to be read before this
    // line.
    bar->setSliderPosition(bar->value());
    if (code >= 0)
        OnScrollBar(id, code, pos);
}

QWidget* CDialog::GetDlgItem(int id) const
{
    for (const TControl& control : m_controls)
        if (control.id == id)
            return control.widget;
    return nullptr;
}

// Inner parts count as their control: a list's viewport gives the list's id. The dialog itself, an
// unknown widget and null give 0.
int CDialog::GetDlgCtrlID(const QWidget* widget) const
{
    for (const TControl& control : m_controls)
        if (control.widget == widget || (widget && control.widget->isAncestorOf(widget)))
            return control.id;
    return 0;
}

// Takes a point in dialog coordinates. Group boxes are skipped because they would hide the
// controls they surround; disabled controls still count. Where controls overlap, the earlier one
// in the template wins.
QWidget* CDialog::ChildFromPoint(QPoint p) const
{
    for (const TControl& control : m_controls)
        if (!control.widget->isHidden() && control.kind != int(EDlgControl::kGroupBox) &&
            control.widget->geometry().contains(p))
            return control.widget;
    return nullptr;
}

QRect CDialog::GetItemRect(int id) const
{
    QWidget* widget = GetDlgItem(id);
    return widget ? widget->geometry() : QRect();
}

void CDialog::SetItemRect(int id, const QRect& rect)
{
    if (QWidget* widget = GetDlgItem(id))
        widget->setGeometry(rect);
}

QSize CDialog::GetDialogSize() const
{
    return m_dialog ? m_dialog->size() : QSize();
}

// Fixes the size in pixels, so the user cannot resize the window; the controls keep their places.
void CDialog::SetDialogSize(const QSize& size)
{
    if (m_dialog)
        m_dialog->setFixedSize(size);
}

// A null text clears the control. List boxes and combo boxes that cannot be edited are left
// unchanged, as their text comes from their entries.
void CDialog::SetDlgItemText(int id, const char* text)
{
    QWidget* widget = GetDlgItem(id);
    QString value = FromWin1252(text ? text : "");
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
        combo->setEditText(value);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(value);
}

std::string CDialog::GetDlgItemText(int id) const
{
    QWidget* widget = GetDlgItem(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return ToWin1252(edit->text());
    if (auto* label = qobject_cast<QLabel*>(widget))
        return ToWin1252(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return ToWin1252(button->text());
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return ToWin1252(combo->currentText());
    return {};
}

void CDialog::CheckDlgButton(int id, int state)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id))) {
        QButtonGroup* group = button->group();
        // An exclusive group refuses to uncheck its checked button, so the rule is lifted for the
        // change. It also does not clear the others meanwhile: checking the second radio button
        // leaves the first checked until the caller clears it.
        if (group)
            group->setExclusive(false);
        button->setChecked(state != 0);
        if (group)
            group->setExclusive(true);
    }
}

int CDialog::IsDlgButtonChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    return button && button->isChecked() ? 1 : 0;
}

void CDialog::EnableDlgItem(int id, bool enable)
{
    if (QWidget* widget = GetDlgItem(id))
        widget->setEnabled(enable);
}

void CDialog::ShowDlgItem(int id, bool show)
{
    if (QWidget* widget = GetDlgItem(id))
        widget->setVisible(show);
}

// Reports the control's own flag, so after CreateHidden a control can count as visible although
// the window is not on screen.
bool CDialog::IsDlgItemVisible(int id) const
{
    QWidget* widget = GetDlgItem(id);
    return widget && !widget->isHidden();
}

void CDialog::CenterWindow()
{
    if (!m_dialog)
        return;
    QRect area;
    if (QWidget* owner = m_dialog->parentWidget())
        area = owner->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // For a screen area of 1920 by 1080 starting at 0,0 the centre is 959,539, so a dialog of 400
    // by 300 goes to 759,389.
    if (area.isValid())
        m_dialog->move(area.center() - QPoint(m_dialog->width() / 2, m_dialog->height() / 2));
}

// Appends without sorting and returns the new entry's index, or -1 if the control is neither a
// combo box nor a list.
int CDialog::ListAddString(int id, const char* text)
{
    QWidget* widget = GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->addItem(FromWin1252(text ? text : ""));
        if (combo->count() == 1 && !combo->isEditable())
            combo->setCurrentIndex(-1); // a new list box has no selection
        return combo->count() - 1;
    }
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        list->addItem(FromWin1252(text ? text : ""));
        return list->count() - 1;
    }
    return -1;
}

int CDialog::ListGetCount(int id) const
{
    QWidget* widget = GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->count();
    if (auto* list = qobject_cast<QListWidget*>(widget))
        return list->count();
    return 0;
}

// For a list with multiple selection this is the current row, which need not be selected;
// ListGetSel tells about single entries.
int CDialog::ListGetCurSel(int id) const
{
    QWidget* widget = GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentIndex();
    if (auto* list = qobject_cast<QListWidget*>(widget))
        return list->currentRow();
    return -1;
}

// An index past the end clears the selection, as -1 does.
void CDialog::ListSetCurSel(int id, int index)
{
    QWidget* widget = GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setCurrentIndex(index < combo->count() ? index : -1);
    else if (auto* list = qobject_cast<QListWidget*>(widget))
        list->setCurrentRow(index < list->count() ? index : -1);
}

std::string CDialog::ListGetText(int id, int index) const
{
    QWidget* widget = GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(widget);
        combo && index >= 0 && index < combo->count())
        return ToWin1252(combo->itemText(index));
    if (auto* list = qobject_cast<QListWidget*>(widget);
        list && index >= 0 && index < list->count())
        return ToWin1252(list->item(index)->text());
    return {};
}

void CDialog::ListDeleteString(int id, int index)
{
    QWidget* widget = GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(widget);
        combo && index >= 0 && index < combo->count())
        combo->removeItem(index);
    else if (auto* list = qobject_cast<QListWidget*>(widget);
             list && index >= 0 && index < list->count())
        delete list->takeItem(index);
}

void CDialog::ListReset(int id)
{
    QWidget* widget = GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->clear();
    else if (auto* list = qobject_cast<QListWidget*>(widget))
        list->clear();
}

bool CDialog::ListGetSel(int id, int index) const
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(id));
    return list && index >= 0 && index < list->count() && list->item(index)->isSelected();
}

void CDialog::ListSetSel(int id, int index, bool selected)
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(id));
    if (list && index >= 0 && index < list->count())
        list->item(index)->setSelected(selected);
}

// True means the event has been dealt with, false that it should take its normal course. Once
// DoModal has dropped the window, late events are ignored.
bool CDialog::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    if (!m_dialog)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        int id = GetDlgCtrlID(widget);
        // Labels and lists are QFrames too in Qt. Labels are ruled out here, lists by the test of
        // the kind below, which leaves the template's own frames to OnDrawItem.
        if (widget == m_dialog || !qobject_cast<QFrame*>(widget) || qobject_cast<QLabel*>(widget) ||
            !id)
            return false;
        for (const TControl& control : m_controls)
            if (control.widget == widget && control.kind == int(EDlgControl::kFrame)) {
                QPainter painter(widget);
                OnDrawItem(id, painter);
                return true;
            }
        return false;
    }
    case QEvent::FocusOut:
        // The inner edit of a combo box is also a QLineEdit, and its loss of focus is reported
        // under the combo box's id. Returning false lets the edit handle the event as well.
        if (qobject_cast<QLineEdit*>(widget))
            OnEditKillFocus(GetDlgCtrlID(widget));
        return false;
    case QEvent::KeyPress: {
        // A key goes first to the focus widget (or to the dialog when the focus lies elsewhere);
        // a key passed up from there to its parents was seen already. Only the way up tells it
        // from a new key: a new event may lie where the last one lay.
        QWidget* focus = m_dialog->focusWidget();
        bool focusInside = focus && (focus == m_dialog || m_dialog->isAncestorOf(focus));
        const bool passedUp = event == m_lastKey && m_lastKeyWidget && widget != m_lastKeyWidget &&
                              widget->isAncestorOf(m_lastKeyWidget);
        // With the focus on a list, a key is taken at the list and skipped when it climbs to the
        // dialog.
        if ((focusInside ? widget != focus : widget != m_dialog) || passedUp)
            return false;
        // Noted before PreTranslateMessage, which may move the focus. If it moved to a parent, the
        // focus test alone would take the same key a second time there.
        m_lastKey = event;
        m_lastKeyWidget = widget;
        auto* key = static_cast<QKeyEvent*>(event);
        TDlgMsg msg;
        msg.message = WM_KEYDOWN;
        msg.vk = VirtualKeyOfQtKey(key->key());
        msg.flags = IsKeypadKey(*key) ? kKeyExtended : 0;
        QString text = key->text();
        // Only a key that yields a single character below 256 sets ch. Delete is left out because
        // Qt gives it a control character as text.
        if (text.size() == 1 && key->key() != Qt::Key_Delete && text[0].unicode() < 256)
            msg.ch = text[0].unicode();
        msg.target = widget;
        if (PreTranslateMessage(msg))
            return true;
        // The dialog's own handling comes first, so it can claim F1 for itself; with a modifier
        // held, the key is not a call for help.
        if (msg.vk == VK_F1 && key->modifiers() == Qt::NoModifier) {
            OnHelp(); // the system's help key
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease:
        m_lastKey = nullptr;
        m_lastKeyWidget = nullptr;
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only where the press first arrives: the deepest widget under the pointer.
        if (QWidget* inner = widget->childAt(mouse->position().toPoint());
            inner && !inner->testAttribute(Qt::WA_TransparentForMouseEvents))
            return false;
        TDlgMsg msg;
        // A double click counts as such only for the left button; with the right one it is one
        // more press, and other buttons are ignored.
        if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
            msg.message = WM_LBUTTONDBLCLK;
        else if (mouse->button() == Qt::LeftButton)
            msg.message = WM_LBUTTONDOWN;
        else if (mouse->button() == Qt::RightButton)
            msg.message = WM_RBUTTONDOWN;
        else
            return false;
        // The position is converted to dialog coordinates whichever widget was hit, so it can be
        // compared with item rectangles or given to ChildFromPoint.
        msg.pos = m_dialog->mapFromGlobal(mouse->globalPosition().toPoint());
        msg.target = widget;
        return PreTranslateMessage(msg);
    }
    default:
        return false;
    }
}
