/*
 * Turns the text of a script line into a TScriptLine. Split cuts the text into words, then Parse
 * picks the verb by the first word and hands the words to that verb's helper, which fills the
 * fields it needs or leaves a reason in why. Numbers go through a few shared strict readers.
 * Nothing is kept between calls, but helpers append to the line's lists and mostly only switch its
 * flags on, so each line needs a fresh record. A helper can fail after filling some fields, so the
 * record counts only when the result is true.
 */
#include "shell/ScriptParser.h"

#include "editing/BarFill.h"
#include "platform/MessageBox.h"
#include "platform/midi/MidiServices.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// Also the upper bound of the dialog ids that ParseAnswer takes.
constexpr int kMaxCommandId = 0xFFFF;
// Ten minutes; the message of the wait line repeats this limit as text, so the two change
// together.
constexpr int kMaxWaitMs = 600000;

// One key that is written by name; text is what the stroke types and is empty for keys that type
// nothing.
struct TNamedKey
{
    const char* name;
    int qtKey;
    const char* text;
};

// Names are compared exactly, case included. Enter and KeypadEnter type the same text and differ
// only in the Qt key.
const TNamedKey kNamedKeys[] = {
    {"Left", Qt::Key_Left, ""},
    {"Right", Qt::Key_Right, ""},
    {"Up", Qt::Key_Up, ""},
    {"Down", Qt::Key_Down, ""},
    {"Enter", Qt::Key_Return, "\r"},
    {"KeypadEnter", Qt::Key_Enter, "\r"},
    {"Escape", Qt::Key_Escape, "\x1b"},
    {"Backspace", Qt::Key_Backspace, "\b"},
    {"Delete", Qt::Key_Delete, "\x7f"},
    {"Tab", Qt::Key_Tab, "\t"},
    {"Space", Qt::Key_Space, " "},
    {"Home", Qt::Key_Home, ""},
    {"End", Qt::Key_End, ""},
    {"PageUp", Qt::Key_PageUp, ""},
    {"PageDown", Qt::Key_PageDown, ""},
    {"ScrollLock", Qt::Key_ScrollLock, ""},
};

// The characters a US keyboard types with Shift.
constexpr const char* kShiftedPunctuation = "~!@#$%^&*()_+{}|:\"<>?";

// The whole word must be the number: from_chars takes no leading blank or "+", and the end test
// refuses "12x". An empty word fails too. value can be written even when the result is false, as
// with 70000 against a maximum of 65535.
bool ParseInt(const std::string& word, long min, long max, long& value)
{
    const char* first = word.data();
    const char* last = first + word.size();
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && value >= min && value <= max;
}

// Splits the word at each separator.
std::vector<std::string> Fields(const std::string& word, char separator)
{
    // The result has at least one field, and empty fields are kept: "1::2" gives "1", "" and "2".
    // A missing number thus reaches ParseInt as an empty word and is refused instead of shifting
    // the later fields.
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = word.find(separator, from);
        fields.push_back(
            word.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return fields;
        from = at + 1;
    }
}

// The whole numbers of the fields, each within min..max; false for any other word.
bool ParseInts(const std::vector<std::string>& fields, long min, long max, std::vector<int>& values)
{
    values.clear();
    for (const std::string& field : fields) {
        long value = 0;
        if (!ParseInt(field, min, max, value))
            return false;
        // The callers' limits go no higher than kMaxIndex, so the cast to int loses nothing. After
        // a failure values holds the numbers read before the bad field.
        values.push_back(int(value));
    }
    return true;
}

// FIRST-LAST, or one number for both.
bool ParseRange(const std::string& word, long max, int& first, int& last)
{
    std::vector<int> values;
    // "3-7" gives 3 and 7, while "5" gives one value that is both front and back. A negative
    // number cannot be written here: "-3" splits into "" and "3" and fails on the empty field.
    if (!ParseInts(Fields(word, '-'), 0, max, values) || values.size() > 2)
        return false;
    first = values.front();
    last = values.back();
    // "7-3" is refused here, after first and last have already been written.
    return first <= last;
}

