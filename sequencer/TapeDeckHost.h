#pragma once
// What the tape deck asks of the windows around it: the transport bar's record light (2510 on,
// 2511 off, 2512 toggle), the page pane's play marker starting afresh, the busy cursor and the
// progress dialog shown while a long take is transcribed. The program installs the shell's;
// without windows (the headless tool) there is nothing to light or show, which is what the
// built-in host does.
class ITapeDeckHost
{
public:
    virtual ~ITapeDeckHost() = default;
    virtual void SendTransportCommand(int command) {}
    virtual void ResetPlayMarker() {}
    virtual void BeginWait(bool withProgress) {}
    virtual void EndWait() {}
};

ITapeDeckHost& GetTapeDeckHost();
void SetTapeDeckHost(ITapeDeckHost* host);
