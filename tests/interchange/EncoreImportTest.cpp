// Encore and MusicTime scores opened through the document: the header checks, the score's shape
// from the track records, systems, pages and bars, the events of a bar, and the public files,
// whole and damaged.
#include "ImportCheck.h"
#include "interchange/EncoreImporter.h"
#include "notation/Lyric.h"
#include "notation/LyricLine.h"
#include "notation/Note.h"
#include "notation/Text.h"
#include "notation/Beam.h"
#include "notation/NoteMark.h"
#include "notation/Tuplet.h"
#include "model/TitleText.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Cresc.h"
#include "notation/Dynamic.h"
#include "notation/Slur.h"
#include "notation/Symbol.h"
#include "notation/Ending.h"
#include "notation/GuitarFrame.h"
#include "notation/GuitarLib.h"
#include "libraries/GuitarLib.h"
#include "libraries/Libraries.h"
#include "notation/RawNote.h"
#include "notation/Tempo.h"
#include "platform/MessageBox.h"
#include "foundation/FileLocator.h"
#include "shell/Assembly.h"

#include <gtest/gtest.h>

#include <array>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes little-endian Encore files: one track record per entry of `staves`, one system on one
// page, the bars' event bytes as given.
struct TEncoreFile
{
    // The defaults describe the smallest file the tests expect to open without a message: one
    // one-staff track named Flute and one empty 4/4 bar. A test changes just the fields it is
    // about.
    std::string magic = "SCOW";
    uint32_t format = 0;
    int version = 1056;
    // One entry per TRAK record, giving the staves it covers. An entry of 0 is written as 0 but
    // counts as one staff, so {0, 2} stands for three tracks.
    std::vector<int> staves = {1};
    std::vector<std::string> names = {"Flute"};
    // Clef codes, matched to `staves` by index. A missing entry is written as 0, and records of
    // versions below 1056 carry no clef here.
    std::vector<int> clefs = {0};
    int headerFlags = 0;
    struct TBar
    {
        int numerator = 4;
        int denominator = 4;
        int startBarline = 0;
        int endBarline = 0;
        int flags = 0;      // bar-record byte 14
        int endingMask = 0; // bar-record byte 15
        std::vector<uint8_t> events;
    };
    std::vector<TBar> bars = {TBar{}};
    int marginCode = -1; // -1: no title page
    // Pads the track record from 234 to 300 bytes, so a reader has to step by the chunk's length
    // and not by a fixed size. It has no effect below version 1056, where the record is 104 bytes.
    bool trackRecordLonger = false;
    std::vector<uint8_t> text; // the TEXT block's body; empty: none
    int orientation = 1;       // of the printer settings: 1 portrait, 2 landscape
    int paperSize = 0;         // the printer's paper code, 0 none

    // Stores the low 16 bits, low byte first, over bytes that must already exist: `at` + 1 has to
    // lie inside the vector. A negative value goes out in two's complement, so -1 becomes FF FF.
    static void Put16(std::vector<uint8_t>& out, std::size_t at, int value)
    {
        out[at] = uint8_t(value & 0xFF);
        out[at + 1] = uint8_t((value >> 8) & 0xFF);
    }
    // Writes just the four tag characters and a little-endian length; the caller appends the body.
    // The length is passed in and not measured because chunks count differently: TRAK includes
    // these eight bytes, while MEAS leaves out its fixed bar record.
    static void Chunk(std::vector<uint8_t>& out, const char* tag, uint32_t length)
    {
        out.insert(out.end(), tag, tag + 4);
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(length >> (8 * i)));
    }
    // Gives the number of staves in the file, which is also the number of tracks the import should
    // make. It sizes the LINE chunk, so it must treat a 0 entry as one staff: {0, 2} gives 1 + 2 =
    // 3.
    int TrackCount() const
    {
        int n = 0;
        for (int s : staves)
            n += s == 0 ? 1 : s;
        return n;
    }

    // Builds the file front to back: magic and format, header, one TRAK per record, one PAGE, one
    // LINE, one MEAS per bar, then PREC, the optional TITL and TEXT, and FONT. The counts in the
    // header and the LINE chunk come from the same vectors as the chunks, so they agree for any
    // field values a test sets.
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out(magic.begin(), magic.end());
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(format >> (8 * i)));
        // Header offsets count from after the eight bytes of magic and format, so field 44 lies at
        // file byte 52. EncoreHeader16 adds the same 8 when it reads a real file.
        std::vector<uint8_t> header(186, 0);
        Put16(header, 32, version);
        // The number of systems; the test of the public files compares this header field with the
        // score's line count.
        Put16(header, 38, 1);
        Put16(header, 40, 1);
        // The number of track records, not of staves: {0, 2} writes 2 here although the score gets
        // three tracks.
        header[42] = uint8_t(staves.size());
        Put16(header, 44, int(bars.size()));
        header[53] = uint8_t(headerFlags);
        out.insert(out.end(), header.begin(), header.end());

        // Versions from 1056 on use the long track record with the staff count at byte 161; older
        // ones use 104 bytes with the count at byte 33. Version 1055 therefore exercises the older
        // branch at its upper edge.
        const std::size_t recordSize = version >= 1056 ? (trackRecordLonger ? 300 : 234) : 104;
        for (std::size_t r = 0; r < staves.size(); ++r) {
            std::vector<uint8_t> record(recordSize, 0);
            const std::string name = r < names.size() ? names[r] : "";
            // The record starts out zeroed, so the copied name is followed by its terminator.
            // Nothing limits the length here: a name has to stay below 33 bytes for the old record
            // and below 161 for the new one, or the fields written next would overwrite it.
            std::memcpy(record.data(), name.data(), name.size());
            if (version >= 1056) {
                record[161] = uint8_t(staves[r]);
                record[172] = uint8_t(r < clefs.size() ? clefs[r] : 0);
                record[176] = 2;
            } else {
                record[33] = uint8_t(staves[r]);
            }
            // This chunk's length includes its own tag and length field, hence the 8 added to the
            // record size: 234 bytes of record are announced as 242.
            Chunk(out, "TRAK", uint32_t(record.size() + 8));
            out.insert(out.end(), record.begin(), record.end());
        }

        std::vector<uint8_t> page(30, 0);
        Put16(page, 2, 1);
        Chunk(out, "PAGE", uint32_t(page.size()));
        out.insert(out.end(), page.begin(), page.end());

        // A system holds a 30-byte entry per staff. With three staves the body is 60 + 90 = 150
        // bytes and the last entry's fields, at 92 and 100, still fall inside it.
        std::vector<uint8_t> line(60 + 30 * std::size_t(TrackCount()), 0);
        Put16(line, 12, int(bars.size()));
        for (int s = 0; s < TrackCount(); ++s) {
            line[std::size_t(32 + 30 * s)] = 1;
            // Each staff gets its own value, 10 more than the staff before: 40, 50, 60 for three
            // staves.
            Put16(line, std::size_t(40 + 30 * s), 40 + 10 * s);
        }
        Chunk(out, "LINE", uint32_t(line.size()));
        out.insert(out.end(), line.begin(), line.end());

        for (std::size_t b = 0; b < bars.size(); ++b) {
            std::vector<uint8_t> record(54, 0);
            Put16(record, 0, 100);
            Put16(record, 4, 240);
            // The bar's length in file ticks, at 240 to the quarter: 960 for 4/4, 720 for 6/8, 600
            // for 5/8. Multiplying before dividing keeps the eighth meters exact. The score counts
            // 480 to the quarter, so the imported lengths are twice these.
            Put16(record, 6, 240 * bars[b].numerator * 4 / bars[b].denominator);
            record[8] = uint8_t(bars[b].numerator);
            record[9] = uint8_t(bars[b].denominator);
            record[11] = 10;
            record[12] = uint8_t(bars[b].startBarline);
            record[13] = uint8_t(bars[b].endBarline);
            record[14] = uint8_t(bars[b].flags);
            record[15] = uint8_t(bars[b].endingMask);
            record[18] = 10;
            record[19] = 9;
            Put16(record, 16, 210);
            // The announced length covers the events alone. The 54-byte bar record follows the tag
            // uncounted, so a bar without events has length 0 and still 54 bytes behind its chunk
            // head.
            Chunk(out, "MEAS", uint32_t(bars[b].events.size()));
            out.insert(out.end(), record.begin(), record.end());
            out.insert(out.end(), bars[b].events.begin(), bars[b].events.end());
        }

        std::vector<uint8_t> prec(54, 0);
        Put16(prec, 44, orientation);
        Put16(prec, 46, paperSize);
        Put16(prec, 52, 100);
        Chunk(out, "PREC", uint32_t(prec.size()));
        out.insert(out.end(), prec.begin(), prec.end());
        // A code of 0 still writes a title page; a negative one leaves the whole chunk out, which
        // is a different case for the reader.
        if (marginCode >= 0) {
            std::vector<uint8_t> title(2426, 0);
            Put16(title, 2404, marginCode);
            Chunk(out, "TITL", uint32_t(title.size()));
            out.insert(out.end(), title.begin(), title.end());
        }
        if (!text.empty()) {
            Chunk(out, "TEXT", uint32_t(text.size()));
            out.insert(out.end(), text.begin(), text.end());
        }
        // Face numbers in text and lyric events index this list: 0 is Times, 1 is Arial, and
        // anything higher is past the end. `sizeof` counts the inner and the final zero, so 12
        // bytes are written and both names are terminated.
        const char fonts[] = "Times\0Arial";
        Chunk(out, "FONT", sizeof fonts);
        out.insert(out.end(), fonts, fonts + sizeof fonts);
        return out;
    }
};

