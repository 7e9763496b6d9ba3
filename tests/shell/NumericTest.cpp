// Number fields: typing, note names, power-of-two values and the mouse drag.
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/MouseState.h"
#include "shell/controls/Numeric.h"
#include "editing/Preferences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Case
{
    const char* name;
    int16_t decimals;
    bool noteNames;
    int16_t min, max, initial;
    const char* keys; // '\b' is Backspace
    int16_t expected;
};

const Case kCases[] = {
    {"digits beyond the maximum are ignored", 0, false, 0, 127, 60, "128", 12},
    {"backspace removes the last digit", 0, false, 0, 127, 60, "128\b", 1},
    {"backspace at the start gives the saved value", 0, false, 0, 127, 60, "\b", 60},
    {"hundredths", 2, false, 0, 1600, 100, "3.57", 357},
    {"hundredths backspace", 2, false, 0, 1600, 100, "3.57\b", 350},
    {"hundredths backspace twice", 2, false, 0, 1600, 100, "3.57\b\b", 300},
    {"tenths", 1, false, 0, 999, 0, "12.5", 125},
    {"one-digit field takes the last digit", 0, false, 0, 9, 5, "12", 2},
    {"one-digit field ignores digits outside its range", 0, false, 1, 4, 3, "7", 3},
    {"plus", 0, false, 0, 10, 5, "++", 7},
    {"plus at the maximum", 0, false, 0, 10, 10, "+", 10},
    {"minus at the minimum", 0, false, 0, 10, 0, "-", 0},
    {"note letter", 0, true, 0, 127, 66, "D", 62},
    {"note sharp", 0, true, 0, 127, 66, "D#", 63},
    {"note octave", 0, true, 0, 127, 66, "D#5", 75},
    {"note b is the letter", 0, true, 0, 127, 60, "b", 71},
    {"other characters change nothing", 0, false, 0, 100, 42, "x", 42},
};

TEST(Numeric, TypingFollowsTheFieldsRules)
{
    gPreferences = TPreferences();
    for (const Case& c : kCases) {
        CNumeric field;
        field.Create(c.initial, c.min, c.max, QRect(0, 0, 40, 16), nullptr);
        field.m_decimals = c.decimals;
        field.m_noteNames = c.noteNames;
        for (const char* key = c.keys; *key; ++key)
            EXPECT_TRUE(field.OnKey(int16_t(*key == '\b' ? 8 : *key), 0)) << c.name;
        EXPECT_EQ(field.m_value, c.expected) << c.name;
    }
}

TEST(Numeric, TextOfValues)
{
    gPreferences = TPreferences();
    struct TextCase
    {
        int16_t decimals;
        bool noteNames;
        int16_t value;
        const char* minText;
        const char* expected;
    };
    const TextCase kTexts[] = {
        {0, false, 42, nullptr, "42"},
        {1, false, 125, nullptr, "12.5"},
        {2, false, 125, nullptr, "1.25"},
        {2, false, 5, nullptr, "0.05"},
        {0, true, 66, nullptr, "F#4"},
        {0, true, 60, nullptr, "C4"},
        {0, false, 0, "", ""},
        {0, false, 0, "Off", "Off"},
    };
    for (const TextCase& c : kTexts) {
        CNumeric field;
        field.Create(c.value, 0, 1000, QRect(), c.minText);
        field.m_decimals = c.decimals;
        field.m_noteNames = c.noteNames;
        char text[32];
        EXPECT_STREQ(field.FormatValue(text), c.expected);
    }
}

TEST(Numeric, ClosingKeysAreLeftToTheOwner)
{
    for (int16_t code : {3, 9, 13, 27}) {
        CNumeric field;
        field.Create(5, 0, 10, QRect(), nullptr);
        field.m_active = true;
        ActiveNumeric = &field;
        EXPECT_FALSE(field.OnKey(code, 0));
        EXPECT_FALSE(field.m_active);
        EXPECT_EQ(ActiveNumeric, nullptr);
    }
}

TEST(Numeric, PowerOfTwoValues)
{
    CNumeric field;
    field.Create(1, 0, 64, QRect(), nullptr);
    field.m_powerOfTwo = true;
    field.SetValue(12);
    EXPECT_EQ(field.m_value, 8);
    field.SetValue(0);
    EXPECT_EQ(field.m_value, 0);
    field.m_value = 100;
    EXPECT_EQ(field.GetValue(), 64); // GetValue clamps, SetValue does not
}

// The pointer script: the button is held while the pointer sits dy pixels from where the drag
// began, for a number of reads; the program's own moves of the pointer are recorded.
struct DragScript
{
    int heldReads;
    int dy;
    int reads = 0;
    QPoint anchor{500, 500};

