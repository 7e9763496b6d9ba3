/*
 * Keeps a track's settings in one fixed record and does the work around them: naming, voice
 * routing, playing, string tuning, the drum map and storage. The line mask decides the string
 * count, which in turn picks the default tuning. Voice setters take -1 for every voice, while
 * voice getters fall back to voice 0 for a number out of range. Four parallel arrays form the drum
 * map; BuildDrumMap fills them from the notes in use, and ApplyDrumVoices and ApplyDrumMap carry
 * them back into the bars. WriteFields and ReadFields must keep the same field order.
 */
#include "model/Track.h"

#include "foundation/Errors.h"
#include "foundation/Input.h"
#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "foundation/Ticks.h"
#include "model/ChunkStream.h"
#include "model/Devices.h"
#include "model/DrumLib.h"
#include "model/Midi.h"
#include "model/NameMgr.h"
#include "model/PlaybackRouting.h"
#include "model/RoutingPreferences.h"
#include "model/ScoreContextSaver.h"
#include "model/TrackHost.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "model/TrkBarItems.h"
#include "notation/Beam.h"
#include "notation/PitchSpeller.h"
#include "notation/RawNote.h"
#include "platform/MessageBox.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t kStrTrack = 6610;
constexpr int16_t kStrVoiceBeyondLimit = 10006;
constexpr int kHighestClef = 13;
constexpr int kHighestKey = 14;
constexpr int kFretCharacter = 32; // the character of fret 0; frets 0-25 follow
constexpr int kHighestFret = 25;
constexpr int kNameOffsetX = -30;
constexpr int kNameOffsetY = 90;

// The drum pitches every new track starts with.
constexpr uint8_t kDefaultDrumPitches[] = {35, 38, 41, 42, 46, 47, 49, 51};

// Default tunings by string count, top string first.
constexpr uint8_t kSixStrings[] = {76, 71, 67, 62, 57, 52};
constexpr uint8_t kFourStrings[] = {55, 50, 45, 40};
// The five strings are the four above with one more below them, each five semitones under the one
// before.
constexpr uint8_t kFiveStrings[] = {55, 50, 45, 40, 35};
constexpr uint8_t kOtherStringPitch = 60;

// Sends a controller message through the engine's long-message form (6-byte header).
void SendController(int16_t port, int channel, uint8_t controller, uint8_t value)
{
    // The status byte is the controller-change status with the channel in its low four bits:
    // channel 9 gives 0xB9. The mask keeps a channel out of range from changing the kind of
    // message.
    const uint8_t message[9] = {
        0, 9, 0, 0, 0, 0, static_cast<uint8_t>(0xB0 + (channel & 0x0F)), controller, value};
    GetMidi().SendLongMessage(static_cast<uint16_t>(port), message);
}

void CopyName(char* field, const char* text)
{
    // A null text counts as empty, and a long one is cut so that the closing zero still fits. The
    // target field must hold kTrackNameSize bytes.
    std::size_t n = text ? std::strlen(text) : 0;
    if (n > kTrackNameSize - 1)
        n = kTrackNameSize - 1;
    if (n)
        std::memcpy(field, text, n);
    field[n] = 0;
}

} // namespace

// A voice out of range, -1 included, gives voice 0. A setter called with -1 changes every voice
// through ForVoices, but a port or channel it then reads back through the getters is voice 0's.
TTrackVoiceRec& CTrack::Voice(int voice)
{
    return Rec().voices[voice >= 0 && voice < kTrackVoices ? voice : 0];
}

const TTrackVoiceRec& CTrack::Voice(int voice) const
{
    return Rec().voices[voice >= 0 && voice < kTrackVoices ? voice : 0];
}

template <class TFunction> void CTrack::ForVoices(int voice, TFunction function)
{
    // Unlike Voice, a number out of range other than -1 reaches no voice at all, so a setter given
    // one stores nothing.
    if (voice == -1) {
        for (int v = 0; v < kTrackVoices; ++v)
            function(Rec().voices[v]);
    } else if (voice >= 0 && voice < kTrackVoices) {
        function(Rec().voices[voice]);
    }
}

// ---- Identity and names ----

void CTrack::Init(int kind, int clef, uint16_t lineMask)
{
    InitKind(3);
    TTrackRec& rec = Rec();
    rec.trackFlags = static_cast<uint8_t>((rec.trackFlags | kTrackPlays) &
                                          ~(kTrackShowAbbreviation | kTrackTransposed));
    rec.highNote = 127;
    rec.lowNote = 0;
    rec.name[0] = 0;
    rec.nameX = kNameOffsetX;
    rec.nameY = kNameOffsetY;
    rec.abbreviationX = kNameOffsetX;
    rec.abbreviationY = kNameOffsetY;
    // This also stores the string count taken from the mask, which the default tuning for a
    // tablature track relies on in SetKind below.
    SetLineMask(lineMask);
    rec.staffSize = 100;
    rec.staffFlags = static_cast<uint8_t>((rec.staffFlags | 0x3F) & ~kStaffFlatBeams);
    rec.clef = static_cast<uint8_t>(clef);
    rec.transposedClef = static_cast<uint8_t>(clef);

    SetVoiceCount(kTrackVoices);
    for (int v = 0; v < kTrackVoices; ++v)
        rec.voices[v].reserved = 0;
    SetVolume(-1, -1, false);
    SetBankNumber(-1, -1, false);
    // Comes after the bank: program -1 sets the whole patch to -1 in every voice, whatever word
    // SetBankNumber left there, so a new track starts without a patch.
    SetProgram(-1, -1, false);

    IRoutingPreferences& preferences = GetRoutingPreferences();
    const int16_t remapPort = preferences.GetRemapPort();
    // With the remap port open, every voice starts on that port and its channel. Otherwise the
    // port is 0 and the channel is not touched here.
    const bool remapOpen = GetOutputPorts().IsOpen(static_cast<uint16_t>(remapPort));
    for (int v = 0; v < kTrackVoices; ++v) {
        if (remapOpen) {
            rec.voices[v].port = remapPort;
            rec.voices[v].channel = static_cast<int8_t>(preferences.GetRemapChannel());
        } else {
            rec.voices[v].port = 0;
        }
    }

    for (int i = 0; i < 8; ++i)
        rec.drumPitches[i] = kDefaultDrumPitches[i];
    const IDrumLib& drums = GetDrumLib();
    // The library's drums in use overwrite the default pitches from entry 0 on, in rising pitch
    // order, until the map is full. With three such drums, entries 0 to 2 are replaced and 3 to 7
    // keep the default pitches set above.
    int filled = 0;
    for (int note = 0; note < 128 && filled < kDrumEntries; ++note) {
        const uint8_t* row = drums.GetNoteRow(note);
        if (!row || row[kDrumRowInUse] == 0)
            continue;
        rec.drumPitches[filled] = static_cast<uint8_t>(note);
        rec.drumPositions[filled] = static_cast<int8_t>(row[kDrumRowPosition]);
        rec.drumHeads[filled] = row[kDrumRowHead];
        rec.drumVoices[filled] = row[kDrumRowVoice];
        ++filled;
    }

    if (kind == kTrackTablature) {
        rec.staffFlags = static_cast<uint8_t>(
            rec.staffFlags & ~(kStaffKeySignature | kStaffLedgerLines | kStaffFilledRests));
    } else if (kind == kTrackPercussion) {
        rec.staffFlags = static_cast<uint8_t>(
            (rec.staffFlags & ~(kStaffKeySignature | kStaffLedgerLines)) | kStaffFlatBeams);
    }
    // Must stay last: for a tablature track SetKind picks the tuning from the line mask, and for a
    // percussion track it copies the clef into the transposed clef, so both must already be set.
    SetKind(kind);
}

