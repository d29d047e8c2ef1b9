#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QCoreApplication;

namespace tavrin {

// The widgets a program makes, for the process tests of work that must make
// none but the station's tray menu (a command-line print, the runtime
// edition). A filter on the application sees every widget as it is made
// (Qt sends each new widget a Create event) and names it by its class and
// object name once it is whole. With TAVRIN_WIDGET_CENSUS set, the program
// writes the list to standard error as it ends.
class WidgetCensus : public QObject {
public:
    explicit WidgetCensus(QCoreApplication &application);

    // "Class objectName" of every widget made so far, in the order made; a
    // widget deleted before it was named is "QWidget (deleted)".
    QStringList made() const;

    // When TAVRIN_WIDGET_CENSUS is set: a census of the application that
    // writes one line "widget made: Class objectName" per widget to standard
    // error when the application is about to quit.
    static void reportOnQuitIfAsked(QCoreApplication &application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QObject> widget;
        QString name;
    };
    static QString nameOf(const QObject &widget);

    QList<Entry> m_made;
};

} // namespace tavrin