// One event: time in file ticks, kind with voice, track record and staff, then its fields.
std::vector<uint8_t> EncoreEvent(int time, int kindAndVoice, int length, int track,
                                 std::initializer_list<std::pair<int, int>> bytes = {})
{
    // The vector's size is the true size of the event, while byte 3 holds the size it claims. A
    // length below 5 has no room for the common fields and yields zeros alone.
    std::vector<uint8_t> event(std::size_t(length), 0);
    if (length >= 5) {
        // A time of -1 becomes FF FF, the mark that ends a bar's events.
        event[0] = uint8_t(time & 0xFF);
        event[1] = uint8_t((time >> 8) & 0xFF);
        // The high four bits are the kind and the low four the voice: 0x90 is a note in voice 0,
        // and 0x61 a lyric of the second lyric voice.
        event[2] = uint8_t(kindAndVoice);
        event[3] = uint8_t(length);
        event[4] = uint8_t(track);
    }
    // These pairs go in last, so they may replace a common field as well as fill the event's own.
    // A pair past the end is dropped without complaint, so a wrong offset shows up as a missing
    // value in the import, not as a crash here.
    for (const auto& [at, value] : bytes)
        if (at < length)
            event[std::size_t(at)] = uint8_t(value);
    return event;
}

// A 28-byte quarter note at the file time and x of the MIDI key.
std::vector<uint8_t> EncoreNote(int time, int x, int key, int code = 3)
{
    // Byte 5 is the note value, 3 a quarter and 4 an eighth; byte 10 is the x, byte 12 the staff
    // line and byte 15 the key. The line is 6 whatever the key is. The fields sit where version
    // 1056 expects them; older files keep x, line and key two bytes earlier.
    return EncoreEvent(time, 0x90, 28, 0,
                       {{5, code}, {10, x}, {12, 6}, {15, key}, {16, 200}, {18, 80}});
}

// Events follow one another without padding, so the length byte of one tells the reader where the
// next begins.
void AppendEvent(std::vector<uint8_t>& events, const std::vector<uint8_t>& event)
{
    events.insert(events.end(), event.begin(), event.end());
}

// Runs each test against a fresh program assembly and a real file on disk, because the import is
// tested through the document's own open call. Open replaces the document, after which Score, Live
// and Notes look into the new one; item pointers taken from an earlier document must not be used
// again.
class EncoreImportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_assembly = std::make_unique<CAssembly>();
        // Message boxes are recorded in one list for the whole process, so anything an earlier
        // test showed has to go first.
        ClearRecordedMessageBoxes();
        // The process id keeps test programs running at the same time out of each other's files.
        m_folder = fs::temp_directory_path() / ("zin-encore-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        // The document goes before the assembly, since it was created and used while the assembly
        // was in place.
        m_doc.reset();
        m_assembly.reset();
        std::error_code ignored;
        // The overload with an error code does not throw when the folder cannot be removed, so
        // cleaning up cannot fail a test that passed.
        fs::remove_all(m_folder, ignored);
    }

    // Opens the bytes as a file of the name through the document; true when it opened. The score
    // checker reads what was imported unless the bytes are a damaged copy (of which only a clean
    // refusal or a score that does not crash is asked).
    bool Open(const std::vector<uint8_t>& bytes, const std::string& name = "score.enc",
              bool checked = true)
    {
        const fs::path path = m_folder / name;
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the document opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        m_doc = std::make_unique<CZinDoc>();
        // On a refusal m_doc still holds the new document that failed to open, so a test may look
        // at the messages but should not expect a score.
        if (!m_doc->OnOpenDocument(path.string().c_str()))
            return false;
        if (checked)
            ExpectSoundImport(*m_doc, name);
        return true;
    }
    // Takes the default name and the score checker, so a file built from TEncoreFile also has to
    // pass ExpectSoundImport.
    bool Open(const TEncoreFile& file) { return Open(file.Bytes()); }
    // Looks for the words anywhere in any message recorded since the last clear. A test that opens
    // several files must clear between them, or an older message will satisfy a later case.
    bool Shown(const char* words) const
    {
        for (const auto& box : GetRecordedMessageBoxes())
            if (box.text.find(words) != std::string::npos)
                return true;
        return false;
    }
    CScore& Score() { return m_doc->GetScore(); }
    // Walks the track-bar's linked list up to its end item or a null. Deleted items remain linked
    // and are passed over here, so the result holds what a user would find in the bar, in list
    // order.
    std::vector<CBarItem*> Live(int track, int bar)
    {
        std::vector<CBarItem*> items;
        for (CBarItem* item = Score().GetTrkBar(int16_t(track), int16_t(bar))->GetItems();
             item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted())
                items.push_back(item);
        return items;
    }
    // Picks the notes out of Live and keeps their order. A chord is one item with several heads,
    // so the size counts chords and single notes, not heads.
    std::vector<CBarItem*> Notes(int track, int bar)
    {
        std::vector<CBarItem*> notes;
        for (CBarItem* item : Live(track, bar))
            if (item->IsNote())
                notes.push_back(item);
        return notes;
    }

    // Declared before the document, so that members destroyed in reverse order would also release
    // the document first.
    std::unique_ptr<CAssembly> m_assembly;
    std::unique_ptr<CZinDoc> m_doc;
    fs::path m_folder;
};

TEST_F(EncoreImportTest, HeadersAreCheckedByMagicFormatAndVersion)
{
    struct Case
    {
        const char* magic;
        uint32_t format;
        int version;
        bool opens;
        const char* message; // words of the message shown, or null for none
    };
    // SCOW files open whatever their format number, while MTIW files need a known one: 194 and 196
    // pass, 166 is refused as too old and 200 as unknown. The version is then judged in steps: 767
    // is refused, 1055 opens with a warning, 1056 opens silently.
    const Case kCases[] = {
        {"SCOW", 0, 1056, true, nullptr},
        {"SCOW", 12345, 1056, true, nullptr},
        {"MTIW", 194, 1056, true, nullptr},
        {"MTIW", 196, 1056, true, nullptr},
        {"MTIW", 166, 1056, false, "Only scores created with Encore 4.0"},
        {"SCOW", 0, 767, false, "Only scores created with Encore 4.0"},
        {"MTIW", 200, 1056, false, "Unexpected file format"},
        {"RIFF", 0, 1056, false, "Unexpected file format"},
        {"SCOW", 0, 1055, true, "old version of Encore or MusicTime"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.magic) + " " + std::to_string(c.format) + " " +
                     std::to_string(c.version));
        // SetUp clears once per test, not once per case, so each case has to start from an empty
        // list itself.
        ClearRecordedMessageBoxes();
        TEncoreFile file;
        file.magic = c.magic;
        file.format = c.format;
        file.version = c.version;
        EXPECT_EQ(Open(file), c.opens);
        // The message is checked apart from the result, because the 1055 case both opens and
        // warns. Cases without words must show nothing at all.
        if (c.message)
            EXPECT_TRUE(Shown(c.message));
        else
            EXPECT_TRUE(GetRecordedMessageBoxes().empty());
        if (c.opens) {
            EXPECT_EQ(Score().GetTrackCount(), 1);
            EXPECT_EQ(Score().GetBarCount(), 1);
        }
    }
}

