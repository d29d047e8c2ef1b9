/*
 * Counts the widgets an application creates, but only when TAVRIN_WIDGET_CENSUS is set. An
 * application-wide event filter records each widget at Create and names it when its polish request
 * arrives. At quit it prints every recorded name to stderr, one line per widget, in the order the
 * widgets were created.
 */
#include "shell/WidgetCensus.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstdio>

namespace tavrin {

WidgetCensus::WidgetCensus(QCoreApplication &application) : QObject(&application)
{
    application.installEventFilter(this);
}

QString WidgetCensus::nameOf(const QObject &widget)
{
    // trimmed drops the trailing space when the object has no name, so it gives just the class
    // name, such as "QLabel".
    return QStringLiteral("%1 %2").arg(QLatin1String(widget.metaObject()->className()), widget.objectName()).trimmed();
}

bool WidgetCensus::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    // At Create the widget's own constructor has not run yet: it is named
    // when the polish request posted at the same time arrives.
    if (event->type() == QEvent::Create) {
        m_made.append({watched, QString()});
    } else if (event->type() == QEvent::PolishRequest) {
        for (Entry &entry : m_made) {
            // Only unnamed entries are filled, so a later polish request does not rename a widget.
            if (entry.widget == watched && entry.name.isEmpty())
                entry.name = nameOf(*watched);
        }
    }
    // Returning false lets every event go on to its receiver unchanged.
    return false;
}

QStringList WidgetCensus::made() const
{
    QStringList names;
    for (const Entry &entry : m_made) {
        if (!entry.name.isEmpty())
            names << entry.name;
        else
            names << (entry.widget ? nameOf(*entry.widget) : QStringLiteral("QWidget (deleted)"));
    }
    return names;
}

void WidgetCensus::reportOnQuitIfAsked(QCoreApplication &application)
{
    if (!qEnvironmentVariableIsSet("TAVRIN_WIDGET_CENSUS"))
        return;
    // The census is a child of the application, so it lives until the aboutToQuit report has run.
    auto *census = new WidgetCensus(application);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, census, [census] {
        for (const QString &name : census->made())
            std::fprintf(stderr, "widget made: %s\n", qPrintable(name));
        std::fflush(stderr);
    });
}

} // namespace tavrin
