// The play order: the performer's pool is filled bar by bar in the order the score is played
// (NextBarToPlay), track by track and item by item, a little ahead of the clock.
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/ScoreHost.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Cresc.h"
#include "notation/Data.h"
#include "notation/Dynamic.h"
#include "notation/DynamicPlayback.h"
#include "notation/Expression.h"
#include "notation/Jumper.h"
#include "notation/KeySig.h"
#include "notation/Note.h"
#include "notation/Ottava.h"
#include "notation/PitchSpeller.h"
#include "notation/Symbol.h"
#include "notation/Tempo.h"
#include "sequencer/Midi.h"
#include "sequencer/MidiPreferences.h"
#include "sequencer/Performer.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

namespace {

using TExpandGuard = std::lock_guard<std::recursive_mutex>;

constexpr uint8_t kKindRawNote = 112;
constexpr uint8_t kKindNote = 144;
constexpr uint8_t kKindHairpin = 19;
constexpr uint8_t kKindDynamic = 20;
constexpr uint8_t kKindSymbol = 22;
constexpr uint8_t kKindKeySig = 23;
constexpr uint8_t kKindOttava = 25;
constexpr uint8_t kKindTempo = 28;
constexpr uint8_t kKindExpression = 37;
constexpr int kSwingOffBeat = 302; // where a swung off-beat eighth starts in its beat
constexpr int kMaxChaseKeys = 585; // items the chase keeps at most
constexpr uint8_t kFirstDataKind = 170;
constexpr uint8_t kLastDataKind = 174;

bool ExpandIsData(uint8_t kind)
{
    return kind >= kFirstDataKind && kind <= kLastDataKind;
}

bool ExpandPlaysBack(const CBarItem& item)
{
    return (item.Rec().workFlags & kWorkNoPlayback) == 0;
}

// Trill marks are codes 0-1, tremolo marks 31-34.
int ExpandOrnamentOf(const CRawNote& note)
{
    // The first trill or tremolo mark found decides when a note carries both.
    for (int n = 0; n < note.GetMarkCount(); ++n) {
        const TNoteMark* mark = note.GetMark(n);
        if (!mark)
            break;
        if (mark->code <= 1)
            return 1;
        if (mark->code >= 31 && mark->code <= 34)
            return 2;
    }
    return 0;
}

// The next step up the major scale from the key (the trill's upper note).
int ExpandStepUp(int key)
{
    // Adding 12 keeps the result positive for negative keys. Classes 4 and 11 are E and B, the
    // steps of C major that rise a semitone: 64 gives 65, while 60 gives 62.
    const int pitchClass = ((key % 12) + 12) % 12;
    return key + (pitchClass == 4 || pitchClass == 11 ? 1 : 2);
}

} // namespace

// Needs m_curTrack to be the track under expansion, since the head's staff is found by its offset
// from there. Percussion, tablature and staves outside the score use the plain major step.
int CPerformer::TrillUpperKey(const THeadRec& head, int bar, int position) const
{
    // The next staff step up in the clef and key in force on the head's own staff, so that a
    // trill on E in C major goes to F and in D major to F sharp.
    const int track = m_curTrack->index + CRawNote::GetStaffOffset(head);
    const bool onScore = track >= 0 && track < m_trackCount;
    const CTrack* staff = onScore ? m_score->GetTrack(int16_t(track)) : nullptr;
    CTrkBar* trkBar = onScore ? m_score->GetTrkBar(int16_t(track), int16_t(bar)) : nullptr;
    if (staff && trkBar && !staff->IsPercussion() && !staff->IsTablature()) {
        int clef = 0;
        int key = 0;
        trkBar->GetClefAndKeyAt(m_score, int16_t(position), clef, key);
        const int upper =
            CPitchSpeller::GetStepPitch(int16_t(head.line + 1), int16_t(clef), int16_t(key));
        // A step that does not match the head's own key (a line out of step with the pitch)
        // falls back to the major scale.
        if (upper > head.pitch && upper <= head.pitch + 3)
            return upper;
    }
    return ExpandStepUp(head.pitch);
}

