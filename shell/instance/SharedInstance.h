#pragma once
// The record every running copy of the program shares: whether a copy already runs, and the way
// to its main window. The first copy listens on a local socket in the user's runtime folder; a
// later copy finds it there, asks it to bring its main window to the front and leaves. The
// socket's name is made from the settings file in use, so one copy runs per user and settings
// store (a test run with its own settings file is a program of its own). A lock file around the
// look-up keeps two copies started at the same moment from both becoming the first.
#include "shell/ProgramCopies.h"

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

class CSharedInstance : public IProgramCopies
{
public:
    CSharedInstance();
    ~CSharedInstance() override;
    CSharedInstance(const CSharedInstance&) = delete;
    CSharedInstance& operator=(const CSharedInstance&) = delete;

    bool Enter() override;
    void SetRaiseHandler(std::function<void()> handler) override { m_raise = std::move(handler); }
    void Leave() override;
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
