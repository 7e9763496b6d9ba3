// Library files: what the built-in libraries save, that a file loads back to the same bytes, and
// that a file of the wrong kind or a damaged one changes nothing.
#include "LibraryFixture.h"

#include "libraries/AllotLib.h"
#include "libraries/ChordLib.h"
#include "libraries/DrumLib.h"
#include "libraries/ExprLib.h"
#include "libraries/FontLib.h"
#include "libraries/GuitarLib.h"
#include "libraries/InstLib.h"
#include "libraries/Suffix.h"
#include "model/AllotTable.h"
#include "notation/GuitarFrame.h"

#include <cstring>

namespace {

using LibraryFileTest = LibraryFixture;

// The sizes 82 and 23288 pin the saved layout. In the allotment file, 6 bytes of kind and version
// are followed by the block tag at 6, the element size at 10, the count at 12, the byte total at
// 14 and the values from 18. The remaining 64 bytes are eight rows of four 16-bit spaces.
TEST_F(LibraryFileTest, BuiltInAllotmentsAndPresetsSaveTheirSizesAndLoadBackUnchanged)
{
    const TLibBytes allot = SavedBytes(Libs().Allot(), "a.lib");
    EXPECT_EQ(allot.size(), 82u);
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, \x00 would also swallow the A of ARRY.
    EXPECT_EQ(std::memcmp(allot.data(),
                          "ZATL\x10\x00"
                          "ARRY",
                          10),
              0);
    const TLibBytes presets = SavedBytes(Libs().Inst(), "i.lib");
    EXPECT_EQ(presets.size(), 23288u);

    // (The chord library's records grow on their first load: another test.)
    CLibrary* kinds[] = {&Libs().Allot(), &Libs().Inst(),   &Libs().Drum(),
                         &Libs().Expr(),  &Libs().Guitar(), &Libs().Font()};
    // Each library loads its own saved file and is saved again under a second name. Comparing the
    // two byte vectors catches a field that is lost or altered on either side without naming the
    // fields here.
    for (CLibrary* library : kinds) {
        const TLibBytes first = SavedBytes(*library, "k.lib");
        TLibraryFile file = FileOf("k.lib");
        ASSERT_TRUE(library->LoadFile(file)) << gErrorCode;
        EXPECT_EQ(SavedBytes(*library, "k2.lib"), first);
    }
}

// A drum file handed to the allotment library must be refused before it alters anything. The table
// is saved before and after the attempt and compared as bytes, and a good file is loaded last to
// show that the refusal does not block a later load.
TEST_F(LibraryFileTest, WrongKindShowsOneCautionAndChangesNothing)
{
    const TLibBytes drums = SavedBytes(Libs().Drum(), "d.lib");
    TLibraryFile file = FileOf("d.lib");
    const TLibBytes before = SavedBytes(Libs().Allot(), "before.lib");
    EXPECT_FALSE(Libs().Allot().LoadFile(file));
    EXPECT_EQ(gErrorCode, kErrBadFormat);
    // ASSERT, since the lines below index the first box and must not run when there is none.
    ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(GetRecordedMessageBoxes()[0].text, "The specified library is the wrong type.");
    EXPECT_EQ(GetRecordedMessageBoxes()[0].caption, "Caution");
    EXPECT_EQ(SavedBytes(Libs().Allot(), "after.lib"), before);
    TLibraryFile good = FileOf("before.lib");
    EXPECT_TRUE(Libs().Allot().LoadFile(good));
}

// Each case spoils one thing in an otherwise good allotment file. The library must refuse it and
// still save the same bytes as before the attempt.
TEST_F(LibraryFileTest, DamagedFilesAreRefusedWithBadFormat)
{
    const TLibBytes allot = SavedBytes(Libs().Allot(), "a.lib");
    TLibraryFile file = FileOf("bad.lib");
    struct Case
    {
        const char* what;
        int offset;
        unsigned char value;
        int cut; // bytes dropped from the end
    };
    // The table is a single element of 64 bytes, so a count of 2 asks for 128 bytes where 64
    // follow. The last case writes the Z that is already at offset 0, which leaves the cut from 82
    // to 72 bytes as its one defect.
    const Case kCases[] = {
        {"element size", 10, 32, 0},
        {"count larger than the bytes", 12, 2, 0},
        {"byte total", 14, 0x7F, 0},
        {"file cut short", 0, 'Z', 10},
    };
    const TLibBytes before = SavedBytes(Libs().Allot(), "before.lib");
    for (const Case& c : kCases) {
        // A fresh copy for each case keeps the damage from adding up.
        TLibBytes bytes = allot;
        bytes[std::size_t(c.offset)] = c.value;
        bytes.resize(bytes.size() - std::size_t(c.cut));
        WriteBytes(file, bytes);
        EXPECT_FALSE(Libs().Allot().LoadFile(file)) << c.what;
        EXPECT_EQ(gErrorCode, kErrBadFormat) << c.what;
        EXPECT_EQ(SavedBytes(Libs().Allot(), "after.lib"), before) << c.what;
    }
    // Damage is reported through gErrorCode alone, whereas a file of the wrong kind also shows a
    // box.
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

// A file with another version number and an unknown block tag still loads, and its values are
// taken. Saving writes the library's own version 16 and tag ARRY, so neither oddity is carried
// into the new file.
TEST_F(LibraryFileTest, BlockTagAndVersionAreNotLookedAt)
{
    TLibBytes bytes = SavedBytes(Libs().Allot(), "a.lib");
    bytes[4] = 3;                                              // version 3
    std::memcpy(bytes.data() + 6, "ARRX", 4);                  // misspelled block tag
    // Four values per note value put the quarter's row at index 8, which is byte 18 + 16 = 34 of
    // the file.
    reinterpret_cast<int16_t*>(bytes.data() + 18)[2 * 4] = 70; // the quarter's plain space
    TLibraryFile file = FileOf("a.lib");
    WriteBytes(file, bytes);
    ASSERT_TRUE(Libs().Allot().LoadFile(file));
    EXPECT_EQ(gDefaultAllotTable.values[8], 70);
    const TLibBytes saved = SavedBytes(Libs().Allot(), "b.lib");
    EXPECT_EQ(saved[4], 16);
    EXPECT_EQ(std::memcmp(saved.data() + 6, "ARRY", 4), 0);
    // Loading wrote into the global default table, so the built-in one is put back for the tests
    // that run after this one in the same process.
    gDefaultAllotTable = TAllotTable::BuiltIn();
}

// An allotment library whose table lies outside what its dialog accepts is loaded limited to
// it, and new scores copy the limited table: a quarter of -32768 gets a quarter of a space.
TEST_F(LibraryFileTest, AllotmentOutsideTheDialogsRangeIsLimited)
{
    TLibBytes bytes = SavedBytes(Libs().Allot(), "a.lib");
    auto* values = reinterpret_cast<int16_t*>(bytes.data() + 18);
    values[2 * 4] = -32768; // the quarter's plain space
    values[0] = 32767;      // the whole's
    TLibraryFile file = FileOf("a.lib");
    WriteBytes(file, bytes);
    ASSERT_TRUE(Libs().Allot().LoadFile(file));
    // The limits are 5 and 320. At 20 units to a space, as ValueOfHundredths counts, that is a
    // quarter of a space up to 16 spaces.
    EXPECT_EQ(gDefaultAllotTable.values[2 * 4], 5);
    EXPECT_EQ(gDefaultAllotTable.values[0], 320);
    EXPECT_EQ(gDefaultAllotTable.values[3 * 4], 40) << "a value inside the range stays";
    gDefaultAllotTable = TAllotTable::BuiltIn();
}

// A failed search leaves both the record and the drum map as they were: the title stays empty and
// the eight rows remain in use. A name that is found is reduced to its file in the Libraries
// folder.
TEST_F(LibraryFileTest, OpeningByNameFindsOnlyTheLibrariesFolder)
{
    TLibraryFile record{};
    EXPECT_FALSE(Libs().Drum().OpenByName(record, "Missing"));
    EXPECT_STREQ(record.title, "");
    EXPECT_EQ(Libs().Drum().CountRowsInUse(), 8);

    SavedBytes(Libs().Drum(), "Kit.lib");
    // An extension already present is kept in its own case, and no second one is added.
    EXPECT_EQ(CLibrary::MakeLibraryPath("Kit.LIB"), PathOf("Kit.LIB"));
    // With or without the extension, and even with a folder in front, the name must give the same
    // plain path, with no ".." left in it.
    for (const char* name : {"Kit", "Kit.lib", "../Libraries/Kit"}) {
        ASSERT_TRUE(Libs().Drum().OpenByName(record, name)) << name;
        EXPECT_EQ(std::string(record.path), PathOf("Kit.lib")) << name;
    }
}

// The flag is cleared first so that each call's effect shows by itself. Code that appends and
// wants the change to count as one must set the flag itself.
TEST_F(LibraryFileTest, AppendLeavesTheModifiedFlagAndInsertSetsIt)
{
    CExprLib& expr = Libs().Expr();
    expr.SetModified(false);
    unsigned char entry[CExprLib::kEntrySize] = {};
    ASSERT_TRUE(expr.AppendEntry(entry));
    EXPECT_FALSE(expr.IsModified());
    ASSERT_TRUE(expr.InsertEntry(0, entry));
    EXPECT_TRUE(expr.IsModified());
}

// A clone serves as a snapshot: the library is changed in its style and its entries, then CopyTo
// puts everything back. The flag was cleared before cloning, so the copy brings back false even
// though the edits had set it.
TEST_F(LibraryFileTest, CloneAndCopyBackRestoreEntriesHeaderAndFlag)
{
    CChordLib& chords = Libs().Chord();
    chords.SetModified(false);
    const TLibBytes before = SavedBytes(chords, "c.lib");
    std::unique_ptr<CLibrary> clone = chords.Clone();
    ASSERT_TRUE(clone);
    chords.SetStyleChoice(CChordLib::kElementMinor, 3);
    chords.DeleteEntry(0);
    EXPECT_TRUE(chords.IsModified());
    ASSERT_TRUE(clone->CopyTo(chords));
    EXPECT_FALSE(chords.IsModified());
    EXPECT_EQ(chords.GetStyleChoice(CChordLib::kElementMinor), 0);
    EXPECT_EQ(SavedBytes(chords, "c2.lib"), before);
}

// Loading brings a suffix without parts up to kMinLength, so the next save is longer although
// nobody edited the chord. This is why the chord library is left out of the byte-for-byte round
// trip above.
TEST_F(LibraryFileTest, APartlessSuffixComesBackFourteenBytesLonger)
{
    CChordLib& chords = Libs().Chord();
    const TLibBytes first = SavedBytes(chords, "c.lib");
    TLibraryFile file = FileOf("c.lib");
    ASSERT_TRUE(chords.LoadFile(file));
    EXPECT_EQ(chords.GetSuffix(0)->Header().length, CSuffix::kMinLength);
    EXPECT_EQ(SavedBytes(chords, "c2.lib").size(), first.size() + 14);
}

TEST_F(LibraryFileTest, SuffixesWhosePartsOrIntervalsDoNotFitAreRefused)
{
    CChordLib& chords = Libs().Chord();
    // The default chord has no parts, so a second chord with one part is added to have something
    // to spoil.
    ASSERT_TRUE(chords.AppendChord({0, 3, 7}, {1}, chords.GetRootFont()));
    const TLibBytes good = SavedBytes(chords, "c.lib");
    // The second record starts after the header (32), the block header (12) and the first
    // record (44 bytes stored); its part count is at 44 + 32 + 12 + 7 - 4.
    const int second = 32 + 12 + 44;
    TLibraryFile file = FileOf("bad.lib");
    for (auto [offset, value] : {std::pair{second + 7, 9}, {second + 8, 13}}) {
        TLibBytes bytes = good;
        bytes[std::size_t(offset)] = uint8_t(value);
        WriteBytes(file, bytes);
        EXPECT_FALSE(chords.LoadFile(file)) << offset;
        // Both chords are still there, so the refused file has not replaced the list or part of
        // it.
        EXPECT_EQ(chords.GetCount(), 2);
    }
}

// The file is read into a separate CGuitarLib, so the spelling of 2 and the full set of frames can
// have come from nowhere but the file. The same copy then refuses a spoiled file and must keep the
// thirteen tunings it had.
TEST_F(LibraryFileTest, GuitarLibrarySavesHeaderTuningsAndFramesAndReadsThemBack)
{
    CGuitarLib& guitar = Libs().Guitar();
    ASSERT_TRUE(guitar.BuildStandardFrames());
    guitar.SetSpelling(1, 2);
    const TLibBytes saved = SavedBytes(guitar, "g.lib");
    EXPECT_EQ(std::memcmp(saved.data(), "ZNGU\x01\x00", 6), 0);
    CGuitarLib copy;
    TLibraryFile file = FileOf("g.lib");
    ASSERT_TRUE(copy.LoadFile(file));
    EXPECT_EQ(copy.GetCount(), guitar.GetCount());
    EXPECT_EQ(copy.GetTuningCount(), 13);
    EXPECT_STREQ(copy.GetTuning(6)->name, "Bass Guitar 6 String");
    EXPECT_EQ(copy.GetSpelling(1), 2);
    EXPECT_EQ(SavedBytes(copy, "g2.lib"), saved);

    TLibBytes bad = saved;
    bad[21] = 17; // seventeen tunings
    WriteBytes(file, bad);
    EXPECT_FALSE(copy.LoadFile(file));
    EXPECT_EQ(copy.GetTuningCount(), 13);
}

} // namespace
