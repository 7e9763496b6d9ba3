#pragma once
// IItemDialogs: the dialogs that score items and the document's settings open - the engraver
// settings, the score's allotment table and font map, a chord's trill, the font symbol chooser
// and an expression's settings. The dialogs are the shell's; it installs its implementation at
// start-up with SetItemDialogs. Without one every dialog answers Cancel and changes nothing, so
// the score model and notation work on their own (headless tools, tests). Each operation changes
// its arguments only when it answers true (OK).
#include <cstdint>

struct TAllotTable;
struct TEngraverSettings;
struct TExpression;
struct TFontMap;
struct TFontSpec;

class IItemDialogs
{
public:
    virtual ~IItemDialogs() = default;

    // "Engraver Settings" on the record.
    virtual bool RunEngraver(TEngraverSettings& /*settings*/) { return false; }
    // "Set Trill": interval 0 diatonic, 1 half step, 2 whole step; rate 0 no trill, 1-4 eighths
    // to sixty-fourths; whether the trill starts on the auxiliary note.
    virtual bool RunTrill(int& /*interval*/, int& /*rate*/, bool& /*auxiliaryFirst*/)
    {
        return false;
    }
    // "Font Symbol": a character 32-255 of a font. With musicFontOnly the size and style are not
    // offered and stay as they are.
    virtual bool ChooseSymbol(TFontSpec& /*spec*/, int16_t& /*character*/, bool /*musicFontOnly*/)
    {
        return false;
    }
    // "Expression" on the record, for the voice routed to the port and channel, whose current
    // patch word is patch (-1 none). lineOptions offers the line type, end cap and print choices
    // of an expression item.
    virtual bool EditExpression(TExpression& /*record*/, int16_t /*port*/, int16_t /*channel*/,
                                int32_t /*patch*/, bool /*lineOptions*/)
    {
        return false;
    }
    // "Allotment Table" and "Music Font Map" on a score's own table or map; they never write the
    // library file, whatever the preferences say.
    virtual bool EditAllotTable(TAllotTable& /*table*/) { return false; }
    virtual bool EditFontMap(TFontMap& /*map*/) { return false; }
};

// The installed dialogs, or the built-in ones that answer Cancel.
IItemDialogs& GetItemDialogs();
// Installs the dialogs (null: the built-in ones); the caller keeps them alive while installed.
void SetItemDialogs(IItemDialogs* dialogs);
