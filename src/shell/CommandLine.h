#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

// Exit statuses of the program.
enum ExitStatus { ExitOk = 0, ExitError = 1, ExitLabelNotFound = 2, ExitUsage = 2 };

// What the program was asked to do by the text after its name.
class CommandLine {
public:
    // Export: the arguments hold "--export" (or begin with another of the
    // export's options), and are read one by one (ExportCommand).
    enum class Form { Empty, Options, LabelName, Export };

    // The whole text after the program name: the arguments joined with single spaces.
    static CommandLine fromArguments(const QStringList &argumentsWithoutProgram);
    explicit CommandLine(QString text = {});

    const QString &text() const { return m_text; }
    const QStringList &arguments() const { return m_arguments; }
    Form form() const;
    bool isEmpty() const { return m_text.isEmpty(); }
    // Number of "r" letters in an option form (each loads the runtime settings).
    int runtimeOptionCount() const;
    bool requestsRuntime() const { return runtimeOptionCount() > 0; }
    // The label to print, for the label-name form; empty otherwise.
    QString labelName() const;
    // The resolution "--dpi N" before the label name asks the built-in PDF
    // printer to lay the label out for; 0 when none is given.
    int pdfResolution() const { return m_pdfResolution; }
    // Why the command line cannot be followed (a --dpi without a label name
    // or with a bad value); empty when it can.
    const QString &problem() const { return m_problem; }

    // Taking over the published set in the Publish folder without a window.
    enum class PublishedSetCommand { None, Merge, Replace };
    PublishedSetCommand publishedSetCommand() const;

    // --import-sheets FILE...: the template files and folders to import.
    bool isSheetImport() const { return m_arguments.value(0) == QLatin1String("--import-sheets"); }
    QStringList sheetImportPaths() const { return isSheetImport() ? m_arguments.mid(1) : QStringList(); }

    bool isHelp() const { return m_text == QLatin1String("--help") || m_text == QLatin1String("-h"); }
    bool isVersion() const { return m_text == QLatin1String("--version"); }

    // The long options ("--" and a word) the programs know. Any other long
    // option is an error rather than a label name or an ignored letter.
    static const QStringList &longOptions();
    // The long option the command line starts with when it is not one of
    // longOptions() (without any "=value"); empty otherwise. The runtime
    // edition knows no option letter but "r" (and "-h"): any other is
    // returned as "-x", where the designer ignores it.
    QString unknownOption(bool runtimeEdition = false) const;

    static QString usage(const QString &programName, bool runtimeEdition);

private:
    static QString designerUsage();
    static QString runtimeUsage();
    static QString programFolderNote();
    static QString publishedSetOptions();
    static QString sheetImportOption();

    QString m_text;
    QStringList m_arguments;
    int m_pdfResolution = 0;
    QString m_problem;
};

} // namespace tavrin
