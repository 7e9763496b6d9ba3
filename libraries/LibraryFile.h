#pragma once
// The current file of one library kind: the name shown in the dialogs (the file name without its
// extension; empty while no file is loaded) and the file's absolute path. The application keeps
// one per kind.
#include "foundation/FileSpec.h"

using TLibraryFile = TFileSpec;