// True for a place the current take is recording over; the old items there are not queued.
bool CPerformer::InRecordedRange(int bar, int tick) const
{
    return m_curTrack && m_curTrack->recording && m_range.Contains(bar, tick);
}

int CPerformer::NextBar(int bar)
{
    if (!m_score)
        return -1;
    return NextBarToPlay(*m_score, bar, m_order, m_recording);
}

// The message's bytes move up one field because status has to hold kPerfRaw: 0xB0, 7, 100 is
// stored as data1 0xB0, data2 7 and data3 100. False means the pool was full and nothing was
// queued.
bool CPerformer::QueueRaw(int32_t time, uint16_t port, uint8_t status, uint8_t data1, uint8_t data2)
{
    TPerfEvent* event = m_pool.Insert(time);
    if (!event)
        return false;
    event->track = m_curTrack ? m_curTrack->index : 0;
    event->status = kPerfRaw;
    event->data1 = status;
    event->data2 = data1;
    event->data3 = data2;
    event->port = port;
    return true;
}

// Picks up where the last call stopped: m_fillTrack and m_resume name the track and item reached
// in the current bar. All tracks of a bar are expanded first, then its tempo marks and bar end are
// queued and the next bar in play order is taken. The loop runs until the pool lacks room or the
// play order ends.
void CPerformer::FillAhead()
{
    TExpandGuard guard(m_pool.Lock());
    if (m_fillDone || !m_score)
        return;
    for (;;) {
        while (m_fillTrack < m_trackCount) {
            const int answer = ExpandTrackBar();
            if (answer == -1) {
                m_resume[m_fillTrack] = 0;
                ++m_fillTrack;
            } else {
                // An answer of 0 needs no storing: the bar's first item found no room, and the
                // resume count is still 0.
                if (answer > 0)
                    m_resume[m_fillTrack] = answer;
                return; // the pool is full: more at the next refill
            }
        }
        // The rest of the bar cannot be resumed half way, so its room is asked for up front. When
        // it is missing, m_fillTrack already stands past the last track and the next call comes
        // straight back here.
        if (!m_pool.HasRoom(kBarRoom))
            return;
        CBar* bar = m_score->GetBar(m_fillBar);
        if (!bar) {
            m_fillDone = true;
            return;
        }
        // The bar's own tempo marks.
        if (CItemArray* items = bar->GetItems()) {
            for (int16_t i = 0; i < items->GetCount(); ++i) {
                CScoreItem* item = items->GetItem(i);
                if (item && item->Header().kind == kKindTempo &&
                    !static_cast<CBarItem*>(item)->IsDeleted())
                    ExpandTempo(*static_cast<CBarItem*>(item));
            }
        }
        m_fillTrack = 0;
        // From here on m_fillBarStart belongs to the next bar. A bar starting at 3840 with length
        // 1920 gets its bar end at 5760.
        m_fillBarStart += bar->GetLength();
        // Queued before any event of the next bar, so it comes first among events of the same
        // tick. The new bar's lengths, pickup and tempo are then set before its notes and tempo
        // marks are reached.
        TPerfEvent* barEnd = m_pool.Insert(m_fillBarStart);
        const int next = NextBar(m_fillBar);
        if (barEnd) {
            barEnd->status = kPerfBarEnd;
            barEnd->end = next;
        }
        if (next < 0) {
            m_fillDone = true;
            return;
        }
        m_fillBar = int16_t(next);
    }
}