// Reads one page coordinate, fractions included. from_chars also accepts "nan" and "inf"; the two
// comparisons refuse them, since NaN is not >= 0 and infinity is not below the limit.
bool ParsePoint(const std::string& word, double& value)
{
    const char* first = word.data();
    const char* last = first + word.size();
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && value >= 0 && value < 1e6;
}

// Rebuilds text from the words with one blank between them, so quotes and runs of blanks outside
// quotes are not restored. A start past the last word gives an empty text.
std::string Join(const std::vector<std::string>& words, std::size_t from)
{
    std::string text;
    for (std::size_t n = from; n < words.size(); ++n) {
        if (n > from)
            text += ' ';
        text += words[n];
    }
    return text;
}

// Lower case only; "Ctrl" is an ordinary word.
bool IsModifier(const std::string& word)
{
    return word == "shift" || word == "ctrl" || word == "alt";
}

// A path with blanks has to be quoted: `open My Score.zin` arrives as three words and is refused.
// The empty test catches a quoted empty word, which Split does deliver. words[0] exists because
// Parse has matched the verb.
bool NeedPath(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    if (words.size() != 2 || words[1].empty()) {
        why = words[0] + " needs one path";
        return false;
    }
    line.path = words[1];
    return true;
}

// Tries three readings in order: modifiers and a key joined by "+", a key name followed by
// modifier words, and last plain text. Once there is a word after the verb it cannot fail, so a
// misspelt key name is typed as text.
bool ParseKey(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    if (words.size() < 2) {
        why = "key needs a key name or text";
        return false;
    }
    bool modifiersOnly = true;
    bool shift = false, ctrl = false, alt = false;
    // One word of modifiers and a key joined by "+" (ctrl+z, ctrl+shift+z), as click writes its
    // keys, is the same stroke as `key z ctrl`.
    const std::vector<std::string> joined = Fields(words[1], '+');
    // `ctrl+shift+z` splits into ctrl, shift and z, and all but the last must be modifiers. "a+b"
    // fails that test and is left to be typed. Fields never returns an empty list, so end() - 1 is
    // valid.
    if (words.size() == 2 && joined.size() > 1 &&
        std::all_of(joined.begin(), joined.end() - 1, IsModifier)) {
        for (std::size_t n = 0; n + 1 < joined.size(); ++n) {
            shift = shift || joined[n] == "shift";
            ctrl = ctrl || joined[n] == "ctrl";
            alt = alt || joined[n] == "alt";
        }
        TScriptLine::TKey key;
        if (CScriptParser::KeyOfName(joined.back(), shift, ctrl, alt, key)) {
            line.keys.push_back(key);
            return true;
        }
        // A joined word such as "ctrl+foo" has set flags but names no key; they are cleared so
        // that the next reading starts without modifiers.
        shift = ctrl = alt = false;
    }
    for (std::size_t n = 2; n < words.size(); ++n) {
        modifiersOnly = modifiersOnly && IsModifier(words[n]);
        shift = shift || words[n] == "shift";
        ctrl = ctrl || words[n] == "ctrl";
        alt = alt || words[n] == "alt";
    }
    // One character alone is left to KeysOfText. KeyOfName lowers a letter that comes without
    // Shift, so `key A` would type "a" if it went that way.
    const bool single = words[1].size() == 1;
    TScriptLine::TKey key;
    if (modifiersOnly && (!single || words.size() > 2) &&
        CScriptParser::KeyOfName(words[1], shift, ctrl, alt, key)) {
        line.keys.push_back(key);
        return true;
    }
    // Every word after the verb is typed, modifier words too: `key hello shift` types "hello
    // shift", because hello is no key name.
    line.keys = CScriptParser::KeysOfText(Join(words, 1));
    return true;
}

