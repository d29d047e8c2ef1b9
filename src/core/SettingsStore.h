#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace tavrin {

// Names of the stored settings.
namespace Setting {
inline const QString ScaleMode = QStringLiteral("ScaleMode");
inline const QString Printer = QStringLiteral("Printer");
inline const QString PrinterCommandAfterJob = QStringLiteral("PrinterCommandAfterJob");
inline const QString PublishPath = QStringLiteral("Publish Path");
// Dots per inch the built-in PDF printer lays its pages out for (default 203).
inline const QString PdfResolution = QStringLiteral("PdfResolution");
// Per print queue, "Bar width adjustment/<queue>": dots added to every bar of
// a barcode for a printer whose head spreads or thins bars (-2 to +2, default 0).
inline const QString BarWidthAdjustment = QStringLiteral("Bar width adjustment");
// When a job on a print queue counts as printed: "accepted" (default) or "completed".
inline const QString PrintConfirmation = QStringLiteral("PrintConfirmation");
inline const QString RunTimeConnection = QStringLiteral("RunTime connection");
inline const QString RunTimeTable = QStringLiteral("RunTime table");
inline const QString RunTimeFlag = QStringLiteral("RunTime flag");
inline const QString RunTimeCycle = QStringLiteral("RunTime cycle");
inline const QString RunTimeExecute = QStringLiteral("RunTime execute");
inline const QString RunTimeCompleted = QStringLiteral("RunTime completed");
inline const QString RunTimeLabelNameField = QStringLiteral("RunTime LabelName field");
inline const QString RunTimeLabelName = QStringLiteral("RunTime LabelName");
} // namespace Setting

// The machine-wide settings: an INI file (System/settings.ini in the program
// folder) shared by both editions. Nothing here reports an error: a value that
// cannot be read is empty and a write that fails is lost.
class SettingsStore {
public:
    // The store of the current program folder.
    SettingsStore();
    explicit SettingsStore(QString filePath);

    const QString &filePath() const { return m_filePath; }

    // The text of a value, up to its first NUL; empty when the file or the
    // value is missing, unreadable or not a text.
    QString setting(const QString &name) const;
    // Stores a value. The file is created readable by its owner only; a file
    // that exists but cannot be read is never overwritten.
    void saveSetting(const QString &name, const QString &text) const;
    // Stores several values in one replace of the file: whoever reads it,
    // even after the program was killed while writing, finds all of them
    // changed or none.
    void saveSettings(const QList<std::pair<QString, QString>> &values) const;

    // A value read as a number: leading blanks skipped, the leading decimal
    // number taken (0 when there is none), rounded half to even.
    int readNumber(const QString &name) const;

private:
    QString m_filePath;
};

} // namespace tavrin