char* CTrack::GetName(char* buffer, bool raw) const
{
    CopyName(buffer, Rec().name);
    // A track without a name is shown as the resource word and its number counted from 1. The word
    // is cut to 31 characters so that the number still fits in 48 bytes. With raw set, the caller
    // gets the empty name instead.
    if (buffer[0] == 0 && !raw) {
        char word[kTrackNameSize];
        LoadResString(kStrTrack, word);
        std::snprintf(buffer, 48, "%.31s %d", word, GetIndex() + 1);
    }
    return buffer;
}

void CTrack::SetName(const char* text)
{
    CopyName(Rec().name, text);
}

void CTrack::SetAbbreviation(const char* text)
{
    CopyName(Rec().abbreviation, text);
}

const char* CTrack::GetNameText(bool firstSystem) const
{
    return firstSystem ? Rec().name : Rec().abbreviation;
}

int16_t CTrack::GetNameX(bool firstSystem) const
{
    return firstSystem ? Rec().nameX : Rec().abbreviationX;
}

int16_t CTrack::GetNameY(bool firstSystem) const
{
    return firstSystem ? Rec().nameY : Rec().abbreviationY;
}

int CTrack::SplitLines(char* buffer, const char* text)
{
    // Each comma becomes a zero, so the buffer holds the lines one behind the other: "Horn,in F"
    // gives "Horn" and "in F" and the count 2. The buffer needs the text's length plus one, and an
    // empty text counts as one line.
    int lines = 1;
    std::size_t i = 0;
    for (; text[i]; ++i) {
        if (text[i] == ',') {
            buffer[i] = 0;
            ++lines;
        } else {
            buffer[i] = text[i];
        }
    }
    buffer[i] = 0;
    return lines;
}

// ---- Kind, clefs, key, transposition, range ----

void CTrack::SetKind(int kind)
{
    // Setting the present kind again changes nothing, so a tuning the user has altered is not
    // replaced by the default one.
    if (kind == GetKind())
        return;
    // The kind fills the top three bits; the low five, which hold the key-hiding bit and the voice
    // count, are kept. Kind 2 is stored as 0x40.
    Rec().kindByte = static_cast<uint8_t>((Rec().kindByte & 0x1F) | ((kind & 7) << 5));
    if (kind == kTrackTablature) {
        SetDefaultTuning();
    } else if (kind == kTrackPercussion) {
        Rec().transposition = 0;
        Rec().transposedClef = Rec().clef;
    }
}

void CTrack::SetClef(int clef)
{
    // Stored before the kind is set, because SetKind copies this clef into the transposed clef
    // when the track turns into a percussion track.
    Rec().clef = static_cast<uint8_t>(clef);
    // The clef decides the kind: 11 and 12 make a percussion track, 13 a tablature track, and the
    // rest a pitched one. Going from another kind to 13 therefore also replaces the tuning.
    if (clef == 11 || clef == 12)
        SetKind(kTrackPercussion);
    else if (clef == 13)
        SetKind(kTrackTablature);
    else
        SetKind(kTrackPitched);
}

int CTrack::GetTransposedClef() const
{
    return IsPitched() ? Rec().transposedClef : Rec().clef;
}

void CTrack::SetTransposedClef(int clef)
{
    // A tablature track keeps clef 13 whatever is asked for.
    Rec().transposedClef = static_cast<uint8_t>(IsTablature() ? 13 : clef);
}

int CTrack::GetDisplayClef() const
{
    return IsTransposedDisplay() && IsPitched() ? Rec().transposedClef : Rec().clef;
}

int CTrack::GetTransposedKey() const
{
    const int transposition = Rec().transposition;
    if (transposition == 0 || !IsPitched())
        return Rec().key;
    // The stored key stays the sounding one; the transposed key is worked out on each call, so a
    // change of key or transposition needs no second update.
    return CPitchSpeller::TransposeKey(Rec().key, static_cast<int16_t>(transposition));
}

int CTrack::GetTransposition() const
{
    return IsPitched() ? Rec().transposition : 0;
}

int CTrack::GetWrittenOffset() const
{
    // Added to a written pitch, this gives the sounding one. With transposition 2 shown transposed
    // the offset is -2, so a written 62 sounds as 60.
    return IsTransposedDisplay() && IsPitched() ? -Rec().transposition : 0;
}

int CTrack::GetHighNote() const
{
    // The limits are stored as sounding pitches and moved to written ones when the track is shown
    // transposed: a high note of 84 with transposition 2 is reported as 86. The sign is the
    // opposite of GetWrittenOffset's.
    const int shift = IsTransposedDisplay() && IsPitched() ? Rec().transposition : 0;
    return Rec().highNote + shift;
}

int CTrack::GetLowNote() const
{
    const int shift = IsTransposedDisplay() && IsPitched() ? Rec().transposition : 0;
    return Rec().lowNote + shift;
}

// ---- Voices ----

void CTrack::SetVoiceCount(int count)
{
    if (count < 1)
        count = 1;
    if (count > kTrackVoices)
        count = kTrackVoices;
    // The count lies in bits 1 to 4, between the key-hiding bit and the kind: 4 voices are stored
    // as 0x08. The limits above keep it from running into the kind bits.
    Rec().kindByte = static_cast<uint8_t>((Rec().kindByte & ~0x1E) | (count << 1));
}

bool CTrack::CheckVoice(int voice) const
{
    if (voice < GetVoiceCount())
        return true;
    ShowMessageId(kSeverityCaution, kStrVoiceBeyondLimit, MB_OK);
    return false;
}

int CTrack::GetStemDirection(int voice) const
{
    return Rec().stemDirections[voice >= 0 && voice < kTrackVoices ? voice : 0];
}

void CTrack::SetStemDirection(int voice, int direction)
{
    for (int v = 0; v < kTrackVoices; ++v) {
        if (voice == -1 || voice == v)
            Rec().stemDirections[v] = static_cast<uint8_t>(direction);
    }
}

