/*
 * Owns one library of each kind, makes them reachable from the rest of the program and fills them
 * from files or with shipped contents. Install publishes the object through gLibraries and hands
 * four of its libraries to the host setters; Remove undoes this and also runs from the destructor.
 * Two tables tie kinds to the outside: the tag table turns the first four bytes of a file into a
 * kind, and the start-up order links a kind to its preference name and its string number. The file
 * records in m_files are indexed by kind and used by both ways of loading.
 */
#include "libraries/Libraries.h"

#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "libraries/AllotLib.h"
#include "libraries/ChordLib.h"
#include "libraries/DrumLib.h"
#include "libraries/ExprLib.h"
#include "libraries/FontLib.h"
#include "libraries/GuitarLib.h"
#include "libraries/InstLib.h"
#include "model/AllotTable.h"
#include "model/ChunkStream.h"
#include "model/StdArray.h"
#include "notation/FontChoices.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include <vector>

namespace fs = std::filesystem;

namespace {

CLibraries* gLibraries = nullptr;
constexpr int kStrFirstLibraryName = 6640;
constexpr int16_t kShippedChordSize = 12; // points
constexpr int16_t kStrNotLibrary = 10008; // "The specified library is not an Zinfonia library."
constexpr int kStrCannotOpen = 61703;     // the platform's "not found" report of a file

// Removes a host when it is still the one installed.
template <class THost> void RemoveHost(THost& (*get)(), void (*set)(THost*), THost* installed)
{
    // The getter returns a reference, so identity is compared by address; a host that something
    // else has installed in the meantime stays in place.
    if (&get() == installed)
        set(nullptr);
}

} // namespace

CLibraries::CLibraries()
    : m_allot(std::make_unique<CAllotLib>()), m_chord(std::make_unique<CChordLib>()),
      m_drum(std::make_unique<CDrumLib>()), m_expr(std::make_unique<CExprLib>()),
      m_inst(std::make_unique<CInstLib>()), m_font(std::make_unique<CFontLib>()),
      m_guitar(std::make_unique<CGuitarLib>())
{
    // The instrument library keeps this raw pointer. Members are destroyed in reverse order of
    // declaration, so m_inst goes before m_drum and does not outlive the map it points to.
    m_inst->SetDrumLib(m_drum.get());
}

CLibraries::~CLibraries()
{
    // This has to run while the members still exist: the hosts and gLibraries hold plain pointers
    // that would dangle once the unique pointers are destroyed.
    Remove();
}

CLibraries* CLibraries::Get()
{
    return gLibraries;
}

void CLibraries::Install()
{
    // Without this check a second call would store the object as its own predecessor in
    // m_previous.
    if (m_installed)
        return;
    m_installed = true;
    m_previous = gLibraries;
    gLibraries = this;
    SetChordLib(m_chord.get());
    SetDrumLib(m_drum.get());
    SetGuitarLib(m_guitar.get());
    SetInstrumentHost(m_inst.get());
}

void CLibraries::Remove()
{
    if (!m_installed)
        return;
    m_installed = false;
    // The template argument is spelled out so that the pointer is converted to the interface type
    // before the comparison; CInstLib has two bases, and its IInstrumentHost part need not share
    // the address of the whole object.
    RemoveHost<IInstrumentHost>(GetInstrumentHost, SetInstrumentHost, m_inst.get());
    RemoveHost<IGuitarLib>(GetGuitarLib, SetGuitarLib, m_guitar.get());
    RemoveHost<IDrumLib>(GetDrumLib, SetDrumLib, m_drum.get());
    RemoveHost<IChordLib>(GetChordLib, SetChordLib, m_chord.get());
    // Steps back only while this object is the current one; a later installation is left in force.
    if (gLibraries == this)
        gLibraries = m_previous;
}

CLibrary& CLibraries::GetLibrary(EKind kind) const
{
    switch (kind) {
    case kAllot:
        return *m_allot;
    case kChord:
        return *m_chord;
    case kDrum:
        return *m_drum;
    case kExpr:
        return *m_expr;
    case kInst:
        return *m_inst;
    case kFont:
        return *m_font;
    // Both kGuitar and kKinds end up here, so a caller has to rule out kKinds first, as
    // LoadLibraryFile does.
    default:
        return *m_guitar;
    }
}

uint32_t CLibraries::TagOfKind(EKind kind)
{
    // Indexed by EKind, so the entries must keep the order of the enum.
    static const uint32_t kTags[kKinds] = {ChunkTag("ZATL"), ChunkTag("ZCSL"), ChunkTag("ZDML"),
                                           ChunkTag("ZNEL"), ChunkTag("ZNIL"), ChunkTag("FMAP"),
                                           ChunkTag("ZNGU")};
    return kind >= 0 && kind < kKinds ? kTags[kind] : 0;
}

CLibraries::EKind CLibraries::KindOfTag(uint32_t tag)
{
    for (int kind = 0; kind < kKinds; ++kind)
        if (TagOfKind(EKind(kind)) == tag)
            return EKind(kind);
    return kKinds;
}

std::string CLibraries::GetDefaultName(EKind kind)
{
    // The string number follows the position in the start-up order, not the enum value: kGuitar is
    // 6 in the enum but at position 5, which gives string 6645. kFont is not in the order and
    // falls through to the empty name.
    for (int n = 0; n < kStartupKinds; ++n)
        if (kStartupOrder[n] == kind)
            return GetResString(kStrFirstLibraryName + n);
    return {};
}