TEST_F(EncoreImportTest, TrackRecordsGiveOneTrackPerStaffOnlyTheFirstNamed)
{
    for (int version : {1055, 1056}) {
        SCOPED_TRACE(version);
        TEncoreFile file;
        file.version = version;
        // The first record claims no staves and must still give a track; the second covers two
        // staves, of which the lower gets an empty name. That makes 1 + 2 = 3 tracks, all on the
        // one system.
        file.staves = {0, 2};
        file.names = {"Oboe", "Piano"};
        // The longer record matters in the 1056 round alone: a reader stepping by 234 bytes would
        // lose its place before the Piano record.
        file.trackRecordLonger = true;
        ASSERT_TRUE(Open(file));
        ASSERT_EQ(Score().GetTrackCount(), 3);
        char name[64];
        EXPECT_STREQ(Score().GetTrack(0)->GetName(name, true), "Oboe");
        EXPECT_STREQ(Score().GetTrack(1)->GetName(name, true), "Piano");
        EXPECT_STREQ(Score().GetTrack(2)->GetName(name, true), "");
        EXPECT_EQ(Score().GetLine(0)->GetStaffCount(), 3);
    }
}

TEST_F(EncoreImportTest, MarginCodesSetEveryMargin)
{
    TEncoreFile file;
    // Code 7 stands for 72 points, one inch, and the single code has to reach all four sides.
    file.marginCode = 7;
    ASSERT_TRUE(Open(file));
    const RECT margins = m_doc->GetPrinterPaper().GetMargins();
    EXPECT_EQ(margins.left, 72);
    EXPECT_EQ(margins.top, 72);
    EXPECT_EQ(margins.right, 72);
    EXPECT_EQ(margins.bottom, 72);
}

TEST_F(EncoreImportTest, BarsTakeMetersAndBarlines)
{
    TEncoreFile file;
    file.bars.resize(3);
    file.bars[0].numerator = 6;
    file.bars[0].denominator = 8;
    file.bars[1].numerator = 5;
    file.bars[1].denominator = 8;
    // The file draws this line at the start of the third bar, but the score keeps it as the end of
    // the second one. The third bar's own start must then stay standard, or the line would be
    // there twice.
    file.bars[2].startBarline = 8; // dashed
    ASSERT_TRUE(Open(file));
    TMeter standard{};
    standard.SetStandard(8);
    const TMeter& sixEight = Score().GetBar(0)->GetMeter();
    EXPECT_EQ(sixEight.numerator, 6);
    EXPECT_EQ(sixEight.denominator, 8);
    // Compares the first four group bytes with those of a built-in meter, so 6/8 must arrive with
    // its standard grouping and not merely with the right numbers.
    EXPECT_EQ(std::memcmp(sixEight.primaryGroups, standard.primaryGroups, 4), 0);
    // Six eighths at 240 score ticks each; the file's own length is 720. The 5/8 bar below gives 5
    // × 240 = 1200 in the same way.
    EXPECT_EQ(sixEight.barLength, 1440);
    const TMeter& fiveEight = Score().GetBar(1)->GetMeter();
    EXPECT_EQ(fiveEight.numerator, 5);
    EXPECT_EQ(fiveEight.denominator, 8);
    EXPECT_EQ(fiveEight.barLength, 1200);
    EXPECT_EQ(Score().GetBar(1)->GetEndBarline(), kBarlineDashed);
    EXPECT_EQ(Score().GetBar(2)->GetStartBarline(), kBarlineStandard);
}

TEST_F(EncoreImportTest, EndingsSpanTheirBarsAndAFirstEndingRepeats)
{
    TEncoreFile file;
    file.bars.resize(4);
    // Bit 0x80 starts an ending, and the mask holds one bit per pass: 0x03 is passes 1 and 2. The
    // next bar repeats the mask without the start bit and so prolongs the same ending. The fourth
    // bar starts a new one with 0x04, the third pass.
    file.bars[1].flags = 0x80;
    file.bars[1].endingMask = 0x03;
    file.bars[2].endingMask = 0x03;
    file.bars[3].flags = 0x80;
    file.bars[3].endingMask = 0x04;
    ASSERT_TRUE(Open(file));
    auto* first = static_cast<CEnding*>(Score().GetBar(1)->GetEnding());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Rec().jumper.subtype, kJumpEnding);
    EXPECT_EQ(first->GetText(), "1.,2.");
    EXPECT_EQ(first->GetPassMask(), 3);
    // The ending reaches to bar index 2, the last bar that carries its mask.
    EXPECT_EQ(first->Rec().jumper.target, 2);
    EXPECT_EQ(first->Rec().leftHook, 60);
    // The first ending's bar ends with a repeat; the other ending's does not.
    EXPECT_EQ(Score().GetBar(1)->CountJumpers(), 2);
    EXPECT_EQ(Score().GetBar(3)->CountJumpers(), 1);
    auto* third = static_cast<CEnding*>(Score().GetBar(3)->GetEnding());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Rec().jumper.subtype, kJumpSecondEnding);
    EXPECT_EQ(third->GetText(), "3.");
    // Bits 0 and 2 are set, so the label skips the second pass.
    EXPECT_EQ(CEncoreImporter::EndingLabel(0x05), "1.,3.");
}

TEST_F(EncoreImportTest, AnEndRepeatBarlinePlaysItsRepeat)
{
    TEncoreFile file;
    file.bars.resize(3);
    file.bars[1].endBarline = 4; // end repeat
    // A start repeat in the following bar must not add a repeat mark of its own; it is here so
    // that the count for that bar means something.
    file.bars[2].startBarline = 2;
    ASSERT_TRUE(Open(file));
    EXPECT_EQ(Score().GetBar(1)->GetEndBarline(), kBarlineEndRepeat);
    // The repeat mark that plays it, as the editor's end repeat has; the other bars have none.
    EXPECT_EQ(Score().GetBar(0)->CountJumpers(), 0);
    EXPECT_EQ(Score().GetBar(1)->CountJumpers(), 1);
    EXPECT_EQ(Score().GetBar(2)->CountJumpers(), 0);
}

TEST_F(EncoreImportTest, NotesRestsAndChordsComeFromTheEvents)
{
    TEncoreFile file;
    std::vector<uint8_t>& events = file.bars[0].events;
    AppendEvent(events, EncoreNote(0, 20, 60));
    AppendEvent(events, EncoreNote(0, 20, 64)); // same voice and place: a second head
    AppendEvent(events, EncoreNote(240, 60, 67));
    AppendEvent(events, EncoreEvent(480, 0x80, 22, 0, {{5, 2}, {10, 100}, {12, 6}}));
    // A time of -1 ends the bar even though the buffer holds another note after it.
    AppendEvent(events, EncoreEvent(-1, 0, 5, 0));
    AppendEvent(events, EncoreNote(720, 150, 72)); // after the end marker: not read
    ASSERT_TRUE(Open(file));
    auto notes = Notes(0, 0);
    // Four note events were written: two share a place and form one chord, one stands alone, and
    // the one behind the end marker is dropped.
    ASSERT_EQ(notes.size(), 2u);
    auto& chord = notes[0]->As<CRawNote>();
    ASSERT_EQ(chord.GetHeadCount(), 2);
    EXPECT_EQ(chord.GetValueCode(), kValueQuarter);
    // File tick 240 is score tick 480, as the score divides the quarter twice as finely.
    EXPECT_EQ(notes[1]->Rec().time, 480);
    int rests = 0;
    for (CBarItem* item : Live(0, 0))
        rests += item->IsRest() ? 1 : 0;
    // Just the rest from the file: the last quarter of the bar, where no event is read, gets no
    // rest of its own.
    EXPECT_EQ(rests, 1);
}

// A 16-byte chord symbol: file chord code, flags byte 6, root and bass bytes.
std::vector<uint8_t> EncoreChord(int time, int x, int code, int root, int flags = 0, int bass = 0)
{
    // In the root and bass bytes the low four bits are the letter, from 0 for C to 6 for B, and
    // the high four the accidental, 1 sharp and 2 flat. So 0x26 is B flat, 0x10 is C sharp and
    // 0x25 is A flat. The bass byte counts when flag 0x02 is set.
    return EncoreEvent(time, 0x70, 16, 0, {{5, code}, {6, flags}, {10, x}, {12, root}, {13, bass}});
}