// Queues one track's items of the current bar. It also sets m_curTrack, which the Expand helpers
// take their routing and envelopes from, so they must not be called before it is set.
int CPerformer::ExpandTrackBar()
{
    CTrkBar* trkBar = m_score->GetTrkBar(m_fillTrack, m_fillBar);
    m_curTrack = &m_tracks[m_fillTrack];
    if (!trkBar || !m_curTrack->notTab)
        return -1;
    CLiveItems items(*trkBar);
    int count = 0;
    // The number of items finished by earlier calls; they are passed over without being queued
    // again.
    const int skip = m_resume[m_fillTrack];
    while (CBarItem* item = items.Next()) {
        if (count++ < skip)
            continue;
        bool done = true;
        const int tick = item->Rec().time;
        switch (item->Header().kind) {
        case kKindNote:
        case kKindRawNote:
            done = ExpandNote(item->As<CRawNote>(), m_fillBar);
            break;
        case kKindHairpin:
            done = ExpandHairpin(*item);
            break;
        case kKindDynamic:
            done = ExpandDynamic(*item);
            break;
        case kKindOttava:
            done = ExpandOttava(*item);
            break;
        case kKindKeySig:
            // Key signatures are queued even inside a recorded range, unlike the symbols,
            // expressions and data below.
            done = QueueItemCallback(*item);
            break;
        case kKindSymbol:
            if (!InRecordedRange(m_fillBar, tick))
                done = QueueItemCallback(*item);
            break;
        case kKindExpression: {
            const CExpression& expression = item->As<CExpression>();
            // The expression's own time offset counts, so one written before the punch range but
            // taking effect inside it is left out.
            if (expression.GetPlaybackKind() != kExprPlayNone &&
                !InRecordedRange(m_fillBar, tick + expression.Rec().timeOffset))
                done = QueueItemCallback(*item);
            break;
        }
        default:
            if (ExpandIsData(item->Header().kind) && !InRecordedRange(m_fillBar, tick))
                done = QueueItemCallback(*item);
            break;
        }
        // The count already includes the item that failed. If the fourth item finds no room, 3 is
        // returned, and the next call skips three and tries the fourth again.
        if (!done)
            return count - 1;
    }
    return -1;
}

// The head's own velocity gives way to a level mark in range, and both give way to a hairpin in
// range. The track is that of the staff the head is on, which may differ from the note's own
// track. The lower limit of 1 matters because a note-on with velocity 0 would be a note-off.
int32_t CPerformer::VelocityFor(int track, int velocity, int bar, int position)
{
    if (track < 0 || track >= kMaxTracks)
        return velocity;
    const TTrackPlay& play = m_tracks[track];
    if (play.levelEnv.IsActive() && play.levelEnv.InRange(bar, position))
        velocity = play.levelEnv.First();
    if (play.hairpinEnv.IsActive() && play.hairpinEnv.InRange(bar, position))
        velocity = play.hairpinEnv.ValueAt(bar, position);
    return std::clamp(velocity, 1, 127);
}

