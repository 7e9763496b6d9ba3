/*
 * Fills the preference record with defaults, checks it, and moves it to and from the registry.
 * Load reads into a scratch record and takes it over only when IsSound accepts it; Save writes the
 * record as raw bytes, with the face name of each text style beside it. The program's own record,
 * gPreferences, also serves other code directly: the metric-units flag, the note-name settings and
 * the engraver pointers all lead back to it.
 */
#include "editing/Preferences.h"

#include "foundation/Profile.h"
#include "foundation/RegKeyBase.h"
#include "foundation/Strings.h"
#include "foundation/Units.h"
#include "model/Score.h"
#include "notation/Background.h"
#include "notation/FontList.h"
#include "notation/GuitarLib.h"
#include "notation/NoteNamePrefs.h"
#include "notation/PitchSpeller.h"

#include <cstring>
#include <vector>

alignas(8) TPreferences gPreferences;

namespace {

// The settings are read from gPreferences at each call, so no second copy here has to be kept in
// step.
TNoteNamePrefs ReadNoteNamePrefs()
{
    TNoteNamePrefs prefs;
    prefs.m_germanNames = gPreferences.noteNames == CPitchSpeller::kGermanNames;
    prefs.m_octaveOffset = gPreferences.middleC;
    return prefs;
}

// The pitch speller reads the note-name settings from here from the start of the program on.
// (The source is a plain function pointer, constant-initialised on the speller's side, so
// installing it during static initialisation is safe.)
[[maybe_unused]] const bool kNoteNamePrefsInstalled =
    (SetNoteNamePrefsSource(&ReadNoteNamePrefs), true);

} // namespace

// The position is the style's index in textStyles and the text is the name of its registry value,
// so reordering or renaming entries would attach stored faces to other styles or lose them.
const char* const TPreferences::kStyleNames[kTextStyles] = {
    "BarText",   "SystemText", "RehearsalText", "PageText", "LyricText", "BarNumber", "TrackName",
    "TrackAbbr", "Tablature",  "Ending",        "Tempo",    "Meter",     "MultiRest", "Metronome"};

namespace {

// Library i takes string resource 6640 + i as its default name.
constexpr int kFirstLibraryName = 6640;
constexpr int16_t kDynamicDefaults[16] = {30,  40,  50,  60,  70,  80,  90,  100,
                                          110, 120, 110, 110, 110, 110, 110, 110};

void SetClick(TMetronomeClick& click, int16_t note, int16_t velocity, int16_t duration,
              int16_t port, int16_t channel)
{
    click.note = note;
    click.velocity = velocity;
    click.duration = duration;
    click.port = port;
    click.channel = channel;
}

// Stored text arrives as raw bytes; without a zero inside the field, reading it as a string would
// run on into the fields after it.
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

// The face of a font index of the system font list; "" for none.
std::string GetFaceName(int16_t fontIndex)
{
    char face[LF_FACESIZE] = "";
    if (gFontList)
        gFontList->GetFaceName(fontIndex, face);
    return face;
}

// The index of a face in the system font list, -1 when it is not installed.
int16_t FindInstalledFace(const std::string& face)
{
    return gFontList ? gFontList->FindFace(face.c_str(), false) : int16_t(-1);
}

} // namespace

TPreferences::TPreferences()
{
    // This comes first because it clears the whole record, padding included, which Save later
    // writes out byte for byte. A setting not assigned below therefore starts at 0, or off.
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
    // Both clicks play the same note on channel index 9, the tenth MIDI channel; the accent
    // differs by being louder and longer.
    SetClick(accentClick, 76, 120, 50, 0, 9);
    SetClick(normalClick, 76, 80, 40, 0, 9);
    thruFollowsTracks = 1;
    thruPatch = -1;
    quantizeGrid = 5;
    for (int i = 0; i < 16; ++i)
        dynamicLevels[i] = kDynamicDefaults[i];
    engraver.SetDefaults();
    // The program's record holds the one metric-units flag that the unit conversions read.
    if (this == &gPreferences)
        gMetricUnits = &metricUnits;
}

bool TPreferences::IsSound() const
{
    // A record from a later version still passes if its size is the same and its oldestReader is
    // no higher than this version.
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
    if (engraver.m_measuresPerSystem < 1 || engraver.m_systemsPerPage < 1)
        return false;
    return true;
}

