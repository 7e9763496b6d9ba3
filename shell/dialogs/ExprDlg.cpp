/*
 * Edits one expression record in a modal dialog, working on the copy m_record. InitControls fills
 * the controls from the copy. OnControl then writes font, size, style and flag choices into it at
 * once, whereas the text, the tempo and the controller values stay in their controls until Store
 * collects them on OK. The patch word is kept apart in m_patch, because its bank bits have no
 * control of their own. Edit copies the result back to the caller after RunModal succeeds.
 */
#include "shell/dialogs/ExprDlg.h"

#include "foundation/Strings.h"
#include "model/NameMgr.h"
#include "model/PatchNames.h"
#include "shell/dialogs/SizeCombo.h"

#include <cstring>
#include <iterator>

namespace {

constexpr int16_t kFaceBox = 3;
constexpr int16_t kSizeBox = 4;
constexpr int16_t kStyleBox = 6;
constexpr int16_t kTextField = 7;
constexpr int16_t kExtractCheck = 8;
constexpr int16_t kPrintCheck = 9;
constexpr int16_t kLineTypeBox = 10;
constexpr int16_t kEndCapBox = 11;
constexpr int16_t kFirstKindRadio = 12; // 12 + playback kind
constexpr int16_t kTempoField = 16;
constexpr int16_t kPatchBox = 17;
constexpr int16_t kControllerBox = 18;
constexpr int16_t kValueField = 19;
constexpr int16_t kLineTypeLabel = 20;
constexpr int16_t kEndCapLabel = 21;

constexpr int kKindNone = 0;
constexpr int kKindTempo = 1;
constexpr int kKindPatch = 2;
constexpr int kKindController = 3;

constexpr int16_t kDefaultSize = 12;
constexpr int16_t kDefaultTempo = 120;
constexpr int16_t kMinTempo = 10;
constexpr int16_t kMaxTempo = 500;
constexpr int kPatchNameStrings = 5000;      // 5000-5127 the General MIDI patch names
constexpr int kControllerNameStrings = 5400; // 5400-5527 the controller names
constexpr int kNames = 128;
constexpr uint8_t kStyleBits = 3; // bold and italic

const char* const kLineTypes[] = {"Solid", "Dashed", "Dotted"};
const char* const kEndCaps[] = {"None", "Up", "Down", "Up and Down"};

} // namespace

CExprDlg::CExprDlg(const TExpression& record, int16_t port, int16_t channel, int32_t patch,
                   bool lineOptions)
    : m_record(record), m_port(port), m_channel(channel), m_lineOptions(lineOptions)
{
    // What the size box shows when the record has none is what OK keeps.
    if (m_record.size <= 0)
        m_record.size = kDefaultSize;
    // A record that already changes the patch brings its own bank and program; for the other kinds
    // the voice's patch is the starting point. The value -1, no patch, is replaced before its bits
    // are taken apart into bank and program.
    const int32_t current = m_record.kind == kKindPatch ? m_record.GetPatch() : patch;
    m_patch = current == -1 ? int32_t(kNoBankBytes) : current;
}

bool CExprDlg::Edit(TExpression& record, int16_t port, int16_t channel, int32_t patch,
                    bool lineOptions)
{
    CExprDlg dlg(record, port, channel, patch, lineOptions);
    // Leaving here keeps the caller's record as it was, since all edits went into the dialog's
    // copy.
    if (!dlg.RunModal(kTemplateId))
        return false;
    record = dlg.m_record;
    return true;
}

