/*
 * Keeps the program's preferences as one binary record and moves it between memory and the
 * registry. The constructor fills in the defaults, and the engraver settings are reached by byte
 * offset, with the text styles packed among them. Load works on a scratch record and copies it
 * over the live one only after IsSound accepts it, while Save writes the record as it stands.
 * Fonts are indices in memory but are saved by face name next to the record, so each style's font
 * is looked up again at every successful load.
 */
#include "shell/controls/Preferences.h"

#include "foundation/Profile.h"
#include "foundation/RegKeyBase.h"
#include "foundation/Strings.h"
#include "foundation/Units.h"
#include "shell/controls/FaceList.h"

#include <cstring>
#include <vector>

alignas(8) TPreferences gPreferences;

const char* const TPreferences::kStyleNames[kTextStyles] = {
    "BarText",   "SystemText", "RehearsalText", "PageText", "LyricText", "BarNumber", "TrackName",
    "TrackAbbr", "Tablature",  "Ending",        "Tempo",    "Meter",     "MultiRest", "Metronome"};

namespace {

// Each style takes six bytes from here: font at +0, size at +2, style bits at +4. Style 2
// therefore has its font at 112, its size at 114 and its bits at 116.
constexpr int kStyleBase = 100; // text styles inside the engraver settings
constexpr int kFirstLibraryName = 6640;
constexpr int16_t kDynamicDefaults[16] = {30,  40,  50,  60,  70,  80,  90,  100,
                                          110, 120, 110, 110, 110, 110, 110, 110};

// The engraver defaults of new scores, as (byte offset, value).
struct TEngraverDefault
{
    int offset;
    int16_t value;
};
constexpr TEngraverDefault kEngraverDefaults[] = {
    {0, 3},    {2, 4},    {4, 720},   {6, 1080}, {8, 840},  {16, 15},  {18, 30},  {20, 60},
    {22, 12},  {24, 10},  {32, 1440}, {34, 120}, {36, 120}, {38, 600}, {40, 420}, {42, 300},
    {44, 180}, {46, 240}, {64, 1},    {68, 60},  {70, 65},  {72, 2},   {74, 16}};

void SetClick(TMetronomeClick& click, int16_t note, int16_t velocity, int16_t duration,
              int16_t port, int16_t channel)
{
    click.note = note;
    click.velocity = velocity;
    click.duration = duration;
    click.port = port;
    click.channel = channel;
}

// A text field without a zero byte inside its own size would be read on into the fields after it.
bool IsTerminated(const char* text, size_t size)
{
    return std::memchr(text, 0, size) != nullptr;
}

bool IsSoundClick(const TMetronomeClick& click)
{
    return click.note >= 0 && click.note <= 127 && click.velocity >= 1 && click.velocity <= 127 &&
           click.duration >= 5 && click.duration <= 250 && click.channel >= 0 &&
           click.channel <= 15;
}

const char* kPreferencesKey = "Preferences";

} // namespace

TPreferences::TPreferences()
{
    // Must come before every assignment, as it wipes the whole object. Fields not named below, the
    // text styles among them, start at zero.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    size = kSize;
    version = kVersion;
    oldestReader = 1;
    autoBeam = autoPosition = autoTranscribe = autoSaveLibraries = 1;
    autoWrapSystems = skipTiedInLyrics = doubleBarForKeys = newScoreAtStartup = 1;
    dragChromatic = 1;
    middleC = 1;
    playWhileEditing = playDynamics = playTrills = spaceFromCursor = 1;
    showMidiActivity = 1;
    background = 11;
    recordSplit = 1;
    oneVoicePerStaff = 1;
    splitPoint = 60;
    clickInRecord = 1;
    countOffBars = 1;
    SetClick(accentClick, 76, 120, 50, 0, 9);
    SetClick(normalClick, 76, 80, 40, 0, 9);
    thruFollowsTracks = 1;
    thruPatch = -1;
    quantizeGrid = 5;
    for (int i = 0; i < 16; ++i)
        dynamicLevels[i] = kDynamicDefaults[i];
    for (const TEngraverDefault& field : kEngraverDefaults)
        SetEngraverField(field.offset, field.value);
}

int16_t TPreferences::GetEngraverField(int offset) const
{
    int16_t value = 0;
    // Both bytes must lie inside the engraver block; otherwise the answer is 0. The copy needs no
    // aligned address.
    if (offset >= 0 && offset + 2 <= int(sizeof(engraver)))
        std::memcpy(&value, engraver + offset, 2);
    return value;
}

void TPreferences::SetEngraverField(int offset, int16_t value)
{
    if (offset >= 0 && offset + 2 <= int(sizeof(engraver)))
        std::memcpy(engraver + offset, &value, 2);
}

int16_t TPreferences::GetStyleFont(int style) const
{
    return GetEngraverField(kStyleBase + 6 * style);
}

void TPreferences::SetStyleFont(int style, int16_t fontIndex)
{
    // The offset check alone is not enough here: style -1 would give offset 94, which belongs to
    // other engraver settings.
    if (style >= 0 && style < kTextStyles)
        SetEngraverField(kStyleBase + 6 * style, fontIndex);
}

int16_t TPreferences::GetStyleSize(int style) const
{
    return GetEngraverField(kStyleBase + 6 * style + 2);
}

