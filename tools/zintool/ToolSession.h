#pragma once
// What every zintool command that opens a score needs: a headless application object, the
// program's headless assembly (the editing shell, the fonts and the music font, the built-in
// synthesizer as the machine's ports: the tool plays nothing), message boxes answered instead of
// shown (their texts go to standard error), and the score opened through the editor's own
// document path.
#include <memory>
#include <string>

class CAssembly;
class CZinDoc;
class QGuiApplication;

class CToolSession
{
public:
    // Sets everything up; Ready tells whether the fonts could be had.
    explicit CToolSession(const char* command);
    ~CToolSession();
    CToolSession(const CToolSession&) = delete;
    CToolSession& operator=(const CToolSession&) = delete;

    bool Ready() const { return m_ready; }
    // A document holding the file, made the active one; null, with the program's message for
    // the failure printed, when it could not be opened.
    std::unique_ptr<CZinDoc> Open(const std::string& path);
    // Prints the messages the program showed since the last call.
    void PrintMessages();

private:
    std::string m_command;
    std::unique_ptr<QGuiApplication> m_app;
    std::unique_ptr<CAssembly> m_assembly;
    bool m_ready = false;
};

// A command's usage text: on standard output with status 0 when the user asked for it, else on
// standard error with status 2 (the arguments were wrong).
int ShowUsage(const char* usage, bool asked = false);
// Whether the command's first argument is --help, asking for its usage.
bool AsksForUsage(int argc, char** argv);

// The file name ends with the suffix, ignoring case.
bool HasSuffix(const std::string& name, const char* suffix);

// A whole decimal number of the command line within low..high into value; false (value kept)
// for anything else.
bool ParseNumber(const char* text, int low, int high, int& value);
