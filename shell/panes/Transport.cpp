/*
 * Runs the transport bar, turning its buttons, punch boxes, count-off field and MIDI thru choosers
 * into calls on the tape deck, the preferences and the MIDI output. Commands that reach OnCommand
 * are sorted by OnCommandRange, while RunTransportCommand prepares the tape deck and then passes
 * it the command. The thru settings live in gPreferences: both choosers write there and finish in
 * ThruChanged, and UpdateThruButtons rebuilds the labels from there. m_floating decides the bar's
 * size and whether the extra controls are shown and painted.
 */
#include "shell/panes/Transport.h"

#include "editing/AppHost.h"
#include "foundation/Input.h"
#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "model/Bar.h"
#include "model/Devices.h"
#include "model/NameMgr.h"
#include "model/PatchNames.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "platform/gdi/BitmapStrip.h"
#include "platform/gdi/PainterDC.h"
#include "platform/ui/CommandText.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MouseState.h"
#include "resources/CommandIds.h"
#include "sequencer/Midi.h"
#include "sequencer/TapeDeck.h"
#include "shell/BarBitmaps.h"
#include "shell/ZinApp.h"
#include "editing/Preferences.h"
#include "shell/panes/CmdBtn.h"
#include "shell/panes/TPNumeric.h"
#include "shell/panes/TimePosBox.h"
#include "shell/panes/TransportThruBtn.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

CTransport* gTransport = nullptr;

const QPoint kFloatPoint(560, 60);
constexpr int kSeparatorWidth = 3; // pixels between the buttons
constexpr int kSeparatorItems[] = {1, 3, 5};
constexpr int kPunchInImage = 2601;
constexpr int kPunchOutImage = 2602;
constexpr int kPunchToggleImage = 2603;
constexpr int kPunchMarkImage = 2605;
constexpr int kFirstPunchInField = 2521;
constexpr int kFirstPunchOutField = 2531;
constexpr int kTransparent = 13;
// The largest int16_t, well above CTimePosBox::kMaxBar, so it cannot be mistaken for a bar entered
// in a box.
constexpr int16_t kNoPunchOut = 32767;

// Where the floating controls stand (bar client pixels).
const QPoint kPunchInPlace(4, 29);
const QPoint kPunchOutPlace(150, 29);
const QRect kPunchTogglePlace(112, 8, 32, 12);
constexpr int kPunchToggleGap = 4; // pixels between the Play button and the punch toggle
const QRect kCountOffPlace(254, 5, 30, 18);
const QRect kThruDevicePlace(4, 52, 140, 19);
const QRect kThruPatchPlace(150, 52, 136, 19);
constexpr int kCountOffTextRight = 250;
constexpr int kCountOffBaseline = 18;

// The transport's pictures: Record, Play From Beginning, Stop, Play and the lit Record; the
// punch boxes' buttons (in, out), the punch toggle and the punch mark.
void PaintTransportButton(QPainter& p, int image)
{
    p.setBrush(Qt::black);
    switch (image) {
    // Image 0 is the dark red disc and image 4 the same disc in bright red, so lighting Record
    // changes only its colour.
    case 0:
    case 4:
        p.setBrush(image == 4 ? QColor(255, 0, 0) : QColor(128, 0, 0));
        p.setPen(image == 4 ? QColor(255, 0, 0) : QColor(128, 0, 0));
        p.drawEllipse(QRect(4, 3, 8, 8));
        break;
    case 1:
        p.drawRect(QRect(3, 3, 1, 9));
        p.drawPolygon(QPolygon({QPoint(6, 3), QPoint(12, 7), QPoint(6, 11)}));
        break;
    case 2:
        p.drawRect(QRect(4, 3, 8, 8));
        break;
    // Image 3, Play, is drawn here.
    default:
        p.drawPolygon(QPolygon({QPoint(5, 2), QPoint(12, 7), QPoint(5, 12)}));
        break;
    }
    p.setBrush(Qt::NoBrush);
}

void PaintPunchLabel(QPainter& p, const char* text, int width, int height)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    // Keeps the 9-pixel letters free of blended edge colours.
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.drawText(QRect(0, 0, width, height), Qt::AlignCenter, QString::fromLatin1(text));
}