int16_t CTrack::GetPort(int voice) const
{
    return Voice(voice).port;
}

int CTrack::GetChannel(int voice) const
{
    return Voice(voice).channel;
}

int CTrack::GetVolume(int voice) const
{
    return Voice(voice).volume;
}

int CTrack::GetTranspose(int voice) const
{
    return Voice(voice).transpose;
}

int CTrack::GetPan(int voice) const
{
    return Voice(voice).pan;
}

int32_t CTrack::GetPatch(int voice) const
{
    return Voice(voice).patch;
}

int CTrack::GetProgram(int voice) const
{
    // The patch's low byte is the program. Read as signed, a patch of -1 gives program -1, the
    // same mark SetProgram takes for none.
    return static_cast<int8_t>(Voice(voice).patch & 0xFF);
}

int16_t CTrack::GetBankNumber(int voice) const
{
    const TTrackVoiceRec& v = Voice(voice);
    const int16_t portIndex = GetOutputPorts().FindIndex(static_cast<uint16_t>(v.port));
    // The bank is not stored by itself: the name manager works it out of the patch for this
    // voice's port and channel, so the answer can change when either of them does.
    return GetNameMgr().GetBankNumber(portIndex, v.channel, v.patch);
}

void CTrack::SetPort(int voice, int16_t port)
{
    // Port -1 is stored as port 0.
    const int16_t stored = port == -1 ? 0 : port;
    ForVoices(voice, [&](TTrackVoiceRec& v) { v.port = stored; });
}

void CTrack::SetChannel(int voice, int channel)
{
    ForVoices(voice, [&](TTrackVoiceRec& v) { v.channel = static_cast<int8_t>(channel); });
}

void CTrack::SetTranspose(int voice, int semitones)
{
    ForVoices(voice, [&](TTrackVoiceRec& v) { v.transpose = static_cast<int8_t>(semitones); });
}

void CTrack::SetVolume(int voice, int value, bool send)
{
    // A volume of 0 is turned into -1, the mark for no volume, which FormatVolume shows as "-" and
    // which is never sent.
    if (value == 0)
        value = -1;
    ForVoices(voice, [&](TTrackVoiceRec& v) { v.volume = static_cast<int8_t>(value); });
    if (value != -1 && send)
        SendController(GetPort(voice), GetChannel(voice), 7, static_cast<uint8_t>(value));
}

void CTrack::SetPan(int voice, int value, bool send)
{
    ForVoices(voice, [&](TTrackVoiceRec& v) { v.pan = static_cast<int8_t>(value); });
    // Pan is stored around a centre of 0 while the controller runs from 0 to 127, so 64 is added:
    // a pan of -20 goes out as 44.
    if (value != -1 && send)
        SendController(GetPort(voice), GetChannel(voice), 10, static_cast<uint8_t>(value + 64));
}

void CTrack::SetPatch(int voice, int32_t patch, bool send)
{
    ForVoices(voice, [&](TTrackVoiceRec& v) { v.patch = patch; });
    if (patch == -1)
        return;
    const int16_t port = GetPort(voice);
    const int channel = GetChannel(voice);
    // The patch is registered for playback even when nothing is sent now. A patch of -1 has
    // already returned above, so it is stored but not registered.
    GetPlaybackRouting().RegisterPatch(port, static_cast<int16_t>(channel), patch);
    if (send)
        GetMidi().SendPatch(static_cast<uint16_t>(port), static_cast<uint8_t>(channel), patch, 1);
}

void CTrack::SetProgram(int voice, int program, bool send)
{
    // Only the low byte changes, so the bank part above it survives: patch 0x010005 with program 7
    // becomes 0x010007. Program -1 drops the bank too, since it sets the whole patch to -1.
    ForVoices(voice, [&](TTrackVoiceRec& v) {
        if (program == -1)
            v.patch = -1;
        else
            v.patch = static_cast<int32_t>((static_cast<uint32_t>(v.patch) & ~0xFFu) |
                                           (static_cast<uint32_t>(program) & 0xFFu));
    });
    const int32_t patch = GetPatch(voice);
    if (patch == -1)
        return;
    const int16_t port = GetPort(voice);
    const int channel = GetChannel(voice);
    GetPlaybackRouting().RegisterPatch(port, static_cast<int16_t>(channel), patch);
    if (send)
        GetMidi().SendPatch(static_cast<uint16_t>(port), static_cast<uint8_t>(channel), patch, 0);
}

void CTrack::SetBankNumber(int voice, int16_t bank, bool send)
{
    // Here registering and sending happen inside the loop, because the patch word depends on each
    // voice's own port, channel and old patch. One bank number given for every voice can therefore
    // produce different patches.
    ForVoices(voice, [&](TTrackVoiceRec& v) {
        const int16_t port = v.port;
        const int16_t channel = v.channel;
        const int16_t portIndex = GetOutputPorts().FindIndex(static_cast<uint16_t>(port));
        const int32_t patch = GetNameMgr().MakeBankWord(portIndex, channel, bank, v.patch);
        v.patch = patch;
        GetPlaybackRouting().RegisterPatch(port, channel, patch);
        if (send)
            GetMidi().SendPatch(static_cast<uint16_t>(port), static_cast<uint8_t>(channel), patch,
                                1);
    });
}

void CTrack::SendPatches() const
{
    const TTrackRec& rec = Rec();
    for (int v = 0; v < kTrackVoices; ++v) {
        const TTrackVoiceRec voice = rec.voices[v];
        if (voice.patch == -1)
            continue;
        bool sent = false;
        // A voice whose port, channel and patch all match an earlier voice's sends nothing. When
        // voices 0 and 1 match and voice 2 differs in its channel, those three send two messages.
        for (int earlier = 0; earlier < v && !sent; ++earlier) {
            const TTrackVoiceRec other = rec.voices[earlier];
            sent = other.port == voice.port && other.channel == voice.channel &&
                   other.patch == voice.patch;
        }
        if (!sent)
            GetMidi().SendPatch(static_cast<uint16_t>(voice.port),
                                static_cast<uint8_t>(voice.channel), voice.patch, 0);
    }
}

void CTrack::PlayNote(int pitch, int velocity, int voice, bool withNoteOff) const
{
    const uint16_t port = static_cast<uint16_t>(GetPort(voice));
    const uint8_t status = static_cast<uint8_t>(0x90 + (GetChannel(voice) & 0x0F));
    // The pitch comes in as written: the offset turns it into the sounding one, then the voice's
    // own transposition is added. A written 62 with offset -2 and voice transposition 12 plays 72.
    const uint8_t note = static_cast<uint8_t>(pitch + GetWrittenOffset() + GetTranspose(voice));
    GetMidi().SendShortMessage(port, status, note, static_cast<uint8_t>(velocity));
    if (withNoteOff) {
        WaitTicks(4);
        // A note-on with velocity 0 ends the note, as MIDI allows, so the same status byte and the
        // same note serve twice. Without withNoteOff the caller has to end the note.
        GetMidi().SendShortMessage(port, status, note, 0);
    }
}

