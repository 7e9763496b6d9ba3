/*
 * Lets the user choose what an expression does on playback, working on m_entry, a copy of the
 * caller's entry. InitControls splits the copy into m_kind, m_patch and m_controller, while the
 * tempo and the controller value live in their edit fields. Clicks reach OnControl, which changes
 * those members and redraws the panel concerned. On OK, Store packs the chosen kind back into the
 * copy, and Run assigns the copy to the caller's entry only when RunModal succeeds.
 */
#include "shell/dialogs/PlayDlg.h"

#include "InstrMgr/NameMgr.h"
#include "InstrMgr/PatchNames.h"
#include "foundation/Strings.h"
#include "model/Devices.h"
#include "model/PatchNames.h"
#include "platform/ui/MouseState.h"
#include "shell/controls/MenuBox.h"

#include <QRect>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kPlayNone = 0;
constexpr int kPlayTempo = 1;
constexpr int kPlayPatch = 2;
constexpr int kPlayController = 3;
constexpr int16_t kPlayDefaultTempo = 120;
constexpr int16_t kPlayMinTempo = 10;
constexpr int16_t kPlayMaxTempo = 500;
constexpr int kPlayControllerNames = 5400; // 5400-5527

// Asks the loaded name manager first and falls back to the resource strings. The mask keeps the
// fallback inside the 128 strings: controller 7 reads 5407, and 130 would read 5402.
std::string PlayControllerName(int controller)
{
    char name[64] = "";
    if (CNameMgr* names = CNameMgr::Get();
        names && names->IsLoaded() && names->GetControllerName(0, 0, controller, name, sizeof name))
        return name;
    return GetResString(kPlayControllerNames + (controller & 127));
}

// The controller chooser: the 128 controllers by name.
bool PlayChooseController(int x, int y, uint8_t& controller)
{
    CMenuBox box;
    if (!box.SetItemCount(128))
        return false;
    for (int16_t n = 0; n < 128; ++n) {
        box.GetItem(n)->enabled = 1;
        box.SetItemText(n, CMenuBox::FormatNumberedLabel(PlayControllerName(n), n, 160).c_str());
    }
    // The menu box works on a 16-bit local, so controller changes only after a choice that passed
    // the range check; a cancelled list leaves it as it was.
    int16_t chosen = controller;
    if (!box.Run(x, y, chosen) || chosen < 0 || chosen > 127)
        return false;
    controller = uint8_t(chosen);
    return true;
}

} // namespace

CPlayDlg::CPlayDlg(const TExpression& entry) : m_entry(entry) {}

bool CPlayDlg::Run(TExpression& entry)
{
    CPlayDlg dialog(entry);
    if (!dialog.RunModal(kTemplateId))
        return false;
    entry = dialog.m_entry;
    return true;
}

void CPlayDlg::InitControls()
{
    // A stored kind outside 0-3 moves to the nearest end, so kFirstKind + m_kind stays on one of
    // the radio buttons 3-6.
    m_kind = std::clamp<int>(m_entry.kind, kPlayNone, kPlayController);
    for (int kind = kPlayNone; kind <= kPlayController; ++kind)
        SetCheck(int16_t(kFirstKind + kind), kind == m_kind);
    // The playback data is read only through the getter of the entry's own kind. The other kinds
    // start from defaults: tempo 120, patch 0, controller 0 with value 0.
    SetNumber(kTempo, 0, m_kind == kPlayTempo ? m_entry.GetTempo() : kPlayDefaultTempo,
              kPlayMinTempo, kPlayMaxTempo, 0);
    m_patch = m_kind == kPlayPatch ? m_entry.GetPatch() : 0;
    m_controller = m_kind == kPlayController ? m_entry.GetController() : 0;
    SetNumber(kValue, 0, m_kind == kPlayController ? m_entry.GetControllerValue() : 0, 0, 127, 0);
    AddPanel(kPatch, 0);
    AddPanel(kController, 0);
    DrawPanel(kPatch);
    DrawPanel(kController);
    EnableItem(kTempo, m_kind == kPlayTempo);
    EnableItem(kValue, m_kind == kPlayController);
    GotoItem(int16_t(kFirstKind + m_kind));
}

