// zintool lib defaults DIR: writes the six libraries the program starts with, with their built-in
// contents, under their shipped names.
// zintool lib dump [--kind TAG] FILE.lib: loads the file into the library of its tag (or of TAG)
// and prints the tag, the number of entries and an entry a line.
#include "foundation/Errors.h"
#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "libraries/AllotLib.h"
#include "libraries/ChordLib.h"
#include "libraries/DrumLib.h"
#include "libraries/ExprLib.h"
#include "libraries/FontLib.h"
#include "libraries/GuitarLib.h"
#include "libraries/InstLib.h"
#include "libraries/Libraries.h"
#include "libraries/Suffix.h"
#include "model/AllotTable.h"
#include "notation/ExpressionRecord.h"
#include "notation/FontMapEntry.h"
#include "notation/GuitarFrame.h"
#include "platform/MessageBox.h"
#include "tools/zintool/ToolSession.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Two commands share this code: one builds the shipped libraries in a set of its own and saves
// them to a folder, the other loads a file into the program's library set and prints it as text.
// For a dump, a four-byte tag chooses the library kind, and that kind then decides both which
// library loads the file and how PrintEntry reads each entry. A session must be ready before
// either command touches a library. Failures go out as program messages or lines on stderr, with
// exit code 1.
constexpr int16_t kStrNotLibrary = 10008;

// Works on a local CLibraries, so the set that CLibraries::Get returns isn't used. Saving stops at
// the first failure, and files written before it stay in the folder.
int RunDefaults(const char* folder)
{
    std::error_code error;
    // The error code form doesn't throw, and the result isn't tested: an existing folder is fine,
    // and one that can't be made shows up when the first save fails.
    std::filesystem::create_directories(folder, error);
    CLibraries libraries;
    if (!libraries.BuildShippedContents()) {
        std::fprintf(stderr, "zintool lib: the libraries could not be built\n");
        return 1;
    }
    for (CLibraries::EKind kind : CLibraries::kStartupOrder) {
        TLibraryFile file{};
        const std::string name = CLibraries::GetDefaultName(kind);
        // The title is the bare name, while the path adds the folder and the suffix: folder "out"
        // and name "X" give "out/X.lib".
        std::snprintf(file.title, sizeof file.title, "%s", name.c_str());
        std::snprintf(file.path, sizeof file.path, "%s/%s.lib", folder, name.c_str());
        if (!libraries.GetLibrary(kind).Save(file)) {
            std::fprintf(stderr, "zintool lib: cannot write %s\n", file.path);
            return 1;
        }
    }
    return 0;
}

// Takes the four bytes in memory order, the reverse of the memcpy in RunDump, so a tag given as
// text prints back the same on any byte order. The length is explicit because a tag has no
// terminating zero.
std::string TagText(uint32_t tag)
{
    return std::string(reinterpret_cast<const char*>(&tag), 4);
}

// The kind must be the one the entries were loaded as, since the untyped entries are cast by it
// alone, and n must lie between 0 and the library's count less one. Numbers are printed from 0.
void PrintEntry(CLibraries& libraries, CLibraries::EKind kind, int n)
{
    switch (kind) {
    case CLibraries::kAllot: {
        const auto* table = static_cast<const TAllotTable*>(libraries.Allot().GetEntry(n));
        std::printf("%d:", n);
        for (int16_t value : table->values)
            std::printf(" %d", value);
        std::printf("\n");
        break;
    }
    case CLibraries::kChord: {
        const CSuffix& suffix = *libraries.Chord().GetSuffix(n);
        std::printf("%d: mask 0x%04x root %d intervals", n, suffix.GetChordType(),
                    suffix.GetRootOffset());
        // Bounded by the array size as well as the stored count, so a record with too large a
        // count can't read past its intervals.
        for (int i = 0; i < suffix.Rec().intervalCount && i < CSuffix::kMaxIntervals; ++i)
            std::printf(" %d", suffix.GetInterval(i));
        std::printf(" parts");
        for (int i = 0; i < suffix.GetPartCount(); ++i)
            std::printf(" \"%s\"",
                        libraries.Chord().GetSuffixElementText(suffix.GetPart(i)->element).c_str());
        std::printf("\n");
        break;
    }
    case CLibraries::kDrum: {
        std::printf("%d: notes in use", n);
        const auto* map = static_cast<const TDrumMap*>(libraries.Drum().GetEntry(n));
        // Only notes in use are listed, each by its own number. The precision stops a name at 31
        // characters even if no zero ends it, and voices, stored from 0, are shown from 1.
        for (int note = 0; note < TDrumMap::kNotes; ++note)
            if (map->rows[note].inUse)
                std::printf(" %d \"%.31s\" (head %d, position %d, voice %d)", note,
                            map->rows[note].name, map->rows[note].head, map->rows[note].position,
                            map->rows[note].voice + 1);
        std::printf("\n");
        break;
    }
    case CLibraries::kExpr: {
        const auto* entry = static_cast<const TExpression*>(libraries.Expr().GetEntry(n));
        std::printf("%d: \"%.31s\" size %d style %d playback %d\n", n, entry->text, entry->size,
                    entry->style, entry->kind);
        break;
    }
    case CLibraries::kInst: {
        const TInstrument& entry = *libraries.Inst().GetInstrumentEntry(n);
        std::printf("%d: \"%.31s\" \"%.15s\" kind %d program %d clef %d range %d-%d voices %d "
                    "steps %d",
                    n, entry.name, entry.abbreviation, entry.kind, entry.program, entry.clef,
                    entry.low, entry.high, entry.voices, entry.steps);
        // A note of 0 marks an unused drum slot and is skipped, so an instrument without drums
        // ends after its steps.
        for (const TDrumNote& drum : entry.drums)
            if (drum.note)
                std::printf(" drum %d", drum.note);
        std::printf("\n");
        break;
    }
    case CLibraries::kFont: {
        const auto* entry = static_cast<const TFontMapEntry*>(libraries.Font().GetEntry(n));
        if (entry->enabled)
            std::printf("%d: glyph %d offsets %d %d\n", n, entry->glyph, entry->dx, entry->dy);
        else
            std::printf("%d: not mapped\n", n);
        break;
    }
    // Guitar frames are what remains here, because RunDump has already turned away kKinds.
    default: {
        const CGuitarFrame* frame = libraries.Guitar().GetFrame(n);
        // A number without a frame still gets a line, so the lines keep matching the entry count
        // in the heading.
        if (!frame) {
            std::printf("%d: -\n", n);
            break;
        }
        const TGuitarFrameRec& rec = frame->Rec();
        std::printf("%d: \"%s\" root %d suffix %d bass %d tuning %d first fret %d frets", n,
                    frame->GetSuffix().c_str(), rec.root, rec.suffix, rec.bass, rec.tuning,
                    rec.firstFret);
        for (int s = 0; s < rec.stringCount && s < CGuitarFrame::kMaxStrings; ++s) {
            // Frets are stored with a bias added. A stored value equal to the bias prints 0, three
            // above it prints 3, and anything below it prints x.
            const int fret = rec.frets[s] - CGuitarFrame::kFretBias;
            if (fret < 0)
                std::printf(" x");
            else
                std::printf(" %d", fret);
        }
        // The cast keeps 16 bits, so a negative value prints as four hex digits: -1 gives 0xffff.
        std::printf(" mask 0x%04x\n", uint16_t(rec.carried));
        break;
    }
    }
}

