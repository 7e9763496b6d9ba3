// Copy, Cut, Clear, Paste, Merge and Paste Special through the document's commands: the block the
// clipboard holds, what a paste puts where, and undo of both.
#include "TaskFixture.h"

#include "editing/clip/ClipHeader.h"
#include "editing/clip/DeleteTask.h"
#include "editing/clip/Clipboard.h"
#include "editing/clip/PasteOptions.h"
#include "model/Track.h"
#include "notation/Clef.h"
#include "notation/NoteMark.h"
#include "platform/GlobalMemory.h"
#include "platform/ui/DialogAnswers.h"

#include <cstring>

namespace {

// Drives the document's clipboard commands on small scores built from text, then checks the raw
// block, the notes in the bars and the saved bytes. A typical paste test builds a score, selects
// with Pick or SelectBars, copies, drops the selection, sets the caret with Place and pastes. Undo
// must then bring Saved() back to the bytes taken before the command. The clipboard, paste
// options, allocation limit and queued dialog answers are shared between tests, so SetUp and
// TearDown reset them. A quarter note lasts 480 time units and a bar 1920, and the expected times
// rest on that.
class ClipboardTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        // The clipboard is one object for the whole process; a block left by an earlier test would
        // otherwise be there to paste and would enable the paste commands.
        CClipboard::Get().Free();
        std::memset(gPasteOptions, 0, sizeof gPasteOptions);
    }
    void TearDown() override
    {
        // -1 lifts the allocation limit. It comes first so that the rest of the teardown does not
        // run with allocations failing.
        GlobalSetFailAfter(-1);
        CClipboard::Get().Free();
        ClearDialogAnswers();
        TaskFixture::TearDown();
    }

    CTrkBar& Store(int t, int b) { return *Score().GetTrkBar(int16_t(t), int16_t(b)); }
    // Selects note or rest n of the track-bar (a head of it, or the whole item).
    void Pick(int t, int b, int n, int16_t part = CSelect::kWholeItem)
    {
        Selection().SelectItem(Items(t, b).at(std::size_t(n)), part, &Store(t, b), false);
    }
    // Note n of the track-bar made a chord of the pitches (head 0 keeps its other fields).
    CRawNote& Chord(int t, int b, int n, std::initializer_list<int> pitches)
    {
        CTrkBar& store = Store(t, b);
        store.MakeCurrent();
        CBarItem* item = Items(t, b).at(std::size_t(n));
        const int more = int(pitches.size()) - 1;
        // The resized item is taken from the return value, and the chord reference is made after
        // that, so nothing here uses the address from before the resize.
        item = store.ResizeItem(item, more * CRawNote::kHeadSize);
        auto& chord = item->As<CRawNote>();
        // Copied by value before the loop, because the first pass already overwrites head 0 and
        // the later heads still need its fields.
        const THeadRec first = chord.GetHead(0);
        chord.Rec().headCount = uint8_t(pitches.size());
        int h = 0;
        for (int pitch : pitches) {
            THeadRec head = first;
            head.pitch = uint8_t(pitch);
            chord.SetHead(h++, head);
        }
        return chord;
    }
    std::vector<int> Pitches(const CBarItem* item)
    {
        std::vector<int> found;
        const auto& note = item->As<CRawNote>();
        for (int h = 0; h < note.GetHeadCount(); ++h)
            found.push_back(note.GetHead(h).pitch);
        return found;
    }
    // The caret at the time of the bar in the track and voice, as a click leaves it.
    void Place(int t, int b, int time, int voice = 0)
    {
        Doc().SetCurrentTrack(int16_t(t));
        Doc().SetCurrentBar(b, false);
        TScorePos& cursor = Doc().GetCursor();
        cursor.time = time;
        cursor.position = int16_t(Score().GetBar(int16_t(b))->TimeToPos(time));
        cursor.voice = int16_t(voice);
        cursor.pastePlace = 1;
    }
    // Returns a copy of the clipboard's bytes, so a test can go on reading them whatever later
    // commands do to the clipboard. With no address for the block the result is empty, which is
    // why tests check the size before they read.
    std::vector<unsigned char> Block()
    {
        HGLOBAL block = CClipboard::Get().GetData();
        const auto* data = static_cast<const unsigned char*>(GlobalAddress(block));
        return data ? std::vector<unsigned char>(data, data + GlobalSize(block))
                    : std::vector<unsigned char>{};
    }
    static int ShortAt(const std::vector<unsigned char>& bytes, std::size_t at)
    {
        // Low byte first: 0x2c and 0x01 give 44 + 256 = 300. The cast makes values from 0x8000 up
        // negative, and at() throws past the end.
        return int16_t(bytes.at(at) | bytes.at(at + 1) << 8);
    }
    // The copied records of the block's items section (ends excluded), in order.
    std::vector<const CBarItem*> CopiedRecords(const std::vector<unsigned char>& block)
    {
        TClipHeader header;
        std::memcpy(&header, block.data(), sizeof header);
        std::vector<const CBarItem*> records;
        // The items section starts after the header and the bars section, whose size the header
        // gives. From there on, each track-bar is a TTrkBarRec followed by items.length bytes of
        // records.
        std::size_t at = TClipHeader::kSize + std::size_t(header.barsSize);
        while (at < block.size()) {
            const auto* store = reinterpret_cast<const TTrkBarRec*>(block.data() + at);
            std::size_t record = at + sizeof(TTrkBarRec);
            const std::size_t end = record + std::size_t(store->items.length);
            while (record < end) {
                const auto* item = reinterpret_cast<const CBarItem*>(block.data() + record);
                if (!item->IsEnd())
                    records.push_back(item);
                // The end record is left out of the result but still stepped over by its own
                // length. A record of length 0 would keep this loop from ending.
                record += std::size_t(item->Header().length);
            }
            at = end;
        }
        return records;
    }
    CBarItem* AddTempo(int t, int b, int time)
    {
        CTrkBar& store = Store(t, b);
        // The store is made current before an item is inserted, as the other helpers and tests
        // here do before they resize an item or add a mark.
        store.MakeCurrent();
        return store.InsertNewItem(28, int16_t(time));
    }
    int Count(int t, int b, uint8_t kind)
    {
        int n = 0;
        // The walk stops at the end record or at null, so an empty store counts 0. Records flagged
        // as deleted may still be in the store and are not counted.
        for (CBarItem* item = Store(t, b).GetItems(); item && !item->IsEnd();
             item = item->GetNext())
            n += !item->IsDeleted() && item->Header().kind == kind ? 1 : 0;
        return n;
    }
};

