/*
 * Fills the model with the General MIDI and standard name lists, taking most texts from string
 * resources, then adds two instruments that use them. The lists come first because the instruments
 * point at them: one takes the default patch list, the other the drum list. A list whose title is
 * already in its collection is filled again in place and no second one is made.
 */
#include "InstrMgr/GeneralMidiDefinitions.h"

#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/RealNameList.h"
#include "platform/ResourceStrings.h"

#include <cstring>

namespace {

// The string id is the base plus the number, so drum note 35 is string 5235.
constexpr int kGmProgramNames = 5000;  // + program 0-127
constexpr int kGmDrumNames = 5200;     // + note 35-81
constexpr int kControllerNames = 5400; // + controller 0-127
constexpr int kFirstGmDrum = 35;
constexpr int kLastGmDrum = 81;

std::string GmString(int id)
{
    // The buffer starts zeroed, so an id without a string gives an empty text.
    char text[256] = {};
    LoadStringA(GetProgramInstance(), static_cast<UINT>(id), text, sizeof text);
    return text;
}

CRealNameList* AddGmList(TNameLists& lists, int size, const char* title)
{
    auto* list = new CRealNameList(size, title, nullptr);
    // A refused list still belongs to this function and is freed here. The list already present
    // under the title takes its place, or null when there is none or it is of another class.
    if (!AddSorted(lists, list)) {
        delete list;
        CNameList* present = nullptr;
        FindByTitle(lists, title, present);
        return dynamic_cast<CRealNameList*>(present);
    }
    return list;
}

} // namespace

void AddGeneralMidiDefinitions()
{
    if (CRealNameList* programs = AddGmList(GetPatchNameLists(), 128, "General MIDI")) {
        for (int program = 0; program < 128; ++program)
            programs->SetEntry(program, GmString(kGmProgramNames + program).c_str());
        SetDefaultPatchNames(programs);
    }
    CRealNameList* drums = AddGmList(GetNoteNameLists(), 128, "General MIDI Drums");
    if (drums)
        for (int note = kFirstGmDrum; note <= kLastGmDrum; ++note)
            drums->SetEntry(note, GmString(kGmDrumNames + note).c_str());
    if (CRealNameList* controllers = AddGmList(GetControllerNameLists(), 128, "Standard")) {
        for (int controller = 0; controller < 128; ++controller) {
            const std::string text = GmString(kControllerNames + controller);
            // Controllers without a real name get no entry.
            if (!text.empty() && text != "Undefined")
                controllers->SetEntry(controller, text.c_str());
        }
        SetDefaultControllerNames(controllers);
    }
    if (CRealNameList* rpns = AddGmList(GetRpnNameLists(), 16384, "Standard")) {
        const char* const kRpnNames[] = {"Pitch Bend Sensitivity", "Fine Tuning", "Coarse Tuning",
                                         "Tuning Program Select", "Tuning Bank Select"};
        for (int rpn = 0; rpn < 5; ++rpn)
            rpns->SetEntry(rpn, kRpnNames[rpn]);
        SetDefaultRpnNames(rpns);
    }
    auto* gm = new CInstrument("General MIDI");
    if (AddInstrument(gm))
        gm->SetPatchList(-1, GetDefaultPatchNames());
    else
        delete gm;
    auto* kit = new CInstrument("General MIDI Drums");
    if (AddInstrument(kit)) {
        if (drums)
            kit->SetNoteList(-1, -1, drums);
        // The drum flag covers every bank and patch, even when the drum list could not be made.
        kit->SetDrum(-1, -1, true);
    } else {
        delete kit;
    }
}