// Queues the note's heads. True also covers a note with nothing to play; false means no room, and
// the whole note is tried again at the next refill. Room for all heads is therefore checked before
// the first insert, since a half-queued chord would have some heads queued twice.
bool CPerformer::ExpandNote(CRawNote& note, int bar)
{
    const TRawHeadRec& head = note.Rec().head;
    const int voice = note.GetVoice() & 7;
    if (!ExpandPlaysBack(note))
        return true;
    if (m_curTrack->recording && m_range.Contains(bar, head.item.time) &&
        m_score->IsVoiceShown(voice))
        return true; // the old take stays silent while recording over it
    CBar* barRecord = m_score->GetBar(int16_t(bar));
    CTrkBar* trkBar = m_score->GetTrkBar(m_fillTrack, int16_t(bar));
    if (!barRecord || !trkBar)
        return true;
    const TMeter& meter = barRecord->Rec().meter;
    const int32_t t = m_fillBarStart + head.item.time;
    const int channel = m_curTrack->channel[voice];
    const uint16_t port = uint16_t(m_curTrack->port[voice]);
    const int transpose = m_curTrack->transpose[voice];
    // The lower limit of 1 keeps the remainder below from dividing by zero in a bar without a
    // pulse length.
    const int beat = meter.IsCompound() ? 480 : std::max<int>(meter.pulseLength, 1);
    const int tickInBeat = head.item.time % beat;
    const uint8_t playMode = m_score->Switches().playMode;
    // These notes keep their recorded offsets in any play mode.
    const bool performed =
        (note.Rec().notation & kNotationPerformed) != 0 || note.Header().kind == kKindRawNote;
    // Swing applies to plain undotted eighths off the beat, outside tuplets and grace notes. In a
    // simple meter the unit must be a quarter (480 ticks).
    const bool swing = playMode == kPlayInSwing && !note.IsGrace() &&
                       note.GetValueCode() == kValueEighth && note.GetDots() == 0 &&
                       !note.IsInTuplet() && (meter.unitTicks == 480 || meter.IsCompound()) &&
                       tickInBeat != 0;
    const int heads = note.GetHeadCount();
    const int position = head.item.position;

    // Adds the voice's transposition and the ottava in force on the head's staff. The result may
    // leave the MIDI range; queueNote deals with that.
    auto soundingKey = [&](int key, int track) {
        const TTrackPlay& play = m_tracks[std::clamp(track, 0, kMaxTracks - 1)];
        int shift = 0;
        if (play.ottavaEnv.IsActive() && play.ottavaEnv.InRange(bar, position))
            shift = play.ottavaEnv.First();
        return key + transpose + shift;
    };
    auto queueNote = [&](int32_t start, int32_t end, int key, int velocity, int release) {
        // Reported as done rather than as a failure, because false would make each refill stop at
        // this note again.
        if (key < 0 || key > 127)
            return true; // no such key on a MIDI instrument
        TPerfEvent* event = m_pool.Insert(start);
        if (!event)
            return false;
        event->track = m_curTrack->index;
        event->isNote = 1;
        event->voice = uint8_t(voice);
        event->status = uint8_t(0x90 + channel);
        event->data1 = uint8_t(key);
        event->data2 = uint8_t(velocity);
        event->data3 = uint8_t(release & 0x7F);
        // Tick frees a note unheard if its end has come before it was started, so a note lasts at
        // least one tick.
        event->end = std::max(end, start + 1);
        event->port = port;
        return true;
    };

    const int rate = note.GetRate();
    if (rate == 0 || !gMidiPreferences.playTrills) {
        if (!m_pool.HasRoom(heads))
            return false;
        for (int n = 0; n < heads; ++n) {
            const THeadRec h = note.GetHead(n);
            // At play tick 0 nothing has sounded before, so a head tied from an earlier note is
            // struck after all.
            if ((h.ties & kHeadTieEnd) && t != 0)
                continue; // tied from the note before: it sounds on
            int32_t start = t;
            if (playMode == kPlayAsRecorded || performed)
                start = t + h.startOffset;
            else if (swing)
                start = t - tickInBeat + kSwingOffBeat;
            int32_t duration = h.duration;
            // The later heads of a tie are skipped above, so the first one has to last for the
            // tied length.
            if (h.ties & kHeadTieStart)
                duration = trkBar->GetTiedDuration(note, n);
            duration = std::max<int32_t>(duration, 1);
            // A swung note starts late but keeps its written end. An eighth of 240 ticks at tick
            // 720 lies 240 into its beat; it starts at 480 + 302 = 782 and still ends at 960.
            const int32_t end =
                (playMode == kPlayAsRecorded || performed) ? start + duration : t + duration;
            const int track = m_curTrack->index + CRawNote::GetStaffOffset(h);
            const int velocity = VelocityFor(track, h.velocity, bar, position);
            if (!queueNote(start, end, soundingKey(h.pitch, track), velocity, h.performance))
                return false;
        }
        return true;
    }

    // Trills and tremolos: notes every step, alternating between two keys. The step is at least
    // one tick and stretched so that no note needs more events than kMaxNoteEvents.
    const int ornament = ExpandOrnamentOf(note);
    int32_t longest = 1;
    for (int n = 0; n < heads; ++n)
        longest = std::max<int32_t>(longest, note.GetHead(n).duration);
    // Each rate halves the step: 1 gives 240 ticks, 3 gives 60. From 9 on the shift would reach 0,
    // and the loop below would never finish, hence the minimum of 1.
    int32_t step = std::max(480 >> std::min(rate, 15), 1);
    // The limit is shared by the heads. Four heads of 1920 ticks at rate 5 have a step of 15, or
    // 128 notes each, but 64 are allowed, so the step becomes 30. The division rounds up so that
    // the limit holds.
    const int perHead = std::max(1, kMaxNoteEvents / std::max(heads, 1));
    if (longest / step > perHead)
        step = (longest + perHead - 1) / perHead;
    // The extra one covers a last, shorter stretch: 100 ticks at a step of 30 take four notes, not
    // three.
    if (!m_pool.HasRoom(int(longest / step + 1) * heads))
        return false;
    const bool auxFirst = (note.Rec().notation & kNotationAuxFirst) != 0;
    for (int n = 0; n < heads; ++n) {
        const THeadRec h = note.GetHead(n);
        if ((h.ties & kHeadTieEnd) && t != 0)
            continue;
        // The low five bits are added to the pitch to give the second key: 60 with 3 alternates 60
        // and 63. A trill without them takes the next staff step, and a tremolo repeats its own
        // pitch.
        const int alteration = h.trill & 0x1F;
        int second = h.pitch + alteration;
        if (ornament == 1 && alteration == 0)
            second = TrillUpperKey(h, bar, position);
        else if (ornament == 2)
            second = h.pitch;
        const int track = m_curTrack->index + CRawNote::GetStaffOffset(h);
        const int velocity = VelocityFor(track, h.velocity, bar, position);
        bool useFirst = auxFirst;
        int32_t start = t + h.startOffset;
        for (int32_t left = std::max<int32_t>(h.duration, 1); left > 0; left -= step) {
            const int key = useFirst ? h.pitch : second;
            // Each note ends one tick before the next begins, 59 ticks at a step of 60, so a
            // repeated key is released before it is struck again. At a step of 1 there is no such
            // gap.
            if (!queueNote(start, start + std::max<int32_t>(step - 1, 1), soundingKey(key, track),
                           velocity, h.performance))
                return false;
            start += step;
            useFirst = !useFirst;
        }
    }
    return true;
}

