/*
 * Moves the runtime values between the settings store and two structs. RuntimeSettings reads each
 * of its eight keys separately but writes all of them back in one saveSettings call.
 * StationSettings reads the chunk size and the notify channel on their own.
 */
#include "extdata/RuntimeSettings.h"

#include "core/SettingsStore.h"

namespace tavrin {

RuntimeSettings RuntimeSettings::load(const SettingsStore &store)
{
    RuntimeSettings s;
    s.connection = store.setting(Setting::RunTimeConnection);
    s.table = store.setting(Setting::RunTimeTable);
    s.flag = store.setting(Setting::RunTimeFlag);
    s.cycle = store.setting(Setting::RunTimeCycle);
    s.execute = store.setting(Setting::RunTimeExecute);
    s.completed = store.setting(Setting::RunTimeCompleted);
    s.labelNameField = store.setting(Setting::RunTimeLabelNameField);
    s.labelName = store.setting(Setting::RunTimeLabelName);
    return s;
}

void RuntimeSettings::save(const SettingsStore &store) const
{
    // All eight pairs go in a single call, so the values change together.
    store.saveSettings({{Setting::RunTimeConnection, connection},
                              {Setting::RunTimeTable, table},
                              {Setting::RunTimeFlag, flag},
                              {Setting::RunTimeCycle, cycle},
                              {Setting::RunTimeExecute, execute},
                              {Setting::RunTimeCompleted, completed},
                              {Setting::RunTimeLabelNameField, labelNameField},
                              {Setting::RunTimeLabelName, labelName}});
}

void RuntimeSettings::remove(const SettingsStore &store, const QString &currentCycle)
{
    // A default set with only the cycle filled in saves every other key as an empty value.
    RuntimeSettings empty;
    empty.cycle = currentCycle;
    empty.save(store);
}

StationSettings StationSettings::load(const SettingsStore &store)
{
    StationSettings s;
    // A stored chunk of 0 or below keeps the default of 500.
    if (const int chunk = store.readNumber(Setting::RunTimeChunk); chunk > 0)
        s.chunk = chunk;
    // Trimming turns a channel of blanks into an empty one, which listens to nothing.
    s.notifyChannel = store.setting(Setting::RunTimeNotifyChannel).trimmed();
    return s;
}

} // namespace tavrin
