#pragma once

#include "designer/ObjectEditing.h"

#include <QWidget>

namespace tavrin {

// The row of tool buttons above the frames: one per object kind to place
// (the shapes too), and "Delete Object".
class ToolRow : public QWidget {
    Q_OBJECT
public:
    explicit ToolRow(QWidget *parent = nullptr);

Q_SIGNALS:
    void placeClicked(tavrin::ObjectTool tool);
    void deleteObjectClicked();
};

} // namespace tavrin
