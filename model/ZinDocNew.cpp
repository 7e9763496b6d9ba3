// New documents: the score the New Score settings describe.
#include "model/ZinDoc.h"

#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "notation/DrawingContext.h"

bool CZinDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    return CreateScore(gNewScoreSettings);
}

bool CZinDoc::CreateScore(const TNewScoreSettings& settings)
{
    BeginDrawing(nullptr);
    SetTitle(nullptr);
    Activate(); // the score is built as the current one, on this document's paper
    const bool built = m_score->BuildNewScore(settings);
    if (built) {
        SetCurrentBar(0, true);
        MarkModified(false); // a new score has nothing to save yet
        Activate();
    }
    EndDrawing();
    return built;
}
