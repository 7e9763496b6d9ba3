// A new document's score, built from the New Score settings.
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/DrawingContext.h"
#include "platform/gdi/ScreenDC.h"

bool CZinDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    return CreateScore(gNewScoreSettings);
}

bool CZinDoc::CreateScore(const TNewScoreSettings& settings)
{
    // A template is an existing score that the new one starts from.
    if (settings.scoreType == kNewScoreTemplate && !OnOpenDocument(settings.templateFile.path))
        return false;
    // Measured as the screen measures, as when the score is drawn.
    BeginDrawing(GetScreenDC());
    SetTitle(nullptr);
    MakeScoreCurrent();
    SetScoreFlowHost(this);
    const bool built = m_score->BuildNewScore(settings);
    if (built) {
        ResetCursor();
        SetCurrentBar(0, true);
        Activate();
        MarkModified(false);
    }
    EndDrawing();
    return built;
}