void RegisterTransportImages()
{
    // Each CTransport constructor comes through here, but the strips are registered only the first
    // time.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterStrip(int(CTransport::kResourceId), 5, 16, 15, PaintTransportButton);
    RegisterStrip(kPunchInImage, 1, 16, 12,
                  [](QPainter& p, int) { PaintPunchLabel(p, "In", 16, 12); });
    RegisterStrip(kPunchOutImage, 1, 16, 12,
                  [](QPainter& p, int) { PaintPunchLabel(p, "Out", 16, 12); });
    RegisterStrip(kPunchToggleImage, 1, 32, 12,
                  [](QPainter& p, int) { PaintPunchLabel(p, "Punch", 32, 12); });
    RegisterStrip(kPunchMarkImage, 1, 16, 16, [](QPainter& p, int) {
        p.setBrush(QColor(200, 0, 0));
        p.setPen(QColor(200, 0, 0));
        p.drawPolygon(QPolygon({QPoint(4, 4), QPoint(11, 8), QPoint(4, 12)}));
    });
}

} // namespace

CTransport::CTransport()
{
    RegisterTransportImages();
}

CTransport::~CTransport()
{
    // A bar that is no longer the registered one must not clear the pointer to its successor.
    if (gTransport == this)
        gTransport = nullptr;
}

CTransport* CTransport::Get()
{
    return gTransport;
}

bool CTransport::Create(CFrameWnd* frame, UINT)
{
    // The resource id passed in is ignored, as this bar has a fixed one. On failure gTransport is
    // left alone, so Get does not return a bar without its buttons.
    if (!CZinToolBar::Create(frame, kResourceId, GetResString(kStrTitle).c_str()))
        return false;
    gTransport = this;
    SetBarBorders(3, 3, 2, 2);
    for (int item : kSeparatorItems)
        SetButtonInfo(item, 0, TBBS_SEPARATOR, kSeparatorWidth);
    // The count includes the separators, so the kItem indexes used with CheckButton are places in
    // the whole bar. The palette form of Create is not used, so m_palette stays false and the
    // buttons take their own clicks.
    SetUpButtons(int16_t(kResourceId), 0, int16_t(GetCount()));
    SetUsesBackingImage(true);
    // The controls have to exist before OnBarStyleChange below, which shows them and places the
    // punch toggle.
    CreateControls();
    EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    frame->FloatControlBar(this, kFloatPoint);
    OnBarStyleChange(true);
    frame->ShowControlBar(this, false, false);
    return true;
}

void CTransport::CreateControls()
{
    m_punchIn = std::make_unique<CTimePosBox>();
    m_punchIn->Create(this, kPunchInPlace.x(), kPunchInPlace.y(), kPunchIn, kPunchInImage);
    m_punchOut = std::make_unique<CTimePosBox>();
    m_punchOut->Create(this, kPunchOutPlace.x(), kPunchOutPlace.y(), kPunchOut, kPunchOutImage);
    // Both boxes start empty: no punch-out means to the end of the score.
    for (CTimePosBox* box : {m_punchIn.get(), m_punchOut.get()}) {
        box->GetField(0).SetValue(0);
        box->GetField(1).SetValue(1);
        box->GetField(2).SetValue(0);
    }
    m_punchToggle = std::make_unique<CCmdBtn>();
    m_punchToggle->Create(this, kPunchTogglePlace, kPunchToggle, kPunchToggleImage, 32, 12);
    m_thruDevice = std::make_unique<CTransportThruBtn>();
    m_thruDevice->CreateText(this, kThruDevicePlace, kThruDevice);
    m_thruPatch = std::make_unique<CTransportThruBtn>();
    m_thruPatch->CreateText(this, kThruPatchPlace, kThruPatch);
    m_countOff = std::make_unique<CTPNumeric>();
    m_countOff->Create(this, kCountOffPlace, 1, 0, 8, nullptr);
    // Built after all the controls, because it takes their addresses. The three fields of a punch
    // box share the tip of that box's command.
    const std::pair<CWnd*, UINT> tips[] = {
        {&m_punchIn->GetField(0), kPunchIn},   {&m_punchIn->GetField(1), kPunchIn},
        {&m_punchIn->GetField(2), kPunchIn},   {&m_punchOut->GetField(0), kPunchOut},
        {&m_punchOut->GetField(1), kPunchOut}, {&m_punchOut->GetField(2), kPunchOut},
        {m_punchToggle.get(), kPunchToggle},   {m_thruDevice.get(), kThruDevice},
        {m_thruPatch.get(), kThruPatch},       {m_countOff.get(), kCountOff},
    };
    for (const auto& [control, id] : tips)
        if (QWidget* widget = control->GetWidget())
            widget->setToolTip(CommandText(id, 1));
    UpdateThruButtons();
}

