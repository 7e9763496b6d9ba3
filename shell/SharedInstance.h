#pragma once
// The record every running copy of the program shares: whether a copy already runs, and the way
// to its main window. The first copy listens on a local socket in the user's runtime folder; a
// later copy finds it there, asks it to bring its main window to the front and leaves. The
// socket's name is made from the settings file in use, so one copy runs per user and settings
// store (a test run with its own settings file is a program of its own). A lock file around the
// look-up keeps two copies started at the same moment from both becoming the first.
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

class CSharedInstance
{
public:
    CSharedInstance();
    ~CSharedInstance();
    CSharedInstance(const CSharedInstance&) = delete;
    CSharedInstance& operator=(const CSharedInstance&) = delete;

    // True when no other copy runs: this copy becomes the first and answers later copies from
    // now on. False when another copy runs; it has been asked to raise its main window.
    bool Enter();
    // What the first copy does when a later copy starts (bring the main window to the front).
    void SetRaiseHandler(std::function<void()> handler) { m_raise = std::move(handler); }
    // This copy stops answering; the next copy to start becomes the first.
    void Leave();
    bool IsFirst() const { return m_server != nullptr; }

    // The socket of the settings store in use (the path without the lock file's suffix).
    static QString GetServerPath();

private:
    // True when a running copy took the request to raise its window.
    static bool AskFirstCopy(const QString& path);
    void OnConnection();

    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_raise;
};