TEST_F(ClipboardTest, CopyOfOneNoteWritesTheHeaderAndLeavesTheScore)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65"});
    Pick(0, 0, 1);
    const TBytes before = Saved();
    Command(kCmdCopy);
    const auto block = Block();
    ASSERT_GE(block.size(), 300u);
    EXPECT_EQ(ShortAt(block, 0), 300);
    EXPECT_EQ(ShortAt(block, 6), 272);
    EXPECT_EQ(block[2], 1);
    EXPECT_EQ(block[3], 1);
    // The same 300 as raw bytes, which pins the byte order of the block itself and not just how
    // ShortAt reads it.
    EXPECT_EQ(std::memcmp(block.data(), "\x2c\x01", 2), 0);
    TClipHeader header;
    std::memcpy(&header, block.data(), sizeof header);
    EXPECT_EQ(header.earliestTime, 480);
    EXPECT_EQ(header.firstNoteTime, 480);
    // The copied note starts at 480 and the next one at 960; the span is 479, one less than the
    // 480 between them.
    EXPECT_EQ(header.span, 479);
    EXPECT_EQ(header.firstBar, 0);
    EXPECT_EQ(header.lastBar, 0);
    EXPECT_EQ(CClipboard::Get().GetTag(), CClipboard::kMusicTag);
    ASSERT_EQ(CopiedRecords(block).size(), 1u);
    EXPECT_EQ(Pitches(CopiedRecords(block)[0]), std::vector<int>{62});
    // Copy is no change: nothing to undo, the score as it was.
    EXPECT_EQ(Doc().GetUndoCount(), 0);
    EXPECT_EQ(Saved(), before);
}

