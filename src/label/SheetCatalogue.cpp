/*
 * Reads, merges and writes lists of sheet layouts kept as JSON files with a "sheets" array. load
 * rejects the whole file at the first entry that is not an object, fails SheetLayout::fromJson,
 * has a blank product or repeats one, and names that entry by its one-based position. available
 * loads the installed list and then the user's list into one combined catalogue through put. put
 * and find both match products without regard to case.
 */
#include "label/SheetCatalogue.h"

#include "core/OwnerOnly.h"
#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace tavrin {

Result<SheetCatalogue> SheetCatalogue::load(const QString &filePath)
{
    const QString shown = QDir::toNativeSeparators(filePath);
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("Cannot read the sheet list %1: %2").arg(shown, file.errorString())};
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError)
        return Error{QStringLiteral("The sheet list %1 is not valid JSON: %2 at character %3")
                         .arg(shown, parse.errorString())
                         .arg(parse.offset)};
    // A document whose top level is an array parses without error but yields an empty object, so
    // it is reported as having no "sheets" list.
    const QJsonValue entries = document.object().value(QStringLiteral("sheets"));
    if (!entries.isArray())
        return Error{QStringLiteral("The sheet list %1 has no \"sheets\" list.").arg(shown)};
    SheetCatalogue catalogue;
    for (qsizetype i = 0; i < entries.toArray().size(); ++i) {
        const QJsonValue entry = entries.toArray().at(i);
        Result<SheetLayout> sheet = entry.isObject() ? SheetLayout::fromJson(entry.toObject())
                                                     : Result<SheetLayout>(Error{QStringLiteral("not an object")});
        if (sheet && sheet->product.trimmed().isEmpty())
            sheet = Error{QStringLiteral("it has no product name")};
        // find ignores case, so "Sheet-A" and "sheet-a" in one file count as the same product.
        if (sheet && catalogue.find(sheet->product))
            sheet = Error{QStringLiteral("the product \"%1\" is listed twice").arg(sheet->product)};
        // One bad entry fails the whole list; the entries before it are discarded with the
        // catalogue.
        if (!sheet)
            return Error{QStringLiteral("The sheet list %1, entry %2: %3").arg(shown).arg(i + 1).arg(sheet.errorMessage())};
        catalogue.m_sheets << *sheet;
    }
    return catalogue;
}

QString SheetCatalogue::installedPath()
{
    const QDir program(QCoreApplication::applicationDirPath());
    // The share path is tried before the build-tree path. If neither exists, the share path is
    // returned anyway, so load reports a read error that names it.
    for (const QString &candidate : {QStringLiteral("../share/tavrin/sheets.json"), QStringLiteral("data/sheets.json")}) {
        if (QFileInfo(program.filePath(candidate)).isFile())
            return QDir::cleanPath(program.filePath(candidate));
    }
    return QDir::cleanPath(program.filePath(QStringLiteral("../share/tavrin/sheets.json")));
}

Result<SheetCatalogue> SheetCatalogue::installed() { return load(installedPath()); }

QString SheetCatalogue::userPath() { return ProgramFolder::file(QStringLiteral("sheets.json")); }

Result<SheetCatalogue> SheetCatalogue::loadUser(const QString &filePath)
{
    // Only absence means an empty list. A user file that exists but cannot be read or parsed is
    // still an error.
    if (!QFileInfo::exists(filePath))
        return SheetCatalogue();
    return load(filePath);
}

SheetCatalogue::Available SheetCatalogue::available(const QString &installedList, const QString &userList)
{
    Available available;
    SheetCatalogue combined;
    // Installed sheets go in first, so a user sheet with the same product replaces the installed
    // one at its position instead of being appended.
    for (const Result<SheetCatalogue> &list : {load(installedList), loadUser(userList)}) {
        if (!list) {
            available.problems << list.errorMessage();
            continue;
        }
        for (const SheetLayout &sheet : list->sheets())
            combined.put(sheet);
    }
    available.sheets = combined.m_sheets;
    return available;
}

bool SheetCatalogue::put(const SheetLayout &sheet)
{
    for (SheetLayout &known : m_sheets) {
        if (known.product.compare(sheet.product, Qt::CaseInsensitive) == 0) {
            // The replacement keeps the old entry's position in the list, and the product's
            // spelling becomes the new sheet's.
            known = sheet;
            return false;
        }
    }
    m_sheets << sheet;
    return true;
}

Status SheetCatalogue::save(const QString &filePath) const
{
    QJsonArray entries;
    for (const SheetLayout &sheet : m_sheets)
        entries << sheet.toJson();
    QSaveFile file(filePath);
    const QString shown = QDir::toNativeSeparators(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return Error{QStringLiteral("Cannot write the sheet list %1: %2").arg(shown, file.errorString())};
    // QSaveFile writes a temporary file. commit replaces the file at filePath only at the end, so
    // a failed save leaves the earlier list as it was.
    file.setPermissions(kOwnerOnly);
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("sheets"), entries}}).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return Error{QStringLiteral("Cannot write the sheet list %1: %2").arg(shown, file.errorString())};
    return {};
}

std::optional<SheetLayout> SheetCatalogue::find(const QString &product) const
{
    for (const SheetLayout &sheet : m_sheets) {
        if (sheet.product.compare(product, Qt::CaseInsensitive) == 0)
            return sheet;
    }
    return std::nullopt;
}

} // namespace tavrin
