#pragma once

#include "core/Result.h"

#include <QString>

namespace tavrin {

// The folder "beside the program": the folder named by the environment
// variable TAVRIN_HOME; without it the executable's folder, unless that is a
// system folder (an installed program) or not writable: then the user's data
// folder, $XDG_DATA_HOME/tavrin (by default ~/.local/share/tavrin).
class ProgramFolder {
public:
    static QString path();
    // Creates the folder when missing; an error when it cannot be created
    // or written.
    static Status ensureWritable();

    static QString labelsDir();       // Labels
    static QString picturesDir();     // Labels/Pictures
    static QString labelDatabase();   // Labels/data.mdb
    static QString systemDir();       // System
    static QString templateDatabase();// System/template.tdb
    static QString settingsFile();    // System/settings.ini
    static QString publishDir();      // Publish
    static QString outputDir();       // Output (the built-in PDF printer)
    static QString defaultPicture();  // defaultPic.gif

    static QString file(const QString &relative);
};

} // namespace tavrin
