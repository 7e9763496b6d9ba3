// zintool import IN [OUT.zin] [options]: opens a file of another program through the document,
// as the editor's Open does, and saves it as a native score (OUT defaults to IN with ".zin").
// For a MIDI file the options stand for the "Import File" dialog's choices, each applied to every
// row, and the dialog is answered with OK; --rows prints the proposed rows and writes nothing.
#include "foundation/Strings.h"
#include "interchange/ImportTable.h"
#include "interchange/MidiImportOptions.h"
#include "model/ZinDoc.h"
#include "tools/zintool/ToolSession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void PrintImportRows(const TImportTable& table)
{
    std::printf("map-channels=%s\n", table.mapChannels ? "on" : "off");
    for (int r = 0; r < table.rowCount; ++r) {
        const TImportRow& row = table.rows[r];
        const std::string split = row.splitKey < 0 ? "None" : std::to_string(row.splitKey);
        std::printf("row %d include=%d name=\"%s\" clef=%s voices=%s split=%s quantize=%d "
                    "transcribe=%s channel=%d\n",
                    r + 1, row.include ? 1 : 0, row.name,
                    GetResString(kTextImportClefBase + std::min<int>(row.clef, 4)).c_str(),
                    GetResString(kTextImportSingle + (row.voices ? 1 : 0)).c_str(), split.c_str(),
                    row.quantize, GetResString(kTextImportAuto + (row.transcribe ? 0 : 1)).c_str(),
                    row.channel + 1);
    }
}

// The command's usage, asked for or not.
int ImportUsage(bool asked = false)
{
    return ShowUsage("zintool import: usage: zintool import IN [OUT.zin] [--rows] "
                     "[--map-channels on|off] [--optimize] [--manual] [--multiple] "
                     "[--no-split] [--quantize 2-7]\n",
                     asked);
}

} // namespace

int RunImportCommand(int argc, char** argv)
{
    if (AsksForUsage(argc, argv))
        return ImportUsage(true);
    if (argc < 3)
        return ImportUsage();
    const std::string in = argv[2];
    std::string out;
    bool rowsOnly = false;
    TMidiImportOptions options;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rows") {
            rowsOnly = true;
        } else if (arg == "--map-channels" && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "on") == 0 || std::strcmp(argv[i + 1], "off") == 0)) {
            options.mapChannels = std::strcmp(argv[++i], "on") == 0;
        } else if (arg == "--optimize") {
            options.optimize = true;
        } else if (arg == "--manual") {
            options.manual = true;
        } else if (arg == "--multiple") {
            options.multiple = true;
        } else if (arg == "--no-split") {
            options.noSplit = true;
        } else if (arg == "--quantize" && i + 1 < argc) {
            int value = 0;
            if (!ParseNumber(argv[++i], 2, 7, value))
                return ImportUsage();
            options.quantize = value;
        } else if (out.empty() && arg.rfind("--", 0) != 0 && HasSuffix(arg, ".zin")) {
            out = arg;
        } else {
            return ImportUsage();
        }
    }
    if (out.empty()) {
        const std::size_t dot = in.find_last_of('.');
        const std::size_t slash = in.find_last_of('/');
        out = (dot != std::string::npos && (slash == std::string::npos || dot > slash)
                   ? in.substr(0, dot)
                   : in) +
              ".zin";
    }
    CToolSession session("import");
    if (!session.Ready())
        return 1;
    bool printed = false;
    if (rowsOnly)
        options.inspect = [&printed](const TImportTable& table) {
            PrintImportRows(table);
            printed = true;
            return false;
        };
    SetMidiImportOptions(&options);
    std::unique_ptr<CZinDoc> doc = session.Open(in);
    SetMidiImportOptions(nullptr);
    if (rowsOnly)
        return printed ? 0 : 1;
    if (!doc)
        return 1;
    const bool saved = doc->OnSaveDocument(out.c_str());
    session.PrintMessages();
    return saved ? 0 : 1;
}
