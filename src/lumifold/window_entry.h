#pragma once

#include "lumifold/picture_converter.h"
#include "lumifold/session.h"

namespace lumifold {

// Shows Lumifold's window on `folders` and runs it until it closes; the program's exit
// status. Defined with the window, so that main needs no Qt.
int runWindow(int argc, char** argv, const Session& folders, PictureConverter& converter);

// The same, started from the desktop menu without a folder: on the data folder the user
// chose at the first start (asked for then, remembered for the user); 0 when the user
// cancels the question.
int runWindowFromMenu(int argc, char** argv, PictureConverter& converter);

}  // namespace lumifold