void CExprDlg::InitControls()
{
    if (m_lineOptions) {
        // A name's place in the list is the value stored in the record's flags, so the order of
        // kLineTypes and kEndCaps must not change.
        for (const char* name : kLineTypes)
            AddComboString(kLineTypeBox, name);
        for (const char* name : kEndCaps)
            AddComboString(kEndCapBox, name);
        SetComboSel(kLineTypeBox, int16_t(m_record.GetLineType()));
        SetComboSel(kEndCapBox, int16_t(m_record.GetEndCap()));
    } else {
        // Line type and end cap bits in the record survive while their boxes are hidden: they are
        // rewritten only when one of these boxes reports a choice.
        for (int16_t id : {kLineTypeBox, kEndCapBox, kLineTypeLabel, kEndCapLabel, kPrintCheck})
            HideItem(id);
    }
    SetCheck(kPrintCheck, (m_record.flags & kExprPrintText) != 0);
    SetCheck(kExtractCheck, (m_record.flags & kExprExtractAll) != 0);

    FillFontCombo(kFaceBox);
    SetFontCombo(kFaceBox, m_record.font);
    FillSizeCombo(*this, kSizeBox, m_record.size);
    FillStyleCombo(*this, kStyleBox, m_record.style);

    // The length is bounded because the stored text may fill its space without a terminating zero;
    // the string built from it supplies one for SetText.
    const std::size_t length = strnlen(m_record.text, TExpression::kTextMax);
    SetText(kTextField, std::string(m_record.text, length).c_str());

    SetNumber(kTempoField, 0, m_record.kind == kKindTempo ? m_record.GetTempo() : kDefaultTempo,
              kMinTempo, kMaxTempo, 0);
    // The list is filled before the selection is set, and with the bank bits of m_patch already in
    // place. A low byte above 127 names no program, so 200 selects entry 0. The next step copies
    // the selection back into m_patch, so that the word and the box agree even if the user never
    // touches the box.
    FillPatchBox();
    SetComboSel(kPatchBox, int16_t(m_patch & 0xFF) < kNames ? int16_t(m_patch & 0xFF) : 0);
    m_patch = (m_patch & ~0xFF) | GetComboSel(kPatchBox);
    for (int i = 0; i < kNames; ++i)
        AddComboString(kControllerBox, GetResString(kControllerNameStrings + i).c_str());
    const bool controller = m_record.kind == kKindController;
    // The remainder keeps the index inside the 128 names: 130 would select entry 2.
    SetComboSel(kControllerBox, controller ? int16_t(m_record.GetController() % kNames) : 0);
    SetNumber(kValueField, 0, controller ? m_record.GetControllerValue() % kNames : 0, 0, 127, 0);
    ShowKind();
    GotoItem(kTextField);
}

void CExprDlg::FillPatchBox()
{
    // The names the instrument definitions give the programs of the voice's bank; a program
    // they do not name keeps its General MIDI name, so the box's index stays the program.
    IPatchNames& names = GetPatchNames();
    for (int program = 0; program < kNames; ++program) {
        char name[64] = {};
        // Combines the voice's bank bits with the program of this round. An answer with an empty
        // name counts as none, and the string 5000 + program is used.
        const int32_t word = (m_patch & ~0xFF) | program;
        if (names.GetPatchName(m_port, m_channel, word, name) && name[0])
            AddComboString(kPatchBox, name);
        else
            AddComboString(kPatchBox, GetResString(kPatchNameStrings + program).c_str());
    }
}

// The radio buttons follow the kind by number, 12 for none up to 15 for a controller, and only the
// fields of the chosen kind are enabled.
void CExprDlg::ShowKind()
{
    for (int kind = kKindNone; kind <= kKindController; ++kind)
        SetCheck(int16_t(kFirstKindRadio + kind), m_record.kind == kind);
    EnableItem(kTempoField, m_record.kind == kKindTempo);
    EnableItem(kPatchBox, m_record.kind == kKindPatch);
    EnableItem(kControllerBox, m_record.kind == kKindController);
    EnableItem(kValueField, m_record.kind == kKindController);
}

