// Spacing and placement of a track-bar: the room its notes, rests, grace notes and clefs ask of
// the bar's spacing columns, and the positions its items get from their times once the bar's
// beat chart is known.
#include "PassFixture.h"

#include "model/SpacingColumn.h"
#include "notation/Beam.h"
#include "notation/Slur.h"
#include "notation/Tie.h"
#include "notation/Tuplet.h"
#include "notation/EngraverSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Ints = std::vector<int>;

std::vector<TSpacingColumn> Columns(const Ints& times)
{
    std::vector<TSpacingColumn> columns;
    for (int time : times) {
        TSpacingColumn column{};
        column.index = int16_t(columns.size());
        column.time = int16_t(time);
        columns.push_back(column);
    }
    return columns;
}

Ints Widths(const std::vector<TSpacingColumn>& columns)
{
    Ints widths;
    for (const TSpacingColumn& column : columns)
        widths.push_back(column.width);
    return widths;
}

Ints Leads(const std::vector<TSpacingColumn>& columns)
{
    Ints leads;
    for (const TSpacingColumn& column : columns)
        leads.push_back(column.lead);
    return leads;
}

void Layout(CPassScore& score, std::vector<TSpacingColumn>& columns, int t = 0, int b = 0)
{
    score.TrkBar(t, b).LayoutSpacing(columns.data(), int(columns.size()));
}

void ShowAccidental(CRawNote& note, int code, int distance, bool parentheses = false)
{
    THeadRec head = note.GetHead(0);
    CRawNote::SetAccidentalCode(head, code);
    head.accidental |= kAccShown;
    if (parentheses)
        head.accidental |= kAccParenthesised;
    head.accDistance = uint8_t(distance);
    note.SetHead(0, head);
}

// ---- spacing ----

TEST(Spacing, NoteWidthsAreSharedAmongTheColumnsTheyCover)
{
    // A half note and two quarters; another track has a note at 480.
    CPassScore score;
    score.AddNote(0, 0, {.time = 0, .position = 0, .valueCode = kValueHalf});
    score.AddNote(0, 0, {.time = 960, .position = 512});
    score.AddNote(0, 0, {.time = 1440, .position = 768});
    std::vector<TSpacingColumn> columns = Columns({0, 480, 960, 1440});
    Layout(score, columns);
    EXPECT_EQ(Widths(columns), (Ints{300, 300, 360, 360}));
    EXPECT_EQ(Leads(columns), (Ints{0, 0, 0, 0}));
    // A second voice with its own quarters: each column keeps the larger need.
    score.AddNote(0, 0, {.time = 0, .position = 0, .voice = 1});
    score.AddNote(0, 0, {.time = 480, .position = 256, .voice = 1});
    columns = Columns({0, 480, 960, 1440});
    Layout(score, columns);
    EXPECT_EQ(Widths(columns), (Ints{360, 360, 360, 360}));
}

TEST(Spacing, AccidentalsAskForRoomBeforeTheirNote)
{
    const int engraverRoom = gEngraver->m_barlineToChar;
    struct Case
    {
        const char* name;
        int code;
        bool parentheses;
        int expectedLead;
    };
    // An accidental asks for its own room or, when the music font's glyph with the gap before
    // the head is wider, for that: the sharp's glyph is 132 wide, the flat's in parentheses 240.
    const Case kCases[] = {
        {"sharp", kAccSharp, false, 2 * 5 + 132 + 20 + 60 - engraverRoom},
        {"natural", kAccNatural, false, 2 * 5 + 105 + 60 - engraverRoom},
        {"flat in parentheses", kAccFlat, true, 2 * 5 + 240 + 20 + 60 - engraverRoom},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPassScore score;
        ShowAccidental(score.AddNote(0, 0, {.time = 0, .position = 0}), c.code, 2, c.parentheses);
        std::vector<TSpacingColumn> columns = Columns({0, 480, 960, 1440});
        Layout(score, columns);
        EXPECT_EQ(columns[0].lead, c.expectedLead);
        EXPECT_EQ(columns[0].width, 360);
    }
}