bool CTrack::CopyToThru(int voice) const
{
    IRoutingPreferences& preferences = GetRoutingPreferences();
    const int16_t port = GetPort(voice);
    const int16_t channel = static_cast<int16_t>(GetChannel(voice));
    const int32_t patch = GetPatch(voice);
    char name[48];
    GetPlaybackRouting().GetPortName(port, -1, name);
    // The port's name is copied before the comparison, so it is refreshed even when the routing
    // already matches and false is returned.
    CopyName(preferences.GetThruName(), name);
    if (preferences.GetThruPort() == port && preferences.GetThruChannel() == channel &&
        preferences.GetThruPatch() == patch)
        return false;
    preferences.SetThruRouting(port, channel, patch);
    preferences.SetThruTranspose(static_cast<int16_t>(GetWrittenOffset()));
    return true;
}

bool CTrack::CopyFromThru(int voice)
{
    const IRoutingPreferences& preferences = GetRoutingPreferences();
    const int16_t port = preferences.GetThruPort();
    const int16_t channel = preferences.GetThruChannel();
    const int32_t patch = preferences.GetThruPatch();
    if (GetPort(voice) == port && GetChannel(voice) == channel && GetPatch(voice) == patch)
        return false;
    // Port and channel go first, because SetPatch registers the patch under the port and channel
    // the voice holds at that moment. Nothing is sent, as the last argument is false.
    SetPort(voice, port);
    SetChannel(voice, channel);
    SetPatch(voice, patch, false);
    return true;
}

// ---- Choosers ----

bool CTrack::ChoosePort(int x, int y, int voice)
{
    if (voice < 0 || voice >= kTrackVoices)
        voice = 0;
    int16_t port = GetPort(voice);
    if (!GetOutputPorts().ChoosePort(x, y, port, static_cast<int16_t>(GetChannel(voice))))
        return false;
    const bool perVoice = (Rec().trackFlags & kTrackPerVoice) != 0;
    // With the per-voice flag set, the loop ends after the chosen voice; without it, every later
    // voice takes the port as well.
    for (int v = voice; v < kTrackVoices; ++v) {
        if (v != voice && perVoice)
            break;
        SetPort(v, port);
    }
    GetPlaybackRouting().RegisterDevice(port);
    ITrackHost& host = GetTrackHost();
    host.UpdateTrackVoices(GetIndex());
    host.MarkModified();
    host.SendAppCommand(kCmdTrackOutputChanged);
    host.SendAppCommand(kCmdTrackPortChosen);
    return true;
}

bool CTrack::ChooseChannel(int x, int y, int voice)
{
    int16_t channel = static_cast<int16_t>(GetChannel(voice));
    const int16_t old = channel;
    // A cancelled choice and an unchanged channel both end here, so the application hears only of
    // real changes.
    if (!GetOutputPorts().ChooseChannel(x, y, GetPort(voice), channel) || channel == old)
        return false;
    // Without the per-voice flag the voices share one channel, and -1 sets it for all of them.
    SetChannel((Rec().trackFlags & kTrackPerVoice) ? voice : -1, channel);
    GetTrackHost().SendAppCommand(kCmdTrackOutputChanged);
    return true;
}

bool CTrack::ChooseBank(int x, int y, int voice)
{
    int16_t bank = GetBankNumber(voice);
    const int16_t old = bank;
    if (!GetOutputPorts().ChooseBank(x, y, GetPort(voice), static_cast<int16_t>(GetChannel(voice)),
                                     bank) ||
        bank == old)
        return false;
    // The true sends the new patch at once, so the device follows the choice without waiting for
    // playback to start.
    SetBankNumber(voice, bank, true);
    GetTrackHost().SendAppCommand(kCmdTrackOutputChanged);
    return true;
}

bool CTrack::ChoosePatch(int x, int y, int voice)
{
    int32_t patch = GetPatch(voice);
    const int32_t old = patch;
    const bool keyHeld = IsAltDown() || IsCtrlDown();
    if (!GetOutputPorts().ChoosePatch(x, y, GetPort(voice), static_cast<int16_t>(GetChannel(voice)),
                                      patch, 1, keyHeld) ||
        patch == old)
        return false;
    SetPatch(voice, patch, true);
    GetTrackHost().SendAppCommand(kCmdTrackOutputChanged);
    return true;
}

bool CTrack::ChoosePan(int x, int y, int voice)
{
    int16_t pan = static_cast<int16_t>(GetPan(voice));
    const int16_t old = pan;
    if (!GetOutputPorts().ChooseOffset(x, y, GetPort(voice), pan) || pan == old)
        return false;
    SetPan(voice, pan, true);
    return true;
}

bool CTrack::ChooseVolume(int x, int y, int voice)
{
    int16_t volume = static_cast<int16_t>(GetVolume(voice));
    // Unlike the other choosers there is no comparison with the old value, so picking the same
    // volume again sends it again.
    if (!GetOutputPorts().ChooseValue(x, y, volume))
        return false;
    SetVolume(voice, volume, true);
    return true;
}

// ---- Texts for the track window ----

bool CTrack::FormatPort(int voice, char* buffer) const
{
    const IDevices& ports = GetOutputPorts();
    const int16_t port = GetPort(voice);
    const uint16_t id = static_cast<uint16_t>(port);
    const int16_t index = ports.FindIndex(id);
    // A port in the device list is shown with its number counted from 1, and the result tells
    // whether it is open. A port not in the list gets its name from the playback routing, and the
    // result is false.
    if (index >= 0 && index < ports.GetCount()) {
        const int used = std::snprintf(buffer, 48, "%hd %s ", static_cast<short>(index + 1), "-");
        ports.GetName(id, buffer + used);
        return ports.IsOpen(id);
    }
    GetPlaybackRouting().GetPortName(port, -1, buffer);
    return false;
}

bool CTrack::FormatPortChannel(int voice, char* buffer, std::size_t size) const
{
    const IDevices& ports = GetOutputPorts();
    const uint16_t id = static_cast<uint16_t>(GetPort(voice));
    if (!ports.IsOpen(id) || size == 0)
        return false;
    const int16_t index = ports.FindIndex(id);
    const int used = std::snprintf(buffer, size, "%hu - ", static_cast<unsigned short>(index + 1));
    // snprintf returns the length it needed, not what it wrote, so a value at or above the size
    // means the prefix was cut and no room is left for the instrument name.
    if (used < 0 || std::size_t(used) >= size)
        return false;
    return GetNameMgr().GetInstrumentName(index, static_cast<int16_t>(GetChannel(voice)),
                                          buffer + used, size - std::size_t(used));
}