void CExprDlg::SetKind(int kind)
{
    // The value fields call this on each of their notifications. Without the early return, picking
    // another controller would move the focus from the box to the value field although the kind
    // was the same.
    if (m_record.kind == kind)
        return;
    m_record.kind = uint8_t(kind);
    ShowKind();
    if (kind == kKindTempo)
        GotoItem(kTempoField);
    else if (kind == kKindController)
        GotoItem(kValueField);
}

void CExprDlg::OnControl(int16_t id)
{
    switch (id) {
    case kFaceBox:
        if (int16_t font = GetFontCombo(kFaceBox); font >= 0)
            m_record.font = font;
        break;
    case kSizeBox:
        if (int16_t size = GetSizeCombo(kSizeBox); size > 0)
            m_record.size = size;
        break;
    case kStyleBox:
        // Replaces the bold and italic bits and keeps the rest, since the box does not offer
        // underline: style 5 with choice 2 becomes (5 & ~3) | 2 = 6.
        m_record.style = uint8_t((m_record.style & ~kStyleBits) | GetStyleCombo(kStyleBox));
        break;
    case kExtractCheck:
    case kPrintCheck: {
        const uint8_t bit = id == kExtractCheck ? kExprExtractAll : kExprPrintText;
        m_record.flags = uint8_t(IsChecked(id) ? m_record.flags | bit : m_record.flags & ~bit);
        break;
    }
    case kLineTypeBox:
        // Line type, end cap and the check box bits share one byte. The three bits of the field
        // are cleared before the new value goes in, as a plain OR would mix the old and new types.
        // A selection of -1 changes nothing.
        if (int16_t type = GetComboSel(kLineTypeBox); type >= 0)
            m_record.flags = uint8_t((m_record.flags & ~(7 << kExprLineTypeShift)) |
                                     (type << kExprLineTypeShift));
        break;
    case kEndCapBox:
        if (int16_t cap = GetComboSel(kEndCapBox); cap >= 0)
            m_record.flags =
                uint8_t((m_record.flags & ~(7 << kExprEndCapShift)) | (cap << kExprEndCapShift));
        break;
    case kTempoField:
        // Using a value control also chooses its kind, so the matching radio button need not be
        // clicked first.
        SetKind(kKindTempo);
        break;
    case kPatchBox:
        // Replaces the program in the low byte; the bank bits stay.
        if (int16_t program = GetComboSel(kPatchBox); program >= 0)
            m_patch = (m_patch & ~0xFF) | program;
        SetKind(kKindPatch);
        break;
    case kControllerBox:
    case kValueField:
        SetKind(kKindController);
        break;
    case IDOK:
        // Store runs before the base class gets IDOK, so the record is complete by the time Edit
        // reads it.
        Store();
        break;
    default:
        // The kind is the distance from the first radio button: button 14 gives kind 2, a patch
        // change.
        if (id >= kFirstKindRadio && id <= kFirstKindRadio + kKindController)
            SetKind(id - kFirstKindRadio);
        break;
    }
    CStdDlg::OnControl(id);
}

void CExprDlg::Store()
{
    // Only the chosen kind's value is kept; the bytes of another kind's value do not linger.
    std::memset(m_record.playback, 0, sizeof(m_record.playback));
    switch (m_record.kind) {
    case kKindTempo:
        m_record.SetTempo(GetNumber(kTempoField));
        break;
    case kKindPatch:
        m_record.SetPatch(m_patch);
        break;
    case kKindController: {
        // No selection is stored as controller 0, because -1 cast to a byte would become 255.
        const int16_t number = GetComboSel(kControllerBox);
        m_record.SetController(uint8_t(number < 0 ? 0 : number), uint8_t(GetNumber(kValueField)));
        break;
    }
    default:
        break;
    }
    if (m_record.size <= 0)
        m_record.size = 1;
    // Cleared first so that no characters of a longer former text remain behind the new one. The
    // size passed on counts the terminating zero as well.
    std::memset(m_record.text, 0, sizeof(m_record.text));
    GetText(kTextField, m_record.text, TExpression::kTextMax + 1);
}
