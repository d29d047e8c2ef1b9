#pragma once

#include "core/Result.h"
#include "label/SheetLayout.h"

#include <QList>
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

    const QList<SheetLayout> &sheets() const { return m_sheets; }
    std::optional<SheetLayout> find(const QString &product) const;

private:
    QList<SheetLayout> m_sheets;
};

} // namespace tavrin
