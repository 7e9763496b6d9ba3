// What a track shows and plays, score-wide: concert or transposed display, an instrument from the
// library, the track menu, and mute and solo.
#include "model/Score.h"

#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/Devices.h"
#include "model/InstrumentEntry.h"
#include "model/InstrumentHost.h"
#include "model/Line.h"
#include "model/PopupMenu.h"
#include "model/ScoreContextSaver.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrackHost.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "model/TrkBarItems.h"
#include "model/ZinDoc.h"
#include "notation/KeySig.h"
#include "notation/PitchSpeller.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

constexpr int kTrackMenu = 133; // the pop-up menu the track list is built into
constexpr int kHighestClef = 13;
constexpr int kPercussionChannel = 9; // MIDI channel 10
constexpr int kChannels = 16;
// Bits 6 to 10, one for each of five lines; kSixLines adds bit 5 for the sixth.
constexpr uint16_t kFiveLines = 0x7C0;
constexpr uint16_t kSixLines = 0x7E0;
constexpr int kTablatureSize = 125; // percent
constexpr int kLargestStaff = 250;  // percent
constexpr int kStemFromVoice = 3;
// Switched back on when a track changes kind, since the old kind may have hidden them; the
// tablature and percussion branches then clear what their own kind leaves out.
constexpr uint8_t kShownAgain =
    kStaffLedgerLines | kStaffClef | kStaffTimeSignature | kStaffKeySignature | kStaffBarlines;

// The staff size of a tablature track: a quarter larger than a staff above it that is not one.
uint8_t TablatureSize(const CTrack* previous)
{
    // A size of 100 gives 125, and 220 would give 275 but stops at 250, which still fits the byte.
    // Below another tablature track the size is a flat 125, so neighbouring tablatures don't grow
    // one after another.
    if (previous && !previous->IsTablature())
        return uint8_t(std::min(previous->Rec().staffSize * 5 / 4, kLargestStaff));
    return uint8_t(kTablatureSize);
}

// The key the key signature shows: the key as entered, transposed for a track shown transposed.
int ShownKey(const CKeySig& keySig, bool transposed, int interval)
{
    // Starts from the key as entered, not the one now shown, so switching the display back and
    // forth never builds up an error.
    const int concert = keySig.Rec().concertKey;
    if (!transposed || interval == 0)
        return concert;
    return CPitchSpeller::TransposeKey(int16_t(concert), int16_t(interval));
}

} // namespace

void CScore::ToggleTransposed()
{
    m_switches.transposedDisplay = m_switches.transposedDisplay ? 0 : 1;
    for (int16_t t = 0; t < m_trackCount; ++t)
        SetTrackTransposed(t, m_switches.transposedDisplay != 0);
    // Runs once, after all tracks have changed, rather than inside SetTrackTransposed, so other
    // callers of that method must call it themselves.
    PropagateAttributes();
}

