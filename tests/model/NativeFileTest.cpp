// The native score file read and written through the document: chunk order, header fields,
// the tail, bad files, and saving what was read.
#include "DocTestSupport.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "model/Track.h"
#include "notation/EngraverSettings.h"
#include "platform/FileException.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Offsets in the file: the header chunk's body starts after its tag and length.
constexpr std::size_t kBody = 8;
// A big-endian 16-bit number. The tests put 0x302 here to get a file that the loader must refuse
// as too new.
constexpr std::size_t kMinReader = kBody + 2;
// A single byte; the value 16 makes the loader convert the voices' patches.
constexpr std::size_t kWriterMark = kBody + 5;
constexpr std::size_t kTrackCount = kBody + 38;
constexpr std::size_t kBarCount = kBody + 44;
// A big-endian 32-bit number that counts quarter points.
constexpr std::size_t kLeftMargin = kBody + 46;

// A document with a few items in its track-bars, a changed title and engraver value.
std::unique_ptr<CZinDoc> MakeRichDocument()
{
    // Six bars at three to a line ask for two lines, and one line to a page asks for two pages, so
    // the stored lists hold more than one entry.
    TScoreShape shape;
    shape.tracks = 2;
    shape.bars = 6;
    shape.barsPerLine = 3;
    shape.linesPerPage = 1;
    auto doc = MakeDocument(shape);
    CScore& score = doc->GetScore();
    score.GetTrkBar(0, 0)->InsertNewItem(18, 0)->Bytes()[kSubtypeOffset] = 1; // a clef
    score.GetTrkBar(1, 2)->InsertNewItem(23, 0)->Bytes()[kSubtypeOffset] = 9; // a key
    // Runs after both subtypes are in place, because they were written straight into the items'
    // bytes and not through a setter.
    score.PropagateAttributes();
    doc->GetTitleText(0).SetText(0, "Sonatina");
    doc->GetTitleText(2).SetText(1, "arr. Q.");
    doc->GetEngraver().m_groupSpace = 900;
    return doc;
}

} // namespace

TEST(NativeFile, ChunksComeInTheirOrderWithTheHeaderFirst)
{
    auto doc = MakeDocument();
    const TBytes bytes = SaveBytes(*doc);
    ASSERT_GT(bytes.size(), 120u);
    EXPECT_EQ(std::memcmp(bytes.data(), "ZNSC", 4), 0);
    // The body of the header has 98 bytes, so the first list starts at offset 8 + 98 = 106.
    EXPECT_EQ(BigLongAt(bytes, 4), 98u);
    long last = 0;
    for (const char* tag :
         {"TRKL", "PAGL", "LINL", "BARL", "COND", "BDAT", "TITL", "ALOT", "ENGR"}) {
        // Each search starts at the place of the tag before it, so a tag that comes too early is
        // not found and gives -1.
        const long at = FindTag(bytes, tag, std::size_t(last));
        EXPECT_GT(at, last) << tag;
        // Keeps the last good place when a tag is missing. A -1 would otherwise turn into a huge
        // start offset for the next search.
        last = std::max(last, at);
    }
    int titles = 0;
    for (long at = FindTag(bytes, "TITL"); at >= 0;
         at = FindTag(bytes, "TITL", std::size_t(at) + 4))
        ++titles;
    EXPECT_EQ(titles, 8);
    // Every voice has a patch record, "no patch" included; no port of the voices is open here.
    EXPECT_GT(FindTag(bytes, "PACH"), 0);
    for (const char* tag : {"PGTX", "LYRC", "ODEV", "FMAP", "PCPR"})
        EXPECT_EQ(FindTag(bytes, tag), -1) << tag;
    // The end mark has the form of a chunk: a tag of four 0xFF bytes and a length of 0.
    const unsigned char end[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - 8, end, 8), 0);
}

TEST(NativeFile, SavingWhatWasReadGivesTheSameBytes)
{
    auto doc = MakeRichDocument();
    const TBytes first = SaveBytes(*doc);
    // Two failed saves would both be empty and compare as equal.
    ASSERT_FALSE(first.empty());
    // Loads into a separate, fresh document, so whatever the second save writes must have come
    // through the file.
    CZinDoc reread;
    ASSERT_EQ(LoadBytes(reread, first), 0);
    EXPECT_STREQ(reread.GetTitleText(0).lines[0].text, "Sonatina");
    EXPECT_EQ(reread.GetEngraver().m_groupSpace, 900);
    EXPECT_EQ(reread.GetScore().GetTrackCount(), 2);
    EXPECT_EQ(reread.GetScore().GetBarCount(), 6);
    const TBytes second = SaveBytes(reread);
    EXPECT_TRUE(second == first) << Difference(first, second);
}