TEST_F(EncoreImportTest, ChordSymbolsTakeTheirFramesFromTheGuitarLibrary)
{
    // The shipped libraries lie beside the program.
    const std::string savedFolder = gFileLocator.GetProgramFolder();
    // The libraries are found through the program folder, which is pointed at the running test's
    // own directory for the length of this load. The locator is global, so the old folder is put
    // back straight afterwards.
    gFileLocator.SetProgramFolder(fs::read_symlink("/proc/self/exe").parent_path().c_str());
    m_assembly->LoadLibraries(nullptr);
    gFileLocator.SetProgramFolder(savedFolder.c_str());
    // The library numbers sharps and flats separately: C is 0, C sharp 1, E 6, A flat 12, A 13 and
    // B flat 15. These numbers serve for both the root and the bass.
    const IGuitarLib& library = GetGuitarLib();
    // The shipped frames over their roots on the first tuning.
    const CGuitarFrame* aMinor7 = library.FindFrame(13, 7, 13, 0);
    const CGuitarFrame* bFlat7 = library.FindFrame(15, 6, 15, 0);
    const CGuitarFrame* cMajor = library.FindFrame(0, 0, 0, 0);
    // Stops here when the shipped libraries were not loaded, since the frames are dereferenced
    // further down.
    ASSERT_TRUE(aMinor7 && bFlat7 && cMajor);
    // No frames over other basses: the bass goes in the name.
    ASSERT_EQ(library.FindFrame(0, 0, 6, 0), nullptr);
    ASSERT_EQ(library.FindFrame(1, 0, 12, 0), nullptr);

    TEncoreFile file;
    std::vector<uint8_t>& events = file.bars[0].events;
    AppendEvent(events, EncoreChord(0, 20, 55, 5, 0x04));            // Am7, text-only bit
    AppendEvent(events, EncoreChord(240, 60, 26, 0x26, 0x04));       // Bb7(b9): extra text
    AppendEvent(events, EncoreChord(480, 100, 0, 0, 0x02, 2));       // C over E
    AppendEvent(events, EncoreChord(600, 120, 0, 0x10, 0x02, 0x25)); // C# over Ab
    // Code 31 has no suffix text and letter 7 lies past B, so the last two events must make
    // nothing. Six events therefore leave four frames.
    AppendEvent(events, EncoreChord(720, 150, 31, 0));               // code without a suffix
    AppendEvent(events, EncoreChord(720, 150, 0, 7));                // no letter past B
    ASSERT_TRUE(Open(file));
    std::vector<CGuitarFrame*> frames;
    for (CBarItem* item : Live(0, 0))
        if (item->Header().kind == CGuitarFrame::kKind)
            frames.push_back(&item->As<CGuitarFrame>());
    ASSERT_EQ(frames.size(), 4u);

    struct TExpected
    {
        const CGuitarFrame* from;
        std::string name;
        int bass;
        int nameOnly;
    };
    const std::string cSharp = library.FindFrame(1, 0, 1, 0)->GetSuffix();
    // An altered name, not the file's text-only bit, decides nameOnly. Am7 has the bit and keeps
    // 0, because its name is just the library's; the others got "(b9)" or a bass added, so their
    // frame no longer says everything and the field is 1.
    const TExpected expected[] = {
        {aMinor7, aMinor7->GetSuffix(), 13, 0},
        {bFlat7, bFlat7->GetSuffix() + "(b9)", 15, 1},
        {cMajor, cMajor->GetSuffix() + "/E", 6, 1},
        {library.FindFrame(1, 0, 1, 0), cSharp + "/Ab", 12, 1},
    };
    // Everything but the name, the bass and nameOnly must equal the library frame, fingering
    // included, so a chord with a foreign bass still shows the shape of the plain chord.
    for (std::size_t n = 0; n < frames.size(); ++n) {
        const TGuitarFrameRec& rec = frames[n]->Rec();
        const TGuitarFrameRec& source = expected[n].from->Rec();
        if (n > 0) { // placed at their x
            EXPECT_GT(rec.item.position, frames[n - 1]->Rec().item.position) << n;
        }
        EXPECT_EQ(frames[n]->GetSuffix(), expected[n].name) << n;
        EXPECT_EQ(rec.bass, expected[n].bass) << n;
        EXPECT_EQ(rec.nameOnly, expected[n].nameOnly) << n;
        EXPECT_EQ(rec.bassUnderLine, 0) << n;
        EXPECT_EQ(rec.root, source.root) << n;
        EXPECT_EQ(rec.suffix, source.suffix) << n;
        EXPECT_EQ(std::memcmp(rec.frets, source.frets, sizeof rec.frets), 0) << n;
        EXPECT_EQ(rec.firstFret, source.firstFret) << n;
    }

    // Without frames in the library a chord symbol makes nothing.
    SetGuitarLib(nullptr);
    ASSERT_TRUE(Open(file));
    SetGuitarLib(&CLibraries::Get()->Guitar());
    for (CBarItem* item : Live(0, 0))
        EXPECT_NE(item->Header().kind, CGuitarFrame::kKind);
}

TEST_F(EncoreImportTest, NoteMarksFollowTheMarkTable)
{
    TEncoreFile file;
    // A staccato (file 13) and a trill with its second mark (file 5).
    std::vector<uint8_t> note = EncoreNote(0, 20, 60);
    // Bit 0x40 of byte 14 says that the mark fields at bytes 26 and 24 are in use; without it they
    // are ignored, as the second note shows.
    note[14] = 0x40;
    note[26] = 13;
    note[24] = 5;
    AppendEvent(file.bars[0].events, note);
    std::vector<uint8_t> plain = EncoreNote(480, 60, 62);
    plain[26] = 13; // no marks flagged in byte 14: none read
    AppendEvent(file.bars[0].events, plain);
    // The same mark in both fields: the first field's lies on one side, the second's on the other.
    std::vector<uint8_t> both = EncoreNote(720, 100, 64);
    both[14] = 0x40;
    both[26] = 13;
    both[24] = 13;
    AppendEvent(file.bars[0].events, both);
    ASSERT_TRUE(Open(file));
    auto notes = Notes(0, 0);
    ASSERT_EQ(notes.size(), 3u);
    auto& sides = notes[2]->As<CRawHead>();
    ASSERT_EQ(sides.GetMarkCount(), 2);
    // The same code in both fields makes two marks that differ in the flip flag, so they do not
    // lie on top of each other.
    EXPECT_NE(sides.GetMark(0)->flags & kMarkFlipped, sides.GetMark(1)->flags & kMarkFlipped);
    auto& marked = notes[0]->As<CRawHead>();
    // Two fields give three marks, since file code 5 expands into two. Byte 26 is taken first: 13
    // becomes 7, then 5 becomes 0 and 12.
    ASSERT_EQ(marked.GetMarkCount(), 3);
    EXPECT_EQ(marked.GetMark(0)->code, 7);
    EXPECT_EQ(marked.GetMark(1)->code, 0);
    EXPECT_EQ(marked.GetMark(2)->code, 12);
    EXPECT_EQ(notes[1]->As<CRawHead>().GetMarkCount(), 0);
    EXPECT_EQ(CEncoreImporter::MapMarkCode(12), 48);
    // -1 says that the file's code has no mark in the score.
    EXPECT_EQ(CEncoreImporter::MapMarkCode(3), -1);
}