TEST_F(ClipboardTest, TempoMarksAloneCopyNoItemsAndPasteNothing)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65", "0 1: n67 n69 n71 n72"});
    CBarItem* tempo = AddTempo(0, 0, 480);
    ASSERT_NE(tempo, nullptr);
    Selection().SelectItem(tempo, CSelect::kWholeItem, &Store(0, 0), false);
    Command(kCmdCopy);
    const auto block = Block();
    ASSERT_GE(block.size(), 300u);
    // Byte 2 is 0 here and 1 in the test that copies a note, although the block does hold one
    // record, the tempo mark.
    EXPECT_EQ(block[2], 0);
    ASSERT_EQ(CopiedRecords(block).size(), 1u);
    // The copied tempo mark is flagged as such.
    EXPECT_EQ(CopiedRecords(block)[0]->Rec().flags & (kItemNew | kItemSelected),
              kItemNew | kItemSelected);
    Selection().DeselectAll();
    Place(0, 1, 0);
    // Saved after the selection is dropped and the caret is placed, so the comparison covers the
    // paste alone.
    const TBytes before = Saved();
    Command(kCmdPaste);
    EXPECT_EQ(Saved(), before);
}

TEST_F(ClipboardTest, AChordWithItsMiddleHeadSelectedIsCopiedAsThatHeadWithEveryMark)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    Chord(0, 0, 0, {60, 64, 67});
    for (int code : {24, 25}) {
        // The store is made current and the item fetched anew for each mark, so no pointer from
        // before the previous AddMark is used.
        Store(0, 0).MakeCurrent();
        TNoteMark mark{};
        mark.Init(code);
        ASSERT_NE(Items(0, 0)[0]->As<CRawHead>().AddMark(mark), nullptr);
    }
    Pick(0, 0, 0, 1);
    Command(kCmdCopy);
    const auto block = Block();
    const auto records = CopiedRecords(block);
    ASSERT_EQ(records.size(), 1u);
    const auto& note = records[0]->As<CRawNote>();
    EXPECT_EQ(note.Rec().headCount, 1);
    EXPECT_EQ(note.GetHeadCount(), 1);
    EXPECT_EQ(note.GetHead(0).pitch, 64);
    EXPECT_EQ(note.GetMarkCount(), 2);
    // The record must have shrunk to one head while keeping both marks. The sum uses the length of
    // mark 24 twice, so it takes mark 25 to be equally long.
    EXPECT_EQ(note.Header().length,
              CRawNote::kFixedLength + CRawNote::kHeadSize + 2 * MarkLength(24));
    EXPECT_EQ(note.GetMark(1)->code, 25);
}

TEST_F(ClipboardTest, ClefsInsideTheRangeAreCopiedUnselectedAndDeletedRecordsNever)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    Settle();
    // Flags n64 while its record stays in the store. The picks come after this, so items 1 and 2
    // are n62 and n65 with the deleted record between them.
    Items(0, 0)[2]->Rec().flags |= kItemDeleted;
    Pick(0, 0, 1);
    Pick(0, 0, 2);
    CTrkBar& store = Store(0, 0);
    store.MakeCurrent();
    CBarItem* clef = store.InsertNewItem(CClef::kKind, 960);
    ASSERT_NE(clef, nullptr);
    // Puts the clef just right of n62, so it lies between the two selected notes in position as
    // well as in time. It is never selected itself, yet its kind 18 is expected between the two
    // notes of kind 144.
    clef->Rec().position = int16_t(Items(0, 0)[1]->Rec().position + 1);
    clef->As<CClef>().Rec().clef = 1;
    Command(kCmdCopy);
    std::vector<int> kinds;
    const auto block = Block();
    for (const CBarItem* record : CopiedRecords(block))
        kinds.push_back(record->Header().kind);
    EXPECT_EQ(kinds, (std::vector<int>{144, 18, 144}));
}