// The largest signed 16-bit number; it bounds tracks, bars, ticks, tool ids, button codes and the
// pixels of a dialog click alike.
constexpr long kMaxIndex = 32767;
// Applies in both directions: a spot's staff step runs from -127 to 127.
constexpr long kMaxStep = 127;

// SPOT[,SPOT][/KEYS]: each spot T:B:TIME:STEP, the keys ctrl, alt and shift joined by "+".
bool ParseSpots(const std::string& word, TScriptLine& line, std::string& why)
{
    // Without a slash this is npos, and substr(0, npos) below takes the whole word.
    // "1:0:0:4,1:2:0:-3/ctrl+shift" gives two spots and the keys ctrl and shift.
    const std::size_t slash = word.find('/');
    const std::vector<std::string> spots = Fields(word.substr(0, slash), ',');
    // Set before any check so that each early return below carries it; success clears it again.
    why = "click needs SPOT[,SPOT][/KEYS], a spot T:B:TIME:STEP, keys ctrl, alt and shift joined "
          "by +, not \"" +
          word + "\"";
    if (spots.size() > 2)
        return false;
    for (const std::string& spot : spots) {
        std::vector<int> values;
        const std::vector<std::string> fields = Fields(spot, ':');
        if (fields.size() != 4 ||
            !ParseInts({fields[0], fields[1], fields[2]}, 0, kMaxIndex, values))
            return false;
        // The step is read apart from the other three numbers because it alone may be negative.
        long step = 0;
        if (!ParseInt(fields[3], -kMaxStep, kMaxStep, step))
            return false;
        line.spots.push_back(TScriptSpot{values[0], values[1], values[2], int(step)});
    }
    // A slash with nothing after it yields one empty key name, which is refused.
    if (slash != std::string::npos)
        for (const std::string& key : Fields(word.substr(slash + 1), '+')) {
            if (key == "ctrl")
                line.ctrl = true;
            else if (key == "alt")
                line.alt = true;
            else if (key == "shift")
                line.shift = true;
            else
                return false;
        }
    why.clear();
    return true;
}

bool ParseClick(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    // The colon decides the form before anything is checked, so a malformed spot is reported as a
    // spot and not as a bad page number.
    if (words.size() >= 2 && words[1].find(':') != std::string::npos) {
        if (words.size() != 2) {
            why = "click SPOT takes one word: SPOT[,SPOT][/KEYS]";
            return false;
        }
        // Replaces the kClick that Parse has set. The word is kept as written in spot beside the
        // parsed spots.
        line.verb = EScriptVerb::kClickSpot;
        line.spot = words[1];
        return ParseSpots(words[1], line, why);
    }
    long page = 0;
    // The word count is tested first, which keeps the indexing that follows in range.
    if (words.size() < 4 || !ParseInt(words[1], 1, 32767, page) || !ParsePoint(words[2], line.x) ||
        !ParsePoint(words[3], line.y)) {
        why = "click needs PAGE X Y (page from 1, page points) or SPOT[,SPOT][/KEYS]";
        return false;
    }
    line.page = int(page);
    // alt is refused in this form, though the spot form takes it.
    for (std::size_t n = 4; n < words.size(); ++n) {
        if (words[n] == "shift")
            line.shift = true;
        else if (words[n] == "ctrl")
            line.ctrl = true;
        else if (words[n] == "double")
            line.doubleClick = true;
        else {
            why = "click takes shift, ctrl or double after the point, not \"" + words[n] + "\"";
            return false;
        }
    }
    return true;
}

// Takes exactly one page and two points, with no modifiers: `drag 1 100 200 300 200` goes from x
// 100 to x 300 at y 200 on page 1.
bool ParseDrag(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    long page = 0;
    if (words.size() != 6 || !ParseInt(words[1], 1, 32767, page) || !ParsePoint(words[2], line.x) ||
        !ParsePoint(words[3], line.y) || !ParsePoint(words[4], line.toX) ||
        !ParsePoint(words[5], line.toY)) {
        why = "drag needs PAGE X1 Y1 X2 Y2 (page from 1, page points)";
        return false;
    }
    line.page = int(page);
    return true;
}

