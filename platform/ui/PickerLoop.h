#pragma once
// A nested event loop for pickers (popup palettes, menus) that must return the chosen value to
// the code that opened them: Run waits while events keep flowing, Finish ends it with a value.
class QEventLoop;

class CPickerLoop
{
public:
    // Waits until Finish; returns its value.
    int Run();
    void Finish(int value);
    bool IsRunning() const { return m_loop != nullptr; }

private:
    QEventLoop* m_loop = nullptr;
    int m_value = -1;
    bool m_finished = false;
};
