// Edits through zintool edit that once left a line or slur mark on a note with no line or slur
// there, or a tuplet and its members apart (the score checker runs after every step of a test
// run and stops the tool at the first broken rule).
#include "EditSoundnessFixture.h"
#include "editing/AddPedalTask.h"
#include "editing/AddSlurTask.h"
#include "editing/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LineTupletSoundness : public EditSoundnessFixture
{
protected:
    // The Insert Page dialog's answer: one page (or two) after the cursor's page or before it.
    static std::string InsertPage(const std::string& cursor, const std::string& answer)
    {
        return " --cursor " + cursor + " --answer '233 " + answer + " ok'" +
               Command(kCmdInsertPage);
    }
};

} // namespace

// New pages put their bars between the ends of a mark that runs over the page break: the slur or
// line goes, as when Insert Measure puts bars inside it, and leaves no end mark on the note that
// now follows the new bars.
TEST_F(LineTupletSoundness, InsertedPagesKeepTheMarksReachingOverTheirPlace)
{
    // A second page, and the last note of the first page joined to the first of the second.
    const std::string overPageBreak = InsertPage("0:0:0", "3=1 5=1") +
                                      " --fill '0 11: n62 r r r' --fill '0 12: n57 r r r' "
                                      "--select 0-0:11-12";
    const std::string afterFirstPage = InsertPage("0:0:0", "3=1 5=1");
    const std::string twoBeforeSecondPage = InsertPage("0:12:0", "3=2 4=1");
    const std::string piano = Path("piano.zin");
    const Case kCases[] = {
        {"a bracket, a page after the first", piano,
         overPageBreak + Command(kCmdBracket) + afterFirstPage},
        {"a bracket, two pages before the second", piano,
         overPageBreak + Command(kCmdBracket) + twoBeforeSecondPage},
        {"a pedal line, a page after the first", piano,
         overPageBreak + Command(CAddPedalTask::kHalfPedal) + afterFirstPage},
        {"a slur, two pages before the second", piano,
         overPageBreak + Command(CAddSlurTask::kSlur) + twoBeforeSecondPage},
    };
    RunCases(kCases);
}
