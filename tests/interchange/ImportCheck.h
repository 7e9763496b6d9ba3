#pragma once
// What every import test asks of a score it imported: the score checker finds no broken rule
// (model/ScoreCheck.h). A failure prints the checker's report with the file's name.
#include "model/Score.h"
#include "model/ScoreCheck.h"
#include "model/ZinDoc.h"

#include <gtest/gtest.h>

#include <string>

inline void ExpectSoundImport(CZinDoc& document, const std::string& file)
{
    const CScoreCheck check(document.GetScore());
    int broken = 0;
    for (const TScoreFinding& finding : check.GetFindings())
        broken += finding.broken ? 1 : 0;
    EXPECT_EQ(broken, 0) << "the import of " << file << " breaks rules:\n" << check.Report();
}