// A given tag is used without looking at the file's own, so the caller can choose the library;
// without one the tag is read from the file. The messages are printed on each way out, as the
// program only queues them for the session.
int RunDump(CToolSession& session, CLibraries& libraries, const char* kindTag, const char* path)
{
    uint32_t tag = 0;
    if (kindTag) {
        // Exactly four characters are needed because the memcpy below copies four bytes, no more
        // and no less.
        if (std::strlen(kindTag) != 4) {
            ShowMessageId(kSeverityCaution, kStrNotLibrary, MB_OK);
            session.PrintMessages();
            return 1;
        }
        std::memcpy(&tag, kindTag, 4);
    } else if (!CLibrary::PeekTag(path, tag)) {
        // Drops whatever a failed read left in the tag, so the kind lookup below works from a
        // known value.
        tag = 0;
    }
    const CLibraries::EKind kind = CLibraries::KindOfTag(tag);
    // kKinds is the answer for a tag that belongs to no library, and it must not reach GetLibrary.
    if (kind == CLibraries::kKinds) {
        ShowMessageId(kSeverityCaution, kStrNotLibrary, MB_OK);
        session.PrintMessages();
        return 1;
    }
    CLibrary& library = libraries.GetLibrary(kind);
    TLibraryFile file{};
    std::snprintf(file.path, sizeof file.path, "%s", path);
    if (!library.LoadFile(file)) {
        session.PrintMessages();
        // The extra line is printed only when an error code was set; otherwise the session's
        // messages are all the user gets.
        if (gErrorCode != kErrNone)
            std::fprintf(stderr, "zintool lib: %s was not read (error %d)\n", path, gErrorCode);
        return 1;
    }
    // With --kind this shows the tag that was asked for, which need not be the one in the file.
    std::printf("%s entries %d\n", TagText(tag).c_str(), library.GetCount());
    for (int n = 0; n < library.GetCount(); ++n)
        PrintEntry(libraries, kind, n);
    session.PrintMessages();
    return 0;
}

} // namespace

int RunLibCommand(int argc, char** argv)
{
    constexpr const char* kUsage =
        "zintool lib: usage: zintool lib defaults DIR | zintool lib dump [--kind TAG] FILE.lib\n";
    if (AsksForUsage(argc, argv))
        return ShowUsage(kUsage, true);
    if (argc == 4 && std::strcmp(argv[2], "defaults") == 0) {
        CToolSession session("lib");
        if (!session.Ready())
            return 1;
        return RunDefaults(argv[3]);
    }
    const char* kindTag = nullptr;
    const char* path = nullptr;
    // The argument count is tested before the words, so argv is never read past its end, and
    // --kind is accepted only ahead of the file name.
    if (argc == 4 && std::strcmp(argv[2], "dump") == 0) {
        path = argv[3];
    } else if (argc == 6 && std::strcmp(argv[2], "dump") == 0 &&
               std::strcmp(argv[3], "--kind") == 0) {
        kindTag = argv[4];
        path = argv[5];
    } else {
        return ShowUsage(kUsage);
    }
    CToolSession session("lib");
    if (!session.Ready())
        return 1;
    // Asked for only once the session is ready. The pointer is borrowed: nothing here deletes it.
    CLibraries* libraries = CLibraries::Get();
    if (!libraries)
        return 1;
    return RunDump(session, *libraries, kindTag, path);
}
