#pragma once

namespace tavrin {

// The entry routine of both editions: handles --help/--version, prepares the
// program folder, loads the main window and runs the event loop. Returns the
// process exit status.
int runApplication(int argc, char **argv, bool runtimeEdition);

// Creates what must lie beside the program when it is missing: the folders,
// System/template.tdb, Labels/data.mdb and defaultPic.gif (also copied into
// Labels/Pictures). Existing files are never replaced.
void prepareProgramFolder();

} // namespace tavrin
