#pragma once
// The document's page layout commands: Insert Page (33000), Delete Page (33001), Layout Page
// (33002) and Respace Staves (33010). CZinDoc::DoCommand offers each command here.
class CZinDoc;

// Whether the command is one of these.
bool IsPageCommand(int id);
// Runs the command's task; false when the command is none of these.
bool RunPageCommand(CZinDoc& document, int id);
