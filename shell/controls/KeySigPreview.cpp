/*
 * Spells a key's major and minor names for a label and draws its signature on a temporary staff
 * scaled to the panel. All staff measures follow from one line spacing, and an invalid key leaves
 * an empty label and a staff with only its clef.
 */
#include "shell/controls/KeySigPreview.h"

#include "foundation/Strings.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/PitchSpeller.h"
#include "editing/Preferences.h"
#include "shell/controls/StdDlg.h"

#include <algorithm>

namespace {

constexpr int kStrMajor = 3014;
constexpr int kStrMinor = 3015;

} // namespace

std::string GetKeyName(int16_t key)
{
    if (key < 0 || key >= CPitchSpeller::kKeyCount)
        return {};
    int16_t major = 0, minor = 0;
    CPitchSpeller::GetTonics(key, major, minor);
    char majorName[CPitchSpeller::kNameMax] = {};
    char minorName[CPitchSpeller::kNameMax] = {};
    const int16_t names = int16_t(gPreferences.noteNames);
    CPitchSpeller::GetPitchName(major, key, names, majorName);
    CPitchSpeller::GetPitchName(minor, key, names, minorName);
    return std::string(majorName) + " " + GetResString(kStrMajor) + "/" + minorName + " " +
           GetResString(kStrMinor);
}

void DrawKeySigPreview(CStdDlg& dialog, int16_t panelId, int16_t labelId, int16_t key)
{
    // Set before the artist is checked, so the name changes even when nothing can be drawn.
    dialog.SetText(labelId, GetKeyName(key).c_str());
    CArtist* artist = gCurrentArtist;
    const QRect panel = dialog.GetItemRect(panelId);
    if (!artist || panel.isEmpty())
        return;
    // A staff of its own, not part of any score: five lines, treble clef, the signature.
    alignas(8) unsigned char record[CStaff::kRecordLength] = {};
    CStaff* staff = CStaff::Construct(record);
    staff->Init();
    TStaffRec& rec = staff->Rec();
    // A 72-pixel panel gives a spacing of 8, hence a staff 32 high and heads 10 wide; the bounds
    // keep tiny and huge panels drawable.
    const int spacing = std::clamp(panel.height() / 9, 3, 40);
    rec.lineSpacing = uint8_t(spacing);
    rec.staffHeight = int16_t(4 * spacing);
    rec.headWidth = int16_t(spacing * 5 / 4);
    staff->SetGeometry(panel.left() + 2, panel.top() + panel.height() / 2, panel.width() - 4);
    const bool validKey = key >= 0 && key < CPitchSpeller::kKeyCount;
    rec.key = uint8_t(validKey ? key : 0);
    artist->PushFont();
    staff->DrawLines();
    const int clefX = panel.left() + 2 + spacing / 2;
    staff->DrawClef(clefX);
    // Key 0 has no accidentals, and an invalid key was stored as 0 above, so both skip the
    // signature.
    if (validKey && key != 0) {
        const int x = clefX + spacing * 4;
        staff->DrawKeySignature(x, x, key, key, 0, 0, 1, false);
    }
    artist->PopFont();
}
