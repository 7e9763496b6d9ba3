#pragma once
// The edit of a document's eight title blocks (title, instructions, composer, copyright, two
// headers, two footers) in the Title Page Text sheet, as one undoable task. The task keeps copies
// of all eight blocks as they were before the sheet opened; undo exchanges them with the
// document's blocks, and the same exchange redoes.
#include "editing/ScoreTask.h"
#include "model/TitleText.h"
#include "model/ZinDoc.h"

#include <array>

class CTPTask : public CScoreTask
{
public:
    CTPTask();

    // Copies the document's blocks into the task (after Init).
    void KeepBlocks();
    // Copies the kept blocks back into the document (the sheet was cancelled).
    void PutBlocksBack();
    void Undo() override;

private:
    std::array<TTitleText, CZinDoc::kTitleBlocks> m_blocks{};
};

// Runs the Title Page Text sheet on the document with page firstPage (0-5: title, instructions,
// composer, copyright, header, footer) in front; on the header and footer pages pairBlock (0 or
// 1) chooses which block of the pair is shown first. True when the user pressed OK: the edit is
// then on the document's undo list. False when cancelled (the blocks are as they were) or when the
// task could not be made.
bool EditTitlePage(CZinDoc& document, int firstPage, int pairBlock = 0);