TEST_F(EncoreImportTest, BeamsAndTupletsAreTheFilesOwn)
{
    TEncoreFile file;
    std::vector<uint8_t>& events = file.bars[0].events;
    // Two eighths under the file's beam, then two eighths it leaves without one.
    const int eighths[][2] = {{0, 20}, {120, 40}, {240, 60}, {360, 80}};
    for (int n = 0; n < 4; ++n) {
        std::vector<uint8_t> note = EncoreNote(eighths[n][0], eighths[n][1], 60 + n, 4);
        // Bit 0x10 of byte 6 marks a note as beamed. The first two eighths have it, at the x of
        // the beam event below, and the other two must stay unbeamed even though they are eighths
        // as well.
        note[6] = n < 2 ? 0x10 : 0;
        AppendEvent(events, note);
    }
    // Byte 5 counts the beam's entries, which start at byte 14 and take 16 bytes each: one entry
    // makes 30 bytes, two make 46. An entry begins with the left and right x, here 20 and 40, the
    // places of the two notes.
    AppendEvent(events, EncoreEvent(0, 0x40, 30, 0,
                                    {{5, 1}, {14, 20}, {16, 40}, {18, 17}, {19, 17}, {22, 1}}));
    // Three triplet eighths under a tuplet beam: its first entry is the bracket.
    for (int n = 0; n < 3; ++n) {
        // Three in the time of two eighths: 240 file ticks divided by 3 puts the notes 80 apart.
        std::vector<uint8_t> note = EncoreNote(480 + 80 * n, 100 + 15 * n, 67, 4);
        note[6] = 0x10;
        // The tuplet byte holds its two numbers in four bits each: 0x32 is 3 in the time of 2.
        note[13] = 0x32;
        AppendEvent(events, note);
    }
    AppendEvent(events, EncoreEvent(480, 0x40, 46, 0,
                                    {{5, 2},
                                     {6, 4},
                                     {14, 100},
                                     {16, 130},
                                     {18, 17},
                                     {19, 17},
                                     {23, 3},
                                     {30, 100},
                                     {32, 130},
                                     {38, 1}}));
    ASSERT_TRUE(Open(file));
    std::vector<CBarItem*> beams;
    std::vector<CBarItem*> tuplets;
    for (CBarItem* item : Live(0, 0)) {
        if (item->IsBeam())
            beams.push_back(item);
        else if (item->Header().kind == CTuplet::kKind)
            tuplets.push_back(item);
    }
    ASSERT_EQ(beams.size(), 2u);
    ASSERT_EQ(tuplets.size(), 1u);
    EXPECT_EQ(tuplets[0]->As<CTuplet>().Rec().first, 3);
    EXPECT_EQ(tuplets[0]->As<CTuplet>().Rec().second, 2);
    EXPECT_EQ(beams[0]->As<CBeam>().Rec().segmentCount, 1);
    // The file's event has two entries, but the first is the tuplet's bracket and must not be
    // counted as a beam segment.
    EXPECT_EQ(beams[1]->As<CBeam>().Rec().segmentCount, 1);
    auto notes = Notes(0, 0);
    ASSERT_EQ(notes.size(), 7u);
    const bool beamed[] = {true, true, false, false, true, true, true};
    for (std::size_t n = 0; n < notes.size(); ++n)
        EXPECT_EQ(notes[n]->As<CRawHead>().IsBeamed(), beamed[n]) << n;
    // The second triplet note: 480 + 80 = 560 file ticks, doubled.
    EXPECT_EQ(notes[5]->Rec().time, 1120);
}

TEST_F(EncoreImportTest, AnOldFilesBeamsAndPlacesHoldItsNotesInsideTheirBar)
{
    // The older layout: 22-byte notes with their x at byte 8, and beams whose 16-byte entries
    // start at byte 12. The bar is 200 units wide; its notes stand from 3 units after its left
    // edge to 5 before its right one. Between the beamed eighths lies a tie the file draws
    // further right, joining nothing.
    TEncoreFile file;
    // Below 1056 both the track record and the event fields have other offsets, so EncoreNote
    // cannot be used for these notes.
    file.version = 773;
    std::vector<uint8_t>& events = file.bars[0].events;
    auto eighth = [](int time, int x) {
        return EncoreEvent(time, 0x90, 22, 0,
                           {{5, 4}, {6, 0x10}, {8, x}, {10, 6}, {13, 72}, {14, 100}});
    };
    AppendEvent(events, eighth(0, 3));
    // The beam event comes before the second note it covers, so it cannot be tied to its notes at
    // the moment it is read. Its x range, 3 to 40, matches the two eighths.
    AppendEvent(events, EncoreEvent(0, 0x40, 12 + 16, 0,
                                    {{5, 1}, {12, 3}, {14, 40}, {16, 17}, {17, 17}, {20, 1}}));
    AppendEvent(events, EncoreEvent(60, 0x30, 16, 0, {{8, 150}, {10, 160}, {12, 6}}));
    AppendEvent(events, eighth(120, 40));
    AppendEvent(events, EncoreEvent(720, 0x90, 22, 0, {{5, 3}, {8, 195}, {10, 6}, {13, 72}}));
    ASSERT_TRUE(Open(file));
    const auto notes = Notes(0, 0);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_GE(notes[0]->Rec().position, 0);
    // Positions inside a bar run from 0 to below 1024, and a note 195 units into a 200-unit bar
    // has to stay under that limit.
    EXPECT_LT(notes[2]->Rec().position, 1024);
    int beams = 0;
    for (CBarItem* item : Live(0, 0)) {
        EXPECT_FALSE(item->IsTie());
        if (item->IsBeam()) {
            ++beams;
            // The first two notes are the beamed eighths; the quarter at the end of the bar is not
            // asked for.
            for (int n = 0; n < 2; ++n)
                EXPECT_TRUE(item->As<CBeam>().Covers(*notes[std::size_t(n)],
                                                     *Score().GetTrkBar(0, 0)))
                    << n;
        }
    }
    EXPECT_EQ(beams, 1);
}

TEST_F(EncoreImportTest, AChordPlayedAcrossTicksIsOneChordAndTiesNeedTheirCurves)
{
    // C4 and E4 at one place, the E a few ticks late (as a keyboard records them), tied to the
    // same chord a quarter later. Without the file's tie events the heads' tie bits tie nothing.
    for (const bool tieEvents : {true, false}) {
        SCOPED_TRACE(tieEvents);
        TEncoreFile file;
        std::vector<uint8_t>& events = file.bars[0].events;
        const int heads[][3] = {{0, 60, 0}, {5, 64, 2}}; // file time, key, line
        // Both heads are written at x 20, and it is this shared place, not an equal time, that
        // makes them one chord.
        for (const auto& [time, key, line] : heads) {
            if (tieEvents)
                AppendEvent(events,
                            EncoreEvent(time, 0x30, 18, 0, {{10, 20}, {12, 60}, {14, line}}));
            // Byte 6 holds the tie bits: 0x01 starts a tie here and 0x02 ends one in the later
            // chord. They are the same in both rounds, so the tie events make the whole
            // difference.
            AppendEvent(events, EncoreEvent(time, 0x90, 28, 0,
                                            {{5, 3}, {6, 0x01}, {10, 20}, {12, line}, {15, key},
                                             {16, 200}, {18, 80}}));
        }
        for (const auto& [time, key, line] : heads)
            AppendEvent(events, EncoreEvent(240 + time, 0x90, 28, 0,
                                            {{5, 3}, {6, 0x02}, {10, 60}, {12, line}, {15, key},
                                             {16, 200}, {18, 80}}));
        ASSERT_TRUE(Open(file));
        const auto notes = Notes(0, 0);
        ASSERT_EQ(notes.size(), 2u);
        for (const CBarItem* item : notes) {
            const auto& chord = item->As<CRawNote>();
            ASSERT_EQ(chord.GetHeadCount(), 2);
            for (int n = 0; n < 2; ++n) {
                // The first chord should carry the starting half of the tie and the second the
                // ending half, on each of its heads.
                const uint8_t tie = item == notes[0] ? kHeadTieStart : kHeadTieEnd;
                EXPECT_EQ(chord.GetHead(n).ties & tie, tieEvents ? tie : 0) << n;
            }
        }
        // The late head keeps its own start: 5 file ticks are 10 of the score's.
        const auto& first = notes[0]->As<CRawNote>();
        // Adding the offsets of both heads avoids relying on which of them comes first in the
        // chord.
        EXPECT_EQ(first.GetHead(0).startOffset + first.GetHead(1).startOffset, 10);
    }
}