void CTransport::SetDocument(CZinDoc* document)
{
    // Setting the same document again does nothing, not even a refresh of the labels.
    if (document == m_doc)
        return;
    m_doc = document;
    // Without a document the boxes get a null score and fall back to their default beats. They
    // hold a plain pointer, so they must be told whenever the document changes.
    CScore* score = document ? &document->GetScore() : nullptr;
    if (m_punchIn)
        m_punchIn->SetBars(score);
    if (m_punchOut)
        m_punchOut->SetBars(score);
    // The patch name is looked up in the document's score, so it can change with the document.
    UpdateThruButtons();
}

int16_t CTransport::GetCountOff()
{
    // Before the controls are made there is no field to read, and the stored preference answers
    // instead.
    return m_countOff ? m_countOff->GetValue() : gPreferences.countOffBars;
}

void CTransport::SetRecordImage(int image)
{
    // Remembered even if no picture can be set, because the record light toggle goes by this
    // value.
    m_recordImage = image;
    if (QAction* action = GetItemAction(kItemRecord)) {
        const QImage picture = CutTransparentStripImage(int(kResourceId), 16, image);
        // If the picture cannot be cut from the strip, the button keeps its present icon.
        if (!picture.isNull())
            action->setIcon(QIcon(QPixmap::fromImage(picture)));
    }
}

void CTransport::RunTransportCommand(CZinDoc& document, int command)
{
    // The count-off and the punch range are handed over only while gTransportState is 0; a command
    // given in any other state leaves them as they were.
    if (gTransportState == 0) {
        gPreferences.countOffBars = GetCountOff();
        TPunchRange range;
        range.firstTrack = 0;
        range.lastTrack = 63;
        // With punch off the range covers everything: from bar 0, tick 0, with no end.
        if (!m_punchOn) {
            gPunchEnabled = 0;
            range.inBar = 0;
            range.inTick = 0;
            range.outBar = kNoPunchOut;
            range.outTick = kNoPunchOut;
        } else {
            gPunchEnabled = 1;
            int16_t bar = 0;
            int32_t tick = 0;
            m_punchIn->GetPosition(bar, tick);
            range.inBar = std::max<int16_t>(bar, 0);
            range.inTick = int16_t(std::clamp<int32_t>(tick, 0, 32767));
            m_punchOut->GetPosition(bar, tick);
            // A negative bar index means the punch-out box is empty, so the range gets no end.
            if (bar < 0) {
                range.outBar = kNoPunchOut;
                range.outTick = kNoPunchOut;
            } else {
                range.outBar = bar;
                // The range stores ticks as int16_t, so the clamp keeps a larger value from
                // wrapping to a negative one: 40000 becomes 32767.
                range.outTick = int16_t(std::clamp<int32_t>(tick, 0, 32767));
            }
            const TScorePos& cursor = document.GetCursor();
            range.inBar = int16_t(std::max<int>(cursor.barIndex, 0));
            range.inTick = int16_t(cursor.time);
        }
        gTapeDeck.SetPunchRange(range);
    }
    switch (command) {
    case kCmdRecord:
        // With punch on, Record shows the Play button down and leaves the record light off;
        // kCmdRecordLightOn can light it later.
        if (!m_punchOn) {
            SetRecordImage(kImageRecordLit);
            CheckButton(kItemRecord, true);
        } else {
            CheckButton(kItemPlay, true);
        }
        break;
    case kCmdPlay:
        CheckButton(kItemPlay, true);
        break;
    case kCmdPlayFromStart:
        CheckButton(kItemFromStart, true);
        break;
    case kCmdStop:
        // Stop does not ask which command was running, but puts back the record picture and
        // releases all three buttons.
        SetRecordImage(kImageRecord);
        if (IsButtonChecked(kItemRecord))
            CheckButton(kItemRecord, false);
        CheckButton(kItemPlay, false);
        CheckButton(kItemFromStart, false);
        break;
    default:
        break;
    }
    // Brings the new button states to the screen before the tape deck takes the command.
    UpdateWindow();
    // The document and the MIDI preferences must be in place before OnCommand below, which is what
    // may start the tape deck.
    if (gTransportState == 0) {
        gTapeDeck.SetDocument(&document);
        CZinApp::SyncMidiPreferences(true);
    }
    gTapeDeck.OnCommand(command);
}

