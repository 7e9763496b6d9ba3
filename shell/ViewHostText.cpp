// The view host's in-place text entry: the text tool's click opens a text task on the page pane,
// which the pane keeps until it ends it; the editor's resize requests reach the task; the open
// editor stays above a repainted page.
#include "shell/TextTask.h"
#include "model/ZinDoc.h"
#include "shell/TextEdit.h"
#include "shell/ViewHost.h"
#include "shell/panes/PagePane.h"

#include <QWidget>

namespace {

CTextTask* TextTaskOf(void* task)
{
    return CTextTask::Exists(task) ? static_cast<CTextTask*>(task) : nullptr;
}

} // namespace

void* IViewHost::BeginTextEntry(CPagePane& pane, CScoreItem* item, int x, int y)
{
    CZinDoc* document = pane.GetDocument();
    if (!document)
        return nullptr;
    // The document keeps the task on its undo list from the start.
    auto* task = new CTextTask;
    if (!task->Begin(*document, pane, item, x, y, GetToolButton()))
        return nullptr;
    return task;
}

void IViewHost::EndTextEdit(void* textTask)
{
    if (CTextTask* task = TextTaskOf(textTask))
        task->EndEdit();
}

void IViewHost::OnTextRequestResize(void* textTask, const RECT& rect)
{
    if (CTextTask* task = TextTaskOf(textTask))
        task->OnRequestResize(rect);
}

void IViewHost::RedrawTextEditor(CZinDoc& document)
{
    CTextTask* task = CTextTask::FindEditing(document);
    CTextEdit* editor = task ? task->GetEditor() : nullptr;
    if (QWidget* widget = editor ? editor->GetWidget() : nullptr) {
        widget->raise();
        widget->update();
    }
}
