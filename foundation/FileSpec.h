#pragma once
// One file choice of the file dialogs: the name without folder and the full path, both
// zero-terminated.
struct TFileSpec
{
    char title[256]; // up to 255 characters
    char path[260];  // up to 259 characters
};