void CTransport::SetPunchPoint(CTimePosBox& box)
{
    if (!m_doc)
        return;
    box.Draw();
    const TScorePos& cursor = m_doc->GetCursor();
    int bar = std::max<int>(cursor.barIndex, 0);
    int32_t time = cursor.time;
    CScore& score = m_doc->GetScore();
    CBar* record = score.GetBar(int16_t(bar));
    // A cursor at the end of a bar means the start of the next: in a bar of 1920 ticks, time 1920
    // becomes tick 0 of the following bar. In the last bar there is nothing to move on to, so the
    // time stays.
    if (record && time >= record->GetLength() && bar + 1 < score.GetBarCount()) {
        ++bar;
        time = 0;
    }
    box.SetPosition(int16_t(bar), std::max<int32_t>(time, 0));
    box.Draw();
    // Holds the command until the mouse button is released, while events go on being handled.
    while (CMouseState::IsMouseButtonDown())
        CMouseState::PumpFor(10);
}

bool CTransport::OnCommand(UINT id)
{
    // Both ends of the range are excluded, so kCmdPlayFromStart itself goes to the base class. An
    // id inside it counts as handled even when OnCommandRange has no case for it.
    if (id == kCmdPause || (id > kCmdPlayFromStart && id < 2600)) {
        OnCommandRange(id);
        return true;
    }
    return CToolBox::OnCommand(id);
}

void CTransport::OnCommandRange(UINT id)
{
    switch (id) {
    case kCmdRecordLightOn:
        SetRecordImage(kImageRecordLit);
        CheckButton(kItemRecord, true);
        return;
    case kCmdRecordLightOff:
        SetRecordImage(kImageRecord);
        CheckButton(kItemRecord, false);
        return;
    case kCmdRecordLightToggle:
        // Goes by the picture last set, not by the button's checked state, and reuses the two
        // cases above so that both change together.
        if (m_recordImage == kImageRecordLit)
            OnCommandRange(kCmdRecordLightOff);
        else
            OnCommandRange(kCmdRecordLightOn);
        return;
    case kPunchIn:
        SetPunchPoint(*m_punchIn);
        return;
    case kPunchOut:
        SetPunchPoint(*m_punchOut);
        return;
    case kPunchToggle:
        // m_punchOn is what RunTransportCommand reads. The button is toggled only if it disagrees,
        // so a press that has already moved it is not undone.
        m_punchOn = !m_punchOn;
        if (m_punchToggle && m_punchToggle->IsPressed() != m_punchOn)
            m_punchToggle->TogglePressed();
        return;
    case kThruDevice:
        ChooseThruDevice();
        return;
    case kThruPatch:
        ChooseThruPatch();
        return;
    case kCountOff:
        // The field keeps what its editor closed with; the tape deck reads it at the next start.
        return;
    case kCmdThruChanged:
        // A thru patch of -1 means none is chosen, so there is nothing to send.
        if (gPreferences.thruPatch != -1 && gMidi)
            gMidi->SendThruPatch();
        UpdateThruButtons();
        return;
    case kCmdTrackOutputChanged:
        UpdateThruButtons();
        return;
    case kCmdScoreChanged:
        UpdateThruButtons();
        UpdateWindow();
        return;
    default:
        break;
    }
    // The three fields of each box have consecutive ids: 2532 is 2532 - 2531 = 1, the beat field
    // of the punch-out box.
    if (id >= kFirstPunchInField && id < kFirstPunchInField + 3)
        m_punchIn->OnFieldChanged(int(id) - kFirstPunchInField);
    else if (id >= kFirstPunchOutField && id < kFirstPunchOutField + 3)
        m_punchOut->OnFieldChanged(int(id) - kFirstPunchOutField);
}