// ID=VALUE, click:ID[@X,Y], combo:ID=N or scroll:ID=P.
bool ParseAnswerValue(const std::string& word, TScriptLine& line)
{
    // A word that starts with none of these prefixes stays a plain ID=VALUE.
    static const std::pair<const char*, EDialogAnswerAction> kActions[] = {
        {"click:", EDialogAnswerAction::kClick},
        {"combo:", EDialogAnswerAction::kCombo},
        {"scroll:", EDialogAnswerAction::kScroll}};
    EDialogAnswerAction action = EDialogAnswerAction::kValue;
    std::string rest = word;
    for (const auto& [prefix, named] : kActions)
        if (word.rfind(prefix, 0) == 0) {
            action = named;
            rest = word.substr(std::strlen(prefix));
        }
    const bool click = action == EDialogAnswerAction::kClick;
    // Only the first separator splits, so a value may itself contain "=". "click:5@10,4" leaves
    // "5@10,4", split into control 5 and the value "10,4".
    const std::size_t split = rest.find(click ? '@' : '=');
    long control = 0;
    // Only a click may come without a separator; its value is then empty. Control ids may be
    // negative.
    if ((!click && split == std::string::npos) ||
        !ParseInt(rest.substr(0, split), -32768, 32767, control))
        return false;
    std::string value = split == std::string::npos ? std::string() : rest.substr(split + 1);
    // The point is checked here but passed on as text. Combo and scroll values are not checked in
    // this parser.
    if (click && split != std::string::npos) {
        std::vector<int> point;
        if (!ParseInts(Fields(value, ','), 0, kMaxIndex, point) || point.size() != 2)
            return false;
    }
    // values and actions grow together, so entry n of one belongs to entry n of the other. Both
    // are appended only after all checks have passed.
    line.values.emplace_back(int(control), std::move(value));
    line.actions.push_back(action);
    return true;
}

// The last word closes the dialog and the words between the id and it are controls, kept in the
// order written. `answer 120 ok` has no controls and is valid.
bool ParseAnswer(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    long id = 0;
    if (words.size() < 3 || !ParseInt(words[1], 1, kMaxCommandId, id) ||
        (words.back() != "ok" && words.back() != "cancel")) {
        why = "answer needs DIALOG_ID [ID=VALUE | click:ID[@X,Y] | combo:ID=N | scroll:ID=P ...] "
              "ok|cancel";
        return false;
    }
    line.id = unsigned(id);
    line.ok = words.back() == "ok";
    // Stops before the last word, which has already been read as ok or cancel.
    for (std::size_t n = 2; n + 1 < words.size(); ++n)
        if (!ParseAnswerValue(words[n], line)) {
            why = "answer takes ID=VALUE, click:ID[@X,Y], combo:ID=N or scroll:ID=P, not \"" +
                  words[n] + "\"";
            return false;
        }
    return true;
}

// "2:5:96" is track 2, bar 5, 96 ticks into that bar; all three numbers must be given.
bool ParseCursor(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    std::vector<int> values;
    if (words.size() != 2 || !ParseInts(Fields(words[1], ':'), 0, kMaxIndex, values) ||
        values.size() != 3) {
        why = "cursor needs T:B:TIME (track and bar from 0, ticks into the bar)";
        return false;
    }
    line.track = values[0];
    line.bar = values[1];
    line.time = values[2];
    return true;
}