bool CTrack::FormatBank(int voice, char* buffer, std::size_t size) const
{
    if (size == 0)
        return false;
    const int16_t port = GetPort(voice);
    const int16_t bank = GetBankNumber(voice);
    if (port == -1 || bank == -1) {
        std::snprintf(buffer, size, "None");
        return true;
    }
    const int used = std::snprintf(buffer, size, "%hd - ", bank);
    const int16_t index = GetOutputPorts().FindIndex(static_cast<uint16_t>(port));
    if (used >= 0 && std::size_t(used) < size &&
        GetNameMgr().GetBankName(index, static_cast<int16_t>(GetChannel(voice)), bank,
                                 buffer + used, size - std::size_t(used)))
        return true;
    // When the prefix does not fit or no bank name is found, the buffer is written afresh so that
    // no loose dash remains: bank 5 shows as "5" instead of "5 - " and a name.
    std::snprintf(buffer, size, "%hd", bank);
    return false;
}

bool CTrack::FormatPatchName(int voice, char* buffer) const
{
    const int16_t port = GetPort(voice);
    const int32_t patch = GetPatch(voice);
    if (port == -1 || patch == -1)
        std::strcpy(buffer, "None");
    else
        GetPlaybackRouting().GetPatchName(port, static_cast<int16_t>(GetChannel(voice)), patch,
                                          buffer);
    return true;
}

void CTrack::FormatVolume(int voice, char* buffer) const
{
    const int volume = GetVolume(voice);
    if (volume == -1)
        std::strcpy(buffer, "-");
    else
        std::sprintf(buffer, "%d", volume);
}

void CTrack::FormatPan(int voice, char* buffer) const
{
    std::sprintf(buffer, "%d", GetPan(voice));
}

void CTrack::FormatTranspose(int voice, char* buffer) const
{
    std::sprintf(buffer, "%d", GetTranspose(voice));
}

// ---- Strings and tablature ----

int CTrack::CountStrings(int8_t* steps) const
{
    // Each set bit is one staff line, highest bit on top. Bit 15 stands for step 14 and every
    // lower bit for two steps less, so bit 8 is the middle line, step 0. An ordinary five-line
    // staff, steps 4 to -4, is 0x07C0. Counting stops at kTrackStrings, so lines below that are
    // ignored.
    const uint16_t mask = Rec().lineMask;
    int count = 0;
    for (int i = 0; i < 16 && count < kTrackStrings; ++i) {
        if (mask & (1u << (15 - i))) {
            if (steps)
                steps[count] = static_cast<int8_t>(14 - 2 * i);
            ++count;
        }
    }
    return count;
}

int CTrack::GetStringLines(int8_t* steps)
{
    const int count = CountStrings(steps);
    // The count goes into the upper half of the byte and the capo in the lower half is kept: 6
    // strings with a capo at 2 give 0x62.
    Rec().strings = static_cast<uint8_t>((Rec().strings & 0x0F) | (count << 4));
    return count;
}

void CTrack::SetLineMask(uint16_t mask)
{
    Rec().lineMask = mask;
    // The stored string count must follow the mask, so a new mask is set through here and not
    // straight in the record.
    GetStringLines(nullptr);
}

void CTrack::SetDefaultTuning()
{
    const uint8_t* pitches = nullptr;
    int n = 0;
    // Counted from the lines rather than read from the stored count, so the choice fits the mask
    // as it is now.
    switch (CountStrings(nullptr)) {
    case 6:
        pitches = kSixStrings;
        n = 6;
        break;
    case 4:
        pitches = kFourStrings;
        n = 4;
        break;
    case 5:
        pitches = kFiveStrings;
        n = 5;
        break;
    default:
        break;
    }
    // For 4, 5 or 6 strings only those strings are set and the entries behind them keep their
    // values. With any other count every entry becomes 60.
    for (int s = 0; s < kTrackStrings; ++s) {
        if (!pitches)
            Rec().tuning[s] = kOtherStringPitch;
        else if (s < n)
            Rec().tuning[s] = pitches[s];
    }
}

int CTrack::GetStringTuning(int string) const
{
    return string >= 0 && string < kTrackStrings ? Rec().tuning[string] : 0;
}

void CTrack::SetStringTuning(int string, int pitch)
{
    if (string >= 0 && string < kTrackStrings)
        Rec().tuning[string] = static_cast<uint8_t>(pitch);
}

int CTrack::GetStringPitch(int string) const
{
    // The tuning holds the open string without the capo: a string tuned to 76 with a capo at 2
    // sounds 78.
    return GetStringTuning(string) + GetCapo();
}

int CTrack::FindString(int step) const
{
    int8_t steps[kTrackStrings];
    const int count = CountStrings(steps);
    for (int s = 0; s < count; ++s) {
        if (steps[s] == step)
            return s;
    }
    // A step with no string line on it gives the top string, so callers get a usable index but
    // cannot tell that nothing was found.
    return 0;
}

namespace {

constexpr int kFurthestDrumStep = 10; // the furthest from the middle line a library places a drum
constexpr int kNearDrumStep = 6;       // a drum moved onto the staff lands within a ledger line

// A drum the track's map does not hold (a map holds 16, a kit may play more) still has to be
// read from the staff: it takes its place from the drum library when the library uses it, and
// otherwise the step of its pitch, moved by octaves onto the staff or its first ledger lines
// when the pitch lies further out than the library ever places a drum. A step the user entered
// within that range stays where it was clicked.
int UnmappedDrumStep(int pitch, int clef, int key)
{
    if (pitch >= 0 && pitch < 128) {
        const uint8_t* row = GetDrumLib().GetNoteRow(pitch);
        if (row && row[kDrumRowInUse] != 0)
            return static_cast<int8_t>(row[kDrumRowPosition]);
    }
    int step = CPitchSpeller::GetStaffStep(static_cast<int16_t>(pitch), static_cast<int16_t>(clef),
                                           static_cast<int16_t>(key));
    if (step < -kFurthestDrumStep || step > kFurthestDrumStep) {
        // Seven steps are an octave on the staff. Step 13 comes down to 6 and step -12 goes up to
        // -5, while a step of 8 never gets here and stays. The second loop cannot undo the first,
        // whose result is at most 0.
        while (step < -kNearDrumStep)
            step += 7;
        while (step > kNearDrumStep)
            step -= 7;
    }
    return step;
}

} // namespace

