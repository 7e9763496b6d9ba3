/*
 * Runs a nested Qt event loop until a value arrives; Finish may come before Run, which then
 * returns at once.
 */
#include "platform/ui/PickerLoop.h"

#include <QEventLoop>

int CPickerLoop::Run()
{
    if (m_finished)
        return m_value; // finished before the loop started
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
    return m_value;
}

void CPickerLoop::Finish(int value)
{
    m_value = value;
    m_finished = true;
    if (m_loop)
        m_loop->quit();
}