// Whatever allocation fails during Cut, the music is deleted only when the clipboard took it.
TEST_F(ClipboardTest, CutDeletesNothingWhenTheBlockDidNotReachTheClipboard)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65"});
    const TBytes before = Saved();
    // Each pass lets one more allocation succeed than the last, so the failure moves through the
    // steps of Cut until a pass gets its block onto the clipboard.
    for (long allowed = 0; allowed < 400; ++allowed) {
        // Emptied on each pass, so that data found after the Cut can only come from this pass.
        CClipboard::Get().Free();
        Selection().DeselectAll();
        Pick(0, 0, 1);
        GlobalSetFailAfter(allowed);
        Command(kCmdCut);
        // The limit is lifted before anything else runs, so that the checks below do not fail for
        // want of memory.
        GlobalSetFailAfter(-1);
        // The reference bytes were saved with nothing selected, so the selection goes before they
        // are compared.
        Selection().DeselectAll();
        if (CClipboard::Get().GetData()) {
            SUCCEED() << "copied after " << allowed << " allocations";
            return;
        }
        ASSERT_EQ(Doc().GetUndoCount(), 0) << allowed;
        ASSERT_EQ(Saved(), before) << allowed;
    }
    // Reached when all 400 passes fail; without it the test would pass even if Cut never copied
    // anything.
    FAIL() << "the copy never succeeded";
}

TEST_F(ClipboardTest, CutCopiesThenDeletesAsOneUndoableStep)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65"});
    const TBytes before = Saved();
    Pick(0, 0, 1);
    Command(kCmdCut);
    EXPECT_NE(CClipboard::Get().GetData(), nullptr);
    std::vector<int> left;
    for (CBarItem* item : Items(0, 0))
        left.push_back(Pitches(item)[0]);
    EXPECT_EQ(left, (std::vector<int>{60, 64, 65}));
    // Copy alone leaves the count at 0, so the one step is the deletion, and a single Undo has to
    // restore the score.
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(ClipboardTest, ClearDeletesTheSelectedHeadsOfAChord)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    Chord(0, 0, 0, {60, 64, 67, 72});
    const TBytes before = Saved();
    Pick(0, 0, 0, 1);
    Pick(0, 0, 0, 3);
    Command(kCmdClear);
    // Heads 1 and 3 of 60, 64, 67, 72 are the 64 and the 72; the heads between them stay in order.
    EXPECT_EQ(Pitches(Items(0, 0)[0]), (std::vector<int>{60, 67}));
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
    // Every head selected: the note goes.
    Selection().DeselectAll();
    // No part is given, so the whole item is selected. Undo has brought back the four-head chord,
    // and clearing it leaves three of the four items.
    Pick(0, 0, 0);
    Command(kCmdClear);
    EXPECT_EQ(Items(0, 0).size(), 3u);
}

TEST_F(ClipboardTest, DeleteDuplicateNotesKeepsTheFirstOfEachPitch)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    Chord(0, 0, 0, {60, 64, 60});
    Pick(0, 0, 0);
    Command(CDeleteTask::kDeleteDuplicates);
    // The second 60, head 2, goes; the first 60 and the 64 keep their places.
    EXPECT_EQ(Pitches(Items(0, 0)[0]), (std::vector<int>{60, 64}));
    ASSERT_EQ(Doc().GetUndoCount(), 1);
}

