// zintool new [options] OUT.zin: builds a new score from the settings the New Score dialog fills
// and saves it through the document, as File New and Save do in the editor.
#include "model/InstrumentHost.h"
#include "model/NewScoreSettings.h"
#include "model/ZinDoc.h"
#include "platform/Text1252.h"
#include "shell/NewDocDlg.h"
#include "tools/zintool/ToolSession.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* kUsage =
    "zintool new: usage: zintool new [--type single|piano|voice|guitar|template]\n"
    "    [--instrument N] [--meter 0-10] [--key 0-14] [--tempo 10-500] [--beat 0-5] [--dotted]\n"
    "    [--show-tempo] [--pickup] [--title T] [--composer C] [--copyright C]\n"
    "    [--template FILE.zin] OUT.zin\n"
    "    --instrument: a single staff with 0 the treble clef, 1 the bass clef, 2 and up the\n"
    "    instrument library's entries (when one is loaded)\n";

// The instruments a single staff can be built with: the two clefs, then the library's entries.
constexpr int32_t kFirstLibraryInstrument = 2;

// False, with a message naming what there is, when the library has no entry for the instrument.
bool CheckInstrument(const TNewScoreSettings& settings)
{
    if (settings.scoreType != kNewScoreSingleStaff || settings.instrument < kFirstLibraryInstrument)
        return true;
    const int entries = GetInstrumentHost().GetInstrumentCount();
    if (settings.instrument - kFirstLibraryInstrument < entries)
        return true;
    if (entries == 0)
        std::fprintf(stderr,
                     "zintool new: there is no instrument %d: no instrument library is loaded, "
                     "so only 0 (treble clef) and 1 (bass clef) can be built\n",
                     int(settings.instrument));
    else
        std::fprintf(stderr,
                     "zintool new: there is no instrument %d: 0 is the treble clef, 1 the bass "
                     "clef and 2-%d the instrument library's entries\n",
                     int(settings.instrument), entries + kFirstLibraryInstrument - 1);
    return false;
}

struct TTypeName
{
    const char* name;
    int32_t type;
};

const TTypeName kTypes[] = {
    {"single", kNewScoreSingleStaff}, {"piano", kNewScorePiano},
    {"voice", kNewScorePianoVoice},   {"guitar", kNewScoreGuitar},
    {"template", kNewScoreTemplate},
};

// A path of the command line into the field; false when it does not fit.
bool CopyText(const char* text, char* field, std::size_t size)
{
    if (std::strlen(text) >= size)
        return false;
    std::strcpy(field, text);
    return true;
}

// A title text of the command line (UTF-8) into the field in the score's own characters, as the
// dialog stores what is typed into it (a character outside them becomes "?"); false, with a
// message, when it is longer than the dialog's field takes.
bool CopyTitleText(const char* option, const char* text, char* field)
{
    const std::string stored = ToWin1252(QString::fromUtf8(text));
    if (int(stored.size()) > CNewDocDlg::kTitleChars) {
        std::fprintf(stderr, "zintool new: %s takes at most %d characters\n", option,
                     CNewDocDlg::kTitleChars);
        return false;
    }
    std::memset(field, 0, kNewScoreTextSize);
    std::memcpy(field, stored.data(), stored.size());
    return true;
}

// Fills the settings from the options; the output path is the last argument. False for an
// option it does not know or a value out of range.
bool ParseOptions(int argc, char** argv, TNewScoreSettings& settings, std::string& out)
{
    if (argc < 3)
        return false;
    out = argv[argc - 1];
    if (!HasSuffix(out, ".zin"))
        return false;
    bool typeGiven = false;
    for (int i = 2; i < argc - 1; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc - 1;
        const char* value = hasValue ? argv[i + 1] : "";
        bool ok = true;
        if (option == "--dotted") {
            settings.tempoDotted = 1;
            continue;
        }
        if (option == "--show-tempo") {
            settings.showTempo = 1;
            continue;
        }
        if (option == "--pickup") {
            settings.pickup = 1;
            continue;
        }
        if (!hasValue)
            return false;
        ++i;
        if (option == "--type") {
            ok = false;
            for (const TTypeName& type : kTypes)
                if (std::strcmp(value, type.name) == 0) {
                    settings.scoreType = type.type;
                    ok = true;
                }
            typeGiven = ok;
        } else if (option == "--instrument") {
            ok = ParseNumber(value, 0, 32767, settings.instrument);
            if (ok && !typeGiven)
                settings.scoreType = kNewScoreSingleStaff;
        } else if (option == "--meter") {
            ok = ParseNumber(value, 0, 10, settings.meterCell);
        } else if (option == "--key") {
            ok = ParseNumber(value, 0, 14, settings.key);
        } else if (option == "--tempo") {
            ok = ParseNumber(value, 10, 500, settings.tempo);
        } else if (option == "--beat") {
            ok = ParseNumber(value, 0, 5, settings.tempoNoteCell);
        } else if (option == "--title") {
            ok = CopyTitleText("--title", value, settings.title);
        } else if (option == "--composer") {
            ok = CopyTitleText("--composer", value, settings.composer);
        } else if (option == "--copyright") {
            ok = CopyTitleText("--copyright", value, settings.copyright);
        } else if (option == "--template") {
            ok = CopyText(value, settings.templateFile.path, sizeof settings.templateFile.path);
            if (ok && !typeGiven)
                settings.scoreType = kNewScoreTemplate;
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    if (settings.scoreType == kNewScoreSingleStaff && settings.instrument < 0)
        settings.instrument = 0;
    return settings.scoreType != kNewScoreTemplate || settings.templateFile.path[0] != 0;
}

} // namespace

int RunNewCommand(int argc, char** argv)
{
    if (AsksForUsage(argc, argv))
        return ShowUsage(kUsage, true);
    TNewScoreSettings settings{};
    settings.SetDefaults();
    std::string out;
    if (!ParseOptions(argc, argv, settings, out))
        return ShowUsage(kUsage);
    CToolSession session("new");
    if (!session.Ready())
        return 1;
    if (!CheckInstrument(settings))
        return 2;
    auto doc = std::make_unique<CZinDoc>();
    const bool built = doc->CreateScore(settings);
    session.PrintMessages();
    if (!built) {
        std::fprintf(stderr, "zintool new: the score could not be built\n");
        return 1;
    }
    const bool saved = doc->OnSaveDocument(out.c_str());
    session.PrintMessages();
    return saved ? 0 : 1;
}
