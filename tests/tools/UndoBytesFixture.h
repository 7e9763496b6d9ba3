#pragma once
// Edits through zintool edit whose undo gives the bytes before them back and whose redo the bytes
// after them: a fixture that saves the score before and after the steps, after undoing their
// tasks and after redoing them, each time as the soak saves it.
#include "EditSoundnessFixture.h"
#include "ToolRun.h"
#include "editing/CommandIds.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

class UndoBytesFixture : public EditSoundnessFixture
{
protected:
    struct UndoCase
    {
        const char* name;
        std::string score;  // the piano score when empty
        std::string before; // steps before the first snapshot
        std::string steps;  // undone and redone
        int tasks;          // the undoable tasks the steps leave
    };

    std::string Bytes(const char* name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    }

    // Saves the score before and after the steps, after undoing their tasks and after redoing
    // them (each snapshot taken as the soak takes it: the cursor at the start, the pages drawn),
    // and expects the undone bytes to be those before and the redone bytes those after.
    template <std::size_t N> void ExpectBytesBack(const UndoCase (&cases)[N])
    {
        auto save = [&](const char* name) {
            return " --cursor 0:0:0 --redraw --saveas " + Path(name);
        };
        for (const UndoCase& c : cases) {
            SCOPED_TRACE(c.name);
            std::string undo, redo;
            for (int n = 0; n < c.tasks; ++n) {
                undo += Command(kCmdUndo);
                redo += Command(kCmdRedo);
            }
            int status = -1;
            const std::string score = c.score.empty() ? Path("piano.zin") : c.score;
            const std::string out = RunTool("edit " + score + " " + Path("out.zin") + " " +
                                                c.before + save("before.zin") + " " + c.steps +
                                                save("after.zin") + undo + save("undone.zin") +
                                                redo + " --cursor 0:0:0 --redraw",
                                            &status);
            ASSERT_EQ(status, 0) << out;
            EXPECT_EQ(Bytes("before.zin"), Bytes("undone.zin"));
            EXPECT_EQ(Bytes("after.zin"), Bytes("out.zin"));
        }
    }
};
