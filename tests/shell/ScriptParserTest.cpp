// The words of test-script lines: which lines are understood, what they carry, and the reasons
// given for lines that are not.
#include "platform/MessageBox.h"
#include "shell/ScriptParser.h"

#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the two stages a script line goes through: Split cuts it into words, Parse reads those
// words into the line. The && stops at the first failure, so a line that Split refuses never
// reaches Parse and why keeps the reason Split gave. The helper does not reset the line, so a
// caller that expects untouched fields has to pass a fresh one.
bool ParseText(const std::string& text, TScriptLine& line, std::string& why)
{
    std::vector<std::string> words;
    return CScriptParser::Split(text, words, why) && CScriptParser::Parse(words, line, why);
}

} // namespace

// Checks Split alone, without Parse. The same words vector is passed to each call and compared as
// a whole, so Split has to replace its contents: after five words from the first line, the second
// must give exactly two.
TEST(ScriptParser, SplitsWordsAndKeepsQuotedBlanks)
{
    std::vector<std::string> words;
    std::string why;
    // Quotes may open in the middle of a word: 11="Sonata in \"C\"" becomes one word without the
    // outer quotes, and an escaped quote stays as a plain one. A word may end at its equals sign,
    // and the two blanks before ok do not produce an empty word between them.
    ASSERT_TRUE(CScriptParser::Split(R"(answer 304 11="Sonata in \"C\"" 12=  ok)", words, why));
    EXPECT_EQ(words,
              (std::vector<std::string>{"answer", "304", "11=Sonata in \"C\"", "12=", "ok"}));
    // An empty pair of quotes does give an empty word, unlike a run of blanks.
    ASSERT_TRUE(CScriptParser::Split(R"(open "")", words, why));
    EXPECT_EQ(words, (std::vector<std::string>{"open", ""}));
    EXPECT_FALSE(CScriptParser::Split(R"(open "My Score.zin)", words, why));
    EXPECT_EQ(why, "a quote is not closed");

    // A line of blanks splits without error, and IsComment treats its words like those of a line
    // starting with #.
    ASSERT_TRUE(CScriptParser::Split("   ", words, why));
    EXPECT_TRUE(CScriptParser::IsComment(words));
    ASSERT_TRUE(CScriptParser::Split("# open x.zin", words, why));
    EXPECT_TRUE(CScriptParser::IsComment(words));
}

// One line object serves the whole test, so a value may have been left by an earlier verb. The
// line is cleared before the checks that a modifier flag is off; a new check of that kind needs
// the same.
TEST(ScriptParser, ReadsEveryVerb)
{
    TScriptLine line;
    std::string why;
    ASSERT_TRUE(ParseText(R"(open "/tmp/My Score.zin")", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kOpen);
    EXPECT_EQ(line.path, "/tmp/My Score.zin");

    ASSERT_TRUE(ParseText("command 57642", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kCommand);
    EXPECT_EQ(line.id, 57642u);

    line = {};
    ASSERT_TRUE(ParseText("click 1 72.5 100 shift double", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kClick);
    EXPECT_EQ(line.page, 1);
    EXPECT_DOUBLE_EQ(line.x, 72.5);
    EXPECT_DOUBLE_EQ(line.y, 100);
    EXPECT_TRUE(line.shift && line.doubleClick && !line.ctrl);

    // The click before set shift, and the check below wants it off.
    line = {};
    // A first word with colons selects the spot form of click, which has a verb of its own. Commas
    // part the spots, a slash starts the keys, and each spot reads track:bar:time:step, so
    // 1:2:480:-3 is track 1, bar 2, time 480, step -3. The step may be negative; a negative time
    // is refused. The whole word is also kept in spot.
    ASSERT_TRUE(ParseText("click 1:2:480:-3,1:4:0:7/ctrl+alt", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kClickSpot);
    EXPECT_EQ(line.spot, "1:2:480:-3,1:4:0:7/ctrl+alt");
    ASSERT_EQ(line.spots.size(), 2u);
    EXPECT_EQ(line.spots[0].track, 1);
    EXPECT_EQ(line.spots[0].bar, 2);
    EXPECT_EQ(line.spots[0].time, 480);
    EXPECT_EQ(line.spots[0].step, -3);
    EXPECT_EQ(line.spots[1].bar, 4);
    EXPECT_EQ(line.spots[1].step, 7);
    EXPECT_TRUE(line.ctrl && line.alt && !line.shift);

    ASSERT_TRUE(ParseText("cursor 1:3:960", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kCursor);
    EXPECT_EQ(line.track, 1);
    EXPECT_EQ(line.bar, 3);
    EXPECT_EQ(line.time, 960);

    ASSERT_TRUE(ParseText("select 0-1:2-5", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kSelect);
    EXPECT_EQ(line.track, 0);
    EXPECT_EQ(line.toTrack, 1);
    EXPECT_EQ(line.bar, 2);
    EXPECT_EQ(line.toBar, 5);
    // A single number stands for both ends of its range. The line before left toBar at 5, so the 4
    // expected here shows that Parse writes the end even when the script gives none.
    ASSERT_TRUE(ParseText("select 1:4", line, why)) << why;
    EXPECT_EQ(line.toTrack, 1);
    EXPECT_EQ(line.bar, 4);
    EXPECT_EQ(line.toBar, 4);

    // The order of the two tracks is free here, whereas select refuses a range that runs
    // backwards, such as 1-0.
    ASSERT_TRUE(ParseText("swap-tracks 2:0", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kSwapTracks);
    EXPECT_EQ(line.track, 2);
    EXPECT_EQ(line.toTrack, 0);

    ASSERT_TRUE(ParseText("tool 903:12", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kTool);
    EXPECT_EQ(line.tool, 903);
    EXPECT_EQ(line.code, 12);
    // Without a third part the mode is -1, which tells "not given" from a real mode.
    EXPECT_EQ(line.mode, -1);
    ASSERT_TRUE(ParseText("tool 903:4:921", line, why)) << why;
    EXPECT_EQ(line.mode, 921);
    // palette shares the tool and code fields with the tool verb; code then holds the button's
    // index, counted from 0.
    ASSERT_TRUE(ParseText("palette 918:25", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kPalette);
    EXPECT_EQ(line.tool, 918);
    EXPECT_EQ(line.code, 25);
    ASSERT_TRUE(ParseText("palette 909", line, why)) << why;
    // With no index given, Parse itself puts -1 here, since the line before left 25.
    EXPECT_EQ(line.code, -1);

    // The text is put together from the split words, so the two blanks after Allegro shrink to
    // one. The bar character becomes a carriage return, which breaks the line.
    ASSERT_TRUE(ParseText("type Allegro  ma|non troppo", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kType);
    EXPECT_EQ(line.text, "Allegro ma\rnon troppo");
    ASSERT_TRUE(ParseText("text-style 14 italic bold", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kTextStyle);
    EXPECT_EQ(line.textSize, 14);
    // The style words combine into one number, so italic and bold together give 3.
    EXPECT_EQ(line.textStyle, 3);
    ASSERT_TRUE(ParseText("end-text", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kEndText);
    // Missing text, a missing or zero size, an unknown style word and a word too many are all
    // refused. Only the presence of a reason is checked here, not its wording.
    for (const char* bad :
         {"type", "text-style", "text-style 0", "text-style 12 heavy", "end-text now"}) {
        EXPECT_FALSE(ParseText(bad, line, why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }

    ASSERT_TRUE(ParseText("drag 2 10 20 30 40", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kDrag);
    EXPECT_EQ(line.page, 2);
    EXPECT_DOUBLE_EQ(line.toX, 30);
    EXPECT_DOUBLE_EQ(line.toY, 40);

    ASSERT_TRUE(ParseText(R"(answer 304 3=1 11="A Title" cancel)", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kAnswer);
    EXPECT_EQ(line.id, 304u);
    EXPECT_FALSE(line.ok);
    // The values keep the order of the script, with the id as a number and the value as text, so
    // 3=1 gives the string "1".
    EXPECT_EQ(line.values, (std::vector<std::pair<int, std::string>>{{3, "1"}, {11, "A Title"}}));

    ASSERT_TRUE(ParseText("message no", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kMessage);
    EXPECT_EQ(line.answer, IDNO);

    ASSERT_TRUE(ParseText("wait 250", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kWait);
    EXPECT_EQ(line.ms, 250);

    // These verbs take one path each and share the path field.
    for (const char* verb : {"file", "saveas", "screenshot", "report"}) {
        ASSERT_TRUE(ParseText(std::string(verb) + " out.txt", line, why)) << why;
        EXPECT_EQ(line.path, "out.txt");
    }
    ASSERT_TRUE(ParseText("quit", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kQuit);

    // MIDI input: each message whole, a status byte and its data bytes (program change has one).
    ASSERT_TRUE(ParseText("midi-in 90 3c 64 C0 5 80 3C 40 FE", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kMidiIn);
    // Each status byte starts a new message, so nine bytes become four messages: three bytes for
    // 90 and for 80, two for C0, and FE alone. Digits may be in either case, and a single digit
    // such as 5 is a whole byte.
    EXPECT_EQ(line.midi, (std::vector<std::vector<uint8_t>>{
                             {0x90, 0x3C, 0x64}, {0xC0, 0x05}, {0x80, 0x3C, 0x40}, {0xFE}}));
}

// A key line is either one named key with modifiers or a text typed stroke by stroke. Each case
// lists the strokes expected, which shows how the line was understood: "key Left" is one stroke,
// "key left" four.
TEST(ScriptParser, TellsKeyNamesFromTypedText)
{
    struct Case
    {
        const char* text;
        std::vector<int> qtKeys;
        // Runs in step with qtKeys and must have the same length, because the loop below reads
        // both with one index.
        std::vector<bool> shift;
        // One value for the whole line: it is compared with every stroke.
        bool ctrl;
        std::string typed; // the texts of the strokes, one after the other
    };
    // A capital letter alone implies shift, but with ctrl it does not: "key A ctrl" expects shift
    // off and the control character 1, A being the first letter; z, the 26th, gives \x1a. Keys
    // such as Left or F12 carry no text. A further word that is no modifier turns the whole line
    // into typed text, so "key Left now" gives eight strokes, the blank included.
    const Case kCases[] = {
        {"key a", {Qt::Key_A}, {false}, false, "a"},
        {"key A", {Qt::Key_A}, {true}, false, "A"},
        {"key A ctrl", {Qt::Key_A}, {false}, true, "\x01"},
        {"key a shift", {Qt::Key_A}, {true}, false, "A"},
        {"key 7 alt", {Qt::Key_7}, {false}, false, "7"},
        {"key Left", {Qt::Key_Left}, {false}, false, ""},
        {"key Enter", {Qt::Key_Return}, {false}, false, "\r"},
        {"key F12 shift", {Qt::Key_F12}, {true}, false, ""},
        {"key PageDown ctrl", {Qt::Key_PageDown}, {false}, true, ""},
        // Modifiers and a key joined by "+", as click writes its keys.
        {"key ctrl+z", {Qt::Key_Z}, {false}, true, "\x1a"},
        {"key ctrl+shift+z", {Qt::Key_Z}, {true}, true, "\x1a"},
        // Not a key name as written: typed as text.
        {"key left",
         {Qt::Key_L, Qt::Key_E, Qt::Key_F, Qt::Key_T},
         {false, false, false, false},
         false,
         "left"},
        {"key \"B!\"", {Qt::Key_B, Qt::Key_Exclam}, {true, true}, false, "B!"},
        {"key a b", {Qt::Key_A, Qt::Key_Space, Qt::Key_B}, {false, false, false}, false, "a b"},
        {"key 1+2", {Qt::Key_1, Qt::Key_Plus, Qt::Key_2}, {false, true, false}, false, "1+2"},
        {"key Left now",
         {Qt::Key_L, Qt::Key_E, Qt::Key_F, Qt::Key_T, Qt::Key_Space, Qt::Key_N, Qt::Key_O,
          Qt::Key_W},
         {true, false, false, false, false, false, false, false},
         false,
         "Left now"},
    };
    for (const Case& c : kCases) {
        TScriptLine line;
        std::string why;
        ASSERT_TRUE(ParseText(c.text, line, why)) << c.text << ": " << why;
        // Has to stop the test on a mismatch, since the loop below indexes the expected lists by
        // the parsed strokes.
        ASSERT_EQ(line.keys.size(), c.qtKeys.size()) << c.text;
        std::string typed;
        for (std::size_t n = 0; n < line.keys.size(); ++n) {
            EXPECT_EQ(line.keys[n].qtKey, c.qtKeys[n]) << c.text << " stroke " << n;
            EXPECT_EQ(line.keys[n].shift, c.shift[n]) << c.text << " stroke " << n;
            EXPECT_EQ(line.keys[n].ctrl, c.ctrl) << c.text;
            typed += line.keys[n].text;
        }
        EXPECT_EQ(typed, c.typed) << c.text;
    }
}

TEST(ScriptParser, ReadsHeldKeysTimesItemsAndDialogSteps)
{
    TScriptLine line;
    std::string why;
    ASSERT_TRUE(ParseText("command 33009 alt shift", line, why)) << why;
    EXPECT_EQ(line.id, 33009u);
    EXPECT_TRUE(line.alt && line.shift && !line.ctrl);

    line = {};
    // The ticks belong to the two ends: the selection starts 480 ticks into bar 1 and ends 960
    // ticks into bar 3.
    ASSERT_TRUE(ParseText("select 0-2:1-3:480-960", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kSelect);
    EXPECT_EQ(
        std::vector<int>({line.track, line.toTrack, line.bar, line.toBar, line.time, line.toTime}),
        std::vector<int>({0, 2, 1, 3, 480, 960}));
    // Drops the 480 and 960 of the line before, so that the values used when no times are given
    // can be seen.
    line = {};
    ASSERT_TRUE(ParseText("select 1:2", line, why)) << why;
    EXPECT_EQ(line.time, 0);
    EXPECT_EQ(line.toTime, -1); // the whole of the last bar

    ASSERT_TRUE(ParseText("fill 1 4: n60+64+67/2 v1 r", line, why)) << why;
    EXPECT_EQ(line.verb, EScriptVerb::kFill);
    EXPECT_EQ(line.track, 1);
    EXPECT_EQ(line.bar, 4);
    // Parse hands on all that follows the colon as it stands, leading blank included, without
    // splitting it into items.
    EXPECT_EQ(line.items, " n60+64+67/2 v1 r");

    line = {};
    ASSERT_TRUE(
        ParseText("answer 247 6=3 click:3@30,5 click:26 combo:9=2 scroll:14=0 ok", line, why))
        << why;
    using A = EDialogAnswerAction;
    // Each dialog step adds one entry here and one to actions, at the same index. A click keeps
    // its point as text, "30,5", or an empty string when none is given; combo and scroll keep the
    // number after the equals sign.
    EXPECT_EQ(line.values, (std::vector<std::pair<int, std::string>>{
                               {6, "3"}, {3, "30,5"}, {26, ""}, {9, "2"}, {14, "0"}}));
    EXPECT_EQ(line.actions,
              (std::vector<A>{A::kValue, A::kClick, A::kClick, A::kCombo, A::kScroll}));
    EXPECT_TRUE(line.ok);
}

// Compares the reasons word for word, so a change to a message in the parser has to be made here
// too.
TEST(ScriptParser, RefusesLinesItDoesNotKnow)
{
    struct Case
    {
        const char* text;
        std::string why;
    };
    const std::string kSelectWords = "select needs T1-T2:B1-B2[:TIME1-TIME2] (tracks and bars from "
                                     "0, first to last; ticks into the first and the last bar)";
    // Given when the closing ok or cancel is absent, even if the values before it are well formed,
    // as in "answer 304 3=1".
    const std::string kAnswerNeeds = "answer needs DIALOG_ID [ID=VALUE | click:ID[@X,Y] | "
                                     "combo:ID=N | scroll:ID=P ...] ok|cancel";
    // Only the start of the message: each case adds the offending word in quotes.
    const std::string kAnswerWords =
        "answer takes ID=VALUE, click:ID[@X,Y], combo:ID=N or scroll:ID=P, not ";
    // One message covers a missing id, 0, a number above 65535, trailing characters as in 57642x,
    // and an unknown modifier.
    const std::string kCommandWords =
        "command needs one command id (1-65535), then any of shift, ctrl and alt";
    const std::string kMidiInWords = "midi-in needs MIDI messages as hexadecimal bytes (90 3C 64: "
                                     "a status byte, then its data bytes)";
    // The MIDI cases fix how bytes are grouped. In "90 3C 80 3C 40" the status 80 arrives while 90
    // still lacks its second data byte. In "90 3C 64 3E 64" the first message is complete, and 3E
    // is refused because a status byte is not carried over to further data: each message must
    // bring its own. 100 is refused because it does not fit in a byte.
    const Case kCases[] = {
        {"frobnicate 3", "unknown line \"frobnicate 3\""},
        {"Open x.zin", "unknown line \"Open x.zin\""},
        {"open", "open needs one path"},
        {"open a.zin b.zin", "open needs one path"},
        {"command", kCommandWords},
        {"command 0", kCommandWords},
        {"command 70000", kCommandWords},
        {"command 57642x", kCommandWords},
        {"key", "key needs a key name or text"},
        {"click 0 10 10", "click needs PAGE X Y (page from 1, page points) or SPOT[,SPOT][/KEYS]"},
        {"click 1 -5 10", "click needs PAGE X Y (page from 1, page points) or SPOT[,SPOT][/KEYS]"},
        {"click 1 10", "click needs PAGE X Y (page from 1, page points) or SPOT[,SPOT][/KEYS]"},
        {"click 1 10 10 alt", "click takes shift, ctrl or double after the point, not \"alt\""},
        {"click 1:2 3", "click SPOT takes one word: SPOT[,SPOT][/KEYS]"},
        {"cursor 1:2", "cursor needs T:B:TIME (track and bar from 0, ticks into the bar)"},
        {"cursor 1:2:-5", "cursor needs T:B:TIME (track and bar from 0, ticks into the bar)"},
        {"select 1-0:2", kSelectWords},
        {"select 0-1", kSelectWords},
        {"select 0-1-2:3", kSelectWords},
        {"swap-tracks 1", "swap-tracks needs FROM:TO (tracks from 0)"},
        {"tool 903", "tool needs ID:CODE[:MODE] (the tool id, its button code, the entry mode)"},
        {"palette 903:1:2", "palette needs TOOL[:INDEX] (the tool id, the button from 0)"},
        {"tool 903:1:2:3",
         "tool needs ID:CODE[:MODE] (the tool id, its button code, the entry mode)"},
        {"drag 1 10 10 20", "drag needs PAGE X1 Y1 X2 Y2 (page from 1, page points)"},
        {"answer 304", kAnswerNeeds},
        {"answer 304 3=1", kAnswerNeeds},
        {"answer 304 3 ok", kAnswerWords + "\"3\""},
        {"answer 304 x=1 ok", kAnswerWords + "\"x=1\""},
        {"answer 247 click:3@5 ok", kAnswerWords + "\"click:3@5\""},
        {"answer 247 combo:3 ok", kAnswerWords + "\"combo:3\""},
        {"answer 247 scroll:x=2 ok", kAnswerWords + "\"scroll:x=2\""},
        {"command 34005 hyper", kCommandWords},
        {"select 0:1:480", kSelectWords},
        {"select 0:1:0-480-960", kSelectWords},
        {"select 0:1:2:3", kSelectWords},
        {"fill 0 1 n60", "fill needs T B: ITEMS (track and bar from 0)"},
        {"fill 0: n60", "fill needs T B: ITEMS (track and bar from 0)"},
        {"message maybe", "message needs ok, yes, no or cancel"},
        {"wait", "wait needs milliseconds (0-600000)"},
        {"wait -1", "wait needs milliseconds (0-600000)"},
        {"quit now", "quit takes nothing after it"},
        {"midi-in", kMidiInWords},
        {"midi-in 90 3C", "midi-in: the last message lacks data bytes"},
        {"midi-in 90 3C 80 3C 40", "midi-in: the message 90 lacks data bytes before 80"},
        {"midi-in 3C 64", "midi-in: the data byte 3C has no status byte before it"},
        {"midi-in 90 3C 64 3E 64", "midi-in: the data byte 3E has no status byte before it"},
        {"midi-in F0 7E F7", "midi-in: system-exclusive messages are not taken"},
        {"midi-in 90 3C 100", kMidiInWords},
        {"midi-in 90 3C xx", kMidiInWords},
        {"midi-in 90 3C -1", kMidiInWords},
    };
    for (const Case& c : kCases) {
        TScriptLine line;
        std::string why;
        EXPECT_FALSE(ParseText(c.text, line, why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
    // Each word has a colon and so is read as a spot, but breaks one rule: three or five parts
    // instead of four, a negative time, three spots where two are the limit, an unknown key, a
    // slash with no key after it, or a step that is not a number. They share one reason, which
    // quotes the whole word rather than the faulty part.
    for (const std::string spot : {"1:2:3", "1:2:3:4:5", "1:2:-3:4", "1:2:3:4,1:2:3:4,1:2:3:4",
                                   "1:2:3:4/meta", "1:2:3:4/", "1:2:3:x"}) {
        TScriptLine line;
        std::string why;
        EXPECT_FALSE(ParseText("click " + spot, line, why)) << spot;
        EXPECT_EQ(why, "click needs SPOT[,SPOT][/KEYS], a spot T:B:TIME:STEP, keys ctrl, alt and "
                       "shift joined by +, not \"" +
                           spot + "\"")
            << spot;
    }
}
