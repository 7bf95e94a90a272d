#pragma once

#include "lumifold/lumifold_folders.h"
#include "lumifold/picture_converter.h"

namespace lumifold {

// Shows Lumifold's window on `folders` and runs it until it closes; the program's exit
// status. Defined with the window, so that main needs no Qt.
int runWindow(int argc, char** argv, const LumifoldFolders& folders, PictureConverter& converter);

}  // namespace lumifold
