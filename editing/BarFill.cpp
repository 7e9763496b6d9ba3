/*
 * Turns a line of short text words into notes and rests of one track-bar. ParseBarFillLine splits
 * off the track and bar; FillTrkBar then walks the words with a running time and voice. ReadItem
 * decodes a note or rest word, AddNote inserts the note and fills its heads, and FretHeads puts
 * them on strings for tablature. The track-bar has to be current before AddNote runs, because that
 * takes the track from gScoreContext.
 */
#include "editing/BarFill.h"

#include "model/ScoreContext.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Durations.h"
#include "notation/Note.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <vector>

namespace {

constexpr int kFillVelocity = 64;
constexpr int kMaxVoice = 7;
constexpr int kMaxValueCode = 8;
constexpr int kMaxFillTime = 32767;
constexpr int kHighestFret = kHeadLastFret - kHeadFirstFret;

// The ticks of a plain value of the code (1 the whole note; 0, the whole-bar rest, a 4/4 bar).
int ValueTicks(int code)
{
    return code <= 0 ? CDurations::GetTicks(1) : CDurations::GetTicks(int16_t(code));
}

// The number must take up the whole text: "4x", "+4" and an empty text fail, as does a value
// outside min to max. A value that fails only the range test has already been written to the
// output, so it counts only when the result is true.
bool ReadNumber(const std::string& text, int min, int max, int& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    return !text.empty() && error == std::errc() && end == last && value >= min && value <= max;
}

// "n60+64/4" or "r/2": the pitches (none for a rest) and the value code.
bool ReadItem(const std::string& word, std::vector<int>& pitches, int& code)
{
    const std::size_t slash = word.find('/');
    code = kValueQuarter;
    if (slash != std::string::npos && !ReadNumber(word.substr(slash + 1), 1, kMaxValueCode, code))
        return false;
    // For "n60+64/4" the slash is at index 6, so five characters from index 1 give "60+64";
    // without a slash the rest of the word is taken.
    const std::string body =
        word.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    pitches.clear();
    // A rest has no pitches, so "r60" is refused while "r" and "r/2" pass.
    if (word[0] == 'r')
        return body.empty();
    std::size_t from = 0;
    for (;;) {
        const std::size_t plus = body.find('+', from);
        int pitch = 0;
        // A trailing plus, as in "n60+", leaves an empty last piece, which ReadNumber refuses.
        if (!ReadNumber(body.substr(from, plus == std::string::npos ? plus : plus - from), 0, 127,
                        pitch))
            return false;
        pitches.push_back(pitch);
        if (plus == std::string::npos)
            break;
        from = plus + 1;
    }
    // Ascending order gives the last head the highest pitch, which FretHeads relies on when it
    // walks the heads backwards.
    std::sort(pitches.begin(), pitches.end());
    return true;
}

// On tablature each pitch, from the highest down, takes the highest string not yet used that
// plays it (fret 0-25): the head sits on that string's line and shows its fret, and the chord has
// no stem, as entry on tablature leaves it. False when a pitch finds no string.
bool FretHeads(CTrack& track, CRawNote& note)
{
    int8_t lines[kTrackStrings];
    const int strings = track.GetStringLines(lines);
    // The search only moves forward, so a string taken or passed over for a higher head is not
    // tried for a lower one. With strings tuned to 64 and 59, pitches 60 and 64 put 64 on the
    // first string at fret 0 and 60 on the second at fret 1.
    int from = 0;
    for (int n = note.GetHeadCount() - 1; n >= 0; --n) {
        THeadRec head = note.GetHead(n);
        int string = from;
        while (string < strings && (head.pitch < track.GetStringPitch(string) ||
                                    head.pitch - track.GetStringPitch(string) > kHighestFret))
            ++string;
        if (string >= strings)
            return false;
        head.line = lines[string];
        note.SetHead(n, head);
        note.SetHeadType(n, track.GetHeadForPitch(head.pitch, string));
        from = string + 1;
    }
    note.Rec().notation |= kNotationNoStem;
    return true;
}

CBarItem* AddNote(CTrkBar& trkBar, int time, int voice, int code, const std::vector<int>& pitches,
                  bool asEntered, bool& unplayable)
{
    unplayable = false;
    CBarItem* item = trkBar.InsertNewItem(CNote::kKind, int16_t(time));
    if (!item)
        return nullptr;
    const int16_t position = int16_t(std::max(0, trkBar.TimeToBarFraction(time)));
    // The new note counts one head, and InsertHeads adds the others: three pitches ask for two
    // more. Its result replaces the item pointer and may be null.
    item->As<CRawNote>().Rec().headCount = 1;
    if (pitches.size() > 1)
        item = trkBar.InsertHeads(item, nullptr, int(pitches.size()) - 1);
    if (!item)
        return nullptr;
    auto& note = item->As<CRawNote>();
    note.SetVoice(voice);
    note.SetValueCode(code);
    int clef = 0, key = 0;
    trkBar.GetClefAndKeyAt(position, clef, key);
    CTrack* track = gScoreContext.track;
    const bool tablature = asEntered && track && track->IsTablature();
    for (std::size_t n = 0; n < pitches.size(); ++n) {
        // The record starts zeroed, so the line stays 0 until SpellHead or FretHeads sets it; with
        // asEntered false it keeps that value.
        THeadRec head{};
        head.pitch = uint8_t(pitches[n]);
        head.velocity = kFillVelocity;
        head.duration = ValueTicks(code);
        note.SetHead(int(n), head);
        if (asEntered && !tablature)
            note.SpellHead(int(n), clef, key);
    }
    if (tablature) {
        if (FretHeads(*track, note))
            return item;
        // The note is already in the bar when the strings run out, so it is marked deleted. The
        // flag lets the caller tell this null from the one for a failed insertion.
        item->MarkDeleted();
        unplayable = true;
        return nullptr;
    }
    if (asEntered)
        note.SetStemDirection(3, false);
    return item;
}

} // namespace

