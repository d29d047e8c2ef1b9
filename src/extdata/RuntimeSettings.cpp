#include "extdata/RuntimeSettings.h"

#include "core/SettingsStore.h"

namespace tavrin {

RuntimeSettings RuntimeSettings::load(const SettingsStore &store)
{
    RuntimeSettings s;
    s.connection = store.GetSettingString(Setting::RunTimeConnection);
    s.table = store.GetSettingString(Setting::RunTimeTable);
    s.flag = store.GetSettingString(Setting::RunTimeFlag);
    s.cycle = store.GetSettingString(Setting::RunTimeCycle);
    s.execute = store.GetSettingString(Setting::RunTimeExecute);
    s.completed = store.GetSettingString(Setting::RunTimeCompleted);
    s.labelNameField = store.GetSettingString(Setting::RunTimeLabelNameField);
    s.labelName = store.GetSettingString(Setting::RunTimeLabelName);
    return s;
}

void RuntimeSettings::save(const SettingsStore &store) const
{
    store.SaveSettingStrings({{Setting::RunTimeConnection, connection},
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
    RuntimeSettings empty;
    empty.cycle = currentCycle;
    empty.save(store);
}

StationSettings StationSettings::load(const SettingsStore &store)
{
    StationSettings s;
    if (const int chunk = store.readNumber(Setting::RunTimeChunk); chunk > 0)
        s.chunk = chunk;
    s.notifyChannel = store.GetSettingString(Setting::RunTimeNotifyChannel).trimmed();
    return s;
}

} // namespace tavrin