QPoint CTransport::ScreenPointBelow(CWnd& control) const
{
    // A control without a widget gives the point (0, 0).
    QWidget* widget = control.GetWidget();
    return widget ? widget->mapToGlobal(QPoint(0, widget->height())) : QPoint();
}

void CTransport::ThruChanged(bool sendPatch)
{
    // The changed preferences are passed on first, then the thru connection is updated, and only
    // then is the patch sent, so that it follows the new settings. Without gMidi only the
    // preferences, the labels and the application command are dealt with.
    CZinApp::SyncMidiPreferences(true);
    if (gMidi) {
        gMidi->UpdateThru();
        if (sendPatch)
            gMidi->SendThruPatch();
    }
    UpdateThruButtons();
    GetAppHost().OnAppCommand(kCmdThruToVoices);
}

void CTransport::ChooseThruDevice()
{
    IDevices& ports = GetOutputPorts();
    // The choice goes into a local copy, so giving it up leaves the stored port as it was.
    int16_t port = gPreferences.thruPort;
    const QPoint at = ScreenPointBelow(*m_thruDevice);
    if (!ports.ChoosePort(at.x(), at.y(), port, gPreferences.thruChannel))
        return;
    gPreferences.thruPort = port;
    char name[64] = {};
    // The instrument name known for this port and channel is preferred, with the port's own name
    // as the fallback. Either is cut to 31 characters for the label.
    const int16_t index = ports.FindIndex(uint16_t(port));
    if (!GetNameMgr().GetInstrumentName(index, gPreferences.thruChannel, name, sizeof name))
        ports.GetName(uint16_t(port), name);
    std::snprintf(gPreferences.thruLabel, sizeof gPreferences.thruLabel, "%.31s", name);
    // A new port or channel has not had the thru patch yet, so it is sent again if one is chosen.
    ThruChanged(gPreferences.thruPatch != -1);
}

void CTransport::ChooseThruPatch()
{
    int32_t patch = gPreferences.thruPatch;
    const QPoint at = ScreenPointBelow(*m_thruPatch);
    if (!GetOutputPorts().ChoosePatch(at.x(), at.y(), gPreferences.thruPort,
                                      gPreferences.thruChannel, patch, 1, IsCtrlDown()))
        return;
    // Choosing no patch stores -1, and ThruChanged is then told to send nothing.
    gPreferences.thruPatch = patch;
    ThruChanged(patch != -1);
}

void CTransport::UpdateThruButtons()
{
    // SetDocument may call this before the controls are made.
    if (!m_thruDevice || !m_thruPatch)
        return;
    const IDevices& ports = GetOutputPorts();
    const uint16_t port = uint16_t(gPreferences.thruPort);
    const int16_t index = ports.FindIndex(port);
    char name[64] = {};
    // The label saved by ChooseThruDevice comes before the port's own name.
    if (gPreferences.thruLabel[0])
        std::snprintf(name, sizeof name, "%.31s", gPreferences.thruLabel);
    else
        ports.GetName(port, name);
    char device[96];
    // Devices are numbered from 1 for the reader: index 0 named "Synth" reads "1 - Synth".
    std::snprintf(device, sizeof device, "%d - %s", index + 1, name);
    m_thruDevice->SetText(device, !ports.IsOpen(port));

    char patch[80] = {};
    bool named = false;
    if (gPreferences.thruPatch != -1) {
        // An open document looks the name up through its score; the general patch names are asked
        // only when there is no document.
        if (m_doc)
            named = m_doc->GetScore().GetPatchName(gPreferences.thruPort, gPreferences.thruChannel,
                                                   gPreferences.thruPatch, patch);
        else
            named = GetPatchNames().GetPatchName(gPreferences.thruPort, gPreferences.thruChannel,
                                                 gPreferences.thruPatch, patch);
    }
    // "None" covers two cases: no patch is chosen, or the chosen one has no name.
    if (!named)
        std::snprintf(patch, sizeof patch, "None");
    m_thruPatch->SetText(patch, !named);
}