TEST_F(ClipboardTest, DeleteArticulationsTakesEveryMarkOff)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    for (int code : {24, 25, 15}) {
        Store(0, 0).MakeCurrent();
        TNoteMark mark{};
        mark.Init(code);
        ASSERT_NE(Items(0, 0)[1]->As<CRawHead>().AddMark(mark), nullptr);
    }
    const TBytes before = Saved();
    Pick(0, 0, 1);
    Command(CDeleteTask::kDeleteMarks);
    EXPECT_EQ(Items(0, 0)[1]->As<CRawHead>().GetMarkCount(), 0);
    EXPECT_EQ(Pitches(Items(0, 0)[1]), std::vector<int>{62});
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(ClipboardTest, PasteReplacesTheMusicAtTheCursor)
{
    Build({"tracks 1 bars 3", "0 0: n60 n62 n64 n65", "0 1: n72 n71 n69 n67"});
    SelectBars(0, 0, 0, 0);
    Command(kCmdCopy);
    Selection().DeselectAll();
    const TBytes before = Saved();
    Place(0, 1, 0);
    Command(kCmdPaste);
    std::vector<int> pasted;
    for (CBarItem* item : Items(0, 1))
        pasted.push_back(Pitches(item)[0]);
    EXPECT_EQ(pasted, (std::vector<int>{60, 62, 64, 65}));
    // The caret follows the pasted music.
    EXPECT_EQ(Doc().GetCursor().barIndex, 2);
    EXPECT_EQ(Doc().GetCursor().time, 0);
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
    Command(kCmdRedo);
    EXPECT_EQ(Items(0, 1).size(), 4u);
}

TEST_F(ClipboardTest, PastePastTheEndAppendsBarsThatUndoRemoves)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65", "0 1: n72 n71 n69 n67"});
    SelectBars(0, 0, 0, 1);
    Command(kCmdCopy);
    Selection().DeselectAll();
    const TBytes before = Saved();
    Place(0, 1, 0);
    Command(kCmdPaste);
    // Two bars pasted at bar 1 need bars 1 and 2, but the score ends with bar 1, so one bar is
    // added. Undo must take the bar away as well as the notes.
    ASSERT_EQ(Score().GetBarCount(), 3);
    std::vector<int> last;
    for (CBarItem* item : Items(0, 2))
        last.push_back(Pitches(item)[0]);
    EXPECT_EQ(last, (std::vector<int>{72, 71, 69, 67}));
    Command(kCmdUndo);
    EXPECT_EQ(Score().GetBarCount(), 2);
    EXPECT_EQ(Saved(), before);
}

TEST_F(ClipboardTest, TrebleMusicPastedIntoABassTrackKeepsItsPitchesWithoutAClef)
{
    Build({"tracks 2 bars 2", "0 0: n60 n62 n64 n65", "1 1: r/1"});
    CTrkBar& bass = Store(1, 0);
    bass.MakeCurrent();
    CBarItem* clef = bass.InsertNewItem(CClef::kKind, 0);
    ASSERT_NE(clef, nullptr);
    clef->As<CClef>().Rec().clef = 1;
    Score().PropagateAttributes();
    SelectBars(0, 0, 0, 0);
    Command(kCmdCopy);
    Selection().DeselectAll();
    // Read from the source note under the treble clef, to compare with the pasted note's line
    // under the other clef.
    const int treble = Items(0, 0)[0]->As<CRawNote>().GetHead(0).line;
    Place(1, 1, 0);
    Command(kCmdPaste);
    std::vector<int> pasted;
    for (CBarItem* item : Items(1, 1))
        pasted.push_back(Pitches(item)[0]);
    EXPECT_EQ(pasted, (std::vector<int>{60, 62, 64, 65}));
    EXPECT_EQ(Count(1, 1, CClef::kKind), 0);
    // Middle C sits six steps below the treble staff's middle line and six above the bass
    // staff's.
    EXPECT_EQ(Items(1, 1)[0]->As<CRawNote>().GetHead(0).line, treble + 12);
}

