/*
 * Reads XML label templates into sheet layouts and merges them into a user's sheet list. The root
 * element of a file decides whether it is read as templates or as paper sizes. Paper sizes go into
 * a name-to-size table that templates look up as they are read, so a paper-sizes file must come
 * before the templates that name its papers. Each template becomes an Entry holding either a
 * checked layout or a skip reason. Equivalents are matched to their base only in sheets() and
 * skipped(), so an equivalent may come before its base. importSheetTemplates loads the list, reads
 * every file, puts each sheet and saves.
 */
#include "label/SheetTemplateImport.h"

#include "label/SheetCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <QXmlStreamReader>
#include <cmath>

namespace tavrin {

namespace {

constexpr double kMmPerInch = 25.4;
// A point is 1/72 inch, so 72 pt = 25.4 mm and 1 pt ≈ 0.3528 mm.
constexpr double kMmPerPoint = kMmPerInch / 72.0;

// Papers the templates name most, by id and by their standard (PWG) name;
// a paper-sizes file read into the same import adds to them.
struct KnownPaper {
    const char *id;
    const char *standardName;
    double widthMm, heightMm;
};
// Both the id and the standard name become keys of m_papers, so a template may name either form.
// The US sizes are derived from inches: Letter is 8.5 × 25.4 = 215.9 by 279.4 mm.
constexpr KnownPaper kKnownPapers[] = {
    {"A0", "iso_a0", 841, 1189},   {"A1", "iso_a1", 594, 841},    {"A2", "iso_a2", 420, 594},
    {"A3", "iso_a3", 297, 420},    {"A4", "iso_a4", 210, 297},    {"A5", "iso_a5", 148, 210},
    {"A6", "iso_a6", 105, 148},    {"A7", "iso_a7", 74, 105},     {"A8", "iso_a8", 52, 74},
    {"B4", "iso_b4", 250, 353},    {"B5", "iso_b5", 176, 250},    {"B6", "iso_b6", 125, 176},
    {"US-Letter", "na_letter", 8.5 * kMmPerInch, 11 * kMmPerInch},
    {"US-Legal", "na_legal", 8.5 * kMmPerInch, 14 * kMmPerInch},
    {"US-Executive", "na_executive", 7.25 * kMmPerInch, 10.5 * kMmPerInch},
};

// Stored in Entry::skip as an int, with None as 0.
enum class Skip { None, OtherShape, SeveralGrids, UnknownPaper, Unusable };

QString attribute(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString().trimmed();
}

std::optional<double> lengthAttribute(const QXmlStreamReader &xml, const char *name)
{
    return templateLengthMm(attribute(xml, name));
}

// Any element starting with "Label-" counts as a shape, including round and other kinds. Only
// Label-rectangle sets `rectangle` in readTemplate.
bool isLabelShape(QStringView element) { return element.startsWith(QLatin1String("Label-")); }

} // namespace

// The unit suffixes are tried in table order and the first match is chopped off. "2in" becomes 2 ×
// 25.4 = 50.8 mm, "1pc" becomes 12 × 0.3528 ≈ 4.23 mm, and a bare "12" becomes 12 pt ≈ 4.23 mm.
// Text that is no number once the unit is gone gives nothing.
std::optional<double> templateLengthMm(const QString &text)
{
    static const struct {
        const char *suffix;
        double mm;
    } units[] = {{"mm", 1.0}, {"cm", 10.0}, {"in", kMmPerInch}, {"pt", kMmPerPoint}, {"pc", 12 * kMmPerPoint}};
    QString number = text.trimmed();
    double scale = kMmPerPoint; // a bare number is in points
    for (const auto &unit : units) {
        if (number.endsWith(QLatin1String(unit.suffix))) {
            number.chop(qsizetype(qstrlen(unit.suffix)));
            scale = unit.mm;
            break;
        }
    }
    bool ok = false;
    const double value = number.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value * scale;
}

SheetTemplateImport::SheetTemplateImport()
{
    for (const KnownPaper &paper : kKnownPapers) {
        m_papers.insert(QLatin1String(paper.id), QSizeF(paper.widthMm, paper.heightMm));
        m_papers.insert(QLatin1String(paper.standardName), QSizeF(paper.widthMm, paper.heightMm));
    }
}

Result<SheetTemplateImport::FileKind> SheetTemplateImport::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString())};
    // The native form of the path is the shown name, so a parse error names the file as the user
    // typed it.
    return read(file, QDir::toNativeSeparators(path));
}