void CLibraries::LoadInitial(const char* const names[kStartupKinds])
{
    for (int n = 0; n < kStartupKinds; ++n) {
        const EKind kind = kStartupOrder[n];
        const std::string fallback = GetDefaultName(kind);
        // A null array, a null element and an empty string all fall back to the shipped name.
        const char* name = names && names[n] && names[n][0] ? names[n] : fallback.c_str();
        // The names are indexed by n but the records by kind; the two differ for the guitar
        // library.
        GetLibrary(kind).LoadInitial(m_files[kind], name);
    }
}

CLibraries::ELoadResult CLibraries::LoadLibraryFile(const char* path, EKind& kind)
{
    // The caller sees kKinds unless the tag is recognised; after a refused load, kind still names
    // the library that was tried.
    kind = kKinds;
    // Stays zero when fewer than four bytes can be read. No kind has that tag, so KindOfTag then
    // gives kKinds and the file is reported as not being a library.
    uint32_t tag = 0;
    {
        // The file is closed again before the kind's LoadFile opens the same path and reads it
        // from the start.
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) {
            char text[600];
            std::snprintf(text, sizeof text, GetResString(kStrCannotOpen).c_str(), path);
            ShowMessage(kSeverityStop, text, MB_OK);
            return kCannotOpen;
        }
        unsigned char bytes[4];
        const bool whole = file.Read(bytes, 4) == 4;
        file.Close();
        if (whole)
            std::memcpy(&tag, bytes, 4);
    }
    kind = KindOfTag(tag);
    if (kind == kFont)
        return kFontMapFile;
    if (kind == kKinds) {
        ShowMessageId(kSeverityCaution, kStrNotLibrary, MB_OK);
        return kNotLibrary;
    }
    TLibraryFile record{};
    std::snprintf(record.path, sizeof record.path, "%s", path);
    // The title is the file name without folder and extension, so "Sets/Jazz.lib" becomes "Jazz".
    std::string title = fs::path(path).stem().string();
    std::snprintf(record.title, sizeof record.title, "%s", title.c_str());
    if (!GetLibrary(kind).LoadFile(record))
        return kLoadFailed;
    m_files[kind] = record;
    return kLoaded;
}

// Rebuilds one kind after another and stops at the first failure: kinds already rebuilt keep their
// new contents, and later ones are not touched.
bool CLibraries::BuildShippedContents()
{
    // The drum map comes first because the instrument presets built further down read their drum
    // notes from m_drum.
    TDrumMap kit;
    CDrumLib::MakeGeneralMidiKit(kit);
    m_drum->RemoveAllEntries();
    if (!m_drum->AppendEntry(&kit))
        return false;

    m_chord->RemoveAllEntries();
    m_chord->SetRootFont(TFontSpec{gTextFont.font, kShippedChordSize, 0, 0});
    const TFontSpec partFont{gTextFont.font, kShippedChordSize, 0, 0};
    struct TShippedChord
    {
        // Semitones above the root, running past the octave for extensions: 14 is 12 + 2, the
        // ninth, and 21 is 12 + 9, the thirteenth.
        std::vector<uint8_t> intervals;
        // Codes in the order they are written, not scale degrees: {1, 16, 30, 14} reads minor,
        // "7", flat, "5", so 14 means "5" here but a ninth among the intervals.
        std::vector<uint8_t> elements;
    };
    // Element codes: 0 major, 1 minor, 2 diminished, 3 augmented, 4 "sus", 6 "add", 11 "2",
    // 13 "4", 14 "5", 15 "6", 16 "7", 17 "9", 18 "11", 19 "13", 29 sharp, 30 flat.
    const TShippedChord kChords[] = {
        {{0, 4, 7}, {}},                   // the plain major triad
        {{0, 3, 7}, {1}},                  // minor
        {{0, 2, 7}, {4, 11}},              // sus 2
        {{0, 5, 7}, {4, 13}},              // sus 4
        {{0, 4, 7, 9}, {15}},              // 6
        {{0, 3, 7, 9}, {1, 15}},           // minor 6
        {{0, 4, 7, 10}, {16}},             // 7
        {{0, 3, 7, 10}, {1, 16}},          // minor 7
        {{0, 4, 7, 11}, {0, 16}},          // major 7
        {{0, 4, 7, 10, 14}, {17}},         // 9
        {{0, 4, 7, 14}, {6, 17}},          // add 9
        {{0, 4, 8}, {3}},                  // augmented
        {{0, 3, 6}, {2}},                  // diminished
        {{0, 3, 6, 10}, {1, 16, 30, 14}},  // minor 7 flat 5
        {{0, 3, 6, 9}, {2, 16}},           // diminished 7
        {{0, 5, 7, 10}, {16, 4, 13}},      // 7 sus 4
        {{0, 4, 7, 10, 14, 17}, {18}},     // 11
        {{0, 4, 7, 10, 14, 21}, {19}},     // 13
        {{0, 4, 7, 11, 14}, {0, 17}},      // major 9
        {{0, 3, 7, 10, 14}, {1, 17}},      // minor 9
        {{0, 4, 7, 10, 13}, {16, 30, 17}}, // 7 flat 9
        {{0, 4, 7, 10, 15}, {16, 29, 17}}, // 7 sharp 9
        {{0, 4, 8, 10}, {16, 29, 14}},     // 7 sharp 5
    };
    for (const TShippedChord& chord : kChords)
        if (!m_chord->AppendChord(chord.intervals, chord.elements, partFont))
            return false;

    if (!m_inst->BuildDefaultSet())
        return false;
    m_expr->BuildDefaultSet();
    m_allot->RemoveAllEntries();
    TAllotTable builtIn = TAllotTable::BuiltIn();
    if (!m_allot->AppendEntry(&builtIn))
        return false;
    return m_guitar->BuildStandardFrames();
}