// A hairpin acts in one of two ways: on the velocity of the notes, through the track's envelope,
// or as volume messages queued over its span. Tracks being recorded are left out.
bool CPerformer::ExpandHairpin(CBarItem& item)
{
    if (m_curTrack->recording || !m_curTrack->notTab)
        return true;
    if (!ShouldPlayDynamicMark(item, gMidiPreferences.playDynamics, true))
        return true;
    const CCresc& hairpin = item.As<CCresc>();
    const TCrescRec& rec = hairpin.Rec();
    const int voice = hairpin.GetVoice() & 7;
    // Nothing is queued here, so this way never runs out of room. VelocityFor reads the envelope
    // while later notes are expanded, which makes the order of the items matter.
    if (hairpin.PlaysByVelocity()) {
        TEnvelope& env = m_curTrack->hairpinEnv;
        env.SetStart(m_fillBar, rec.item.position, rec.levels[0]);
        env.SetEnd(m_fillBar + rec.barSpan, rec.endPosition, rec.levels[3]);
        env.SetMiddle(rec.levels[1], rec.levels[2]);
        return true;
    }
    // The span in score time: to the end of the last note or rest before the end point.
    const int32_t t = m_fillBarStart + rec.item.time;
    CBar* startBar = m_score->GetBar(m_fillBar);
    // A span that runs past the score is cut at the last bar.
    CBar* endBar = m_score->GetBar(
        int16_t(std::min<int>(m_fillBar + rec.barSpan, m_score->GetBarCount() - 1)));
    int32_t span = 0;
    if (startBar && endBar) {
        const int32_t endAbs =
            int32_t(endBar->GetStartTick()) +
            std::max(0, endBar->GetPrevNoteEnd(m_fillTrack, voice, rec.endPosition));
        // Both ends are in score time, so the difference also holds on the play axis. With bars at
        // 3840 and 5760, a start at tick 480 and a last note ending at 960, the span is 5760 + 960
        // - 3840 - 480 = 2400.
        span = std::max<int32_t>(0, endAbs - int32_t(startBar->GetStartTick()) - rec.item.time);
    }
    TVolumeEvent events[4];
    const int count =
        hairpin.GetVolumeEvents(m_curTrack->channel[voice], t, t + span, m_startTick, events);
    // Asked for all events at once, so the inserts below cannot fail and a retry does not queue
    // some of them twice.
    if (!m_pool.HasRoom(count))
        return false;
    for (int i = 0; i < count; ++i)
        QueueRaw(events[i].tick, uint16_t(m_curTrack->port[voice]), events[i].status,
                 events[i].controller, events[i].value);
    return true;
}

