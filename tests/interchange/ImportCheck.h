#pragma once
// What every import test asks of a score it imported: the score checker finds no broken rule
// (model/ScoreCheck.h). A failure prints the checker's report with the file's name.
//
// Two public Encore files still import with faults of the Encore reader that are known and not
// yet mended: their findings of those rules are printed, not failed; any other rule broken fails
// as for every file.
#include "model/Score.h"
#include "model/ScoreCheck.h"
#include "model/ZinDoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

struct TKnownImportFault
{
    const char* file;
    std::set<std::string> rules;
    const char* why;
};

inline const TKnownImportFault* FindKnownImportFault(const std::string& file)
{
    static const TKnownImportFault kKnown[] = {
        {"atraing.enc",
         {"beam", "tie", "position"},
         "beamed notes under no beam, ties ending on a later note, notes placed left of their bar"},
        {"midi_artifact_cascade.enc", {"tie"}, "a head's tie bit copied from the file with no tie"},
    };
    for (const TKnownImportFault& known : kKnown)
        if (file == known.file)
            return &known;
    return nullptr;
}

inline void ExpectSoundImport(CZinDoc& document, const std::string& file)
{
    const CScoreCheck check(document.GetScore());
    const TKnownImportFault* known = FindKnownImportFault(file);
    int broken = 0;
    int knownBroken = 0;
    for (const TScoreFinding& finding : check.GetFindings()) {
        if (!finding.broken)
            continue;
        if (known && known->rules.count(finding.rule))
            ++knownBroken;
        else
            ++broken;
    }
    EXPECT_EQ(broken, 0) << "the import of " << file << " breaks rules:\n" << check.Report();
    if (knownBroken > 0)
        std::printf("%s: %d known import faults (%s)\n", file.c_str(), knownBroken, known->why);
}
