// Instrument definitions: the fallbacks of their lists and drum flags, what deleting a list or
// an instrument leaves, and assignments.
#include "InstrMgrFixture.h"

using Instruments = InstrMgrFixture;

TEST_F(Instruments, NoteListsFallBackWithoutAnyPatchStepForAKnownBank)
{
    CInstrument* synth = AddNewInstrument("Synth");
    CRealNameList* anyBank10 = AddList(GetNoteNameLists(), "Any bank, patch 10");
    EXPECT_TRUE(synth->SetNoteList(-1, 10, anyBank10));
    // With a known bank the search tries the bank with any patch and then any bank with any patch,
    // but not any bank with this patch. So the list set for (-1, 10) is passed over for (3, 10)
    // and the default answers.
    EXPECT_EQ(synth->GetNoteList(3, 10), GetDefaultNoteNames());
    EXPECT_EQ(synth->GetNoteList(-1, 10), anyBank10);
    CRealNameList* all = AddList(GetNoteNameLists(), "All");
    synth->SetNoteList(-1, -1, all);
    EXPECT_EQ(synth->GetNoteList(3, 10), all);
    CRealNameList* bank3 = AddList(GetNoteNameLists(), "Bank 3");
    synth->SetNoteList(3, -1, bank3);
    // The bank's own "any patch" list wins over the one for all banks.
    EXPECT_EQ(synth->GetNoteList(3, 10), bank3);

    CRealNameList* gm = AddList(GetPatchNameLists(), "GM");
    CRealNameList* five = AddList(GetPatchNameLists(), "Five");
    EXPECT_EQ(synth->GetPatchList(5), GetDefaultPatchNames());
    synth->SetPatchList(-1, gm);
    synth->SetPatchList(5, five);
    EXPECT_EQ(synth->GetPatchList(5), five);
    EXPECT_EQ(synth->GetPatchList(4), gm);
    // dictionary order: banks ascending, then "*"
    ASSERT_EQ(synth->GetPatchDict().GetCount(), 2);
    EXPECT_EQ(CInstrument::BankOfKey(synth->GetPatchDict().GetKeyAt(0)), 5);
    EXPECT_EQ(CInstrument::BankOfKey(synth->GetPatchDict().GetKeyAt(1)), -1);
    // A null list removes the bank's entry, so bank 5 falls back to "*" again.
    synth->SetPatchList(5, nullptr);
    EXPECT_EQ(synth->GetPatchList(5), gm);
}

TEST_F(Instruments, AFalseDrumFlagHidesTheAnyFlag)
{
    CInstrument* kit = AddNewInstrument("Kit");
    EXPECT_FALSE(kit->IsDrum(0, 0));
    kit->SetDrum(-1, -1, true);
    EXPECT_TRUE(kit->IsDrum(0, 0));
    // False is an answer, not a gap: it stops the search for bank 0 before (-1, -1) is reached,
    // while bank 1 still gets there.
    kit->SetDrum(0, -1, false);
    EXPECT_FALSE(kit->IsDrum(0, 5));
    EXPECT_TRUE(kit->IsDrum(1, 5));
    // The exact pair is looked at first, so patch 5 is a drum again although the rest of bank 0 is
    // not.
    kit->SetDrum(0, 5, true);
    EXPECT_TRUE(kit->IsDrum(0, 5));
    EXPECT_EQ(kit->GetDrumDict().GetCount(), 3);
}

TEST_F(Instruments, DeletingAListRemovesEveryReferenceToIt)
{
    CInstrument* synth = AddNewInstrument("Synth");
    CRealNameList* gm = AddList(GetPatchNameLists(), "GM");
    CRealNameList* child = AddList(GetPatchNameLists(), "Child");
    child->SetBasedOn(gm);
    synth->SetPatchList(0, gm);
    synth->SetPatchList(7, gm);
    synth->SetPatchList(1, child);
    CRealNameList* ctrl = AddList(GetControllerNameLists(), "Mine");
    synth->SetControllerList(ctrl);
    EXPECT_TRUE(AnyInstrumentUses(gm));
    DeleteNameList(gm);
    // Banks 0 and 7 lose their entries and only bank 1, which uses Child, remains. Child itself
    // stays but has no parent now.
    EXPECT_EQ(synth->GetPatchDict().GetCount(), 1);
    EXPECT_EQ(child->GetBasedOn(), nullptr);
    EXPECT_EQ(List(GetPatchNameLists(), "GM"), nullptr);
    DeleteNameList(ctrl);
    EXPECT_EQ(synth->GetControllerList(), GetDefaultControllerNames());
    DeleteNameList(List(GetPatchNameLists(), "0..127")); // built-in: stays
    EXPECT_NE(List(GetPatchNameLists(), "0..127"), nullptr);
}

TEST_F(Instruments, NamesAreExactAndAssignmentsFallBackToTheDefault)
{
    AddNewInstrument("Synth");
    auto* other = new CInstrument("synth");
    EXPECT_TRUE(AddInstrument(other)); // case matters for instruments
    // The trailing space is dropped when names are compared, so this one collides with "Synth".
    auto* twin = new CInstrument("Synth ");
    EXPECT_FALSE(AddInstrument(twin)); // normalised to a name present
    // A refused instrument still belongs to the caller, which must delete it.
    delete twin;

    EXPECT_EQ(GetInstrumentFor(0, 9), GetDefaultInstrument());
    EXPECT_EQ(GetDefaultInstrument()->GetName(), "<default>");
    AssignInstrument(0, 9, other);
    EXPECT_EQ(GetInstrumentFor(0, 9), other);
    EXPECT_TRUE(IsInstrumentAssigned(other));
    DeleteInstrument(other);
    // Deleting an assigned instrument keeps the assignment and points it to the default
    // instrument. The key of the pair (0, 9) is 9.
    ASSERT_EQ(GetAssignments().GetCount(), 1);
    EXPECT_EQ(GetAssignments().GetKeyAt(0), 9u);
    EXPECT_EQ(GetAssignments().GetValueAt(0), GetDefaultInstrument());

    // the defaults of controller, RPN and NRPN lists are the default instrument's too
    CRealNameList* standard = AddList(GetControllerNameLists(), "Standard");
    SetDefaultControllerNames(standard);
    EXPECT_EQ(GetDefaultInstrument()->GetControllerList(), standard);
}