// Only the root element is looked at to pick the kind. Any other root gives Other without reading
// further. Entries read before a parse error stay in m_entries, but the call still returns the
// error with its line number.
Result<SheetTemplateImport::FileKind> SheetTemplateImport::read(QIODevice &device, const QString &shownName)
{
    QXmlStreamReader xml(&device);
    FileKind kind = FileKind::Other;
    if (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Glabels-templates")) {
            kind = FileKind::Templates;
            readTemplates(xml);
        } else if (xml.name() == QLatin1String("Glabels-paper-sizes")) {
            kind = FileKind::PaperSizes;
            readPaperSizes(xml);
        }
    }
    if (xml.hasError())
        return Error{QStringLiteral("%1, line %2: %3").arg(shownName).arg(xml.lineNumber()).arg(xml.errorString())};
    return kind;
}

void SheetTemplateImport::readTemplates(QXmlStreamReader &xml)
{
    // readNextStartElement returns false at the end of the root element or on an XML error, which
    // ends the loop either way.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Template"))
            readTemplate(xml);
        else
            xml.skipCurrentElement();
    }
}

void SheetTemplateImport::readPaperSizes(QXmlStreamReader &xml)
{
    while (xml.readNextStartElement()) {
        // Attributes are read at the start tag; skipCurrentElement then moves past the element's
        // children. A size whose width or height cannot be read is left out.
        if (xml.name() == QLatin1String("Paper-size")) {
            const std::optional<double> width = lengthAttribute(xml, "width");
            const std::optional<double> height = lengthAttribute(xml, "height");
            if (width && height) {
                // A later insert with the same key overwrites the earlier size, so a paper-sizes
                // file can redefine a built-in paper such as A4.
                for (const char *key : {"id", "pwg_size"}) {
                    if (const QString name = attribute(xml, key); !name.isEmpty())
                        m_papers.insert(name, QSizeF(*width, *height));
                }
            }
        }
        xml.skipCurrentElement();
    }
}

std::optional<QSizeF> SheetTemplateImport::paperSize(const QString &id) const
{
    const auto found = m_papers.constFind(id);
    return found == m_papers.cend() ? std::nullopt : std::optional<QSizeF>(*found);
}

