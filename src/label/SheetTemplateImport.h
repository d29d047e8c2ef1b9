#pragma once

#include "core/Result.h"
#include "label/SheetLayout.h"

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <optional>

class QIODevice;
class QXmlStreamReader;

namespace tavrin {

// Reads label sheet templates in the XML template format of the open label
// template libraries (<Glabels-templates> with <Template> entries, paper
// sizes in <Glabels-paper-sizes>) into sheet layouts.
//
// Only what a sheet layout can hold is taken: a template with one
// rectangular label shape laid out in one grid on known paper. Round, oval
// and disc labels, several grids on one sheet and unknown papers are skipped
// and counted. A template that names another of the same maker as its
// equivalent ("equiv") gets that one's geometry under its own product name.
class SheetTemplateImport {
public:
    // Why templates were not taken, with how many.
    struct Skipped {
        int otherShapes = 0;     // round, oval, disc or path labels
        int severalGrids = 0;    // labels in more than one grid
        int unknownPaper = 0;    // a paper size not known
        int unusable = 0;        // a geometry a sheet cannot hold (e.g. labels beyond the paper)
        int total() const { return otherShapes + severalGrids + unknownPaper + unusable; }
    };

    SheetTemplateImport();

    // What a file held.
    enum class FileKind { Templates, PaperSizes, Other };

    // Reads one file: templates, or paper sizes (which later templates of
    // this import may then name). FileKind::Other for XML of another kind;
    // an error for a file that cannot be read or is not well-formed XML.
    // Templates read before stay.
    Result<FileKind> readFile(const QString &path);
    Result<FileKind> read(QIODevice &device, const QString &shownName);

    // The sheets read so far, in file order, equivalents resolved; a later
    // template with the same product name replaces an earlier one.
    QList<SheetLayout> sheets() const;
    Skipped skipped() const;

private:
    struct Entry {
        QString brand, part, equivalentPart, description;
        std::optional<SheetLayout> sheet; // empty for an equivalent or a skipped template
        int skip = 0;                     // why it was skipped (0: it was not)
    };

    const Entry *equivalentOf(const Entry &entry) const;

    void readTemplates(QXmlStreamReader &xml);
    void readTemplate(QXmlStreamReader &xml);
    void readPaperSizes(QXmlStreamReader &xml);
    std::optional<QSizeF> paperSize(const QString &id) const;

    QHash<QString, QSizeF> m_papers; // paper id (and its standard name) -> size in mm
    QList<Entry> m_entries;
    Skipped m_skipped;
};

// A length of the template format ("12.5mm", "2in", "9pt", "1cm", "1pc";
// points without a unit) in millimetres; nothing for anything else.
std::optional<double> templateLengthMm(const QString &text);

} // namespace tavrin

namespace tavrin {

// What importing template files into a sheet list did.
struct SheetImportSummary {
    int added = 0;     // sheets new to the list
    int replaced = 0;  // sheets that took the place of one of the same product name
    SheetTemplateImport::Skipped skipped;
    QStringList problems; // files that could not be read, each with why
    int imported() const { return added + replaced; }
    // One line for the user: what was imported, what was skipped and why.
    QString describe(const QString &listPath) const;
};

// Reads the template files and folders named (a folder: each of its .xml
// files, its paper sizes first; files of other kinds in a folder are passed
// over) and puts their sheets into the sheet list at `listPath` (created when
// missing). The list is written only when something was imported; an
// unreadable list is an error and is left as it is.
Result<SheetImportSummary> importSheetTemplates(const QStringList &paths, const QString &listPath);

} // namespace tavrin