// Walks the track's bars from left to right, carrying the clef and the old and new key along.
// Clefs and key signatures met on the way update them for the items that follow, so the order of
// the walk matters.
void CScore::SetTrackTransposed(int16_t t, bool on)
{
    CTrack* track = GetTrack(t);
    // A track already shown so stays as it is: transposing it again would move its notes twice.
    if (!track || track->IsTransposedDisplay() == on)
        return;
    MakeCurrent();
    // If the caller already had the busy cursor on, it is left on at the end; only a call that
    // switched it on switches it off.
    const bool wasBusy = IsBusyCursorOn();
    BeginBusyCursor(true);

    track->Rec().trackFlags = uint8_t(on ? track->Rec().trackFlags | kTrackTransposed
                                         : track->Rec().trackFlags & ~kTrackTransposed);
    const int interval = track->GetTransposition();
    int oldClef = track->GetClef();
    int oldKey = track->GetKey();
    int newClef = track->GetTransposedClef();
    int newKey = track->GetTransposedKey();
    // The values above are read as for switching to transposed display. Switching back swaps them,
    // so the code below can go from old to new in both directions.
    if (!on) {
        std::swap(oldClef, newClef);
        std::swap(oldKey, newKey);
    }

    const CBar* firstBar = GetBar(0);
    const CLine* firstLine = firstBar ? firstBar->GetLine() : nullptr;
    CStaff* firstStaff = firstLine ? firstLine->GetStaff(t) : nullptr;
    if (oldClef != newClef && firstStaff) {
        // The staff takes its new clef before the notes are respelled; RespellNotes is handed only
        // the old one.
        firstStaff->SetClef(newClef);
        if (CTrkBar* trkBar = GetTrkBar(t, 0)) {
            trkBar->MakeCurrent();
            trkBar->RespellNotes(0, oldClef);
        }
    }

    if (interval != 0 || oldClef != newClef) {
        if (interval != 0 && firstStaff)
            firstStaff->Rec().key = uint8_t(newKey);
        // The two directions cancel out: with an interval of 2, switching on moves notes by 2 and
        // switching off by -2.
        const int semitones = on ? interval : -interval;
        int runningClef = newClef;
        for (int16_t b = 0; b < m_barCount; ++b) {
            StepBusyCursor();
            CBar& bar = *GetBar(b);
            CTrkBar& trkBar = *GetTrkBar(t, b);
            // A new system repeats the clef and key in force. They are written before this bar's
            // own items are visited, so they are those left by the bar before.
            if (bar.IsFirstInLine())
                if (CLine* line = bar.GetLine())
                    if (CStaff* staff = line->GetStaff(t)) {
                        staff->Rec().key = uint8_t(newKey);
                        staff->SetClef(runningClef);
                    }
            trkBar.MakeCurrent();
            trkbar::ForEachLive(trkBar, [&](CBarItem& item) {
                const uint8_t kind = item.Header().kind;
                if (kind >= kKindFirstData)
                    return true;
                if (item.IsClef()) {
                    // A clef inside the score keeps its own type in both displays; it only changes
                    // the clef for what comes after it.
                    runningClef = item.Bytes()[kSubtypeOffset];
                    return true;
                }
                if (item.IsKeySig()) {
                    if (interval != 0) {
                        auto& keySig = item.As<CKeySig>();
                        // The shown key must be read before it is overwritten below: later items
                        // are transposed from this key to the new one.
                        oldKey = keySig.Rec().key;
                        newKey = ShownKey(keySig, on, interval);
                        keySig.Rec().key = uint8_t(newKey);
                    }
                    return true;
                }
                if (interval == 0)
                    return true;
                item.TransposeToKey(runningClef, oldKey, newKey, semitones);
                // The note has just moved, so an automatic stem is worked out again from its new
                // place.
                if (item.IsNote() && track->IsStemAuto(item.GetVoice()))
                    item.As<CRawNote>().SetStemDirection(kStemFromVoice, true);
                return true;
            });
            // A second pass, so that beams are laid out again only when all notes of the bar have
            // their final pitch and stem direction. Accidentals are set last, from the finished
            // notes.
            trkbar::ForEachLive(trkBar, [](CBarItem& item) {
                if (item.IsBeam())
                    item.Rec().workFlags |= kWorkRelayout;
                return true;
            });
            trkBar.RebeamMarked(1);
            trkBar.MakeCurrent();
            trkBar.SetAccidentals();
        }
    }
    if (!wasBusy)
        BeginBusyCursor(false);
}

bool CScore::ChooseTrack(int x, int y, int16_t& track)
{
    std::unique_ptr<IPopupMenu> menu = CreatePopupMenu();
    if (!menu->LoadPopup(kTrackMenu))
        return false;
    // With the loaded menu's first item gone and the tracks inserted from position 0, the item
    // chosen is the track's index. The caller's track is written only when that index is valid.
    menu->DeleteItem(0);
    char name[48];
    for (int16_t t = 0; t < m_trackCount; ++t)
        menu->InsertItem(t, GetTrack(t)->GetName(name, false));
    if (m_document)
        menu->CheckItem(m_document->GetCursor().trackIndex, true);
    const int chosen = menu->Track(x, y);
    if (chosen < 0 || chosen >= m_trackCount)
        return false;
    track = int16_t(chosen);
    return true;
}

