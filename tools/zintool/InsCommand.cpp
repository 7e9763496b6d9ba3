// zintool ins list|names|save|master: instrument definition files read into a fresh model of
// their own, without fonts or windows.
//   ins list FILE.ins                      the definitions' names, one a line
//   ins names FILE.ins NAME patch|note|control [BANK [PATCH]]
//                                          128 lines n=name from NAME's list
//   ins save IN.ins OUT.ins                the file as the program writes it
//   ins master OUT.ins                     the General MIDI definitions the program ships
#include "InstrMgr/GeneralMidiDefinitions.h"
#include "InstrMgr/InsFile.h"
#include "InstrMgr/InstrFileIo.h"
#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameList.h"
#include "tools/zintool/ToolSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The command's usage, asked for or not.
int InsUsage(bool asked = false)
{
    return ShowUsage("zintool ins: usage: zintool ins list FILE.ins | names FILE.ins NAME "
                     "patch|note|control [BANK [PATCH]] | save IN.ins OUT.ins | master "
                     "OUT.ins\n",
                     asked);
}

// Reads the file alone into a fresh model; false with a line on stderr.
bool LoadInsAlone(const char* path)
{
    std::string bytes;
    if (!ReadInstrFile(path, bytes)) {
        std::fprintf(stderr, "zintool ins: cannot open %s\n", path);
        return false;
    }
    if (!HasInsSections(bytes)) {
        std::fprintf(stderr, "zintool ins: %s is not an instrument definition file\n", path);
        return false;
    }
    InitInstrMgr();
    LoadInsText(bytes);
    return true;
}

// "*" is -1; else a decimal number that fits 16 bits.
bool ParseInsArgument(const char* text, int16_t& number)
{
    if (std::strcmp(text, "*") == 0) {
        number = -1;
        return true;
    }
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (!*text || *end || parsed < -1 || parsed > 32767)
        return false;
    number = static_cast<int16_t>(parsed);
    return true;
}

int InsNames(int argc, char** argv)
{
    if (argc < 6 || argc > 8)
        return InsUsage();
    const std::string kind = argv[5];
    if (kind != "patch" && kind != "note" && kind != "control")
        return InsUsage();
    int16_t bank = -1;
    int16_t patch = -1;
    if ((argc > 6 && !ParseInsArgument(argv[6], bank)) ||
        (argc > 7 && !ParseInsArgument(argv[7], patch))) {
        std::fprintf(stderr, "zintool ins: BANK and PATCH are numbers or \"*\"\n");
        return 1;
    }
    if (!LoadInsAlone(argv[3]))
        return 1;
    CInstrument* instrument = nullptr;
    if (!FindByName(GetInstruments(), argv[4], instrument)) {
        std::fprintf(stderr, "zintool ins: no instrument definition named \"%s\"\n", argv[4]);
        ShutdownInstrMgr();
        return 1;
    }
    const CNameList* list = kind == "patch"  ? instrument->GetPatchList(bank)
                            : kind == "note" ? instrument->GetNoteList(bank, patch)
                                             : instrument->GetControllerList();
    for (int n = 0; n < 128; ++n)
        std::printf("%d=%s\n", n, list->GetName(n).c_str());
    ShutdownInstrMgr();
    return 0;
}

} // namespace

int RunInsCommand(int argc, char** argv)
{
    if (AsksForUsage(argc, argv))
        return InsUsage(true);
    if (argc < 3)
        return InsUsage();
    const std::string what = argv[2];
    int status = 0;
    if (what == "list" && argc == 4) {
        if (!LoadInsAlone(argv[3]))
            return 1;
        const TInstruments& instruments = GetInstruments();
        for (int i = 0; i < instruments.GetCount(); ++i)
            if (instruments.GetAt(i) != GetDefaultInstrument())
                std::printf("%s\n", instruments.GetAt(i)->GetName().c_str());
    } else if (what == "names") {
        return InsNames(argc, argv);
    } else if (what == "save" && argc == 5) {
        if (!LoadInsAlone(argv[3]))
            return 1;
        if (!SaveInsFile(argv[4])) {
            std::fprintf(stderr, "zintool ins: cannot write %s\n", argv[4]);
            status = 1;
        }
    } else if (what == "master" && argc == 4) {
        InitInstrMgr();
        AddGeneralMidiDefinitions();
        if (!SaveInsFile(argv[3])) {
            std::fprintf(stderr, "zintool ins: cannot write %s\n", argv[3]);
            status = 1;
        }
    } else {
        return InsUsage();
    }
    ShutdownInstrMgr();
    return status;
}
