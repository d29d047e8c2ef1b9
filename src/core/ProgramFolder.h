#pragma once

#include <QString>

namespace tavrin {

// The folder "beside the program": the executable's folder, or the folder
// named by the environment variable TAVRIN_HOME.
class ProgramFolder {
public:
    static QString path();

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
