#pragma once

#include "core/SettingsStore.h"
#include "label/LabelDatabase.h"

#include <QObject>

class QTimer;

namespace tavrin {

class StoredLabelPrinter;

// A label named on the command line, printed without any window and
// whether or not a designer runs: the stored label on its own printer (or
// the one the setting "Printer" names), once, or once per due record when
// it is bound. finished() carries the exit status: ExitOk 3000 ms after
// the print (the closing delay, which leaves time for a command sent to
// the printer after the job), ExitLabelNotFound when no label has that
// name, ExitError at once after a failure.
class CommandLinePrint : public QObject {
    Q_OBJECT
public:
    // `pdfResolution`: the layout resolution on the built-in PDF printer
    // ("--dpi N"), 0 for its default.
    explicit CommandLinePrint(QString labelName, int pdfResolution = 0, QObject *parent = nullptr);
    ~CommandLinePrint() override;

    // Prints from the event loop.
    void start();
    QTimer *closingDelay() const { return m_closingDelay; }

Q_SIGNALS:
    void finished(int status);

private:
    void print();
    void fail(const QString &message);

    QString m_labelName;
    SettingsStore m_settings;
    LabelDatabase m_database;
    QString m_printer;
    StoredLabelPrinter *m_labelPrinter;
    QTimer *m_closingDelay;
};

} // namespace tavrin