int CTrack::PitchToStep(int pitch, int clef, int key) const
{
    if (IsPercussion()) {
        const int entry = FindDrumPitch(pitch);
        if (entry >= 0)
            return Rec().drumPositions[entry];
        return UnmappedDrumStep(pitch, clef, key);
    }
    // For a tablature track the pitch argument is a string index, and the result is the step of
    // that string's line. An index without a string falls through to the ordinary pitch
    // calculation.
    if (IsTablature()) {
        int8_t steps[kTrackStrings];
        const int count = CountStrings(steps);
        if (pitch >= 0 && pitch < count)
            return steps[pitch];
    }
    return CPitchSpeller::GetStaffStep(static_cast<int16_t>(pitch), static_cast<int16_t>(clef),
                                       static_cast<int16_t>(key));
}

// On a tablature track the fret is counted from the capo, which the string's pitch already
// holds: the open string under the capo is fret 0.
//
// On a percussion track several drums may share a step, told apart by their heads (the snare with
// its side stick, the high tom with the ride): a click on the step enters the drum drawn with the
// normal head there, or the step's first entry when none has one.
int CTrack::StepToPitch(int step, int clefOrFret, int key) const
{
    if (IsPercussion()) {
        // When no entry holds the step this is -1, the loop below does not run, and the pitch
        // comes from the clef at the end of the method.
        int entry = FindDrumPosition(step);
        for (int i = entry; i >= 0 && i < kDrumEntries; ++i)
            if (Rec().drumPositions[i] == step && Rec().drumHeads[i] == kHeadStandard) {
                entry = i;
                break;
            }
        if (entry >= 0)
            return Rec().drumPitches[entry];
    } else if (IsTablature()) {
        // Here clefOrFret is the fret: a string tuned to 76 with a capo at 2 and fret 3 gives 81.
        return GetStringPitch(FindString(step)) + clefOrFret;
    }
    return CPitchSpeller::GetStepPitch(static_cast<int16_t>(step), static_cast<int16_t>(clefOrFret),
                                       static_cast<int16_t>(key));
}

int CTrack::GetHeadForPitch(int pitch, int string) const
{
    if (IsPercussion()) {
        const int entry = FindDrumPitch(pitch);
        return entry >= 0 ? Rec().drumHeads[entry] : 0;
    }
    if (IsTablature()) {
        // A tablature head is the character for its fret: three semitones above the string's pitch
        // give character 35. A note below the string or beyond fret 25 has no such character and
        // gives 0.
        const int character = pitch - GetStringPitch(string) + kFretCharacter;
        return character >= kFretCharacter && character <= kFretCharacter + kHighestFret ? character
                                                                                         : 0;
    }
    return 0;
}

// ---- Drum map ----

int CTrack::GetDrumPosition(int entry) const
{
    return entry >= 0 && entry < kDrumEntries ? Rec().drumPositions[entry] : 0;
}

int CTrack::GetDrumHead(int entry) const
{
    return entry >= 0 && entry < kDrumEntries ? Rec().drumHeads[entry] : 0;
}

int CTrack::GetDrumPitch(int entry) const
{
    return entry >= 0 && entry < kDrumEntries ? Rec().drumPitches[entry] : 0;
}

int CTrack::FindDrumPitch(int pitch) const
{
    // The first match wins. The methods that draw or assign drums search through here, so when a
    // pitch stands in the map twice the earlier entry decides its step, head and voice.
    for (int i = 0; i < kDrumEntries; ++i) {
        if (Rec().drumPitches[i] == pitch)
            return i;
    }
    return -1;
}

int CTrack::FindDrumPosition(int step) const
{
    for (int i = 0; i < kDrumEntries; ++i) {
        if (Rec().drumPositions[i] == step)
            return i;
    }
    return -1;
}

// Chord records (kinds 112 and 144): the head count, then 16-byte heads with the MIDI pitch in
// their eighth byte.
namespace {

constexpr uint8_t kKindRawNote = 112;
constexpr uint8_t kKindNote = 144;
constexpr int kChordHeadCount = 21;
constexpr int kChordHeads = 22;
constexpr int kHeadSize = 16;
constexpr int kHeadPitch = 7;

// Calls the function with every live chord of the kinds asked for, bar by bar in item order.
template <class TFunction> void ForEachChord(CTrkBarArray& bars, bool withNotes, TFunction function)
{
    for (int16_t b = 0; b < bars.GetCount(); ++b) {
        auto* trkBar = static_cast<CTrkBar*>(static_cast<CScoreItem*>(bars.GetElement(b)));
        // A missing bar gives a null item and is passed over. Otherwise the walk runs to the bar's
        // end item.
        for (CBarItem* item = trkBar ? trkBar->GetItems() : nullptr; item && !item->IsEnd();
             item = item->GetNext()) {
            const int length = item->Header().length;
            if (length < int(sizeof(TBarItemRec)))
                break; // a broken list: nothing after it can be walked
            const uint8_t kind = item->Header().kind;
            if (item->IsDeleted() || !(kind == kKindRawNote || (withNotes && kind == kKindNote)))
                continue;
            // The record must reach past the head count byte before that byte can be read.
            if (length <= kChordHeadCount)
                continue;
            int heads = item->Bytes()[kChordHeadCount];
            // The count is held to what the record has room for: a record of 54 bytes fits (54 -
            // 22) / 16 = 2 heads, even if its count byte says 5.
            heads = std::min(heads, (length - kChordHeads) / kHeadSize);
            // A false from the function ends the whole walk, not just the current bar.
            if (!function(*item, heads))
                return;
        }
    }
}

int HeadPitch(const CBarItem& chord, int head)
{
    return chord.Bytes()[kChordHeads + head * kHeadSize + kHeadPitch];
}

} // namespace