void SheetTemplateImport::readTemplate(QXmlStreamReader &xml)
{
    Entry entry;
    entry.brand = attribute(xml, "brand");
    entry.part = attribute(xml, "part");
    entry.equivalentPart = attribute(xml, "equiv");
    entry.description = attribute(xml, "_description");
    if (entry.description.isEmpty())
        entry.description = attribute(xml, "description");

    const QString paperId = attribute(xml, "size");
    std::optional<QSizeF> page;
    // For "Other" the page size comes from the template's own width and height. Any other name
    // must already be in m_papers, either built in or read earlier in this import.
    if (paperId == QLatin1String("Other")) {
        const std::optional<double> width = lengthAttribute(xml, "width");
        const std::optional<double> height = lengthAttribute(xml, "height");
        if (width && height)
            page = QSizeF(*width, *height);
    } else {
        page = paperSize(paperId);
    }

    int shapes = 0, grids = 0;
    bool rectangle = false;
    SheetLayout sheet;
    while (xml.readNextStartElement()) {
        if (!isLabelShape(xml.name())) {
            xml.skipCurrentElement();
            continue;
        }
        ++shapes;
        // Each shape overwrites `rectangle` and the label size. This is harmless because more than
        // one shape is skipped below.
        rectangle = xml.name() == QLatin1String("Label-rectangle");
        sheet.label = QSizeF(lengthAttribute(xml, "width").value_or(0), lengthAttribute(xml, "height").value_or(0));
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("Layout")) {
                ++grids;
                sheet.columns = attribute(xml, "nx").toInt();
                sheet.rows = attribute(xml, "ny").toInt();
                // -1 rather than 0, so an unreadable offset is not taken as the page corner.
                // Unreadable counts give 0 from toInt, and unreadable pitches give 0; check()
                // refuses both.
                sheet.left = lengthAttribute(xml, "x0").value_or(-1);
                sheet.top = lengthAttribute(xml, "y0").value_or(-1);
                sheet.columnPitch = lengthAttribute(xml, "dx").value_or(0);
                sheet.rowPitch = lengthAttribute(xml, "dy").value_or(0);
            }
            xml.skipCurrentElement();
        }
    }
    // An equivalent keeps neither geometry nor skip reason. Its own shapes are ignored, and
    // sheets() and skipped() take both from its base.
    if (!entry.equivalentPart.isEmpty()) {
        m_entries << entry;
        return;
    }
    Skip skip = Skip::None;
    // Two or more shapes count as several grids even if they are round. A single shape that is not
    // rectangular, or no shape at all, counts as another shape. One rectangle with two Layouts
    // also counts as several grids.
    if (shapes != 1 || !rectangle)
        skip = shapes > 1 ? Skip::SeveralGrids : Skip::OtherShape;
    else if (grids != 1)
        skip = Skip::SeveralGrids;
    else if (!page)
        skip = Skip::UnknownPaper;
    if (skip == Skip::None) {
        sheet.page = *page;
        // Trimmed, so an empty brand leaves just the part number as the product.
        sheet.product = QStringLiteral("%1 %2").arg(entry.brand, entry.part).trimmed();
        sheet.description = entry.description;
        // A layout that fails check() (for example, labels beyond the paper) is counted as
        // unusable and not kept.
        if (sheet.check().ok())
            entry.sheet = sheet;
        else
            skip = Skip::Unusable;
    }
    entry.skip = int(skip);
    m_entries << entry;
}

// An equivalent takes a copy of its base's layout but keeps its own product name, and its own
// description when it has one. If the base was skipped, the equivalent is dropped too. Product
// names are compared case-folded, and a repeat replaces the earlier sheet in its place: "Avery
// L7160" then "avery l7160" leaves one sheet at the first position, with the later geometry.
QList<SheetLayout> SheetTemplateImport::sheets() const
{
    QList<SheetLayout> sheets;
    QHash<QString, qsizetype> byProduct;
    for (const Entry &entry : m_entries) {
        std::optional<SheetLayout> sheet = entry.sheet;
        if (const Entry *base = equivalentOf(entry); base && base->sheet) {
            sheet = base->sheet;
            sheet->product = QStringLiteral("%1 %2").arg(entry.brand, entry.part).trimmed();
            if (!entry.description.isEmpty())
                sheet->description = entry.description;
        }
        if (!sheet)
            continue;
        const QString key = sheet->product.toCaseFolded();
        if (const auto known = byProduct.constFind(key); known != byProduct.cend()) {
            sheets[*known] = *sheet;
        } else {
            byProduct.insert(key, sheets.size());
            sheets << *sheet;
        }
    }
    return sheets;
}

const SheetTemplateImport::Entry *SheetTemplateImport::equivalentOf(const Entry &entry) const
{
    if (entry.equivalentPart.isEmpty())
        return nullptr;
    for (const Entry &base : m_entries) {
        // The base must have the same brand and must not be an equivalent itself, so chains are
        // not followed. The first match in file order wins.
        if (base.equivalentPart.isEmpty() && base.brand == entry.brand && base.part == entry.equivalentPart)
            return &base;
    }
    return nullptr;
}

SheetTemplateImport::Skipped SheetTemplateImport::skipped() const
{
    Skipped skipped;
    for (const Entry &entry : m_entries) {
        const Entry *base = equivalentOf(entry);
        // An equivalent is counted under its base's reason, so a skipped base counts once for
        // itself and once for each equivalent.
        int reason = base ? base->skip : entry.skip;
        if (!entry.equivalentPart.isEmpty() && !base)
            reason = int(Skip::Unusable); // names a template that is not there
        switch (Skip(reason)) {
        case Skip::None: break;
        case Skip::OtherShape: ++skipped.otherShapes; break;
        case Skip::SeveralGrids: ++skipped.severalGrids; break;
        case Skip::UnknownPaper: ++skipped.unknownPaper; break;
        case Skip::Unusable: ++skipped.unusable; break;
        }
    }
    return skipped;
}

} // namespace tavrin