void CTransport::OnBarStyleChange(bool floating)
{
    // Stored first, because CalcDynamicLayout and OnPaint choose between the floating and the
    // docked form by it.
    m_floating = floating;
    // The controls are tested for null, so a style change that comes before CreateControls does no
    // harm to them.
    if (m_punchIn)
        m_punchIn->Show(floating);
    if (m_punchOut)
        m_punchOut->Show(floating);
    for (CWnd* control :
         {static_cast<CWnd*>(m_punchToggle.get()), static_cast<CWnd*>(m_thruDevice.get()),
          static_cast<CWnd*>(m_thruPatch.get()), static_cast<CWnd*>(m_countOff.get())})
        if (control)
            control->ShowWindow(floating);
    if (floating) {
        if (QWidget* surface = GetWidget())
            surface->setFixedSize(kFloatWidth, kFloatHeight);
        // The punch toggle stands right of the Play button, however wide the buttons are drawn.
        if (QWidget* toggle = m_punchToggle ? m_punchToggle->GetWidget() : nullptr) {
            // Buttons ending at 120 put the toggle at 124; buttons ending at 90 leave it at its
            // usual 112. A bar without items counts as ending at 0.
            const int buttonsRight = GetCount() > 0 ? int(GetItemRect(GetCount() - 1).right) : 0;
            toggle->move(std::max(kPunchTogglePlace.left(), buttonsRight + kPunchToggleGap),
                         kPunchTogglePlace.top());
        }
    } else {
        SetBarBorders(3, 3, 2, 2); // lays the buttons out again at the tool bar's own size
    }
    Invalidate();
}

void CTransport::PlaceDocked(QMainWindow* window, EPlace side)
{
    CToolBox::PlaceDocked(window, side);
    // The style changes only after the base class has docked the bar, so the buttons are laid out
    // again in their new place.
    OnBarStyleChange(false);
}

void CTransport::TakeFromMainWindow(QMainWindow* window)
{
    CToolBox::TakeFromMainWindow(window);
    OnBarStyleChange(true);
}

SIZE CTransport::CalcDynamicLayout() const
{
    QWidget* surface = GetWidget();
    // Floating, the size is fixed, as it also is before there is a widget; docked, it is whatever
    // the widget has now.
    if (m_floating || !surface)
        return SIZE{kFloatWidth, kFloatHeight};
    return SIZE{surface->width(), surface->height()};
}

void CTransport::OnPaint(QPainter& painter)
{
    QImage& image = GetBackingImage();
    {
        // Everything is drawn into the backing image first. The inner block closes the drawing
        // scope and the device context before the image is copied to the widget.
        CPainterDC dc(&image);
        CDrawingScope scope(&dc);
        // Without an artist nothing is redrawn, and the image is copied as it was last left.
        if (gCurrentArtist) {
            CArtist& artist = *gCurrentArtist;
            artist.FillRectIndex(RECT{0, 0, image.width(), image.height()}, kColorButtonFace);
            // Docked, the extra controls are hidden, so the count-off text, the boxes and the
            // marks are left out and only the button face is painted.
            if (m_floating) {
                artist.SetFontSpec(gUIFont);
                artist.SetBackgroundMode(kTransparent);
                artist.DrawTextRight(kCountOffTextRight, kCountOffBaseline,
                                     GetResString(kStrCountOff).c_str());
                for (CTimePosBox* box : {m_punchIn.get(), m_punchOut.get()})
                    if (box)
                        box->Draw();
                // The 16-pixel mark covers x 134 to 149 and so ends right before the punch-out box
                // at 150. The second mark stands at the same distance from its own box, at 280.
                artist.DrawToolImage(kPunchInPlace.x() + 130, kPunchInPlace.y() + 1,
                                     kPunchMarkImage, 0, kTransparent);
                artist.DrawToolImage(kPunchOutPlace.x() + 130, kPunchOutPlace.y() + 1,
                                     kPunchMarkImage, 0, kTransparent);
            }
        }
    }
    painter.drawImage(0, 0, image);
}