bool ParseBarFillLine(const std::string& line, int& track, int& bar, std::string& items,
                      std::string& why)
{
    std::istringstream in(line);
    char colon = 0;
    if (!(in >> track >> bar >> colon) || colon != ':' || track < 0 || bar < 0) {
        why = "fill needs T B: ITEMS (track and bar from 0)";
        return false;
    }
    // "0 4: n60 r/2" gives track 0, bar 4 and " n60 r/2"; the leading space does no harm, as
    // FillTrkBar splits at white space. Nothing after the colon gives empty items, which
    // FillTrkBar accepts.
    std::getline(in, items);
    return true;
}

bool FillTrkBar(CTrkBar& trkBar, const std::string& items, std::string& why, bool asEntered)
{
    trkBar.MakeCurrent();
    std::istringstream in(items);
    int time = 0;
    int voice = 0;
    std::string word;
    while (in >> word) {
        // Stays false for a word with an unknown first letter, which then ends in the same error
        // as a malformed number.
        bool read = false;
        std::vector<int> pitches;
        int code = kValueQuarter;
        // A voice word leaves the time as it is, so a second voice from the start of the bar needs
        // both words, as in "n60 n62 v1 @0 r/2".
        if (word[0] == 'v')
            read = ReadNumber(word.substr(1), 0, kMaxVoice, voice);
        else if (word[0] == '@')
            read = ReadNumber(word.substr(1), 0, kMaxFillTime, time);
        else if (word[0] == 'n' || word[0] == 'r')
            read = ReadItem(word, pitches, code);
        if (!read) {
            why = "\"" + word + "\" is no item (n60, n60+64/4, r/2, v3, @960)";
            return false;
        }
        if (word[0] != 'n' && word[0] != 'r')
            continue;
        // Times are narrowed to int16_t on insertion, so an item must end by 32767. "@32767"
        // itself can be read, but a note placed there fails here.
        if (time + ValueTicks(code) > kMaxFillTime) {
            why = "\"" + word + "\" would end past the longest bar";
            return false;
        }
        CBarItem* item = nullptr;
        bool unplayable = false;
        if (word[0] == 'n') {
            item = AddNote(trkBar, time, voice, code, pitches, asEntered, unplayable);
            // Tested before the plain null check below, which would otherwise report a lack of
            // room.
            if (unplayable) {
                why = "\"" + word + "\" is out of reach of the strings of the tablature";
                return false;
            }
        } else if ((item = trkBar.InsertNewItem(CRest::kKind, int16_t(time)))) {
            auto& rest = item->As<CRest>();
            rest.SetVoice(voice);
            rest.SetValueCode(code);
        }
        if (!item) {
            why = "no room for \"" + word + "\"";
            return false;
        }
        // A chord moves the time on once, by its one value, however many heads it has.
        time += ValueTicks(code);
    }
    return true;
}