void CPlayDlg::SetKind(int kind)
{
    // Without this return, each click in the tempo or value field would run SelectItemText on it
    // again.
    if (kind == m_kind)
        return;
    // The old button is cleared while m_kind still names it.
    SetCheck(int16_t(kFirstKind + m_kind), 0);
    m_kind = kind;
    SetCheck(int16_t(kFirstKind + m_kind), 1);
    EnableItem(kTempo, m_kind == kPlayTempo);
    EnableItem(kValue, m_kind == kPlayController);
    if (m_kind == kPlayTempo)
        SelectItemText(kTempo);
    else if (m_kind == kPlayController)
        SelectItemText(kValue);
}

void CPlayDlg::OnControl(int16_t id)
{
    const QRect panel = GetItemRect(id);
    const QPoint below = ClientToScreen(QPoint(panel.left(), panel.bottom()));
    switch (id) {
    case kTempo:
        SetKind(kPlayTempo);
        break;
    case kValue:
        SetKind(kPlayController);
        break;
    case kPatch: {
        SetKind(kPlayPatch);
        // The kind has already changed when the list opens, so cancelling the list keeps the new
        // kind and the former patch.
        int32_t patch = m_patch;
        if (GetOutputPorts().ChoosePatch(below.x(), below.y(), 0, 0, patch, 0, false)) {
            m_patch = patch;
            DrawPanel(kPatch);
        }
        break;
    }
    case kController: {
        SetKind(kPlayController);
        uint8_t controller = m_controller;
        if (PlayChooseController(below.x(), below.y(), controller)) {
            m_controller = controller;
            DrawPanel(kController);
        }
        break;
    }
    case IDOK:
        // Store comes before the base class handles IDOK, so m_entry is complete when Run copies
        // it out.
        Store();
        break;
    default:
        // Radio ids 3-6 become kinds 0-3: id 5 gives 2, the patch.
        if (id >= kFirstKind && id <= kFirstKind + kPlayController)
            SetKind(id - kFirstKind);
        break;
    }
    CStdDlg::OnControl(id);
}

void CPlayDlg::Store()
{
    // The playback bytes are cleared before a setter fills them, so nothing of the former kind
    // stays behind.
    m_entry.kind = uint8_t(m_kind);
    switch (m_kind) {
    case kPlayTempo:
        std::memset(m_entry.playback, 0, sizeof m_entry.playback);
        m_entry.SetTempo(GetNumber(kTempo));
        break;
    case kPlayPatch:
        std::memset(m_entry.playback, 0, sizeof m_entry.playback);
        m_entry.SetPatch(m_patch);
        break;
    case kPlayController:
        std::memset(m_entry.playback, 0, sizeof m_entry.playback);
        m_entry.SetController(m_controller, uint8_t(std::clamp<int>(GetNumber(kValue), 0, 127)));
        break;
    default:
        std::memset(m_entry.playback, 0, sizeof m_entry.playback);
        break;
    }
}

void CPlayDlg::DrawPanel(int16_t id)
{
    // The patch and controller panels show their names as framed labels.
    if (id == kController) {
        DrawSample(kController, 0, PlayControllerName(m_controller).c_str());
    } else if (id == kPatch) {
        char name[64] = "";
        // Tries the patch names for port 0 and channel 0, then the General MIDI name of the low
        // byte, then that byte counted from 1: a low byte of 0 shows "1".
        if (!GetPatchNames().GetPatchName(0, 0, m_patch, name) &&
            !CPatchNames::GetGMPatchName(m_patch & 0xFF, name, sizeof name))
            std::snprintf(name, sizeof name, "%d", (m_patch & 0xFF) + 1);
        DrawSample(kPatch, 0, name);
    } else {
        CStdDlg::DrawPanel(id);
    }
}