    DragScript(int held, int offset) : heldReads(held), dy(offset)
    {
        CMouseState::SetSource(
            [this] {
                CMouseState::TSample s;
                ++reads;
                s.leftDown = reads <= heldReads;
                s.screenPos = reads <= 2 ? anchor : anchor + QPoint(0, dy);
                return s;
            },
            [](QPoint) {});
    }
    ~DragScript() { CMouseState::SetSource({}); }
};

TEST(Numeric, DragDownInPowerOfTwoReachesZeroOnlyWhenAllowed)
{
    for (int16_t min : {0, 1}) {
        DragScript script(12, 10); // downwards
        CNumeric field;
        field.Create(1, min, 64, QRect(), nullptr);
        field.m_powerOfTwo = true;
        int16_t result = field.TrackDrag();
        EXPECT_EQ(result, min);
        EXPECT_TRUE(field.m_changed);
        EXPECT_EQ(ActiveNumeric, nullptr);
    }
}

TEST(Numeric, DragUpRaisesTheValueAndAClickLeavesTheFieldActive)
{
    {
        DragScript script(8, -6);
        CNumeric field;
        field.Create(10, 0, 100, QRect(), nullptr);
        EXPECT_GT(field.TrackDrag(), 10);
        EXPECT_FALSE(field.m_active);
    }
    {
        DragScript script(3, 0); // pressed and released without moving
        CNumeric field;
        field.Create(10, 0, 100, QRect(), nullptr);
        EXPECT_EQ(field.TrackDrag(), 10);
        EXPECT_TRUE(field.m_active);
        EXPECT_EQ(ActiveNumeric, &field);
    }
    EXPECT_EQ(ActiveNumeric, nullptr); // the destroyed field is no longer active
}

} // namespace

namespace {

// A field draws through the current artist in the drawing context its owner opened: an active
// field on the highlight colour, a note name with its sharp as a music glyph.
TEST(Numeric, DrawsThroughTheArtistOfTheOwnersDrawingContext)
{
    gPreferences = TPreferences();
    CArtist artist;
    CArtist* savedArtist = gCurrentArtist;
    gCurrentArtist = &artist;
    CRecordingDC dc;
    BeginDrawing(&dc);
    CNumeric field;
    field.Create(66, 0, 127, QRect(10, 20, 40, 16), nullptr);
    field.m_noteNames = true;
    field.m_active = true;
    field.Draw();
    EndDrawing();
    gCurrentArtist = savedArtist;

    const std::vector<TDrawRecord>& records = dc.GetRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].kind, TDrawRecord::kFillRect);
    EXPECT_EQ(records[0].fillColor, artist.GetColorValue(kColorHighlight));
    EXPECT_EQ(records[0].rect.left, 10);
    EXPECT_EQ(records[0].rect.bottom, 37); // one pixel below the rectangle
    std::string drawn;
    for (const TDrawRecord& record : records)
        if (record.kind == TDrawRecord::kText)
            drawn += record.text;
    EXPECT_NE(drawn.find('F'), std::string::npos);
    EXPECT_NE(drawn.find('4'), std::string::npos);
    EXPECT_EQ(drawn.find('#'), std::string::npos); // the sharp is the music font's glyph
}

// Note fields name and read pitches through the pitch speller with the note-name settings of the
// preferences: German names (B natural is H, B flat is B) and the middle-C octave number.
TEST(Numeric, NoteNamesFollowThePreferences)
{
    struct NameCase
    {
        uint8_t noteNames;
        uint8_t middleC;
        int16_t pitch;
        const char* name;
    };
    const NameCase kNameCases[] = {
        {0, 1, 60, "C4"},  {0, 1, 71, "B4"}, {1, 1, 71, "H4"}, {1, 1, 70, "B4"},
        {1, 1, 66, "F#4"}, {0, 0, 60, "C3"}, {0, 2, 60, "C5"}, {1, 2, 59, "H4"},
    };
    for (const NameCase& c : kNameCases) {
        gPreferences = TPreferences();
        gPreferences.noteNames = c.noteNames;
        gPreferences.middleC = c.middleC;
        CNumeric field;
        field.Create(c.pitch, 0, 127, QRect(0, 0, 40, 16), nullptr);
        field.m_noteNames = true;
        char text[32];
        EXPECT_STREQ(field.FormatValue(text), c.name);
        // Typing the octave digit again reads the name back through the same settings.
        const char* digit = text + std::strlen(text) - 1;
        field.OnKey(int16_t(*digit), 0);
        EXPECT_EQ(field.m_value, c.pitch) << c.name;
    }
    gPreferences = TPreferences();
}

} // namespace