void TPreferences::Load()
{
    // The constructor gives the scratch record full defaults. It does not move the metric-units
    // pointer, which follows gPreferences only.
    alignas(8) TPreferences scratch;
    char defaultNames[kLibraries][256];
    for (int i = 0; i < kLibraries; ++i) {
        std::string name = GetResString(kFirstLibraryName + i);
        std::memset(defaultNames[i], 0, sizeof(defaultNames[i]));
        // At most 255 characters are copied into the cleared buffer, so the last byte stays zero
        // and a long name is cut, not left unterminated.
        std::strncpy(defaultNames[i], name.c_str(), sizeof(defaultNames[i]) - 1);
        std::memcpy(scratch.libraryNames[i], defaultNames[i], sizeof(defaultNames[i]));
    }

    CRegKeyBase key(gRegistryRoot, kPreferencesKey, 0, -2);
    if (key.IsOpen()) {
        std::vector<uint8_t> stored(sizeof(TPreferences));
        // The buffer starts as a copy of the scratch record, so bytes beyond the kSize that are
        // read, if there are any, keep their defaults.
        std::memcpy(stored.data(), static_cast<const void*>(&scratch), stored.size());
        const bool read = key.ReadBinary("General", stored.data(), kSize) == kSize;
        if (read)
            std::memcpy(static_cast<void*>(&scratch), stored.data(), stored.size());
        // A record that is missing, of another size or fails the checks is ignored as a whole:
        // this record stays, with the text-style fonts the program started with (the scratch
        // record's defaults have none).
        if (read && scratch.IsSound()) {
            // Font indexes depend on the fonts installed, so the stored ones are replaced by
            // looking up the stored face names. The fallback is the face this record uses now,
            // which is why the loop must run before the copy below overwrites it. A face that is
            // not installed gives -1.
            for (int style = 0; style < kTextStyles; ++style) {
                std::string face;
                key.ReadCString(kStyleNames[style], GetFaceName(textStyles[style].font).c_str(),
                                face);
                scratch.textStyles[style].font = FindInstalledFace(face);
            }
            std::memcpy(static_cast<void*>(this), static_cast<const void*>(&scratch),
                        sizeof(*this));
        }
    }

    // From here on the steps run whether or not a stored record was taken. The thru transposition
    // and patch are reset, so saved values do not carry over into a new session.
    thruTranspose = 0;
    thruPatch = -1;
    // IsSound does not reject a record for this count, so a stored 0 is raised to 1 here.
    if (countOffBars < 1)
        countOffBars = 1;
    engraver.m_firstSystemIndent = 1440;
    engraver.m_accidentalDistance = 1;
    // A stored record may hold empty library names; these get the defaults read at the top.
    for (int i = 0; i < kLibraries; ++i)
        if (libraryNames[i][0] == 0)
            std::memcpy(libraryNames[i], defaultNames[i], sizeof(defaultNames[i]));
    gBackground.SetCurrent(background);
    if (this == &gPreferences)
        UsePreferencesEngraver(); // start-up: no document is current yet
}

void TPreferences::Save() const
{
    CRegKeyBase key(gRegistryRoot, kPreferencesKey, 1, -2);
    if (!key.IsOpen())
        return;
    key.WriteBinary("General", this, kSize);
    // The raw record holds the font indexes too, but Load relies on these names instead.
    for (int style = 0; style < kTextStyles; ++style)
        key.WriteString(kStyleNames[style], GetFaceName(textStyles[style].font).c_str());
}

void UsePreferencesEngraver()
{
    // Both pointers refer to the record itself, not a copy, so later changes to its engraver
    // settings are seen through them at once.
    gEngraver = &gPreferences.engraver;
    gDefaultEngraver = &gPreferences.engraver;
}

void TPreferences::CopyTextStylesToNewScores() const
{
    // These two indexes must match the places of BarNumber and TrackName in kStyleNames.
    constexpr int kBarNumberStyle = 5;
    constexpr int kTrackNameStyle = 6;
    gNewScoreTextStyles.barNumber = textStyles[kBarNumberStyle];
    gNewScoreTextStyles.trackName = textStyles[kTrackNameStyle];
    gNewScoreTextStyles.trackName2 = textStyles[kTrackNameStyle];
    gNewScoreTextStyles.guitarFrame = GetGuitarLib().GetNameFont();
}