TEST_F(EncoreImportTest, ThePrinterSettingsGiveTheSheetAndItsOrientation)
{
    struct Case
    {
        int orientation;
        int paperSize;
        int width; // points
        int height;
    };
    // Paper code 0 leaves the sheet to the default, 612 by 792 points. Orientation 2 exchanges
    // width and height, so A4 comes out as 842 by 595.
    const Case kCases[] = {
        {1, 0, 612, 792},  // the printer's own sheet
        {2, 9, 842, 595},  // A4 lying
        {1, 5, 612, 1008}, // Legal
        {2, 0, 792, 612},  // the printer's sheet lying
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.paperSize);
        TEncoreFile file;
        file.orientation = c.orientation;
        file.paperSize = c.paperSize;
        ASSERT_TRUE(Open(file));
        EXPECT_EQ(m_doc->GetScorePaper().GetWidth(), c.width);
        EXPECT_EQ(m_doc->GetScorePaper().GetHeight(), c.height);
        const TPageRec& page = Score().GetPage(0)->Rec();
        // Compares just which side is longer, because the page record need not use the same unit
        // as the paper.
        EXPECT_EQ(page.paperRight - page.paperLeft > page.paperBottom - page.paperTop,
                  c.width > c.height);
    }
}

TEST_F(EncoreImportTest, AZeroLengthNoteOfAnOldFileIsAShortNote)
{
    for (int version : {773, 1056}) {
        SCOPED_TRACE(version);
        TEncoreFile file;
        file.version = version;
        std::vector<uint8_t> note =
            EncoreEvent(0, 0x90, 22, 0, {{5, 3}, {8, 20}, {10, 6}, {13, 60}, {14, 200}});
        // Byte 3 claims no length at all, although 22 bytes are there. The old version takes it
        // for a 22-byte note and goes on to the next event; in version 1056 neither this note nor
        // the one after it is read.
        note[3] = 0;
        AppendEvent(file.bars[0].events, note);
        AppendEvent(file.bars[0].events, EncoreNote(240, 60, 67));
        ASSERT_TRUE(Open(file));
        EXPECT_EQ(Notes(0, 0).size(), version == 773 ? 2u : 0u);
    }
}

TEST_F(EncoreImportTest, KeysDynamicsAndTempoMarks)
{
    TEncoreFile file;
    file.staves = {1, 1};
    file.names = {"Flute", "Drums"};
    file.clefs = {0, 7}; // the second a percussion staff
    file.bars.resize(2);
    AppendEvent(file.bars[0].events, EncoreEvent(0, 0x20, 8, 0, {{5, 9}}));
    // Dynamics start at mark code 128, so 136 is dynamic 8, which MapDynamic turns into sign 12.
    AppendEvent(file.bars[0].events, EncoreEvent(0, 0x50, 14, 0, {{5, 136}, {10, 30}}));
    AppendEvent(file.bars[0].events, EncoreEvent(0, 0x00, 14, 1, {{10, 90}}));
    AppendEvent(file.bars[1].events, EncoreEvent(120, 0x20, 8, 0, {{5, 9}}));
    ASSERT_TRUE(Open(file));
    int clef = 0;
    int key = 0;
    Score().GetTrkBar(0, 0)->GetClefAndKeyAt(0, clef, key);
    EXPECT_EQ(key, 9);
    // At the start of the second bar the key must be 0: neither the first bar's key 9 nor the
    // change at tick 120 may show there.
    Score().GetTrkBar(0, 1)->GetClefAndKeyAt(0, clef, key);
    EXPECT_EQ(key, 0);
    bool dynamic = false;
    for (CBarItem* item : Live(0, 0))
        if (item->Header().kind == CDynamic::kKind) {
            dynamic = true;
            EXPECT_EQ(item->As<CDynamic>().GetSign(), 12);
        }
    EXPECT_TRUE(dynamic);
    // Follows from clef code 7 in the track record, not from the name.
    EXPECT_TRUE(Score().GetTrack(1)->IsPercussion());
    CItemArray* barItems = Score().GetBar(0)->GetItems();
    const int count = barItems ? barItems->GetCount() : 0;
    int tempos = 0;
    CBarItem* item = Score().GetBar(0)->GetFirstItem();
    for (int n = 0; item && n < count; ++n, item = item->GetNext())
        tempos += item->Header().kind == CTempo::kKind ? 1 : 0;
    // The kind 0 event on the second track must leave no tempo mark in the bar's own items.
    EXPECT_EQ(tempos, 0);
}

TEST_F(EncoreImportTest, MarksBecomeHairpinsSlursSymbolsAndTempoMarks)
{
    TEncoreFile file;
    file.bars.resize(2);
    std::vector<uint8_t>& events = file.bars[0].events;
    AppendEvent(events, EncoreNote(0, 20, 60));
    // A diminuendo over into the next bar.
    AppendEvent(events, EncoreEvent(0, 0x50, 28, 0,
                                    {{5, 29}, {10, 40}, {12, 10}, {18, 1}, {20, 60}, {26, 1}}));
    // A slur ending in this bar, curving up.
    AppendEvent(events,
                EncoreEvent(0, 0x50, 28, 0,
                            {{5, 33}, {10, 30}, {12, 8}, {14, 90}, {16, 12}, {20, 150}, {22, 8}}));
    // Symbols start at mark code 144. The first is symbol 46; the second, 99, has no counterpart
    // and has to vanish without disturbing the rest.
    AppendEvent(events, EncoreEvent(0, 0x50, 14, 0, {{5, 144 + 46}, {10, 50}, {12, 3}}));
    AppendEvent(events, EncoreEvent(0, 0x50, 14, 0, {{5, 144 + 99}, {10, 50}, {12, 3}}));
    // Mark 50 is a tempo mark. It belongs to the bar and not to a staff, which is why it is looked
    // for below in the bar's own items and not among those of Live.
    AppendEvent(events, EncoreEvent(0, 0x50, 32, 0, {{5, 50}, {10, 30}, {30, 96}}));
    ASSERT_TRUE(Open(file));
    int hairpins = 0;
    int slurs = 0;
    int symbols = 0;
    int slurStart = -1;
    int slurEnd = -1;
    int slurStartX = -1;
    int slurEndX = -1;
    // Starts at a different value from the slur's ends, so that a missing note and a missing slur
    // cannot compare equal.
    int notePosition = -2;
    for (CBarItem* item : Live(0, 0)) {
        switch (item->Header().kind) {
        case CCresc::kKind:
            ++hairpins;
            EXPECT_EQ(item->As<CCresc>().Rec().shape & 3, 1);
            EXPECT_EQ(item->As<CCresc>().Rec().barSpan, 1);
            // Its levels are 0: it is shown, not played.
            EXPECT_NE(item->Rec().workFlags & kWorkNoPlayback, 0);
            break;
        case CSlur::kKind:
            ++slurs;
            EXPECT_NE(item->As<CSlur>().Rec().curve.linkFlags & kCurveUp, 0);
            // The curve's line is in the score's own measure, not a copy of the file's y of 8.
            EXPECT_EQ(item->As<CSlur>().Rec().curve.startLine, 2);
            slurStart = item->Rec().position;
            slurEnd = item->As<CSlur>().Rec().curve.endPosition;
            slurStartX = item->As<CSlur>().Rec().curve.startX;
            slurEndX = item->As<CSlur>().Rec().curve.endX;
            break;
        case CNote::kKind:
            notePosition = item->Rec().position;
            break;
        case CSymbol::kKind:
            ++symbols;
            break;
        default:
            break;
        }
    }
    EXPECT_EQ(hairpins, 1);
    EXPECT_EQ(slurs, 1);
    // The slur's ends were drawn near the bar's one note: both now sit on it, the start where
    // the note is, the end (drawn further right) offset to where the file drew it.
    EXPECT_EQ(slurStart, notePosition);
    EXPECT_EQ(slurEnd, notePosition);
    EXPECT_EQ(slurStartX, 0);
    // The note stands at x 20 and the file draws the slur's end at 90, so the offset from the note
    // must be positive.
    EXPECT_GT(slurEndX, 0);
    EXPECT_EQ(symbols, 1); // the second code has no symbol
    CItemArray* barItems = Score().GetBar(0)->GetItems();
    int tempos = 0;
    CBarItem* item = Score().GetBar(0)->GetFirstItem();
    for (int n = 0; item && barItems && n < barItems->GetCount(); ++n, item = item->GetNext())
        tempos += item->Header().kind == CTempo::kKind ? 1 : 0;
    EXPECT_EQ(tempos, 1);
}

