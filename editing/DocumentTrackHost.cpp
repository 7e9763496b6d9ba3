/*
 * Forwards a track's notices to the part that handles them: the document in gScoreContext, the
 * application host or the play state host. The document is looked up anew at each call, and
 * without one MarkModified and SendDocumentCommand do nothing.
 */
#include "editing/DocumentTrackHost.h"

#include "editing/AppHost.h"
#include "editing/PlayStateHost.h"
#include "model/DocumentShell.h"
#include "model/ScoreContext.h"
#include "model/ZinDoc.h"

void CDocumentTrackHost::UpdateTrackVoices(int16_t) {}

void CDocumentTrackHost::MuteTrack(int16_t) {}

void CDocumentTrackHost::UnmuteTrack(int16_t) {}

void CDocumentTrackHost::MarkModified()
{
    if (CZinDoc* document = gScoreContext.document)
        document->MarkModified(true);
}

void CDocumentTrackHost::SendAppCommand(int command)
{
    GetAppHost().OnAppCommand(unsigned(command));
}

void CDocumentTrackHost::SendDocumentCommand(int command)
{
    if (CZinDoc* document = gScoreContext.document)
        GetDocumentShell().DoCommand(*document, command);
}

bool CDocumentTrackHost::IsPlaying() const
{
    return GetPlayStateHost().IsPlaying();
}