bool ParseSelect(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    // A wrong word count gives an empty list, so it fails the same test and gets the same message
    // as a malformed word.
    const std::vector<std::string> fields =
        words.size() == 2 ? Fields(words[1], ':') : std::vector<std::string>();
    std::vector<int> times;
    // "2:4-6:96-0" selects track 2 alone and bars 4 to 6. The times must be a pair but need not
    // ascend, because they count from the starts of different bars; ParseRange would refuse 96-0.
    if (fields.size() < 2 || fields.size() > 3 ||
        !ParseRange(fields[0], kMaxIndex, line.track, line.toTrack) ||
        !ParseRange(fields[1], kMaxIndex, line.bar, line.toBar) ||
        (fields.size() == 3 &&
         (!ParseInts(Fields(fields[2], '-'), 0, kMaxIndex, times) || times.size() != 2))) {
        why = "select needs T1-T2:B1-B2[:TIME1-TIME2] (tracks and bars from 0, first to last; "
              "ticks into the first and the last bar)";
        return false;
    }
    // Without a third field time and toTime stay as the caller's record had them.
    if (fields.size() == 3) {
        line.time = times[0];
        line.toTime = times[1];
    }
    return true;
}

// The bar fill reader takes one text, so the words are joined again; it supplies the result and
// the reason.
bool ParseFill(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    return ParseBarFillLine(Join(words, 1), line.track, line.bar, line.items, why);
}

// Both tracks may be the same number here; only the form of the line is checked.
bool ParseSwapTracks(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    std::vector<int> values;
    if (words.size() != 2 || !ParseInts(Fields(words[1], ':'), 0, kMaxIndex, values) ||
        values.size() != 2) {
        why = "swap-tracks needs FROM:TO (tracks from 0)";
        return false;
    }
    line.track = values[0];
    line.toTrack = values[1];
    return true;
}

bool ParseTool(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    std::vector<int> values;
    if (words.size() != 2 || !ParseInts(Fields(words[1], ':'), 0, kMaxIndex, values) ||
        values.size() < 2 || values.size() > 3) {
        why = "tool needs ID:CODE[:MODE] (the tool id, its button code, the entry mode)";
        return false;
    }
    line.tool = values[0];
    line.code = values[1];
    // -1 stands for no mode given. It cannot collide with a written mode, since those start at 0.
    line.mode = values.size() == 3 ? values[2] : -1;
    return true;
}

bool ParsePalette(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    std::vector<int> values;
    if (words.size() != 2 || !ParseInts(Fields(words[1], ':'), 0, kMaxIndex, values) ||
        values.size() > 2) {
        why = "palette needs TOOL[:INDEX] (the tool id, the button from 0)";
        return false;
    }
    // One field is certain here, because Fields never returns an empty list and ParseInts has
    // accepted every field.
    line.tool = values[0];
    // -1 tells CScriptPalette::Press to show the palette instead of pressing a button.
    line.code = values.size() == 2 ? values[1] : -1;
    return true;
}

bool ParseMessage(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    // The words map to the button ids a message box returns, so the answer can stand in for a
    // user's choice.
    static const std::pair<const char*, int> kAnswers[] = {
        {"ok", IDOK}, {"yes", IDYES}, {"no", IDNO}, {"cancel", IDCANCEL}};
    if (words.size() == 2)
        for (const auto& [name, answer] : kAnswers)
            if (words[1] == name) {
                line.answer = answer;
                return true;
            }
    why = "message needs ok, yes, no or cancel";
    return false;
}

} // namespace