// A TEXT block entry: the characters with style runs of (start, face, size, style).
void AddTextEntry(std::vector<uint8_t>& block, const std::string& chars,
                  const std::vector<std::array<int, 4>>& runs)
{
    // The block begins with eight bytes of its own, added with the first entry; the byte at 2
    // counts the entries and so grows by one with each call.
    if (block.empty())
        block.assign(8, 0);
    block[2] = uint8_t(block[2] + 1);
    const std::size_t at = block.size();
    // Six bytes of head, ten for each run and the characters. "dolce" with one run gives 6 + 10 +
    // 5 = 21.
    const int size = int(6 + 10 * runs.size() + chars.size());
    auto put16 = [&block](int value) {
        block.push_back(uint8_t(value & 0xFF));
        block.push_back(uint8_t((value >> 8) & 0xFF));
    };
    put16(size);
    put16(int(runs.size()));
    put16(0);
    // All the run starts come first, four bytes each, and then all the styles, six bytes each. The
    // loops must stay apart, since the reader finds the styles behind the last start.
    for (const auto& run : runs) {
        put16(run[0]);
        put16(0);
    }
    for (const auto& run : runs) {
        put16(run[1]);
        put16(run[2]);
        block.push_back(uint8_t(run[3]));
        block.push_back(0);
    }
    block.insert(block.end(), chars.begin(), chars.end());
    // The size already counts its own two bytes; two zero bytes are put behind each entry on top
    // of it, so "dolce" occupies 23.
    block.resize(at + std::size_t(size) + 2, 0);
}

TEST_F(EncoreImportTest, TextMarksBecomeTextItemsWithTheirStylesAndLines)
{
    TEncoreFile file;
    AddTextEntry(file.text, "dolce", {{0, 1, 14, 2}});
    // Two lines ("\r" and a 4 break them; the line feed goes) in two styles.
    AddTextEntry(file.text, "Allegro\r\n(fast)\4", {{0, 0, 12, 1}, {8, 99, 30, 0}});
    // Byte 32 of a text mark chooses the entry of the TEXT block: 0 when unset, then 1, then 7,
    // which does not exist. Bytes 14 and 20 are the left and right x, bytes 16 and 22 the top and
    // bottom.
    std::vector<uint8_t>& events = file.bars[0].events;
    AppendEvent(events, EncoreNote(0, 20, 60));
    AppendEvent(events, EncoreEvent(0, 0x50, 34, 0,
                                    {{5, 30}, {12, 2}, {14, 60}, {16, 4}, {20, 160}, {22, 10}}));
    AppendEvent(events,
                EncoreEvent(0, 0x50, 34, 0,
                            {{5, 30}, {12, 2}, {14, 1}, {16, 4}, {20, 160}, {22, 10}, {32, 1}}));
    // An entry the block does not have makes an empty text, not a crash.
    AppendEvent(events, EncoreEvent(0, 0x50, 34, 0, {{5, 30}, {14, 60}, {32, 7}}));
    ASSERT_TRUE(Open(file));
    std::vector<CText*> texts;
    for (CBarItem* item : Live(0, 0))
        if (item->Header().kind == CText::kKind)
            texts.push_back(&item->As<CText>());
    ASSERT_EQ(texts.size(), 3u);
    // The list order depends on where the items were placed, so the texts are put longest first:
    // 15 characters, 5, then the empty one.
    std::sort(texts.begin(), texts.end(),
              [](CText* a, CText* b) { return a->GetText().size() > b->GetText().size(); });

    CText& twoLines = *texts[0];
    EXPECT_EQ(twoLines.GetText(), "Allegro\r\n(fast)");
    EXPECT_FALSE(twoLines.IsSingleStyle());
    TTextTables tables;
    ASSERT_TRUE(twoLines.GetTables(tables));
    ASSERT_EQ(tables.runCount, 2);
    ASSERT_EQ(tables.lineCount, 2);
    // "Allegro" takes indices 0 to 6 and the break 7 and 8, so the second line starts at 9.
    EXPECT_EQ(twoLines.GetLine(tables, 1).start, 9);
    // The second run starts on the file's line feed, that is on "(" once the break is CR LF.
    EXPECT_EQ(twoLines.GetRun(tables, 1).start, 9);
    EXPECT_EQ(twoLines.GetRun(tables, 1).font.size, 12); // a face past the font list
    EXPECT_EQ(twoLines.Rec().item.position, 0);          // left of the bar: an x offset instead
    EXPECT_LT(twoLines.Rec().x, 0);
    EXPECT_EQ(twoLines.Rec().textLength, 16); // 15 characters and the zero, even

    CText& single = *texts[1];
    EXPECT_EQ(single.GetText(), "dolce");
    EXPECT_TRUE(single.IsSingleStyle());
    EXPECT_EQ(single.GetSingleFont().size, 14);
    EXPECT_EQ(single.GetSingleFont().style, 2);
    EXPECT_GT(single.Rec().item.position, 0);
    // One file unit is 20 of the score's, less a fixed 80: 100 units give 2000 - 80 = 1920.
    EXPECT_EQ(single.Rec().width, (160 - 60) * 20 - 80);
    EXPECT_EQ(single.Rec().height, (10 - 4) * 20 - 160);
    EXPECT_EQ(texts[2]->GetText(), "");
}

TEST_F(EncoreImportTest, LyricSyllablesJoinIntoWordsAndSplitAgain)
{
    struct Case
    {
        std::vector<std::string> syllables;
        const char* text;
        int entries;
    };
    const Case kCases[] = {
        {{"Hel-", "lo"}, "Hel-lo", 3},
        {{"a", "b"}, "a b", 2},
        {{"a", "_"}, "a_", 2},
        {{"a"}, "a", 1},
    };
    for (const Case& c : kCases) {
        std::string text;
        // AppendSyllable carries on from the text and count of the call before, so both must start
        // empty for each case.
        int count = 0;
        for (const std::string& syllable : c.syllables)
            CEncoreImporter::AppendSyllable(text, count, syllable);
        EXPECT_EQ(text, c.text);
        // A hyphen or an underscore is an entry of its own, while a space merely separates.
        // "Hel-lo" has three entries, "a b" two and "a_" two.
        EXPECT_EQ(int(CEncoreImporter::SplitSyllables(text).size()), c.entries) << c.text;
    }
    const auto split = CEncoreImporter::SplitSyllables("Hel-lo");
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0].length, 3);
    EXPECT_EQ(split[1].kind, 2);
    // The separator has index 3, so the second half of the word begins at 4.
    EXPECT_EQ(split[2].start, 4);
}

// A lyric event of the lyric voice: face 1, 12 points, the syllable from byte 20.
std::vector<uint8_t> EncoreLyric(int time, int voice, const std::string& syllable)
{
    // The extra byte is the syllable's terminator, already zero from EncoreEvent. "lo" makes an
    // event of 20 + 2 + 1 = 23 bytes.
    std::vector<uint8_t> event =
        EncoreEvent(time, 0x60 | voice, int(20 + syllable.size() + 1), 0, {{12, 1}, {14, 12}});
    std::memcpy(event.data() + 20, syllable.data(), syllable.size());
    return event;
}

TEST_F(EncoreImportTest, LyricLinesAreMadeAndPlacedOnTheNotes)
{
    TEncoreFile file;
    std::vector<uint8_t>& events = file.bars[0].events;
    // Four quarters, at x 20, 60, 100 and 140, fill the bar, one more than there are syllables in
    // the first voice, so the last note must stay bare.
    for (int n = 0; n < 4; ++n)
        AppendEvent(events, EncoreNote(240 * n, 20 + 40 * n, 60 + n));
    AppendEvent(events, EncoreLyric(0, 0, "Hel-"));
    AppendEvent(events, EncoreLyric(240, 0, "lo"));
    AppendEvent(events, EncoreLyric(480, 0, "world"));
    AppendEvent(events, EncoreLyric(0, 1, "a"));
    ASSERT_TRUE(Open(file));

    ASSERT_EQ(Score().GetLyricLineCount(), 2);
    const CLyricLine& first = *Score().GetLyricLine(0);
    EXPECT_EQ(first.GetName(), "Lyrics 1");
    EXPECT_EQ(first.GetText().substr(0, 12), "Hel-lo world");
    EXPECT_EQ(first.Rec().textLength, 14); // 12 characters and the zero, even
    EXPECT_EQ(first.Rec().verse, 0);
    // "Hel", the hyphen, "lo" and "world": the hyphen counts as a syllable, which shifts the ones
    // after it.
    EXPECT_EQ(first.Rec().syllableCount, 4);
    EXPECT_EQ(first.GetSyllable(1)->fontAndFlag & kSyllableCarriedBits, kSeparatorHyphen);
    const CLyricLine& second = *Score().GetLyricLine(1);
    EXPECT_EQ(second.Rec().verse, 1); // the file's second lyric voice
    EXPECT_EQ(second.Rec().voice, 0); // on the notes of the voice that starts the bar

    // Each note's syllables, as "verse:syllable".
    std::vector<std::string> placed;
    for (CBarItem* note : Notes(0, 0)) {
        std::string here;
        // Lyrics are matched to notes by their time, and verses sharing a note are collected in
        // list order.
        for (CBarItem* item : Live(0, 0))
            if (item->Header().kind == CLyric::kKind && item->Rec().time == note->Rec().time)
                here += (here.empty() ? "" : " ") + std::to_string(item->As<CLyric>().Rec().verse) +
                        ":" + std::to_string(item->As<CLyric>().Rec().syllable);
        placed.push_back(here);
    }
    std::sort(placed.begin(), placed.end());
    // After sorting, the empty string of the last note comes first. The opening note holds "Hel"
    // and its hyphen as 0:0 and 0:1 together with the second verse's 1:0.
    EXPECT_EQ(placed, (std::vector<std::string>{"", "0:0 0:1 1:0", "0:2", "0:3"}));
}

