// Name lists: names through parents, the generated lists, finding names, collections.
#include "InstrMgr/DiatonicNoteNames.h"
#include "InstrMgr/InstrText.h"
#include "InstrMgr/NamePool.h"
#include "InstrMgr/NumericNames0to127.h"
#include "InstrMgr/NumericNames0to16383.h"
#include "InstrMgr/NumericNames1to128.h"

#include "InstrMgrFixture.h"

#include <memory>
#include <vector>

using NameLists = InstrMgrFixture;

// Checks the name lists of the instrument manager through the fixture's shared collections and
// through lists built on the spot. A number goes to a list's own entry first, then up its chain of
// parents, and at last becomes the number itself as text. The tests follow that path, then go the
// other way from text to number, and end with the collections' order and the storage behind the
// texts. Numbers count from zero throughout, even where the shown name counts from one.
TEST_F(NameLists, NamesComeFromOwnTextsParentsOrTheNumber)
{
    CNameList* oneTo128 = List(GetPatchNameLists(), "1..128");
    ASSERT_NE(oneTo128, nullptr);
    CRealNameList* empty = AddList(GetPatchNameLists(), "Empty");
    struct Case
    {
        const CNameList* list;
        int n;
        const char* name;
    };
    // Minus one stands for no number and gives "---" from real and generated lists alike. The
    // "1..128" list shows the number plus one, so 5 reads "6", while the diatonic list gives plain
    // digits here.
    const Case kCases[] = {
        {empty, -1, "---"},
        {empty, 5, "5"},
        {oneTo128, 5, "6"},
        {oneTo128, -1, "---"},
        {List(GetPatchNameLists(), "0..127"), 5, "5"},
        {List(GetNoteNameLists(), "Diatonic"), 60, "60"},
        {List(GetRpnNameLists(), "0..16383"), 16383, "16383"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.list->GetName(c.n), c.name) << c.list->GetListName() << " " << c.n;
}

TEST_F(NameLists, ANameIsInheritedThroughAtMostEightParents)
{
    // chain[0] is based on chain[1], which is based on chain[2], ...
    std::vector<CRealNameList*> chain;
    for (int i = 0; i < 10; ++i)
        chain.push_back(AddList(GetNoteNameLists(), ("Chain " + std::to_string(i)).c_str()));
    // Nine links join the ten lists, so chain[9] ends up with no parent.
    for (int i = 0; i + 1 < 10; ++i)
        chain[i]->SetBasedOn(chain[i + 1]);
    // The entries sit two, nine and eight parents above chain[0], one on each side of the limit
    // and one well inside it.
    chain[2]->SetEntry(5, "Snare");
    chain[9]->SetEntry(7, "Far");
    chain[8]->SetEntry(8, "Eight up");
    // An empty text counts as no entry, which HasEntry confirms below.
    chain[0]->SetEntry(6, "");
    EXPECT_EQ(chain[0]->GetName(5), "Snare");
    EXPECT_EQ(chain[0]->GetName(8), "Eight up");
    EXPECT_EQ(chain[0]->GetName(7), "7"); // nine generations up
    // From chain[1] the same entry is eight parents up, so it is found.
    EXPECT_EQ(chain[1]->GetName(7), "Far");
    EXPECT_FALSE(chain[0]->HasEntry(6));

    // a ring of parents ends where it began
    chain[9]->SetBasedOn(chain[0]);
    // No list in the ring holds 100, so the search has to stop by itself and fall back to the
    // number.
    EXPECT_EQ(chain[3]->GetName(100), "100");
    // Naming a list as its own parent also drops the parent it had, chain[0], rather than keeping
    // it.
    chain[9]->SetBasedOn(chain[9]);
    EXPECT_EQ(chain[9]->GetBasedOn(), nullptr);
    chain[9]->SetBasedOn(List(GetPatchNameLists(), "0..127"));
    EXPECT_EQ(chain[9]->GetBasedOn(), nullptr); // generated lists are nobody's parent
}

TEST_F(NameLists, FindNameAndEntriesFollowTheKindOfList)
{
    CRealNameList* drums = AddList(GetNoteNameLists(), "Drums", {{38, "Snare"}, {36, "Kick"}});
    int n = -1;
    EXPECT_TRUE(drums->FindName("KICK", n));
    EXPECT_EQ(n, 36);
    EXPECT_FALSE(drums->FindName("37", n)); // only its own texts
    // A cursor of -1 starts the walk. Entries come in ascending order, 36 before 38, though they
    // were given the other way round.
    int cursor = -1;
    const char* text = nullptr;
    std::vector<int> numbers;
    while (drums->GetNextEntry(cursor, n, text))
        numbers.push_back(n);
    EXPECT_EQ(numbers, (std::vector<int>{36, 38}));
    cursor = -2;
    EXPECT_FALSE(drums->GetNextEntry(cursor, n, text));

    struct Case
    {
        const CNameList* list;
        const char* text;
        bool found;
        int n;
    };
    CNumericNames0to127 from0;
    CNumericNames1to128 from1;
    CNumericNames0to16383 wide;
    // Digits must end the text or be followed by a space: "12 x" gives 12, "12x" fails. A value
    // too large for the list fails too, and "1" in the list from one is number 0.
    const Case kCases[] = {
        {&from0, "127", true, 127}, {&from0, "128", false, 0},           {&from1, "1", true, 0},
        {&from1, "0", false, 0},    {&wide, "16383", true, 16383},       {&wide, "12 x", true, 12},
        {&wide, "12x", false, 0},   {&wide, "99999999999999", false, 0},
    };
    for (const Case& c : kCases) {
        int found = -1;
        EXPECT_EQ(c.list->FindName(c.text, found), c.found) << c.list->GetListName() << c.text;
        if (c.found) {
            EXPECT_EQ(found, c.n) << c.text;
        }
    }
    CDiatonicNoteNames diatonic;
    EXPECT_TRUE(diatonic.IsDiatonic());
    EXPECT_EQ(diatonic.GetEntryText(60), "");
    EXPECT_EQ(diatonic.Clone("Copy"), nullptr);

    // The caller owns a clone, so the pointer deletes it.
    std::unique_ptr<CNameList> copy(drums->Clone("Copy"));
    EXPECT_EQ(copy->GetName(38), "Snare");
    EXPECT_EQ(copy->GetListName(), "Copy");
}

TEST_F(NameLists, TitlesAreNormalisedAndUniqueIgnoringCase)
{
    struct Case
    {
        const char* given;
        const char* kept;
    };
    // Characters with a meaning in definition files are swapped: '=' becomes '-', double quotes
    // become single and ';' becomes ','. Blanks and tabs at the ends go.
    const Case kCases[] = {
        {"  Kit = \"A\"; B  ", "Kit - 'A', B"},
        {"\tPlain\t", "Plain"},
        {"", ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(NormaliseInstrName(c.given), c.kept) << c.given;

    AddList(GetPatchNameLists(), "beta");
    AddList(GetPatchNameLists(), "Alpha");
    auto* twin = new CRealNameList(128, "ALPHA", nullptr);
    // A title differing just in case is refused, and the list stays with the caller, who deletes
    // it.
    EXPECT_FALSE(AddSorted(GetPatchNameLists(), twin));
    delete twin;
    std::vector<std::string> titles;
    for (int i = 0; i < GetPatchNameLists().GetCount(); ++i)
        titles.push_back(GetPatchNameLists().GetAt(i)->GetListName());
    EXPECT_EQ(titles, (std::vector<std::string>{"0..127", "1..128", "Alpha", "beta"}));
}

TEST_F(NameLists, TextsShareBlocksOfTheirPool)
{
    // The count is shared by the whole pool, so the test measures growth, not the total.
    const int before = TNamePool::GetBlockCount();
    CRealNameList* big = AddList(GetRpnNameLists(), "Big", {}, 16384);
    for (int n = 0; n < 16384; ++n)
        big->SetEntry(n, "Twelve chars");
    // 13 bytes a text: about 630 of them to a block
    EXPECT_LT(TNamePool::GetBlockCount() - before, 30);
    EXPECT_EQ(big->GetName(16000), "Twelve chars");
    // At 20000 characters this text is longer than a shared block of about 630 times 13 bytes; the
    // short text after it must still be stored properly.
    const std::string huge(20000, 'x');
    big->SetEntry(1, huge.c_str());
    big->SetEntry(2, "after");
    EXPECT_EQ(big->GetName(1), huge);
    EXPECT_EQ(big->GetName(2), "after");
}