// Like the hairpin, this either sets the level that VelocityFor gives the notes after it or queues
// volume messages; the piano level from the preferences goes into the latter.
bool CPerformer::ExpandDynamic(CBarItem& item)
{
    if (m_curTrack->recording || !m_curTrack->notTab)
        return true;
    if (!ShouldPlayDynamicMark(item, gMidiPreferences.playDynamics, true))
        return true;
    const CDynamic& dynamic = item.As<CDynamic>();
    const int voice = dynamic.GetVoice() & 7;
    if (dynamic.PlaysByVelocity()) {
        m_curTrack->levelEnv.SetStart(m_fillBar, dynamic.Rec().item.position, dynamic.Rec().value);
        return true;
    }
    TVolumeEvent events[2];
    const int count = dynamic.GetVolumeEvents(m_curTrack->channel[voice],
                                              m_fillBarStart + dynamic.Rec().item.time, m_now,
                                              gMidiPreferences.pianoLevel, events);
    if (!m_pool.HasRoom(count))
        return false;
    for (int i = 0; i < count; ++i)
        QueueRaw(events[i].tick, uint16_t(m_curTrack->port[voice]), events[i].status,
                 events[i].controller, events[i].value);
    return true;
}

// An ottava may consist of several pieces. The first sets where the shift begins and the last
// where it ends, a single piece carries both flags, and one in between changes nothing. No event
// is queued: soundingKey applies the shift while notes are expanded.
bool CPerformer::ExpandOttava(CBarItem& item)
{
    const TOttavaRec& rec = item.As<COttava>().Rec();
    if (rec.flags & kOttavaFirst)
        m_curTrack->ottavaEnv.SetStart(m_fillBar, rec.item.position, rec.transposition);
    if (rec.flags & kOttavaLast)
        m_curTrack->ottavaEnv.SetEnd(m_fillBar, rec.endPosition, rec.transposition);
    return true;
}

// Queues an event that points back at the item, so that it acts when it comes due. A fermata is
// the exception and becomes a tempo hold.
bool CPerformer::QueueItemCallback(CBarItem& item)
{
    const int32_t t = m_fillBarStart + item.Rec().time;
    const uint8_t kind = item.Header().kind;
    if (kind == kKindSymbol) {
        CSymbol& symbol = item.As<CSymbol>();
        if (!ExpandPlaysBack(item))
            return true;
        if (symbol.IsFermata()) {
            // The default is written into the symbol itself, so the score's record holds it from
            // now on.
            if (symbol.Rec().holdLength == 0)
                symbol.Rec().holdLength = CSymbol::kDefaultHold;
            // The delay places the hold after the events due at the symbol's own tick.
            TPerfEvent* event = m_pool.Insert(t + CSymbol::kHoldDelay);
            if (!event)
                return false;
            event->track = m_curTrack->index;
            event->status = kPerfFermata;
            event->port = symbol.Rec().holdLength;
            return true;
        }
    }
    TPerfEvent* event = m_pool.Insert(t);
    if (!event)
        return false;
    event->track = m_curTrack->index;
    event->voice = uint8_t(item.GetVoice() & 7);
    event->status = kind == kKindKeySig ? kPerfKeySig : kPerfItem;
    // The event borrows the item, which must therefore exist until the event has been acted on or
    // freed.
    event->item = &item;
    return true;
}

