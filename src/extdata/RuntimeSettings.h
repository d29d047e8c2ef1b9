#pragma once

#include "label/LabelBinding.h"

#include <QString>

namespace tavrin {

class SettingsStore;

// The eight runtime values of the settings store. They always change together,
// in one replace of the settings file.
struct RuntimeSettings {
    QString connection;
    QString table;
    QString flag;
    QString cycle;
    QString execute;
    QString completed;
    QString labelNameField;
    QString labelName;

    static RuntimeSettings load(const SettingsStore &store);
    void save(const SettingsStore &store) const;
    // Empties everything but the cycle, which keeps the given text.
    static void remove(const SettingsStore &store, const QString &currentCycle);

    // The binding a station polls: the connection, table and flag column,
    // the label-name column and the execute and completed values.
    LabelBinding binding() const { return {connection, table, flag, labelNameField, execute, completed}; }

    // The cycle text to show: the stored one, or "10" when empty.
    QString cycleOrDefault() const { return cycle.isEmpty() ? QStringLiteral("10") : cycle; }
};

} // namespace tavrin