TEST_F(ClipboardTest, ATwoTrackBlockOnTheLastTrackPastesItsFirstTrack)
{
    Build({"tracks 2 bars 2", "0 0: n60 n62 n64 n65", "1 0: n48 n50 n52 n53"});
    SelectBars(0, 1, 0, 0);
    Command(kCmdCopy);
    Selection().DeselectAll();
    Place(1, 1, 0);
    Command(kCmdPaste);
    std::vector<int> pasted;
    for (CBarItem* item : Items(1, 1))
        pasted.push_back(Pitches(item)[0]);
    // Track 0 of the block lands on track 1, where the caret is. The block's second track has no
    // track left to go to, and the block is not moved up to fit, so bar 1 of track 0 stays empty.
    EXPECT_EQ(pasted, (std::vector<int>{60, 62, 64, 65}));
    EXPECT_TRUE(Items(0, 1).empty());
}

TEST_F(ClipboardTest, AfterACopyOfTwoTracksTheHighestVoiceIsTheSecondTracks)
{
    Build({"tracks 2 bars 1", "0 0: v3 n60 n62 n64 n65", "1 0: v1 n48 n50 n52 n53"});
    SelectBars(0, 1, 0, 0);
    Command(kCmdCopy);
    TClipHeader header;
    const auto block = Block();
    ASSERT_GE(block.size(), sizeof header);
    std::memcpy(&header, block.data(), sizeof header);
    EXPECT_EQ(header.lowestVoice, 1);
    // Track 0 holds voice 3, yet the expected value is 1, the voice of track 1; do not read this
    // field as the maximum over the copied tracks.
    EXPECT_EQ(header.highestVoice, 1);
    EXPECT_EQ(header.firstTrack, 0);
    EXPECT_EQ(header.lastTrack, 1);
}

TEST_F(ClipboardTest, ACaretAtTheEndOfItsBarPastesIntoTheNextBar)
{
    Build({"tracks 1 bars 3", "0 0: n60 n62 n64 n65", "0 1: n72 n71 n69 n67"});
    SelectBars(0, 0, 0, 0);
    Command(kCmdCopy);
    Selection().DeselectAll();
    // 1920 is the end of bar 0, the same moment as time 0 of bar 1. Bar 0 must keep its four
    // notes.
    Place(0, 0, 1920);
    Command(kCmdPaste);
    std::vector<int> pasted;
    for (CBarItem* item : Items(0, 1))
        pasted.push_back(Pitches(item)[0]);
    EXPECT_EQ(pasted, (std::vector<int>{60, 62, 64, 65}));
    EXPECT_EQ(Items(0, 0).size(), 4u);
}

TEST_F(ClipboardTest, VoicesPastedAboveTheLastVoiceAreDropped)
{
    Build({"tracks 1 bars 2", "0 0: v1 n60 n62 n64 n65 @0 v2 n72/1"});
    SelectBars(0, 0, 0, 0);
    Command(kCmdCopy);
    Selection().DeselectAll();
    Place(0, 1, 0, 7);
    Command(kCmdPaste);
    std::vector<int> voices;
    for (CBarItem* item : Items(0, 1))
        voices.push_back(item->GetVoice());
    // The block's lowest voice, 1, lands on the caret's voice 7, a shift of 6. Voice 2 would
    // become 8, past the last voice, so its whole note is dropped.
    EXPECT_EQ(voices, (std::vector<int>{7, 7, 7, 7}));
}