TEST(NativeFile, MarginsAreKeptInWholeQuarterPoints)
{
    auto doc = MakeDocument();
    // 750 raw units at 20 to the point are 37.5 points. The half is dropped before the value is
    // stored, so the file holds 37 * 4 = 148 and not 150, and reading gives 37 again.
    doc->GetScorePaper().SetMarginsRaw(750, 720, 720, 720); // 37.5 points on the left
    const TBytes bytes = SaveBytes(*doc);
    EXPECT_EQ(BigLongAt(bytes, kLeftMargin), 148u);
    CZinDoc reread;
    ASSERT_EQ(LoadBytes(reread, bytes), 0);
    EXPECT_EQ(reread.GetScorePaper().GetMargins().left, 37);
}

// Every bad file is refused with its code, and the document stays exactly as it was.
TEST(NativeFile, BadFilesAreRefusedAndLeaveTheDocumentAsItWas)
{
    auto source = MakeRichDocument();
    const TBytes good = SaveBytes(*source);
    struct Case
    {
        const char* name;
        // Changes a copy of the good file in place. Lambdas without a capture convert to this
        // plain function pointer.
        void (*damage)(TBytes&);
        int16_t code;
    };
    // Positions after a found tag skip 8 bytes of tag and length. So "LINE" + 8 + 6 is a count
    // inside the line's body, set to 1 where the document has two tracks, and "BDAT" + 8 is the
    // first number of the bar's body, its item count. A bar count of 5 contradicts the six bars
    // listed.
    const Case kCases[] = {
        {"later reader", [](TBytes& b) { PutBigShort(b, kMinReader, 0x302); }, kErrTooNew},
        {"unknown first tag", [](TBytes& b) { std::memcpy(b.data(), "ZNXX", 4); }, kErrBadFormat},
        {"no tracks", [](TBytes& b) { PutBigShort(b, kTrackCount, 0); }, kErrBadFormat},
        {"65 tracks", [](TBytes& b) { PutBigShort(b, kTrackCount, 65); }, kErrBadFormat},
        {"bar count unlike the list", [](TBytes& b) { PutBigShort(b, kBarCount, 5); },
         kErrBadFormat},
        {"no end mark", [](TBytes& b) { b.erase(b.end() - 8, b.end()); }, kErrBadFormat},
        {"cut in half", [](TBytes& b) { b.resize(b.size() / 2); }, kErrBadFormat},
        {"tail chunk past the end",
         [](TBytes& b) { PutBigLong(b, std::size_t(FindTag(b, "ENGR")) + 4, 0x7FFFFFF0); },
         kErrBadFormat},
        {"staff count unlike the tracks",
         [](TBytes& b) { PutBigShort(b, std::size_t(FindTag(b, "LINE")) + 8 + 6, 1); },
         kErrBadFormat},
        {"bar item count past the chunk",
         [](TBytes& b) { PutBigShort(b, std::size_t(FindTag(b, "BDAT")) + 8, 900); },
         kErrBadFormat},
    };
    for (const Case& c : kCases) {
        auto doc = MakeRichDocument();
        // The saved bytes serve as a picture of the document. They are taken before the load and
        // compared after it, so a change that reaches the file shows up.
        const TBytes before = SaveBytes(*doc);
        TBytes bad = good;
        c.damage(bad);
        EXPECT_EQ(LoadBytes(*doc, bad), c.code) << c.name;
        EXPECT_EQ(SaveBytes(*doc), before) << c.name;
    }
}

TEST(NativeFile, TooNewFileShowsItsMessage)
{
    auto doc = MakeDocument();
    TBytes bytes = SaveBytes(*doc);
    PutBigShort(bytes, kMinReader, 0x302);
    // The list of boxes is shared by the tests, so it is emptied for the count below to mean this
    // call.
    ClearRecordedMessageBoxes();
    CMemFile file(bytes.data(), bytes.size());
    // Serialize both shows the message and throws, so the caller still learns that nothing was
    // loaded.
    EXPECT_ANY_THROW(doc->Serialize(file, false));
    ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_NE(GetRecordedMessageBoxes()[0].text.find("later version"), std::string::npos);
}

TEST(NativeFile, FileShorterThanATagEndsWithEndOfFile)
{
    CZinDoc doc;
    // Two bytes cannot hold the 4-byte tag. This is reported as a file exception with its cause,
    // unlike the files above that are long enough but wrong.
    CMemFile file("ZN", 2);
    try {
        doc.LoadFile(file);
        FAIL() << "no exception";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::endOfFile);
    }
}