bool CPerformer::ExpandTempo(CBarItem& item)
{
    const int16_t tempo = item.As<CTempo>().Rec().quarterTempo;
    return QueueTempo(m_fillBarStart + item.Rec().time, tempo);
}

bool CPerformer::QueueTempo(int32_t time, int16_t tempo)
{
    // A tempo of zero or less counts as done, for it could never be queued and a failure would
    // report missing room.
    if (tempo <= 0)
        return true;
    TPerfEvent* event = m_pool.Insert(time);
    if (!event)
        return false;
    // The track stays 0, which does no harm: ActOn applies a tempo without asking whether its
    // track is audible.
    event->status = kPerfTempo;
    event->end = tempo;
    return true;
}

void CPerformer::ScanEnding(int bar, const CJumper& ending)
{
    // Passing through an ending whose pass comes up moves to the next pass; the last ending of a
    // chain (no ending follows it) ends the passes.
    const uint8_t mask = ending.Rec().count;
    int& pass = m_order.endingPass;
    if (mask == 0) {
        pass = 0;
        return;
    }
    // Bit n of the mask stands for pass n, counted from 0. A mask of 2 matches when pass is 1;
    // with pass 0 the ending is not due and the state stays as it is.
    if (pass >= kMaxEndingPasses || !((mask >> pass) & 1))
        return;
    ++pass;
    // An ending in bar 4 with span 2 looks for its successor in bar 6.
    const int after = bar + ending.GetSpan();
    const CBar* next = after < m_score->GetBarCount() ? m_score->GetBar(int16_t(after)) : nullptr;
    if (!next)
        return;
    bool chained = false;
    for (int n = 0; n < next->CountJumpers() && !chained; ++n) {
        CBarItem* item = next->GetJumper(n);
        chained =
            item && item->Header().length >= CJumper::kLength && item->As<CJumper>().IsEnding();
    }
    if (!chained)
        pass = 0;
}