TEST_F(ClipboardTest, MergeDropsANoteWhoseTimeIsTakenInEveryVoice)
{
    // Fills bar 1 with a whole note in each of voices 0 to 6. The @0 goes back to the start of the
    // bar; without it each note would start where the previous one ended.
    std::string full = "0 1:";
    for (int v = 0; v < 7; ++v)
        full += " v" + std::to_string(v) + " @0 n" + std::to_string(40 + v) + "/1";
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65", full.c_str()});
    SelectBars(0, 0, 0, 0);
    Command(kCmdCopy);
    Selection().DeselectAll();
    const TBytes before = Saved();
    Place(0, 1, 0);
    Command(kCmdMerge);
    EXPECT_EQ(Items(0, 1).size(), 7u);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(ClipboardTest, MergeSoundsTheNotesWithWhatIsThere)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65", "0 1: n48/1"});
    SelectBars(0, 0, 0, 0);
    Command(kCmdCopy);
    Selection().DeselectAll();
    Place(0, 1, 0);
    Command(kCmdMerge);
    std::vector<int> voices;
    for (CBarItem* item : Items(0, 1))
        voices.push_back(item->GetVoice());
    // The whole note fills voice 0 for the bar, so the four quarters go to voice 1 and the old
    // note stays.
    EXPECT_EQ(voices, (std::vector<int>{0, 1, 1, 1, 1}));
}

TEST_F(ClipboardTest, PasteSpecialWithTempoChangesAloneClearsNothing)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65", "0 1: n72 n71 n69 n67"});
    SelectBars(0, 0, 0, 0);
    // Added after SelectBars, so the mark has to be selected on its own to join the notes in the
    // block.
    CBarItem* tempo = AddTempo(0, 0, 0);
    ASSERT_NE(tempo, nullptr);
    Selection().SelectItem(tempo, CSelect::kWholeItem, &Store(0, 0), false);
    Command(kCmdCopy);
    Selection().DeselectAll();
    Place(0, 1, 0);
    // The answer is queued before the command because the dialog opens, and takes it, while the
    // command runs. Field 7 set to 1 turns on the tempo option; the notes option stays 0, so the
    // notes in bar 1 are neither replaced nor cleared.
    QueueDialogAnswer({269, {{7, "1"}}, true, "test"});
    Command(kCmdPasteSpecial);
    EXPECT_EQ(gPasteOptions[kPasteTempo], 1);
    EXPECT_EQ(gPasteOptions[kPasteNotes], 0);
    std::vector<int> kept;
    for (CBarItem* item : Items(0, 1))
        kept.push_back(Pitches(item)[0]);
    EXPECT_EQ(kept, (std::vector<int>{72, 71, 69, 67}));
    EXPECT_EQ(Count(0, 1, 28), 1);
    // Cancel puts the options back as they were.
    QueueDialogAnswer({269, {{3, "1"}, {7, "0"}}, false, "test"});
    Command(kCmdPasteSpecial);
    EXPECT_EQ(gPasteOptions[kPasteTempo], 1);
    EXPECT_EQ(gPasteOptions[kPasteNotes], 0);
}

TEST_F(ClipboardTest, PasteIsOfferedOnlyWithTheCaretPlacedAndMusicOnTheClipboard)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65"});
    // Runs the update handler on a one-item menu made for the id and reports whether the item was
    // left ungrayed.
    auto enabled = [&](int id) {
        CMenu menu;
        menu.AppendCommand(UINT(id), "Item");
        CCmdUI request;
        request.m_nID = UINT(id);
        request.m_pMenu = &menu;
        Doc().OnUpdateEdit(&request);
        return (menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED) == 0;
    };
    Place(0, 1, 0);
    EXPECT_FALSE(enabled(kCmdPaste));
    EXPECT_FALSE(enabled(kCmdCopy));
    Pick(0, 0, 0);
    EXPECT_TRUE(enabled(kCmdCopy));
    EXPECT_TRUE(enabled(kCmdCut));
    EXPECT_TRUE(enabled(kCmdClear));
    Command(kCmdCopy);
    for (int id : {kCmdPaste, kCmdMerge, kCmdPasteSpecial})
        EXPECT_TRUE(enabled(id)) << id;
    // The clipboard still holds the music, so the caret's place alone turns Paste off here.
    Doc().GetCursor().pastePlace = 0;
    EXPECT_FALSE(enabled(kCmdPaste));
}

} // namespace