TEST(NativeFile, TailChunksMayComeInAnyOrderAndUnknownOnesArePassedOver)
{
    auto doc = MakeRichDocument();
    const TBytes good = SaveBytes(*doc);
    // Move "ENGR" in front of the first "TITL" and put an unknown chunk of 10 bytes before the
    // end mark.
    const std::size_t engr = std::size_t(FindTag(good, "ENGR"));
    // The stored length covers the body, so the 8 bytes of tag and length are added to move the
    // chunk as a whole.
    const std::size_t engrSize = 8 + BigLongAt(good, engr + 4);
    const std::size_t titl = std::size_t(FindTag(good, "TITL"));
    // Rebuilt in the order: everything before "TITL", then "ENGR", the chunks that stood between
    // the two, the rest without the end mark, the unknown chunk, and the end mark last.
    TBytes moved(good.begin(), good.begin() + long(titl));
    moved.insert(moved.end(), good.begin() + long(engr), good.begin() + long(engr + engrSize));
    moved.insert(moved.end(), good.begin() + long(titl), good.begin() + long(engr));
    const unsigned char unknown[18] = {'X', 'T', 'R', 'A', 0, 0, 0, 10, 1,
                                       2,   3,   4,   5,   6, 7, 8, 9,  0};
    moved.insert(moved.end(), good.begin() + long(engr + engrSize), good.end() - 8);
    moved.insert(moved.end(), unknown, unknown + sizeof unknown);
    moved.insert(moved.end(), good.end() - 8, good.end());
    CZinDoc reread;
    ASSERT_EQ(LoadBytes(reread, moved), 0);
    const TBytes again = SaveBytes(reread);
    // Saving uses the fixed order again and drops the unknown chunk, so the result equals the file
    // before the move.
    EXPECT_TRUE(again == good) << Difference(good, again);
}

TEST(NativeFile, WriterMarkSixteenClearsTheVoicesOldBankBytes)
{
    auto doc = MakeDocument();
    CTrack& track = *doc->GetScore().GetTrack(0);
    // 0x0105 has 1 in its high byte and 5 in its low byte. After the conversion 5 is left. The
    // plain 64 of voice 1 must keep its program and show no bank, which reads as -1.
    track.SetPatch(0, 0x0105, false);
    track.SetPatch(1, 64, false);
    TBytes bytes = SaveBytes(*doc);
    // Only the mark is altered, so the patches in the file are still in the form in which this
    // save wrote them.
    bytes[kWriterMark] = 16;
    CZinDoc reread;
    ASSERT_EQ(LoadBytes(reread, bytes), 0);
    const CTrack& converted = *reread.GetScore().GetTrack(0);
    EXPECT_EQ(converted.GetPatch(0), 5);
    EXPECT_EQ(converted.GetProgram(1), 64);
    EXPECT_EQ(converted.GetBankNumber(1), -1);
}

// The printer's settings record is the platform's own: its bytes come back as they were read.
TEST(NativeFile, PrinterSettingsAreWrittenBackUnchanged)
{
    auto doc = MakeDocument();
    TBytes bytes = SaveBytes(*doc);
    TBytes record(200, 0x5A);
    // Clears the first 32 bytes so that the name copied there is terminated. The 0x5A bytes behind
    // it are filler that must come back as it is.
    std::memset(record.data(), 0, 32);
    std::strcpy(reinterpret_cast<char*>(record.data()), "Printer Far Away");
    TBytes chunk = {'P', 'C', 'P', 'R', 0, 0, 0, 0};
    PutBigLong(chunk, 4, uint32_t(record.size()));
    chunk.insert(chunk.end(), record.begin(), record.end());
    // Goes directly in front of the 8-byte end mark. The save is compared byte by byte, so the
    // chunk has to stand where the writer puts it.
    bytes.insert(bytes.end() - 8, chunk.begin(), chunk.end());
    CZinDoc reread;
    ASSERT_EQ(LoadBytes(reread, bytes), 0);
    EXPECT_EQ(SaveBytes(reread), bytes);

    // A record of 100 bytes cannot be a printer's settings: it is dropped.
    TBytes shortChunk = {'P', 'C', 'P', 'R', 0, 0, 0, 100};
    // 8 bytes of tag and length and the 100 zero bytes that the length announces.
    shortChunk.resize(108, 0);
    TBytes withShort = SaveBytes(*doc);
    withShort.insert(withShort.end() - 8, shortChunk.begin(), shortChunk.end());
    CZinDoc other;
    ASSERT_EQ(LoadBytes(other, withShort), 0);
    // The short record does not make the load fail; it is just missing from the next save.
    EXPECT_EQ(FindTag(SaveBytes(other), "PCPR"), -1);
}
