#pragma once
// The event filter that hands a widget's events to the window object that owns it.
#include <QObject>

class CWnd;

class CWndHook : public QObject
{
public:
    explicit CWndHook(CWnd* owner) : m_owner(owner) {}
    void Detach() { m_owner = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CWnd* m_owner;
};
