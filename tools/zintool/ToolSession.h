#pragma once
// What every zintool command that opens a score needs: a headless application object, the
// system font list and the music font, message boxes answered instead of shown (their texts go to
// standard error), the MIDI ports of a machine that has the built-in synthesizer alone (the tool
// plays nothing), and the score opened through the editor's own document path.
#include <memory>
#include <string>

class CArtist;
class CDevices;
class CFontList;
class CPortListAdapter;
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
    // Gives the score model the port lists of a machine with the built-in synthesizer alone.
    void ListPorts();

    std::string m_command;
    std::unique_ptr<QGuiApplication> m_app;
    std::unique_ptr<CFontList> m_fonts;
    CFontList* m_savedFonts = nullptr;
    // The screen artist the editor keeps current between drawings: layout measures texts with it.
    std::unique_ptr<CArtist> m_artist;
    CArtist* m_savedArtist = nullptr;
    std::unique_ptr<CDevices> m_devices;
    std::unique_ptr<CDevices> m_outputs;
    std::unique_ptr<CPortListAdapter> m_deviceAdapter;
    std::unique_ptr<CPortListAdapter> m_outputAdapter;
    bool m_ready = false;
};

// The file name ends with the suffix, ignoring case.
bool HasSuffix(const std::string& name, const char* suffix);
