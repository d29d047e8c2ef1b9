#pragma once

#include "label/LabelBinding.h"

#include <QString>

namespace tavrin {

class SettingsStore;

namespace Setting {
// Due records a station claims, prints and marks at a time (default 500).
inline const QString RunTimeChunk = QStringLiteral("RunTime chunk");
// PostgreSQL: the channel a station LISTENs on to check at once when told; empty: off.
inline const QString RunTimeNotifyChannel = QStringLiteral("RunTime notify channel");
} // namespace Setting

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

// How a station works through its table. Kept beside the eight values but
// not among them: a published set does not carry them.
struct StationSettings {
    static constexpr int kDefaultChunk = 500;

    int chunk = kDefaultChunk;
    QString notifyChannel;

    // A chunk that is not a number above 0 is the default.
    static StationSettings load(const SettingsStore &store);
};

} // namespace tavrin
