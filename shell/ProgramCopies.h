#pragma once
// One copy of the editor per user: what the application asks of the record that the running
// copies share (shell/instance/SharedInstance.h keeps it with a local socket). The editor's main
// hands the application the record before start-up; an application without one (a test's) runs
// as the only copy. The record lives in a library of its own, so that the programs that never
// start the editor (zintool) neither link nor load Qt's network library.
#include <functional>

class IProgramCopies
{
public:
    virtual ~IProgramCopies() = default;
    // True when no other copy runs: this copy becomes the first and answers later copies from
    // now on. False when another copy runs; it has been asked to raise its main window.
    virtual bool Enter() = 0;
    // What the first copy does when a later copy starts (bring the main window to the front).
    virtual void SetRaiseHandler(std::function<void()> handler) = 0;
    // This copy stops answering; the next copy to start becomes the first.
    virtual void Leave() = 0;
};
