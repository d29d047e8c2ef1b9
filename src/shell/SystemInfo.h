#pragma once

#include <QList>
#include <QString>

namespace tavrin {

// What a support request needs to know about this machine and this program:
// operating system, Qt, processors, screens, printers, SQL drivers and the
// program's files. Plain values, gathered once; no window involved.
class SystemInfo {
public:
    struct Entry {
        QString section;
        QString name;
        QString value;
    };

    // Everything that can be found out about the running system now.
    static SystemInfo gather();

    void add(const QString &section, const QString &name, const QString &value);
    const QList<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The sections in order of first appearance.
    QStringList sections() const;
    // The value of one entry; empty when there is none.
    QString value(const QString &section, const QString &name) const;
    // Plain text for the clipboard: "[Section]" lines, then "name: value" lines.
    QString toText() const;

private:
    QList<Entry> m_entries;
};

} // namespace tavrin
