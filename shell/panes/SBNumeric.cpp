/*
 * Ties a number pane to the document's cursor: starting an edit loads the current number and its
 * range, ending it moves the cursor. An id other than kBarPane counts as the page.
 */
#include "shell/panes/SBNumeric.h"

#include "model/Score.h"
#include "model/ZinDoc.h"
#include "shell/controls/PaneNumeric.h"

#include <cstdio>

void CSBNumeric::OnClick(int x, int y, UINT flags)
{
    if (m_document)
        CNumericPane::OnClick(x, y, flags);
}

char* CSBNumeric::FormatValue(char* buffer)
{
    if (!m_document) {
        buffer[0] = '\0';
        return buffer;
    }
    return CNumericPane::FormatValue(buffer);
}

void CSBNumeric::OnBeginEdit()
{
    if (!m_document)
        return;
    m_document->HideCursor();
    const TScorePos& cursor = m_document->GetCursor();
    const CScore& score = m_document->GetScore();
    // Indexes count from 0, the pane from 1: bar index 4 is edited as 5.
    if (m_controlId == kBarPane)
        SetRange(int16_t(cursor.barIndex + 1), 1, int16_t(score.GetBarCount()));
    else
        SetRange(int16_t(cursor.pageIndex + 1), 1, int16_t(score.GetPageCount()));
}

void CSBNumeric::OnEndEdit()
{
    if (!m_document)
        return;
    const int value = GetValue() - 1;
    m_document->HideCursor();
    // A page is set only if it changed; a bar is shown regardless.
    if (m_controlId == kBarPane)
        m_document->ShowBar(value, true);
    else if (value != m_document->GetCursor().pageIndex)
        m_document->SetCurrentPage(value);
}