TEST(Spacing, RoomBeforeALaterNoteWidensTheColumnBefore)
{
    // A sharp (152 with its gap) on the second quarter: 152 plus 150 after a plain quarter, less
    // the quarter's 360, is 0 before it; after an unbeamed eighth with its stem up the room is
    // 152 + 270 - 240 = 182.
    struct Case
    {
        const char* name;
        TNoteFields first;
        int secondTime;
        Ints widths;
    };
    const Case kCases[] = {
        {"after a quarter", {.position = 0}, 480, {360, 360}},
        {"after a flagged eighth",
         {.position = 0, .valueCode = kValueEighth, .stemUp = true},
         240,
         {240 + 182, 360}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPassScore score;
        score.AddNote(0, 0, c.first);
        ShowAccidental(score.AddNote(0, 0, {.time = c.secondTime, .position = 300}), kAccSharp, 0);
        std::vector<TSpacingColumn> columns = Columns({0, c.secondTime});
        Layout(score, columns);
        EXPECT_EQ(Widths(columns), c.widths);
        EXPECT_EQ(Leads(columns), (Ints{0, 0}));
    }
}

TEST(Spacing, NotesOfAllVoicesKeepClearOfTheColumnBefore)
{
    // A head with the gap after it takes 187, a sharp 152 before its note, a head set right of
    // its stem or pushed aside (half a head, 79) takes its room with it. What one voice's note
    // needs may reach the note of another voice in the column before, which the voice's own
    // spacing does not see; that column widens.
    struct Case
    {
        const char* name;
        std::function<void(CPassScore&)> notes;
        Ints times;
        Ints widths;
        Ints leads;
    };
    const auto beamed = [](CRawNote& note) { note.SetBeamed(true); };
    const Case kCases[] = {
        {"a sharp after another voice's eighth",
         [](CPassScore& score) {
             for (int time : {0, 240, 480})
                 score.AddNote(0, 0, {.time = time, .valueCode = kValueEighth, .line = 4});
             score.AddNote(0, 0, {.time = 0, .voice = 1, .line = -4});
             ShowAccidental(score.AddNote(0, 0, {.time = 480, .voice = 1, .line = -4}), kAccSharp,
                            0);
         },
         {0, 240, 480},
         {240, 187 + 152, 360},
         {0, 0, 0}},
        {"a head right of its stem before the next note",
         [&](CPassScore& score) {
             CRawNote& chord =
                 score.AddNote(0, 0, {.valueCode = kValueEighth, .line = 0, .stemUp = true});
             beamed(chord);
             THeadRec second = chord.GetHead(0);
             second.line = 1;
             CRawNote::SetColumn(second, kColumnRight);
             ASSERT_NE(score.TrkBar(0, 0).InsertHeads(&chord, &second, 1), nullptr);
             beamed(score.AddNote(
                 0, 0, {.time = 240, .valueCode = kValueEighth, .line = 1, .stemUp = true}));
         },
         {0, 240},
         {187 + 157, 240},
         {0, 0}},
        {"two voices a second apart, after eighths of their own",
         [&](CPassScore& score) {
             beamed(score.AddNote(0, 0, {.valueCode = kValueEighth, .line = 4, .stemUp = true}));
             beamed(score.AddNote(0, 0, {.valueCode = kValueEighth, .voice = 1, .line = -4}));
             beamed(score.AddNote(
                 0, 0, {.time = 240, .valueCode = kValueEighth, .line = 1, .stemUp = true}));
             beamed(score.AddNote(
                 0, 0, {.time = 240, .valueCode = kValueEighth, .voice = 1, .line = 0}));
         },
         {0, 240},
         {187 + 79, 240},
         {0, 0}},
        {"two voices a second apart at the bar's start",
         [&](CPassScore& score) {
             score.AddNote(0, 0, {.line = 1, .stemUp = true});
             score.AddNote(0, 0, {.voice = 1, .line = 0});
         },
         {0, 480},
         {360, 0},
         {79, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPassScore score;
        c.notes(score);
        std::vector<TSpacingColumn> columns = Columns(c.times);
        Layout(score, columns);
        EXPECT_EQ(Widths(columns), c.widths);
        EXPECT_EQ(Leads(columns), c.leads);
    }
}

TEST(Spacing, AFlagRightOfAnUpStemKeepsWhateverFollowsClearOfIt)
{
    // A note whose flag stands right of its up stem is at least 300 wide, whatever comes after
    // it; a down stem's flag stays over the head, and a beamed note has no flag.
    struct Case
    {
        const char* name;
        TNoteFields first;
        bool beamed;
        bool restAfter;
        int width;
    };
    const Case kCases[] = {
        {"eighth, stem up, before a note", {.valueCode = kValueEighth, .stemUp = true}, false,
         false, 300},
        {"eighth, stem up, before a rest", {.valueCode = kValueEighth, .stemUp = true}, false,
         true, 300},
        {"sixteenth, stem up", {.valueCode = kValueEighth + 1, .stemUp = true}, false, false, 300},
        {"eighth, stem down", {.valueCode = kValueEighth}, false, false, 240},
        {"beamed eighth, stem up", {.valueCode = kValueEighth, .stemUp = true}, true, false, 240},
        {"quarter, stem up", {.stemUp = true}, false, false, 360},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPassScore score;
        score.AddNote(0, 0, c.first).SetBeamed(c.beamed);
        const int next = 1920 >> (c.first.valueCode - 1);
        if (c.restAfter)
            score.AddRest(0, 0, next, 300, kValueEighth);
        else
            score.AddNote(0, 0, {.time = next, .position = 300, .stemUp = true});
        std::vector<TSpacingColumn> columns = Columns({0, next});
        Layout(score, columns);
        EXPECT_EQ(columns[0].width, c.width);
        EXPECT_EQ(Leads(columns), (Ints{0, 0}));
    }
}

TEST(Spacing, GraceNotesAskForRoomBeforeTheirMainNote)
{
    struct Case
    {
        const char* name;
        int previousValue; // -1: the main note starts the bar
        int expectedLead;
    };
    const Case kCases[] = {
        {"after a half note", kValueHalf, 90},
        {"after a quarter", kValueQuarter, 180},
        {"at the bar start", -1, 135},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPassScore score;
        int mainTime = 0;
        if (c.previousValue >= 0) {
            score.AddNote(0, 0, {.time = 0, .position = 0, .valueCode = c.previousValue});
            mainTime = c.previousValue == kValueHalf ? 960 : 480;
        }
        score.AddNote(0, 0, {.time = mainTime, .position = 400, .grace = true});
        score.AddNote(0, 0, {.time = mainTime, .position = 450, .grace = true});
        score.AddNote(0, 0, {.time = mainTime, .position = 512});
        std::vector<TSpacingColumn> columns = Columns({0, 480, 960, 1440});
        Layout(score, columns);
        EXPECT_EQ(columns[std::size_t(mainTime / 480)].lead, c.expectedLead);
    }
}

TEST(Spacing, RestsTakeTheirAllotment)
{
    struct Case
    {
        const char* name;
        int valueCode;
        int width;
    };
    const Case kCases[] = {
        {"quarter", kValueQuarter, 360},
        {"sixteenth, at least 240", 5, 240},
        {"whole bar", kValueWholeBar, 0},
        {"whole, as long as the bar", kValueWhole, 960},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPassScore score;
        score.AddRest(0, 0, 0, 0, c.valueCode);
        std::vector<TSpacingColumn> columns = Columns({0});
        Layout(score, columns);
        EXPECT_EQ(columns[0].width, c.width);
    }
}

TEST(Spacing, ClefsAskForRoom)
{
    // A note at 0 and one at the second column, with a clef at the start, between the two, or
    // at the bar's end.
    struct Case
    {
        const char* name;
        int firstValue;
        int clefTime;
        int clefPosition;
        Ints columnTimes;
        Ints widths;
        Ints leads;
        int trailing;
    };
    const Case kCases[] = {
        {"at the start", kValueQuarter, 0, 0, {0, 480}, {360, 360}, {180, 0}, 0},
        {"after a narrow column", kValueEighth, 240, 250, {0, 240}, {360, 360}, {0, 120}, 0},
        {"after a wide column", kValueQuarter, 480, 250, {0, 480}, {360, 360}, {0, 0}, 0},
        {"at the end after a wide column",
         kValueQuarter,
         1920,
         1024,
         {0, 480},
         {360, 360},
         {0, 0},
         180},
        {"at the end after a close one",
         kValueEighth,
         1920,
         1024,
         {0, 200},
         {200, 360},
         {0, 0},
         240},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPassScore score;
        score.AddNote(0, 0, {.time = 0, .position = 0, .valueCode = c.firstValue});
        score.AddClef(0, 0, c.clefTime, c.clefPosition);
        score.AddNote(0, 0, {.time = c.columnTimes[1], .position = 300});
        std::vector<TSpacingColumn> columns = Columns(c.columnTimes);
        Layout(score, columns);
        EXPECT_EQ(Widths(columns), c.widths);
        EXPECT_EQ(Leads(columns), c.leads);
        EXPECT_EQ(columns[0].trailing, c.trailing);
    }
}

TEST(Spacing, EmptyBarAsksForNothing)
{
    // An empty 3/4 bar: the bar's own beat columns (which make its minimum width 2160) are all
    // the bar has; the track-bar adds nothing to them and places nothing.
    CPassScore score(TScoreShape{.numerator = 3});
    std::vector<TSpacingColumn> columns = Columns({0, 480, 960});
    for (TSpacingColumn& column : columns)
        column.width = 720;
    Layout(score, columns);
    EXPECT_EQ(Widths(columns), (Ints{720, 720, 720}));
    EXPECT_EQ(Leads(columns), (Ints{0, 0, 0}));
    EXPECT_EQ(columns[0].trailing, 0);
    score.TrkBar(0, 0).PlaceItems(-1);
    EXPECT_TRUE(score.Items(0, 0).empty());
}

TEST(Spacing, SyllablesAskForHalfTheirWidthOnEachSide)
{
    // Without a verse to measure a syllable is 0 wide: it asks for (0 + 120) / 2 = 60 before and
    // in its column; at the bar's start the bar's prefix (here two staff spaces) takes that up.
    struct Case
    {
        const char* name;
        int time;
        int prefix; // points
        uint8_t connector;
        Ints widths;
        Ints leads;
    };
    const Case kCases[] = {
        {"on a later note", 480, 0, 0, {0, 60}, {0, 60}},
        {"at the start", 0, 0, 0, {0, 0}, {60, 0}},
        {"at the start, inside the prefix", 0, 12, 0, {60, 0}, {0, 0}},
        {"centred between notes", 480, 0, 0x01, {0, 0}, {0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPassScore score;
        score.Bar(0).Rec().prefixWidth = int16_t(c.prefix);
        CBarItem& lyric = score.AddTrackItem(0, 0, 24, int16_t(c.time), c.connector);
        const int16_t shift = 33;
        std::memcpy(lyric.Bytes() + 20, &shift, sizeof(shift));
        std::vector<TSpacingColumn> columns = Columns({0, 480});
        Layout(score, columns);
        EXPECT_EQ(Widths(columns), c.widths);
        EXPECT_EQ(Leads(columns), c.leads);
        // Measuring a syllable without a verse marks it deleted; its record stays in place, and
        // spacing leaves the centring shift the lyric task gave it.
        int16_t after;
        std::memcpy(&after, lyric.Bytes() + 20, sizeof(after));
        EXPECT_EQ(after, shift);
    }
}

// ---- placement ----

TEST(Placement, NotesAndRestsTakeThePositionsOfTheirTimes)
{
    // The bar's even beat chart puts the beats at 0, 256, 512 and 768.
    CPassScore score;
    score.AddNote(0, 0, {.time = 0, .position = 40});
    score.AddRest(0, 0, 480, 40, kValueQuarter);
    score.AddNote(0, 0, {.time = 960, .position = 40, .valueCode = kValueHalf, .voice = 1});
    score.AddNote(0, 0, {.time = 1200, .position = 40});
    score.TrkBar(0, 0).PlaceItems(-1);
    EXPECT_EQ(score.Positions(0, 0), (Ints{0, 256, 512, 640}));
    // One voice only.
    score.Items(0, 0)[0]->SetPosition(99);
    score.Items(0, 0)[2]->SetPosition(99);
    score.TrkBar(0, 0).PlaceItems(1);
    EXPECT_EQ(score.Positions(0, 0), (Ints{99, 256, 512, 640}));
}

TEST(Placement, WholeRestAloneStandsInTheMiddle)
{
    struct Case
    {
        const char* name;
        bool withNote;
        int position;
    };
    const Case kCases[] = {{"alone", false, 512}, {"beside a note of its voice", true, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPassScore score;
        score.AddRest(0, 0, 0, 40, kValueWhole);
        if (c.withNote)
            score.AddNote(0, 0, {.time = 1920, .position = 40});
        score.TrkBar(0, 0).PlaceItems(-1);
        EXPECT_EQ(score.Positions(0, 0)[0], c.position);
    }
}

TEST(Placement, GraceNotesStandLeftOfTheirMainNote)
{
    CPassScore score;
    const int spacing = score.Staff(0, 0).GetLineSpacing();
    score.AddNote(0, 0, {.time = 0, .position = 0, .valueCode = kValueHalf});
    score.AddNote(0, 0, {.time = 960, .position = 0, .grace = true});
    ShowAccidental(score.AddNote(0, 0, {.time = 960, .position = 0, .grace = true}), kAccSharp, 0);
    CRawNote& main = score.AddNote(0, 0, {.time = 960, .position = 0});
    score.TrkBar(0, 0).PlaceItems(-1);
    const int step = spacing + spacing / 2; // grace notes without a beam
    EXPECT_EQ(score.Positions(0, 0), (Ints{0, 512 - 2 * step - spacing / 2, 512 - step, 512}));
    // An accidental on the main note keeps them a space further away.
    ShowAccidental(main, kAccFlat, 0);
    score.TrkBar(0, 0).PlaceItems(-1);
    EXPECT_EQ(score.Positions(0, 0)[2], 512 - spacing - step);
}

TEST(Placement, ClefsStandJustBeforeTheirTime)
{
    CPassScore score;
    const int spacing = score.Staff(0, 0).GetLineSpacing();
    score.AddNote(0, 0, {.time = 0, .position = 0});
    score.AddClef(0, 0, 480, 100);
    score.AddClef(0, 0, 1920, 100);
    score.AddNote(0, 0, {.time = 480, .position = 100, .valueCode = kValueHalf});
    score.TrkBar(0, 0).PlaceItems(-1);
    EXPECT_EQ(score.Positions(0, 0, CTestScore::kKindClef), (Ints{256 - spacing / 2, 1024}));
}

// Columns closer together than half a staff space: a clef keeps right of the note before its
// time (left of it, it would govern that note) and at most at the place of its own time.
TEST(Placement, AClefInATightBarStaysBetweenTheColumnsAroundIt)
{
    CPassScore score;
    const int spacing = score.Staff(0, 0).GetLineSpacing();
    ASSERT_GE(spacing, 6);
    score.AddNote(0, 0, {.time = 0, .position = 0, .valueCode = kValueEighth + 3});
    score.AddClef(0, 0, 4, 0);
    score.AddNote(0, 0, {.time = 4, .position = 0, .valueCode = kValueEighth + 3});
    score.TrkBar(0, 0).PlaceItems(-1);
    const Ints notes = score.Positions(0, 0);
    const int clef = score.Positions(0, 0, CTestScore::kKindClef).at(0);
    ASSERT_LT(notes.at(0), notes.at(1));
    EXPECT_GT(clef, notes[0]);
    EXPECT_LE(clef, notes[1]);
}

// A clef of the bar's start that an earlier pass left right of the first notes (Rebar places
// what it pours by time alone) comes back before them, inside the bar.
TEST(Placement, AClefAtTheStartStandsBeforeTheFirstNotes)
{
    CPassScore score;
    score.AddClef(0, 0, 0, 300);
    score.AddNote(0, 0, {.time = 0, .position = 0});
    score.AddNote(0, 0, {.time = 480, .position = 100});
    score.TrkBar(0, 0).PlaceItems(-1);
    const int clef = score.Positions(0, 0, CTestScore::kKindClef).at(0);
    EXPECT_LE(clef, score.Positions(0, 0).at(0));
    EXPECT_GE(clef, 0); // inside the bar
}

TEST(Placement, NotesOfTwoVoicesOnOneSpotArePushedApart)
{
    // Each note moves by half the wider head (79 layout units for black heads, 83 for a half
    // note's, 118 for a whole note's) measured against the bar's minimum width of 1440 units: 57
    // positions (60, 84), so that the heads stand side by side. The note with its stem up goes
    // right.
    struct Case
    {
        const char* name;
        TNoteFields first;
        TNoteFields second;
        int secondPitch;
        int firstPosition;
        int secondPosition;
    };
    const Case kCases[] = {
        {"stem up a line above", {.line = 1, .stemUp = true}, {.voice = 1, .line = 0}, 72, 569,
         455},
        {"the other has a dot",
         {.line = 1, .stemUp = true},
         {.voice = 1, .dots = 1, .line = 0},
         72,
         455,
         569},
        {"stem down a line below", {.line = 0}, {.voice = 1, .line = 1, .stemUp = true}, 72, 455,
         569},
        {"the voices crossed", {.line = 0, .stemUp = true}, {.voice = 1, .line = 1}, 72, 569, 455},
        {"same line, half against quarter",
         {.valueCode = kValueHalf, .line = 0, .stemUp = true},
         {.voice = 1, .line = 0},
         72,
         572,
         452},
        {"same line, another pitch", {.line = 0, .stemUp = true}, {.voice = 1, .line = 0}, 73, 569,
         455},
        {"same line, same note", {.line = 0, .stemUp = true}, {.voice = 1, .line = 0}, 72, 512,
         512},
        {"two lines apart", {.line = 2, .stemUp = true}, {.voice = 1, .line = 0}, 72, 512, 512},
        {"both stems up",
         {.line = 1, .stemUp = true},
         {.voice = 1, .line = 0, .stemUp = true},
         72,
         512,
         512},
        {"a whole note's head is wider",
         {.valueCode = kValueWhole, .line = 1},
         {.valueCode = kValueQuarter, .voice = 1, .line = 0},
         72,
         596,
         428},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPassScore score;
        score.Bar(0).Rec().minWidth = 1440;
        TNoteFields first = c.first;
        TNoteFields second = c.second;
        first.time = second.time = 960;
        score.AddNote(0, 0, first);
        CRawNote& other = score.AddNote(0, 0, second);
        THeadRec head = other.GetHead(0);
        head.pitch = uint8_t(c.secondPitch);
        other.SetHead(0, head);
        score.TrkBar(0, 0).PlaceItems(-1);
        EXPECT_EQ(score.Positions(0, 0), (Ints{c.firstPosition, c.secondPosition}));
    }
}

TEST(Placement, TheAccidentalOfANotePushedRightStandsLeftOfTheOther)
{
    // Both notes show an accidental: the one with its stem up goes left with its own, and the
    // other's accidental stands left of the pair, beyond the first one's accidental (a sharp of
    // 152 and the separation of 158: 62 quarter points with the default distance of 1).
    CPassScore score;
    score.Bar(0).Rec().minWidth = 1440;
    ShowAccidental(score.AddNote(0, 0, {.time = 960, .line = 1, .stemUp = true}), kAccSharp, 0);
    ShowAccidental(score.AddNote(0, 0, {.time = 960, .voice = 1, .line = 0}), kAccFlat, 1);
    score.TrkBar(0, 0).PlaceItems(-1);
    EXPECT_EQ(score.Positions(0, 0), (Ints{455, 569}));
    const std::vector<CBarItem*> notes = score.Items(0, 0);
    EXPECT_EQ(notes[0]->As<CRawNote>().GetHead(0).accDistance, 0);
    EXPECT_EQ(notes[1]->As<CRawNote>().GetHead(0).accDistance,
              (gEngraver->m_accidentalDistance & 0xFF) + (158 + 152 + 4) / 5);
}

TEST(Placement, AccidentalsOfANoteAloneAtItsTimeKeepTheirDistance)
{
    // Two voices, each note alone at its time: nothing stacks them, so each accidental keeps the
    // distance its chord gave it, however near the other voice's accidental stands.
    CPassScore score;
    score.Bar(0).Rec().minWidth = 1440;
    ShowAccidental(score.AddNote(0, 0, {.time = 0, .line = 1, .stemUp = true}), kAccSharp, 3);
    ShowAccidental(score.AddNote(0, 0, {.time = 480, .voice = 1, .line = 0}), kAccFlat, 2);
    score.TrkBar(0, 0).PlaceItems(-1);
    const std::vector<CBarItem*> notes = score.Items(0, 0);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->As<CRawNote>().GetHead(0).accDistance, 3);
    EXPECT_EQ(notes[1]->As<CRawNote>().GetHead(0).accDistance, 2);
}

TEST(Placement, BeamsCurvesAndTupletsFollowTheNotesThatCarryTheirLinks)
{
    CPassScore score(TScoreShape{.bars = 2});
    const TNoteFields eighth{.valueCode = kValueEighth, .tupletDivisor = 3, .tupletMultiplier = 2};
    TNoteFields fields = eighth;
    fields.position = 30;
    score.AddNote(0, 0, fields);
    fields.time = 480;
    fields.position = 300;
    score.AddNote(0, 0, fields);
    score.AddNote(0, 1, {.time = 0, .position = 30});
    CBeam& beam = score.AddTrackItem(0, 0, CBeam::kKind, 0, 0).As<CBeam>();
    beam.Rec().segmentCount = 1;
    beam.Segment(0).startPos = 30;
    beam.Segment(0).endPos = 300;
    beam.Rec().item.position = 30;
    auto addCurve = [&](uint8_t kind, int time, int position, int endBar, int endPosition) {
        CTieType& curve = score.AddTrackItem(0, 0, kind, int16_t(time), 0).As<CTieType>();
        curve.Rec().item.position = int16_t(position);
        curve.Rec().endBarOffset = int16_t(endBar);
        curve.Rec().endPosition = int16_t(endPosition);
    };
    addCurve(CSlur::kKind, 0, 30, 0, 300);
    addCurve(CTuplet::kKind, 0, 30, 0, 300);
    addCurve(CTie::kKind, 480, 300, 1, 30);
    // A slur in another voice stays where it is.
    addCurve(CSlur::kKind, 0, 30, 0, 300);
    score.Items(0, 0, CSlur::kKind)[1]->SetVoice(1);
    // The notes' links: beamed, the slur from the first to the second, the tie from the second
    // into the next bar.
    CRawNote& first = score.Items(0, 0)[0]->As<CRawNote>();
    CRawNote& second = score.Items(0, 0)[1]->As<CRawNote>();
    CRawNote& next = score.Items(0, 1)[0]->As<CRawNote>();
    first.SetBeamed(true);
    second.SetBeamed(true);
    first.SetSlurStart(true);
    second.SetSlurEnd(true);
    THeadRec head = second.GetHead(0);
    head.ties |= kHeadTieStart;
    second.SetHead(0, head);
    head = next.GetHead(0);
    head.ties |= kHeadTieEnd;
    next.SetHead(0, head);

    score.TrkBar(0, 0).PlaceItems(-1);
    EXPECT_EQ(score.Positions(0, 0), (Ints{0, 256}));
    const CBeam& placed = score.Items(0, 0, CBeam::kKind)[0]->As<CBeam>();
    EXPECT_EQ(placed.Segment(0).startPos, 0);
    EXPECT_EQ(placed.Segment(0).endPos, 256);
    EXPECT_EQ(placed.Rec().item.position, 0);
    const std::vector<CBarItem*> slurs = score.Items(0, 0, CSlur::kKind);
    ASSERT_EQ(slurs.size(), 2u);
    EXPECT_EQ(slurs[0]->Rec().position, 0);
    EXPECT_EQ(slurs[0]->GetEndPosition(), 256);
    EXPECT_EQ(slurs[1]->Rec().position, 30);
    EXPECT_EQ(slurs[1]->GetEndPosition(), 300);
    const CBarItem& tuplet = *score.Items(0, 0, CTuplet::kKind)[0];
    EXPECT_EQ(tuplet.Rec().position, 0);
    EXPECT_EQ(tuplet.GetEndPosition(), 256);
    // The tie starts on the moved note; its end in the next bar follows when that bar is placed.
    CBarItem& tie = *score.Items(0, 0, CTie::kKind)[0];
    EXPECT_EQ(tie.Rec().position, 256);
    EXPECT_EQ(tie.GetEndPosition(), 30);
    score.TrkBar(0, 1).PlaceItems(-1);
    EXPECT_EQ(tie.GetEndPosition(), 0);
    EXPECT_EQ(tie.Rec().position, 256);
}

TEST(Placement, AttachedItemsFollowTheirNotes)
{
    CPassScore score(TScoreShape{.bars = 2});
    score.AddNote(0, 0, {.time = 0, .position = 30});
    score.AddNote(0, 0, {.time = 480, .position = 300}).SetLineStart(true);
    score.AddNote(0, 1, {.time = 0, .position = 30}).SetLineStart(true);
    score.AddNote(0, 1, {.time = 480, .position = 300}).SetLineEnd(true);
    // A dynamic on the second note, a hairpin from it to the next bar's second note, and one
    // inside the next bar between its two notes; the notes carry the hairpins' line links.
    CBarItem& dynamic = score.AddTrackItem(0, 0, 20, 480, 0);
    dynamic.SetPosition(300);
    CBarItem& across = score.AddTrackItem(0, 0, 19, 480, 0);
    across.SetPosition(300);
    across.SetSpanEnd(1, 300);
    CBarItem& inside = score.AddTrackItem(0, 1, 19, 0, 0);
    inside.SetPosition(30);
    inside.SetSpanEnd(0, 300);

    score.TrkBar(0, 0).PlaceItems(-1);
    EXPECT_EQ(score.Positions(0, 0, 20), (Ints{256}));
    EXPECT_EQ(score.Positions(0, 0, 19), (Ints{256}));
    // The end in the next bar follows only when that bar is placed.
    EXPECT_EQ(score.Items(0, 0, 19)[0]->GetEndPosition(), 300);
    score.TrkBar(0, 1).PlaceItems(-1);
    EXPECT_EQ(score.Items(0, 0, 19)[0]->GetEndPosition(), 256);
    EXPECT_EQ(score.Positions(0, 1, 19), (Ints{0}));
    EXPECT_EQ(score.Items(0, 1, 19)[0]->GetEndPosition(), 256);
}

} // namespace