// Walks the text once with two states, in a word and in quotes. Quotes may open in the middle of a
// word: 11="Sonata in C" becomes the single word 11=Sonata in C.
bool CScriptParser::Split(const std::string& text, std::vector<std::string>& words,
                          std::string& why)
{
    words.clear();
    std::string word;
    // Kept apart from whether word is empty, so that "" counts as a word of no characters and is
    // not dropped.
    bool inWord = false;
    bool quoted = false;
    for (std::size_t n = 0; n < text.size(); ++n) {
        const char c = text[n];
        if (quoted) {
            // Only a quote or a backslash can be escaped, so "C:\Music" keeps its backslash. A
            // path that ends in one needs it doubled before the closing quote, which would
            // otherwise be taken as part of the word.
            if (c == '\\' && n + 1 < text.size() && (text[n + 1] == '"' || text[n + 1] == '\\'))
                word += text[++n];
            else if (c == '"')
                quoted = false;
            else
                word += c;
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // words still holds the words completed before the open quote.
    if (quoted) {
        why = "a quote is not closed";
        return false;
    }
    // The last word has no blank after it to end it in the loop.
    if (inWord)
        words.push_back(word);
    return true;
}

// These are the verbs that Parse hands to NeedPath; a new path verb belongs in both places.
bool CScriptParser::TakesOnePath(const std::string& verb)
{
    return verb == "open" || verb == "file" || verb == "saveas" || verb == "screenshot" ||
           verb == "report";
}

// Searching backwards from position 0 tests the first character only and copes with an empty word.
// Split has removed the quotes by then, so a quoted "#" makes a comment too.
bool CScriptParser::IsComment(const std::vector<std::string>& words)
{
    return words.empty() || words.front().rfind('#', 0) == 0;
}

namespace {

bool ParseType(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    if (words.size() < 2) {
        why = "type needs the text to type (\"|\" starts a new line)";
        return false;
    }
    line.text = Join(words, 1);
    // Every "|" is replaced, in quotes or not, so the character itself cannot be typed by this
    // line: "a|b" becomes a, a carriage return and b.
    std::replace(line.text.begin(), line.text.end(), '|', '\r');
    return true;
}

bool ParseTextStyle(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    long size = 0;
    why = "text-style needs SIZE (points, 1-500) and any of bold, italic and underline";
    if (words.size() < 2 || !ParseInt(words[1], 1, 500, size))
        return false;
    line.textSize = int(size);
    // The style is a sum of bits, 1 bold, 2 italic and 4 underline: `text-style 12 bold underline`
    // gives 5. Starting from 0 makes a line without style words plain, and a repeated word changes
    // nothing.
    line.textStyle = 0;
    for (std::size_t n = 2; n < words.size(); ++n) {
        if (words[n] == "bold")
            line.textStyle |= 1;
        else if (words[n] == "italic")
            line.textStyle |= 2;
        else if (words[n] == "underline")
            line.textStyle |= 4;
        else
            return false;
    }
    why.clear();
    return true;
}

// Reads one byte a word and counts down the data bytes the current message still lacks. For 90 3C
// 64 the status byte 90 starts a three-byte message and sets left to 2, and the next two words
// bring it to 0, so a further word must be a new status byte.
bool ParseMidiIn(const std::vector<std::string>& words, TScriptLine& line, std::string& why)
{
    why = "midi-in needs MIDI messages as hexadecimal bytes (90 3C 64: a status byte, then its "
          "data bytes)";
    if (words.size() < 2)
        return false;
    line.midi.clear();
    std::size_t left = 0; // data bytes the message still needs
    std::string status;   // its status byte as written
    for (std::size_t n = 1; n < words.size(); ++n) {
        const std::string& word = words[n];
        unsigned value = 0;
        auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
        // At most two digits keeps the value within 0xFF, so the cast below loses nothing. A
        // single digit is accepted.
        if (word.empty() || word.size() > 2 || error != std::errc() ||
            end != word.data() + word.size())
            return false;
        const auto byte = uint8_t(value);
        if (left > 0) {
            // The top bit marks a status byte. One that arrives while data is still due means the
            // message was cut short.
            if (byte >= 0x80) {
                why = "midi-in: the message " + status + " lacks data bytes before " + word;
                return false;
            }
            line.midi.back().push_back(byte);
            --left;
            continue;
        }
        if (byte < 0x80) {
            why = "midi-in: the data byte " + word + " has no status byte before it";
            return false;
        }
        // System-exclusive data has no fixed length, so the count in left could not tell where it
        // ends.
        if (byte == 0xF0 || byte == 0xF7) {
            why = "midi-in: system-exclusive messages are not taken";
            return false;
        }
        line.midi.push_back({byte});
        status = word;
        left = std::size_t(MidiMessageLength(byte) - 1);
    }
    // Catches a line that stops inside a message, such as `midi-in 90 3C`.
    if (left > 0) {
        why = "midi-in: the last message lacks data bytes";
        return false;
    }
    why.clear();
    return true;
}

} // namespace

// Compares the verb with each known name in turn. The verb field is set before the arguments are
// read, so it is filled even when they turn out wrong.
bool CScriptParser::Parse(const std::vector<std::string>& words, TScriptLine& line,
                          std::string& why)
{
    // Kept first, as the message for an unknown line at the end quotes it.
    line.words = Join(words, 0);
    // No words give an empty verb, which ends as an unknown line; blank lines and comments are to
    // be sorted out with IsComment beforehand.
    const std::string verb = words.empty() ? std::string() : words[0];
    long number = 0;
    if (verb == "open") {
        line.verb = EScriptVerb::kOpen;
        return NeedPath(words, line, why);
    }
    if (verb == "command") {
        line.verb = EScriptVerb::kCommand;
        // Stays true only while every word after the id is a modifier. The loop runs before the id
        // is checked, so the flags may be set on a line that is then refused.
        bool keys = true;
        for (std::size_t n = 2; n < words.size(); ++n) {
            keys = keys && IsModifier(words[n]);
            line.shift = line.shift || words[n] == "shift";
            line.ctrl = line.ctrl || words[n] == "ctrl";
            line.alt = line.alt || words[n] == "alt";
        }
        if (words.size() < 2 || !keys || !ParseInt(words[1], 1, kMaxCommandId, number)) {
            why = "command needs one command id (1-65535), then any of shift, ctrl and alt";
            return false;
        }
        line.id = unsigned(number);
        return true;
    }
    if (verb == "key") {
        line.verb = EScriptVerb::kKey;
        return ParseKey(words, line, why);
    }
    if (verb == "click") {
        line.verb = EScriptVerb::kClick;
        return ParseClick(words, line, why);
    }
    if (verb == "drag") {
        line.verb = EScriptVerb::kDrag;
        return ParseDrag(words, line, why);
    }
    if (verb == "answer") {
        line.verb = EScriptVerb::kAnswer;
        return ParseAnswer(words, line, why);
    }
    if (verb == "file") {
        line.verb = EScriptVerb::kFile;
        return NeedPath(words, line, why);
    }
    if (verb == "message") {
        line.verb = EScriptVerb::kMessage;
        return ParseMessage(words, line, why);
    }
    if (verb == "saveas") {
        line.verb = EScriptVerb::kSaveAs;
        return NeedPath(words, line, why);
    }
    if (verb == "screenshot") {
        line.verb = EScriptVerb::kScreenshot;
        return NeedPath(words, line, why);
    }
    if (verb == "report") {
        line.verb = EScriptVerb::kReport;
        return NeedPath(words, line, why);
    }
    if (verb == "wait") {
        line.verb = EScriptVerb::kWait;
        if (words.size() != 2 || !ParseInt(words[1], 0, kMaxWaitMs, number)) {
            why = "wait needs milliseconds (0-600000)";
            return false;
        }
        line.ms = int(number);
        return true;
    }
    if (verb == "cursor") {
        line.verb = EScriptVerb::kCursor;
        return ParseCursor(words, line, why);
    }
    if (verb == "select") {
        line.verb = EScriptVerb::kSelect;
        return ParseSelect(words, line, why);
    }
    if (verb == "fill") {
        line.verb = EScriptVerb::kFill;
        return ParseFill(words, line, why);
    }
    if (verb == "swap-tracks") {
        line.verb = EScriptVerb::kSwapTracks;
        return ParseSwapTracks(words, line, why);
    }
    if (verb == "tool") {
        line.verb = EScriptVerb::kTool;
        return ParseTool(words, line, why);
    }
    if (verb == "type") {
        line.verb = EScriptVerb::kType;
        return ParseType(words, line, why);
    }
    if (verb == "text-style") {
        line.verb = EScriptVerb::kTextStyle;
        return ParseTextStyle(words, line, why);
    }
    if (verb == "end-text") {
        line.verb = EScriptVerb::kEndText;
        if (words.size() != 1) {
            why = "end-text takes nothing after it";
            return false;
        }
        return true;
    }
    if (verb == "palette") {
        line.verb = EScriptVerb::kPalette;
        return ParsePalette(words, line, why);
    }
    if (verb == "midi-in") {
        line.verb = EScriptVerb::kMidiIn;
        return ParseMidiIn(words, line, why);
    }
    if (verb == "quit" || verb == "redraw") {
        line.verb = verb == "quit" ? EScriptVerb::kQuit : EScriptVerb::kRedraw;
        if (words.size() != 1) {
            why = verb + " takes nothing after it";
            return false;
        }
        return true;
    }
    why = "unknown line \"" + line.words + "\"";
    return false;
}

// Looks in the table first, then tries function keys, then single letters and digits. key is reset
// at once, so after a false result it holds only the modifiers.
bool CScriptParser::KeyOfName(const std::string& name, bool shift, bool ctrl, bool alt,
                              TScriptLine::TKey& key)
{
    key = TScriptLine::TKey{};
    key.shift = shift;
    key.ctrl = ctrl;
    key.alt = alt;
    for (const TNamedKey& named : kNamedKeys)
        if (name == named.name) {
            key.qtKey = named.qtKey;
            key.text = named.text;
            return true;
        }
    // F alone is too short for this and is taken as the letter below. "F12" gives 12 and so Key_F1
    // + 11, as Qt numbers these keys in a row; "F13" is out of range and ends as no key name.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        long number = 0;
        if (ParseInt(name.substr(1), 1, 12, number)) {
            key.qtKey = Qt::Key_F1 + int(number) - 1;
            return true;
        }
    }
    if (name.size() != 1)
        return false;
    const char c = name[0];
    // Shift does not change the text of a digit.
    if (c >= '0' && c <= '9') {
        key.qtKey = Qt::Key_0 + (c - '0');
        key.text = std::string(1, c);
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        // Clearing bit 0x20 turns an ASCII lower-case letter into its capital and leaves capitals
        // alone. For z with Ctrl the text is then 'Z' - 'A' + 1, character 26; Ctrl takes
        // precedence over Shift.
        const char upper = char(c & ~0x20);
        key.qtKey = Qt::Key_A + (upper - 'A');
        // Ctrl with a letter types its control character, as the keyboard does.
        key.text = std::string(1, ctrl ? char(upper - 'A' + 1) : shift ? upper : char(c | 0x20));
    } else {
        return false;
    }
    return true;
}

// Gives one stroke for each UTF-16 unit of the text, with Shift as part of the stroke and not as a
// key of its own.
std::vector<TScriptLine::TKey> CScriptParser::KeysOfText(const std::string& text)
{
    std::vector<TScriptLine::TKey> keys;
    const QString characters = QString::fromUtf8(text.data(), qsizetype(text.size()));
    for (QChar c : characters) {
        TScriptLine::TKey key;
        const ushort code = c.unicode();
        const QString one(c);
        key.text = one.toUtf8().toStdString();
        if (code == ' ') {
            key.qtKey = Qt::Key_Space;
        } else if (code < 0x80 && std::isalpha(code)) {
            key.qtKey = Qt::Key_A + (std::toupper(code) - 'A');
            key.shift = std::isupper(code);
        } else {
            // Qt's codes for printable Latin-1 keys are the character codes with letters in
            // capitals, so "!" gives 0x21 with Shift and "1" gives 0x31 without.
            key.qtKey = int(c.toUpper().unicode());
            key.shift =
                code > 0 && code < 0x80 && std::strchr(kShiftedPunctuation, char(code)) != nullptr;
        }
        keys.push_back(key);
    }
    return keys;
}