// All the failing exits come before the track is touched, so false means nothing changed. After
// BeginChange has saved the score, the order is: back to concert display, new record, channel,
// staves, and transposed display again.
bool CScore::ChooseTrackInstrument(int x, int y, int16_t t)
{
    CTrack* track = GetTrack(t);
    if (!track)
        return false;
    CScoreContextSaver saver;
    MakeCurrent();
    IInstrumentHost& library = GetInstrumentHost();
    char name[48];
    const int chosen =
        library.ChooseInstrument(x, y, library.FindInstrument(track->GetName(name, true)));
    TInstrumentEntry entry;
    if (chosen < 0 || !library.GetInstrument(chosen, entry))
        return false;
    // The library's values index clef and channel tables: an entry outside them is not applied.
    if (entry.kind < kTrackPitched || entry.kind > kTrackTablature || entry.clef < 0 ||
        entry.clef > kHighestClef || entry.transposedClef < 0 ||
        entry.transposedClef > kHighestClef || entry.channel < 0 || entry.channel >= kChannels)
        return false;
    // The track record and its staves change with it: the whole score is kept for undo.
    if (!BeginChange(kCmdSetupTrack, t, -1, t, int16_t(m_barCount - 1)))
        return false;

    TTrackRec& rec = track->Rec();
    const bool showsTransposed = m_switches.transposedDisplay != 0;
    // Has to be compared before the record is overwritten below.
    const bool retranspose =
        showsTransposed && (entry.transposition != rec.transposition ||
                            entry.transposedClef != rec.transposedClef || entry.clef != rec.clef);
    // Takes the notes back by the old interval while the record still holds it. Going from 2 to 9,
    // this moves them by -2 and the call near the end by 9.
    if (retranspose)
        SetTrackTransposed(t, false);
    // Kept from before SetKind, because staff flags, tuning and drum map are reset only when the
    // kind really changes.
    const int oldKind = track->GetKind();

    track->SetProgramByte(uint8_t(entry.program));
    track->SetHighNote(std::clamp(entry.highNote, 0, 127));
    track->SetLowNote(std::clamp(entry.lowNote, 0, 127));
    track->SetTransposition(entry.transposition);
    track->SetKind(entry.kind);
    rec.clef = uint8_t(entry.clef);
    track->SetTransposedClef(entry.transposedClef);
    track->SetVoiceCount(entry.voices);
    track->SetTranspose(-1, entry.playTranspose);
    // A plain program selects no bank.
    const int32_t patch =
        entry.program == -1 ? entry.patch : int32_t(0xFFFFFF00u | uint8_t(entry.program));

    // Channel: one the port offers, not the percussion channel, and not used by another track
    // with another patch.
    int channel = entry.channel;
    if (entry.kind != kTrackPercussion) {
        IDevices& ports = GetOutputPorts();
        // The lowest usable channel, taken only if the entry's own is not free. If entry channel 2
        // is taken, 0 is taken and 1 is free, the track gets 1. If none is free, first stays -1
        // and the entry's channel is kept, shared.
        int first = -1;
        bool entryChannelFree = false;
        for (int c = 0; c < kChannels; ++c) {
            if (c == kPercussionChannel || !ports.HasChannel(uint16_t(entry.port), c))
                continue;
            bool taken = false;
            for (int16_t u = 0; u < m_trackCount && !taken; ++u) {
                const CTrack& other = *GetTrack(u);
                // The track's own voices don't count against it. Another voice blocks the channel
                // only on the same port with a different patch; one with patch -1 blocks nothing.
                for (int v = 0; u != t && v < other.GetVoiceCount() && !taken; ++v)
                    taken = other.GetPort(v) == entry.port && other.GetChannel(v) == c &&
                            other.GetPatch(v) != patch && other.GetPatch(v) != -1;
            }
            if (taken)
                continue;
            if (first < 0)
                first = c;
            entryChannelFree = entryChannelFree || c == entry.channel;
        }
        if (!entryChannelFree && first >= 0)
            channel = first;
    }
    track->SetPort(-1, entry.port);
    track->SetChannel(-1, channel);
    // Either the entry's full patch or its program in the low byte under three 0xFF bytes: program
    // 40 gives 0xFFFFFF28.
    track->SetPatch(-1, patch, false);

    // A name the track already has is kept, along with its abbreviation.
    if (rec.name[0] == 0) {
        track->SetName(entry.name);
        track->SetAbbreviation(entry.abbreviation);
    }
    if (entry.kind != oldKind)
        rec.staffFlags = uint8_t((rec.staffFlags | kShownAgain) & ~kStaffFlatBeams);

    if (entry.kind == kTrackTablature) {
        track->SetLineMask(kSixLines);
        rec.staffFlags = uint8_t(
            (rec.staffFlags & ~(kStaffKeySignature | kStaffTimeSignature | kStaffFilledRests)) |
            kStaffHideClefs);
        rec.staffSize = TablatureSize(t > 0 ? GetTrack(int16_t(t - 1)) : nullptr);
        if (oldKind != kTrackTablature)
            track->SetDefaultTuning(); // for the six strings, not the lines it had before
    } else {
        track->SetLineMask(kFiveLines);
        if (entry.kind == kTrackPercussion) {
            rec.staffFlags = uint8_t((rec.staffFlags & ~kStaffKeySignature) | kStaffFlatBeams);
            // Replaces the range taken from the entry above: a percussion track accepts all MIDI
            // notes.
            track->SetHighNote(127);
            track->SetLowNote(0);
            for (int i = 0; i < kDrumEntries; ++i) {
                rec.drumPositions[i] = entry.drums[i].position;
                rec.drumHeads[i] = entry.drums[i].head;
                rec.drumPitches[i] = entry.drums[i].pitch;
                rec.drumVoices[i] = uint8_t(entry.drums[i].voice & 7);
            }
            CTrkBarArray& bars = *GetTrkBarArray(t);
            // The map is rebuilt for each percussion entry, but applied to the bars only if the
            // track was not percussion before.
            track->BuildDrumMap(bars);
            if (oldKind != kTrackPercussion)
                track->ApplyDrumMap(bars);
        }
    }

    // The staves show the track's lines and size on every system; an unpitched track's clef too.
    for (int16_t l = 0; l < m_lineCount; ++l) {
        CLine& line = *GetLine(l);
        CStaff* staff = line.GetStaff(t);
        if (!staff)
            continue;
        // Pitched tracks are left out, as their clef can change along the score and differ from
        // system to system.
        if (!track->IsPitched())
            staff->SetClef(track->GetClef());
        staff->Rec().lineMask = int16_t(rec.lineMask);
        staff->SetSizePercent(rec.staffSize);
        line.LayoutStaves();
    }
    if (!showsTransposed) {
        const CBar* firstBar = GetBar(0);
        const CLine* firstLine = firstBar ? firstBar->GetLine() : nullptr;
        CStaff* firstStaff = firstLine ? firstLine->GetStaff(t) : nullptr;
        if (firstStaff && track->GetDisplayClef() != firstStaff->GetClef()) {
            // Read before SetClef replaces it, since the respelling needs the clef the notes were
            // placed by.
            const int previous = firstStaff->GetClef();
            firstStaff->SetClef(track->GetDisplayClef());
            CTrkBar& trkBar = *GetTrkBar(t, 0);
            trkBar.MakeCurrent();
            trkBar.RespellNotes(0, previous);
        }
    }
    // Comes after the new clefs and transposition are stored, because it reads them from the
    // track.
    if (retranspose)
        SetTrackTransposed(t, true);
    PropagateAttributes();
    return true;
}

// Mute wins over solo, and one soloed track silences those without solo. If track 1 is soloed and
// track 2 is soloed and muted, only track 1 plays.
void CScore::ApplyMuteSolo()
{
    int soloed = 0;
    for (int16_t t = 0; t < m_trackCount; ++t)
        soloed += (GetTrack(t)->Rec().trackFlags & kTrackSolo) ? 1 : 0;
    ITrackHost& host = GetTrackHost();
    const bool playing = host.IsPlaying();
    for (int16_t t = 0; t < m_trackCount; ++t) {
        uint8_t& flags = GetTrack(t)->Rec().trackFlags;
        const bool plays = !(flags & kTrackMuted) && ((flags & kTrackSolo) || soloed == 0);
        // Stored even when playback is stopped; the host is told only while it is playing.
        flags = uint8_t(plays ? flags | kTrackPlays : flags & ~kTrackPlays);
        if (!playing)
            continue;
        // A track marked kTrackKeepMuted still gets the kTrackPlays flag, but the host is not
        // asked to unmute it.
        if (!plays)
            host.MuteTrack(t);
        else if (!(flags & kTrackKeepMuted))
            host.UnmuteTrack(t);
    }
}