namespace tavrin {

namespace {

QString plural(int count, const char *one, const char *many)
{
    // "1 sheet" for one, "0 sheets" or "3 sheets" otherwise.
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// The files to read for the paths named: a folder's paper sizes first, then
// its other XML files in name order; a named file as it is.
struct ImportFile {
    QString path;
    bool named; // named by the user (another kind of file is then a problem)
};

// A path that is not a folder is listed as named, even if it does not exist, and readFile then
// reports it. A folder gives its readable *.xml files in name order.
QList<ImportFile> filesToRead(const QStringList &paths)
{
    QList<ImportFile> files;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            files << ImportFile{path, true};
            continue;
        }
        const QDir folder(path);
        QStringList names = folder.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable, QDir::Name);
        // Names containing "paper" (case-sensitive) move to the front, and each group keeps its
        // name order: "avery.xml", "paper-sizes.xml", "zweckform.xml" become paper-sizes, avery,
        // zweckform. This lets templates in the same folder find those papers.
        std::stable_partition(names.begin(), names.end(),
                              [](const QString &name) { return name.contains(QLatin1String("paper")); });
        for (const QString &name : names)
            files << ImportFile{folder.filePath(name), false};
    }
    return files;
}

} // namespace

// With 2 new and 1 replaced this gives "imported 3 sheets into <list> (2 new, 1 replaced)".
// Skipped templates add, for example, "; skipped 2 templates: 1 not rectangular, 1 on paper of
// unknown size". Reasons with a count of 0 are left out.
QString SheetImportSummary::describe(const QString &listPath) const
{
    QString text = QStringLiteral("imported %1 into %2 (%3 new, %4 replaced)")
                       .arg(plural(imported(), "sheet", "sheets"), QDir::toNativeSeparators(listPath))
                       .arg(added)
                       .arg(replaced);
    if (skipped.total() > 0) {
        QStringList why;
        const std::pair<int, const char *> reasons[] = {{skipped.otherShapes, "not rectangular"},
                                                        {skipped.severalGrids, "in more than one grid"},
                                                        {skipped.unknownPaper, "on paper of unknown size"},
                                                        {skipped.unusable, "not usable as a sheet"}};
        for (const auto &[count, reason] : reasons) {
            if (count > 0)
                why << QStringLiteral("%1 %2").arg(count).arg(QLatin1String(reason));
        }
        text += QStringLiteral("; skipped %1: %2").arg(plural(skipped.total(), "template", "templates"), why.join(QStringLiteral(", ")));
    }
    return text;
}

Result<SheetImportSummary> importSheetTemplates(const QStringList &paths, const QString &listPath)
{
    // The list is loaded before any file is read, so an unreadable list stops the import with
    // nothing done.
    Result<SheetCatalogue> list = SheetCatalogue::loadUser(listPath);
    if (!list)
        return list.error();
    SheetTemplateImport import;
    SheetImportSummary summary;
    for (const ImportFile &file : filesToRead(paths)) {
        const Result<SheetTemplateImport::FileKind> kind = import.readFile(file.path);
        // Unreadable or malformed files only add a problem line, and the import goes on. XML of
        // another kind is a problem only when the user named the file directly.
        if (!kind)
            summary.problems << kind.errorMessage();
        else if (*kind == SheetTemplateImport::FileKind::Other && file.named)
            summary.problems << QStringLiteral("%1 holds no label templates").arg(QDir::toNativeSeparators(file.path));
    }
    for (const SheetLayout &sheet : import.sheets())
        ++(list->put(sheet) ? summary.added : summary.replaced);
    summary.skipped = import.skipped();
    // When no sheet was imported, the list file is not written at all.
    if (summary.imported() > 0) {
        if (Status saved = list->save(listPath); !saved)
            return saved.error();
    }
    return summary;
}

} // namespace tavrin