TEST_F(EncoreImportTest, TablesOfCodes)
{
    EXPECT_EQ(CEncoreImporter::MapDynamic(8), 12);
    EXPECT_EQ(CEncoreImporter::MapDynamic(0), 1);
    EXPECT_EQ(CEncoreImporter::MapDynamic(15), 0);
    const char* extra = nullptr;
    // -1 means no suffix. Otherwise the result is the library's suffix number, and `extra`
    // receives what has to be added to its text: code 46 is suffix 2 with ",sus4".
    EXPECT_EQ(CEncoreImporter::GetSuffixText(31, extra), -1);
    EXPECT_EQ(CEncoreImporter::GetSuffixText(56, extra), -1);
    EXPECT_EQ(CEncoreImporter::GetSuffixText(46, extra), 2);
    EXPECT_STREQ(extra, ",sus4");
    EXPECT_EQ(CEncoreImporter::MapBarline(8), kBarlineDashed);
    // Unknown barline and clef codes fall back to a usable value, since damaged files bring any
    // number; an unknown margin gives -1 instead, so that the paper's margins can stay.
    EXPECT_EQ(CEncoreImporter::MapBarline(99), kBarlineStandard);
    EXPECT_EQ(CEncoreImporter::MapClef(99), 0);
    EXPECT_EQ(CEncoreImporter::MarginPoints(7), 72);
    EXPECT_EQ(CEncoreImporter::MarginPoints(0), -1);
}

std::vector<fs::path> PublicEncoreFiles()
{
    std::vector<fs::path> files;
    const fs::path folder = fs::path(ZIN_TESTDATA_DIR) / "encore";
    std::error_code error;
    // With the error code a missing folder yields an empty list and no exception; the count
    // checked by the import test then reports it.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".enc")
            files.push_back(entry.path());
    // Directory order is up to the file system; sorting makes the files, and with them the random
    // damage below, come in the same order everywhere.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int EncoreHeader16(const std::vector<uint8_t>& bytes, std::size_t at)
{
    // Skips the magic and format, joins the two bytes low first and narrows to keep the sign. The
    // caller must know that the file reaches beyond 8 + `at` + 1.
    return int16_t(bytes[8 + at] | bytes[8 + at + 1] << 8);
}

TEST_F(EncoreImportTest, PublicFilesImportWithTheirShape)
{
    const auto files = PublicEncoreFiles();
    ASSERT_EQ(files.size(), 16u);
    int filesWithNotes = 0;
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::vector<uint8_t> bytes = ReadWhole(path);
        ASSERT_TRUE(Open(bytes, path.filename().string()));
        EXPECT_EQ(Score().GetBarCount(), EncoreHeader16(bytes, 44));
        // A track record may cover several staves and gives a track for each, so the header's
        // record count is a lower bound. Bars and systems must match exactly.
        EXPECT_GE(Score().GetTrackCount(), bytes[8 + 42]);
        EXPECT_EQ(Score().GetLineCount(), EncoreHeader16(bytes, 38));
        EXPECT_GE(Score().GetPageCount(), 1);
        int notes = 0;
        for (int t = 0; t < Score().GetTrackCount(); ++t)
            for (int b = 0; b < Score().GetBarCount(); ++b)
                notes += int(Notes(t, b).size());
        filesWithNotes += notes > 0 ? 1 : 0;
    }
    // Two of the files are empty templates.
    EXPECT_EQ(filesWithNotes, 14);
}

TEST_F(EncoreImportTest, LaterVersionsKeepTheirTextsAsUtf16)
{
    // The later files name their tracks and title in UTF-16, and their track settings follow the
    // longer name: names, staves, clefs, programs and transpositions must all come through.
    const fs::path folder = PublicEncoreFiles().front().parent_path();
    const std::vector<uint8_t> strings = ReadWhole(folder / "kordorkestro.enc");
    ASSERT_TRUE(Open(strings, "kordorkestro.enc"));
    ASSERT_EQ(Score().GetTrackCount(), 7);
    // The seventh track is the piano's second staff, which has no name of its own but does have
    // its own clef.
    const char* const names[] = {"Violin I",    "Violin II", "Viola", "Cello",
                                 "Double Bass", "Piano",     ""};
    const int clefs[] = {0, 0, 2, 1, 1, 0, 1};
    for (int t = 0; t < 7; ++t) {
        SCOPED_TRACE(t);
        CTrack& track = *Score().GetTrack(int16_t(t));
        EXPECT_STREQ(track.Rec().name, names[t]);
        EXPECT_EQ(track.GetClef(), clefs[t]);
    }
    EXPECT_EQ(Score().GetTrack(2)->GetProgram(0), 41); // viola, stored one higher in the file
    EXPECT_STREQ(m_doc->GetTitleText(0).lines[0].text, "String Orchestra w/Piano");

    const std::vector<uint8_t> band = ReadWhole(folder / "bando.enc");
    ASSERT_TRUE(Open(band, "bando.enc"));
    EXPECT_STREQ(Score().GetTrack(3)->Rec().name, "Clarinet 1");
    // Semitones: a B flat clarinet sounds a whole tone below its part, and the baritone saxophone
    // an octave and a major sixth, 12 + 9 = 21.
    EXPECT_EQ(Score().GetTrack(3)->GetTranspose(0), -2);
    EXPECT_EQ(Score().GetTrack(9)->GetTranspose(0), -21); // baritone saxophone

    // The page number at the top right is the header, not a line of the instructions.
    ASSERT_TRUE(Open(ReadWhole(folder / "ripetoj.enc"), "ripetoj.enc"));
    EXPECT_STREQ(m_doc->GetTitleText(TTitleText::kHeader).lines[0].text, "#P");
    EXPECT_EQ(m_doc->GetTitleText(TTitleText::kHeader).alignment, TTitleText::kAlignRight);
    EXPECT_STREQ(m_doc->GetTitleText(TTitleText::kInstructions).lines[2].text, "");
}

TEST_F(EncoreImportTest, DamagedCopiesOfThePublicFilesNeverCrash)
{
    // A fixed seed makes each run damage the files in the same way, so a crash can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator have short cycles, so they are dropped.
        return seed >> 8;
    };
    for (const fs::path& path : PublicEncoreFiles()) {
        const std::vector<uint8_t> bytes = ReadWhole(path);
        if (bytes.size() > 100000)
            continue; // the long file adds time, not cases
        for (int round = 0; round < 6; ++round) {
            std::vector<uint8_t> damaged = bytes;
            // Even rounds cut the file at a random length, which may be 0; odd rounds keep the
            // length and change up to 20 bytes.
            if (round % 2 == 0) {
                damaged.resize(next() % damaged.size());
            } else {
                // The value mixed in lies between 1 and 255, so no flip leaves its byte as it was.
                for (int flips = 0; flips < 20; ++flips)
                    damaged[next() % damaged.size()] ^= uint8_t(1 + next() % 255);
            }
            // Whether the file opens does not matter here, and the score checker is off, since a
            // damaged file may yield an odd score. Reaching the end without a crash is the result.
            Open(damaged, "damaged.enc", false);
        }
    }
    SUCCEED();
}

} // namespace
