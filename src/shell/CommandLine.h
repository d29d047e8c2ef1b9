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

    bool isHelp() const { return m_text == QLatin1String("--help") || m_text == QLatin1String("-h"); }
    bool isVersion() const { return m_text == QLatin1String("--version"); }

    static QString usage(const QString &programName);

private:
    QString m_text;
    QStringList m_arguments;
};

} // namespace tavrin