int CTrack::BuildDrumMap(CTrkBarArray& bars)
{
    // Every pitch in use, in the order the notes first use it.
    std::vector<int> inUse;
    bool seen[128] = {};
    ForEachChord(bars, true, [&](CBarItem& chord, int heads) {
        for (int h = 0; h < heads; ++h) {
            // The mask keeps the pitch inside the 128 marks.
            const int pitch = HeadPitch(chord, h) & 0x7F;
            if (!seen[pitch]) {
                seen[pitch] = true;
                inUse.push_back(pitch);
            }
        }
        // Once all 128 pitches have been seen, later bars can add nothing, so the walk stops.
        return inUse.size() < 128;
    });
    // Without any notes the map is left as it was.
    if (inUse.empty())
        return 0;
    // The map holds 16 drums. When more are played, the drums the library defines (the kit a
    // drummer reads: bass drum, snare, toms, hi-hats, cymbals) go in first, so that they keep
    // their own steps and heads; the others fill what is left.
    const IDrumLib& drums = GetDrumLib();
    auto defined = [&drums](int pitch) {
        const uint8_t* row = drums.GetNoteRow(pitch);
        return row && row[kDrumRowDefined] != 0;
    };
    // The order of first use is kept inside both groups, so when the list is cut to 16 the pitches
    // dropped are those that turn up latest in the music.
    std::stable_partition(inUse.begin(), inUse.end(), defined);
    int pitches[kDrumEntries];
    const int count = int(std::min<std::size_t>(inUse.size(), kDrumEntries));
    std::copy(inUse.begin(), inUse.begin() + count, pitches);
    // The chosen pitches are laid out from high to low, which also sets the order in which the
    // undefined ones are given free steps below.
    std::sort(pitches, pitches + count, [](int a, int b) { return a > b; });
    // One mark per staff step 6 - 2k (k = 0..15) that a defined entry took.
    bool marks[kDrumEntries] = {};
    bool placed[kDrumEntries] = {};
    TTrackRec& rec = Rec();
    std::fill(rec.drumPitches, rec.drumPitches + kDrumEntries, uint8_t(0));
    for (int i = 0; i < count; ++i) {
        const uint8_t* row = drums.GetNoteRow(pitches[i]);
        if (row && row[kDrumRowDefined] != 0) {
            const int position = static_cast<int8_t>(row[kDrumRowPosition]);
            rec.drumPositions[i] = static_cast<int8_t>(position);
            // Step 6 gives k = 0, step 2 gives 2 and step -4 gives 5. An odd step, or one outside
            // 6 to -24, takes no mark, since no undefined drum would be placed there.
            const int k = (6 - position) / 2;
            if ((6 - position) % 2 == 0 && k >= 0 && k < kDrumEntries)
                marks[k] = true;
            placed[i] = true;
        }
        rec.drumPitches[i] = static_cast<uint8_t>(pitches[i]);
        rec.drumHeads[i] = row ? row[kDrumRowHead] : 0;
        rec.drumVoices[i] = row ? row[kDrumRowVoice] : 0;
    }
    // A pitch the library does not define takes the first step no entry holds yet. There is
    // always one: the defined entries set at most one mark each.
    for (int i = 0; i < count; ++i) {
        if (placed[i])
            continue;
        int k = 0;
        // With marks 0 and 1 taken, k stops at 2 and the drum goes to step 2. The mark is then set
        // so that the next undefined drum moves on.
        while (k < kDrumEntries - 1 && marks[k])
            ++k;
        marks[k] = true;
        rec.drumPositions[i] = static_cast<int8_t>(6 - 2 * k);
    }
    return count;
}

void CTrack::ApplyDrumVoices(CTrkBarArray& bars) const
{
    // Only raw notes are asked for, so finished notes keep their voice.
    ForEachChord(bars, false, [&](CBarItem& chord, int heads) {
        for (int h = 0; h < heads; ++h) {
            const int entry = FindDrumPitch(HeadPitch(chord, h));
            if (entry >= 0) {
                // A chord has one voice, so the first head found in the map decides for all of
                // them, and a chord with no mapped head is left alone. The mask keeps the voice
                // within 0 to 7.
                chord.SetVoice(Rec().drumVoices[entry] & 7);
                break;
            }
        }
        return true;
    });
}

void CTrack::ApplyDrumMap(CTrkBarArray& bars) const
{
    CScoreContextSaver saver;
    for (int16_t b = 0; b < bars.GetCount(); ++b) {
        auto* trkBar = static_cast<CTrkBar*>(static_cast<CScoreItem*>(bars.GetElement(b)));
        if (!trkBar)
            continue;
        trkBar->MakeCurrent();
        bool beamMarked = false;
        trkbar::ForEachLive(*trkBar, [&](CBarItem& item) {
            if (!item.IsNoteOrRawNote())
                return true;
            auto& note = item.As<CRawNote>();
            if (note.IsBeamed()) {
                if (CBeam* beam = trkBar->FindBeamOf(note)) {
                    // Moving heads makes the beam's old layout stale. It is only marked here and
                    // rebuilt once after the bar's last item, so a beam over four notes is not
                    // worked out four times.
                    static_cast<CBarItem*>(beam)->Rec().workFlags |= kWorkRelayout;
                    beamMarked = true;
                }
            }
            for (int n = 0; n < note.GetHeadCount(); ++n) {
                const THeadRec head = note.GetHead(n);
                const int entry = FindDrumPitch(head.pitch);
                if (entry >= 0) {
                    // The shift is relative to where the head stands now: a drum placed at step 2
                    // whose head is at -1 moves by 3.
                    note.ShiftHeadLine(n, Rec().drumPositions[entry] - head.line);
                    note.SetHeadType(n, Rec().drumHeads[entry]);
                } else {
                    // A drum outside the map stands where PitchToStep puts it, and like every
                    // drum shows no accidental.
                    int clef = 0, key = 0;
                    trkBar->GetClefAndKeyAt(item.Rec().position, clef, key);
                    note.ShiftHeadLine(n, UnmappedDrumStep(head.pitch, clef, key) - head.line);
                }
                // The head is fetched again because the calls above changed the stored one;
                // writing back the earlier copy would undo its new line and head type.
                THeadRec placed = note.GetHead(n);
                CRawNote::SetAccidentalCode(placed, kAccNone);
                note.SetHead(n, placed);
            }
            // Laid out once all heads have their final lines, since the layout covers the whole
            // chord.
            item.LayoutHeads();
            return true;
        });
        if (beamMarked)
            trkBar->RebeamMarked(2);
    }
}

// ---- Stored form ----

bool CTrack::HasSoundFields() const
{
    // The range check that ReadFields runs before it accepts a record. The packed fields can hold
    // more than is allowed, such as 15 voices in four bits or kind 7 in three. Each channel must
    // be 0 to 15, and a staff size of 0 is refused.
    const TTrackRec& rec = Rec();
    const int voices = GetVoiceCount();
    if (voices < 1 || voices > kTrackVoices || GetKind() > kTrackTablature)
        return false;
    if (GetStringCount() > kTrackStrings)
        return false;
    if (rec.clef > kHighestClef || rec.transposedClef > kHighestClef)
        return false;
    if (rec.key < 0 || rec.key > kHighestKey || rec.staffSize == 0)
        return false;
    for (int v = 0; v < kTrackVoices; ++v) {
        const int channel = rec.voices[v].channel;
        if (channel < 0 || channel > 15)
            return false;
    }
    return true;
}

