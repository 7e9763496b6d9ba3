/*
 * Fills number fields from a score's engraving settings and writes the edited ones back on OK. One
 * table ties a control to its settings member, unit and range, and both passes walk it.
 * InitControls must run first, since it keeps the texts that OnControl compares against.
 */
#include "shell/dialogs/EngraverDlg.h"

#include "notation/EngraverSettings.h"

#include <cstring>
#include <iterator>

namespace {

// How a field shows its value: per shown unit, the record holds perUnit / divisor of its own.
struct TUnit
{
    // With 120 / 4, one shown quarter space is 30 record units: a stored 90 shows as 3, and 3 is
    // stored as 90.
    int perUnit;
    int divisor;
};
constexpr TUnit kCount{1, 1};
constexpr TUnit kSpaces{120, 1};        // 1/120 staff space in a whole space
constexpr TUnit kQuarterSpaces{120, 4}; // 1/120 staff space in a quarter space
constexpr TUnit kQuarterPoints{20, 4};  // 1/20 point in a quarter point

struct TField
{
    int16_t id;
    int16_t TEngraverSettings::*value;
    TUnit unit;
    int16_t min, max;
};

constexpr TField kFields[] = {
    {3, &TEngraverSettings::m_staffSpace, kSpaces, 1, 100},
    {5, &TEngraverSettings::m_systemSpace, kSpaces, 1, 100},
    {7, &TEngraverSettings::m_groupSpace, kSpaces, 1, 100},
    {9, &TEngraverSettings::m_systemsPerPage, kCount, 1, 100},
    {11, &TEngraverSettings::m_measuresPerSystem, kCount, 1, 100},
    {13, &TEngraverSettings::m_barlineToClef, kQuarterSpaces, 0, 100},
    {15, &TEngraverSettings::m_barlineToChar, kQuarterSpaces, 0, 100},
    {17, &TEngraverSettings::m_clefToNote, kQuarterSpaces, 0, 100},
    {19, &TEngraverSettings::m_clefToOther, kQuarterSpaces, 0, 100},
    {21, &TEngraverSettings::m_keyToOther, kQuarterSpaces, 0, 100},
    {23, &TEngraverSettings::m_meterToOther, kQuarterSpaces, 0, 100},
    {25, &TEngraverSettings::m_barlineThickness, kQuarterPoints, 0, 100},
    {27, &TEngraverSettings::m_beamThickness, kQuarterPoints, 1, 32},
    {29, &TEngraverSettings::m_staffLineThickness, kQuarterPoints, 1, 8},
    {31, &TEngraverSettings::m_stemThickness, kQuarterPoints, 1, 8},
    {33, &TEngraverSettings::m_beamGap, kQuarterPoints, 1, 16},
};
// m_shown is indexed by position in this table, so a new row also needs a larger kFieldCount in
// the class.
static_assert(std::size(kFields) == 16);

// Truncating, as the fields have always shown their values.
int16_t ToShown(int value, TUnit unit)
{
    // The remainder is lost: 100 in quarter spaces shows as 3, which would convert back to 90.
    return int16_t(value * unit.divisor / unit.perUnit);
}

int16_t FromShown(int shown, TUnit unit)
{
    return int16_t(shown * unit.perUnit / unit.divisor);
}

} // namespace

bool CEngraverDlg::Run(TEngraverSettings& settings)
{
    CEngraverDlg dlg(settings);
    return dlg.RunModal(kTemplateId);
}

void CEngraverDlg::InitControls()
{
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const TField& field = kFields[i];
        SetNumber(field.id, 0, ToShown(m_settings.*field.value, field.unit), field.min, field.max,
                  0);
        // The text is read back from the control, so the later comparison uses exactly what the
        // field displays.
        GetText(field.id, m_shown[i], sizeof(m_shown[i]));
    }
}

void CEngraverDlg::OnControl(int16_t id)
{
    if (id == IDOK) {
        for (std::size_t i = 0; i < std::size(kFields); ++i) {
            const TField& field = kFields[i];
            char text[sizeof(m_shown[i])];
            GetText(field.id, text, sizeof(text));
            // An untouched field is skipped, because converting its rounded number would alter the
            // stored value.
            if (std::strcmp(text, m_shown[i]) != 0)
                m_settings.*field.value = FromShown(GetNumber(field.id), field.unit);
        }
    }
    CStdDlg::OnControl(id);
}
