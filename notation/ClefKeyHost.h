#pragma once
// IClefKeyHost: what clefs, key signatures and multi-measure rests ask of the shell and the
// editing subsystem - posting a command to the current document's command dispatcher (editing a
// key change or a multi-measure rest opens that command's dialog) and the id of the current
// mouse tool (a clef is selectable only under the scale tool). The shell installs its
// implementation with SetClefKeyHost; without one no command is posted and no tool is current,
// so the score model and notation work on their own (headless tools, tests).

// The scale tool's id.
constexpr int kScaleToolId = 902;

class IClefKeyHost
{
public:
    virtual ~IClefKeyHost() = default;

    // Posts the command to the current document (CZinDoc::DoCommand).
    virtual void PostDocumentCommand(int /*commandId*/) {}
    // The id of the current mouse tool; 0 when none.
    virtual int GetCurrentToolId() const { return 0; }
};

// The installed host, or the built-in one that does nothing.
IClefKeyHost& GetClefKeyHost();
// Installs a host (null: the built-in one); the caller keeps it alive while installed.
void SetClefKeyHost(IClefKeyHost* host);