void CTrack::WriteFields(CChunkStream& stream) const
{
    // ReadFields takes these values back by position alone, so a change of order or width here
    // must be made there too. The name positions are scaled, the other numbers are not.
    const TTrackRec& rec = Rec();
    stream.WriteBytes(rec.name, kTrackNameSize);
    stream.WriteBytes(rec.abbreviation, kTrackNameSize);
    stream.WriteScaledShort(rec.nameX);
    stream.WriteScaledShort(rec.nameY);
    stream.WriteScaledShort(rec.abbreviationX);
    stream.WriteScaledShort(rec.abbreviationY);
    stream.WriteByte(rec.reserved1);
    stream.WriteByte(rec.programByte);
    // Each flag takes a byte of its own, lowest bit first: flags 0x05 are written as 1, 0, 1 and
    // five zeros.
    for (int bit = 0; bit < 8; ++bit)
        stream.WriteByte((rec.trackFlags >> bit) & 1);
    stream.WriteByte(rec.kindByte & 1);
    stream.WriteByte(static_cast<uint8_t>(GetVoiceCount()));
    stream.WriteByte(static_cast<uint8_t>(GetKind()));
    stream.WriteByte(0);
    stream.WriteByte(rec.reserved2);
    stream.WriteByte(static_cast<uint8_t>(rec.transposition));
    stream.WriteByte(rec.highNote);
    stream.WriteByte(rec.lowNote);
    stream.WriteByte(rec.clef);
    stream.WriteByte(rec.transposedClef);
    stream.WriteByte(static_cast<uint8_t>(rec.key));
    stream.WriteByte(rec.staffSize);
    for (int bit = 0; bit < 8; ++bit)
        stream.WriteByte((rec.staffFlags >> bit) & 1);
    // Capo and string count share a byte in the record but are stored apart, capo first.
    stream.WriteByte(rec.strings & 0x0F);
    stream.WriteByte(rec.strings >> 4);
    stream.WriteShort(static_cast<int16_t>(rec.lineMask));
    stream.WriteBytes(rec.tuning, kTrackStrings);
    for (int v = 0; v < kTrackVoices; ++v) {
        const TTrackVoiceRec voice = rec.voices[v];
        stream.WriteShort(voice.reserved);
        stream.WriteShort(voice.port);
        stream.WriteByte(0);
        stream.WriteByte(static_cast<uint8_t>(voice.channel));
        stream.WriteByte(static_cast<uint8_t>(voice.volume));
        stream.WriteByte(static_cast<uint8_t>(voice.transpose));
        stream.WriteByte(static_cast<uint8_t>(voice.pan));
        stream.WriteByte(0);
        stream.WriteByte(0);
        stream.WriteByte(0);
        stream.WriteLong(voice.patch);
    }
    stream.WriteBytes(rec.stemDirections, kTrackVoices);
    stream.WriteBytes(rec.drumPositions, kDrumEntries);
    stream.WriteBytes(rec.drumHeads, kDrumEntries);
    stream.WriteBytes(rec.drumPitches, kDrumEntries);
    stream.WriteBytes(rec.drumVoices, kDrumEntries);
}

void CTrack::ReadFields(CChunkStream& stream)
{
    // Read into a copy: the track stays as it was when the stream ends early or a value is
    // refused.
    unsigned char copyBytes[sizeof(TTrackRec)];
    std::memcpy(copyBytes, Bytes(), sizeof(TTrackRec));
    auto& copy = *reinterpret_cast<CTrack*>(copyBytes);
    TTrackRec& rec = copy.Rec();
    stream.ReadBytes(rec.name, kTrackNameSize);
    stream.ReadBytes(rec.abbreviation, kTrackNameSize);
    // A stored name may fill its field without a zero, so the last byte is forced to one; later
    // code treats both names as zero-ended text.
    rec.name[kTrackNameSize - 1] = 0;
    rec.abbreviation[kTrackNameSize - 1] = 0;
    rec.nameX = stream.ReadScaledShort();
    rec.nameY = stream.ReadScaledShort();
    rec.abbreviationX = stream.ReadScaledShort();
    rec.abbreviationY = stream.ReadScaledShort();
    rec.reserved1 = stream.ReadByte();
    rec.programByte = stream.ReadByte();
    uint8_t flags = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Any value other than 0 counts as set, so the flags do not depend on the file holding
        // exactly 1.
        if (stream.ReadByte() != 0)
            flags = static_cast<uint8_t>(flags | (1 << bit));
    }
    rec.trackFlags = flags;
    const uint8_t hideKeys = stream.ReadByte() != 0 ? 1 : 0;
    // The masks keep voices and kind from spilling into each other's bits when they are packed
    // below. Whether the values are allowed is settled by HasSoundFields at the end.
    const uint8_t voices = stream.ReadByte() & 0x0F;
    const uint8_t kind = stream.ReadByte() & 0x07;
    rec.kindByte = static_cast<uint8_t>(hideKeys | (voices << 1) | (kind << 5));
    stream.ReadByte(); // always 0
    rec.reserved2 = stream.ReadByte();
    rec.transposition = static_cast<int8_t>(stream.ReadByte());
    rec.highNote = stream.ReadByte();
    rec.lowNote = stream.ReadByte();
    rec.clef = stream.ReadByte();
    rec.transposedClef = stream.ReadByte();
    rec.key = static_cast<int8_t>(stream.ReadByte());
    rec.staffSize = stream.ReadByte();
    flags = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (stream.ReadByte() != 0)
            flags = static_cast<uint8_t>(flags | (1 << bit));
    }
    rec.staffFlags = flags;
    const uint8_t capo = stream.ReadByte();
    const uint8_t strings = stream.ReadByte();
    // Checked before packing, because the shift would hide an oversized value: 18 strings moved up
    // four bits and cut to a byte would read back as 2.
    if (capo > 0x0F || strings > kTrackStrings)
        RaiseError(kErrBadFormat);
    rec.strings = static_cast<uint8_t>(capo | (strings << 4));
    rec.lineMask = static_cast<uint16_t>(stream.ReadShort());
    stream.ReadBytes(rec.tuning, kTrackStrings);
    for (int v = 0; v < kTrackVoices; ++v) {
        TTrackVoiceRec voice = rec.voices[v];
        voice.reserved = stream.ReadShort();
        voice.port = stream.ReadShort();
        stream.ReadByte();
        voice.channel = static_cast<int8_t>(stream.ReadByte());
        voice.volume = static_cast<int8_t>(stream.ReadByte());
        voice.transpose = static_cast<int8_t>(stream.ReadByte());
        voice.pan = static_cast<int8_t>(stream.ReadByte());
        // Passes over the three zero bytes WriteFields puts between the pan and the patch.
        stream.Skip(3);
        voice.patch = stream.ReadLong();
        rec.voices[v] = voice;
    }
    stream.ReadBytes(rec.stemDirections, kTrackVoices);
    stream.ReadBytes(rec.drumPositions, kDrumEntries);
    stream.ReadBytes(rec.drumHeads, kDrumEntries);
    stream.ReadBytes(rec.drumPitches, kDrumEntries);
    stream.ReadBytes(rec.drumVoices, kDrumEntries);
    // The last check runs on the copy, so a refused record never reaches the track.
    if (!copy.HasSoundFields())
        RaiseError(kErrBadFormat);
    std::memcpy(Bytes(), copyBytes, sizeof(TTrackRec));
}
