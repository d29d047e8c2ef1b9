#pragma once

namespace tavrin {

// Where a column confirmed in the field browser goes, decided by the two
// pending markers. Idle: the selected object's data field. Command1 makes the
// flag column pending; once it is chosen the label-name column is pending
// (and its browser opens a moment later). Cancelling a browser keeps the
// marker, so the next confirmed column still goes to the pending target.
class FieldPickRouter {
public:
    enum class Target { ObjectDataField, FlagColumn, LabelNameColumn };

    struct Route {
        Target target;
        bool openLabelNameBrowser; // arm getField4LabelName
        friend bool operator==(const Route &, const Route &) = default;
    };

    // Command1 clicked: the flag column is wanted next.
    void flagPickRequested() { flagPickPending = true; }
    // A column was confirmed: where it goes; the markers move on.
    Route route();

    bool flagPickPending = false;
    bool labelNamePickPending = false;
};

} // namespace tavrin