// Brings the state up to the start point without playing the bars before it: first the repeats,
// then the items still in force. At a stop the same search runs over the whole score, just to find
// the data items that have to be undone.
void CPerformer::ScanToBar(bool allBars)
{
    if (!m_score)
        return;
    const int barCount = m_score->GetBarCount();
    const int lastBar = allBars ? barCount - 1 : std::min<int>(m_startBar, barCount - 1);
    // The repeat state at the start: the jumps before the start point have been taken, and the
    // endings up to the start bar (its own included) have been passed through.
    if (!allBars && m_score->Switches().playRepeats && !m_recording) {
        for (int b = 0; b <= m_startBar && b < barCount; ++b) {
            CBar* bar = m_score->GetBar(int16_t(b));
            const int marks = bar ? bar->CountJumpers() : 0;
            for (int n = 0; n < marks; ++n) {
                CBarItem* item = bar->GetJumper(n);
                if (!item || item->Header().length < CJumper::kLength)
                    continue;
                CJumper& jumper = item->As<CJumper>();
                TJumperRec& mark = jumper.Rec();
                if (jumper.IsEnding()) {
                    ScanEnding(b, jumper);
                    continue;
                }
                // Jumps in the start bar itself are still to come, whereas its endings were dealt
                // with above.
                if (b == m_startBar)
                    continue;
                // The pass count lives in the score's own record and outlasts the playback, so
                // Stop has to clear it through ResetRepeatCounters.
                switch (mark.subtype) {
                case kJumpRepeatCount:
                    if (mark.target > m_startBar)
                        mark.passCount = 1;
                    break;
                case kJumpDalSegnoCoda:
                case kJumpDaCapoCoda:
                    m_order.coda = true;
                    break;
                case kJumpDalSegnoFine:
                case kJumpDaCapoFine:
                    m_order.fine = true;
                    break;
                default:
                    break;
                }
            }
        }
    }
    // The chase list: the last item of each kind, voice and controller before the start point.
    using TKey = std::tuple<int, int, int, int>;
    // A later item replaces an earlier one with the same key. The map is walked by track, kind,
    // voice and detail, so the items are not performed in their order in the score.
    std::map<TKey, std::pair<CBarItem*, int>> chase;
    for (int t = 0; t < m_trackCount; ++t) {
        for (int b = 0; b <= lastBar; ++b) {
            CTrkBar* trkBar = m_score->GetTrkBar(int16_t(t), int16_t(b));
            if (!trkBar)
                continue;
            CLiveItems items(*trkBar);
            while (CBarItem* item = items.Next()) {
                // Leaves the bar at the first item at or after the start tick, which relies on the
                // items coming in time order.
                if (!allBars && b == m_startBar && item->Rec().time >= m_startTick)
                    break;
                const uint8_t kind = item->Header().kind;
                int detail = 0;
                if (ExpandIsData(kind)) {
                    // Kind 171 takes its first data byte into the key, so items with 7 and with 10
                    // in one voice are both kept. The other data kinds keep one item for each
                    // voice.
                    detail = kind == 171 ? item->As<CData>().GetData1() : 0;
                } else if (kind == kKindExpression) {
                    detail = item->As<CExpression>().GetPlaybackKind();
                    if (detail == kExprPlayNone)
                        continue;
                } else if (kind != kKindDynamic && kind != kKindHairpin) {
                    continue;
                }
                if (!ExpandPlaysBack(*item))
                    continue;
                const TKey key{t, kind, item->GetVoice() & 7, detail};
                // When the list is full new keys are refused, but known ones are still brought up
                // to date.
                if (chase.size() >= size_t(kMaxChaseKeys) && !chase.count(key))
                    continue;
                chase[key] = {item, b};
            }
        }
    }
    for (auto& [key, found] : chase) {
        CBarItem& item = *found.first;
        const int track = std::get<0>(key);
        const uint8_t kind = uint8_t(std::get<1>(key));
        const int voice = std::get<2>(key);
        m_curTrack = &m_tracks[track];
        const int16_t port = m_curTrack->port[voice];
        const int16_t channel = m_curTrack->channel[voice];
        // At a stop nothing is replayed; just the data items that have a neutral value send it.
        if (allBars) {
            if (ExpandIsData(kind)) {
                CData& data = item.As<CData>();
                if (data.HasNeutralValue())
                    data.PerformNeutral(port, channel);
            }
            continue;
        }
        CBar* bar = m_score->GetBar(int16_t(found.second));
        const int32_t barStart = bar ? int32_t(bar->GetStartTick()) : 0;
        const int16_t savedBar = m_fillBar;
        const int32_t savedStart = m_fillBarStart;
        const int16_t savedTrack = m_fillTrack;
        // The Expand helpers read the fill position from these members, so they are borrowed for
        // the item's own bar and put back afterwards. The bar start is in score time here, which
        // is why Start compares the queued events with m_startAbs.
        m_fillBar = int16_t(found.second);
        m_fillTrack = int16_t(track);
        if (kind == kKindDynamic) {
            m_fillBarStart = barStart + 10;
            ExpandDynamic(item);
        } else if (kind == kKindHairpin) {
            m_fillBarStart = barStart;
            // A hairpin that works by velocity leaves its envelope in the track's play record,
            // where the notes after the start point find it; the same goes for the dynamic above.
            ExpandHairpin(item);
        } else {
            // Performed on the spot rather than queued, so these take effect ahead of the volume
            // events that Start sends afterwards.
            item.Perform(port, channel);
        }
        m_fillBar = savedBar;
        m_fillBarStart = savedStart;
        m_fillTrack = savedTrack;
    }
    // No track is under expansion any more. QueueRaw and InRecordedRange allow for null, and
    // ExpandTrackBar sets the track again before the other helpers need it.
    m_curTrack = nullptr;
}