void TPreferences::SetStyleSize(int style, int16_t points)
{
    if (style >= 0 && style < kTextStyles)
        SetEngraverField(kStyleBase + 6 * style + 2, points);
}

uint8_t TPreferences::GetStyleBits(int style) const
{
    // The byte is read directly, without GetEngraverField's bounds check, so the style is checked
    // here.
    return style >= 0 && style < kTextStyles ? engraver[kStyleBase + 6 * style + 4] : 0;
}

void TPreferences::SetStyleBits(int style, uint8_t bits)
{
    if (style >= 0 && style < kTextStyles)
        engraver[kStyleBase + 6 * style + 4] = bits;
}

// Load calls this on its scratch record before anything reaches the live preferences; one field
// out of range refuses the whole record.
bool TPreferences::IsSound() const
{
    // The size must match exactly, but a record of a newer version still passes if its
    // oldestReader is not above kVersion.
    if (size != kSize || oldestReader > kVersion)
        return false;
    if (!IsTerminated(thruLabel, sizeof(thruLabel)) || !IsTerminated(documentFolder, 260))
        return false;
    for (const auto& name : libraryNames)
        if (!IsTerminated(name, sizeof(name)))
            return false;
    if (noteNames > 2 || middleC > 2 || background > 13 || recordFilterMode > 2)
        return false;
    if (splitPoint < 1 || splitPoint > 127)
        return false;
    if (quantizeGrid < 0 || quantizeGrid > 7)
        return false;
    if (thruChannel < 0 || thruChannel > 15 || remapChannel < 0 || remapChannel > 15)
        return false;
    if (!IsSoundClick(accentClick) || !IsSoundClick(normalClick))
        return false;
    for (int16_t level : dynamicLevels)
        if (level < 1 || level > 127)
            return false;
    // Measures per system and systems per page divide the layout.
    if (GetEngraverField(0) < 1 || GetEngraverField(2) < 1)
        return false;
    return true;
}

void TPreferences::Load()
{
    // Constructed with the defaults, so whatever the registry does not supply is already filled
    // in.
    alignas(8) TPreferences scratch;
    char defaultNames[kLibraries][256];
    for (int i = 0; i < kLibraries; ++i) {
        std::string name = GetResString(kFirstLibraryName + i);
        std::memset(defaultNames[i], 0, sizeof(defaultNames[i]));
        // Copies at most 255 characters into a zeroed buffer, so a longer resource string is cut
        // and still terminated. Library 2 takes its name from string 6642.
        std::strncpy(defaultNames[i], name.c_str(), sizeof(defaultNames[i]) - 1);
        std::memcpy(scratch.libraryNames[i], defaultNames[i], sizeof(defaultNames[i]));
    }

    CRegKeyBase key(gRegistryRoot, kPreferencesKey, 0, -2);
    if (key.IsOpen()) {
        std::vector<uint8_t> stored(sizeof(TPreferences));
        std::memcpy(stored.data(), static_cast<const void*>(&scratch), stored.size());
        // Only a full-length read replaces the scratch record. After a short or missing value the
        // defaults stay in it and go through the same check and copy below.
        if (key.ReadBinary("General", stored.data(), kSize) == kSize)
            std::memcpy(static_cast<void*>(&scratch), stored.data(), stored.size());
        // A record that fails the checks is ignored as a whole: the defaults stay.
        if (scratch.IsSound()) {
            const CFaceList& faces = CFaceList::Current();
            for (int style = 0; style < kTextStyles; ++style) {
                std::string face;
                // The saved name decides the font, since an index holds only for the face list it
                // was made with. When no name is stored, the fallback is the face of the live
                // record, which is not overwritten until after this loop.
                key.ReadCString(kStyleNames[style], faces.GetFaceName(GetStyleFont(style)), face);
                scratch.SetStyleFont(style, int16_t(faces.FindFace(face.c_str())));
            }
            std::memcpy(static_cast<void*>(this), static_cast<const void*>(&scratch),
                        sizeof(*this));
        }
    }

    // From here on the corrections apply whether or not a record was loaded. Stored values of
    // these two fields never survive a load.
    thruTranspose = 0;
    thruPatch = -1;
    if (countOffBars < 1)
        countOffBars = 1;
    // Offsets 32 and 64 always return to their default values, whatever the record held.
    SetEngraverField(32, 1440);
    SetEngraverField(64, 1);
    // An empty library name, from the record or from a failed load, takes the resource name.
    for (int i = 0; i < kLibraries; ++i)
        if (libraryNames[i][0] == 0)
            std::memcpy(libraryNames[i], defaultNames[i], sizeof(defaultNames[i]));
    gMetricUnits = metricUnits;
    // The page background in use follows the background index once the drawing side has it.
}

// Without an open key nothing is written and the caller is not told.
void TPreferences::Save() const
{
    CRegKeyBase key(gRegistryRoot, kPreferencesKey, 1, -2);
    if (!key.IsOpen())
        return;
    key.WriteBinary("General", this, kSize);
    const CFaceList& faces = CFaceList::Current();
    // These names are what Load uses to find the fonts again, so they have to be written together
    // with the record.
    for (int style = 0; style < kTextStyles; ++style)
        key.WriteString(kStyleNames[style], faces.GetFaceName(GetStyleFont(style)));
}
