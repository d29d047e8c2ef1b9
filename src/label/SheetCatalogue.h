#pragma once

#include "core/Result.h"
#include "label/SheetLayout.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace tavrin {

// The sheet products a label can be set to print on, read from a data file
// (sheets.json, installed with the program): {"sheets": [ {...}, ... ]}, each
// entry as SheetLayout::fromJson reads it, with a "product" name that is
// unique in the file.
class SheetCatalogue {
public:
    static Result<SheetCatalogue> load(const QString &filePath);
    // The catalogue installed with the program: share/tavrin/sheets.json
    // beside the executable's folder, else data/sheets.json in the build tree.
    static Result<SheetCatalogue> installed();
    static QString installedPath();
    // The user's own sheets: sheets.json in the program folder, in the same
    // form. A missing file is an empty list.
    static QString userPath();
    static Result<SheetCatalogue> loadUser(const QString &filePath = userPath());
    // What the sheet dialog offers: the installed list followed by the
    // user's own sheets (an own sheet with an installed product's name takes
    // its place). A list that cannot be read is left out and named in
    // `problems`; the other is still offered.
    struct Available {
        QList<SheetLayout> sheets;
        QStringList problems; // why a list could not be read
    };
    static Available available(const QString &installedList = installedPath(), const QString &userList = userPath());

    const QList<SheetLayout> &sheets() const { return m_sheets; }
    std::optional<SheetLayout> find(const QString &product) const;

    // Adds a sheet, or replaces the one with its product name; true when it
    // was new.
    bool put(const SheetLayout &sheet);
    // Writes the list (owner-only, replacing the file only once the new one
    // is complete).
    Status save(const QString &filePath) const;

private:
    QList<SheetLayout> m_sheets;
};

} // namespace tavrin
