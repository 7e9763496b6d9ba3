/*
 * Appends definition text to m_text in the forms the reader parses. The caller sets the order: a
 * section header first, then the lists or instruments that belong under it. Settings that equal
 * the current defaults get no line, so the text depends on the defaults at the time of writing.
 */
#include "InstrMgr/InsWriter.h"

#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/InstrText.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameList.h"

namespace {

// The reader turns "*" back into -1, so any bank or patch survives a round trip.
std::string InsNumber(int16_t number)
{
    return number == -1 ? std::string("*") : DecimalText(number);
}

} // namespace

void CInsWriter::Line(const std::string& text)
{
    m_text += text;
    m_text += "\r\n";
}

void CInsWriter::WriteSectionHeader(const char* section)
{
    Line("");
    Line("; " + std::string(70, '-'));
    Line("");
    Line(std::string(".") + section);
    Line("");
}

void CInsWriter::WriteNameList(const CNameList& list)
{
    // Generated names are computed, and the reader takes no entries for such a list.
    if (list.IsReadOnly())
        return;
    Line("");
    Line("[" + list.GetListName() + "]");
    if (list.GetBasedOn())
        Line("BasedOn=" + list.GetBasedOn()->GetListName());
    // -1 starts the walk; GetNextEntry moves the cursor on and returns false after the last entry.
    int cursor = -1;
    int n = 0;
    const char* text = nullptr;
    // The reader drops numbers outside the list's size, so they are not written.
    while (list.GetNextEntry(cursor, n, text))
        if (n >= 0 && n < list.GetSize())
            Line(DecimalText(n) + "=" + text);
}

void CInsWriter::WriteInstrument(const CInstrument& instrument)
{
    Line("");
    Line("[" + instrument.GetName() + "]");
    if (instrument.GetBankSelMethod() != 0)
        Line("BankSelMethod=" + DecimalText(instrument.GetBankSelMethod()));
    if (instrument.UsesNotesAsControllers())
        Line("UsesNotesAsControllers=1");
    // Lists are compared by pointer, so another list with the same names is still written.
    if (instrument.GetControllerList() != GetDefaultControllerNames())
        Line("Control=" + instrument.GetControllerList()->GetListName());
    if (instrument.GetRpnList() != GetDefaultRpnNames())
        Line("RPN=" + instrument.GetRpnList()->GetListName());
    if (instrument.GetNrpnList() != GetDefaultNrpnNames())
        Line("NRPN=" + instrument.GetNrpnList()->GetListName());
    const CInstrument::TListDict& patches = instrument.GetPatchDict();
    // The dictionary key packs bank and patch together. Bank 0 with the list "Piano" gives
    // "Patch[0]=Piano", and bank -1 gives "Patch[*]=Piano".
    for (int i = 0; i < patches.GetCount(); ++i)
        Line("Patch[" + InsNumber(CInstrument::BankOfKey(patches.GetKeyAt(i))) +
             "]=" + patches.GetValueAt(i)->GetListName());
    const CInstrument::TListDict& notes = instrument.GetNoteDict();
    for (int i = 0; i < notes.GetCount(); ++i)
        Line("Key[" + InsNumber(CInstrument::BankOfKey(notes.GetKeyAt(i))) + "," +
             InsNumber(CInstrument::PatchOfKey(notes.GetKeyAt(i))) +
             "]=" + notes.GetValueAt(i)->GetListName());
    const CInstrument::TDrumDict& drums = instrument.GetDrumDict();
    // Only flags that are on get a line; an entry stored as false is left out.
    for (int i = 0; i < drums.GetCount(); ++i)
        if (*drums.GetValueAt(i))
            Line("Drum[" + InsNumber(CInstrument::BankOfKey(drums.GetKeyAt(i))) + "," +
                 InsNumber(CInstrument::PatchOfKey(drums.GetKeyAt(i))) + "]=1");
}
