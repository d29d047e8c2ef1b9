#pragma once

#include "core/Result.h"
#include "core/Units.h"

#include <QGroupBox>
#include <QSizeF>

class QLineEdit;
class QPushButton;

namespace tavrin {

struct LabelRecord;
class SheetChoice;

// The main window's "LABEL" frame: the label's width and height boxes, the
// unit button and "NEW". It keeps the unit the window works in and the last
// size that the design surface accepted.
class LabelFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit LabelFrame(QWidget *parent = nullptr);

    ScaleMode unit() const { return m_unit; }
    // The unit the window works in: the frame's title and the unit button.
    void showUnit(ScaleMode unit);
    // The size in the boxes; a box that holds no size is an error.
    Result<QSizeF> size() const;
    void showSize(const QString &width, const QString &height);

    // The last size the surface accepted, and putting it back into the boxes.
    QSizeF acceptedSize() const { return m_accepted; }
    void acceptSize(QSizeF size) { m_accepted = size; }
    void restoreAcceptedSize();

    // Millimetres <-> inches: the boxes and the accepted size are converted
    // into the other unit, which is shown. An unreadable size changes nothing.
    Result<ScaleMode> switchUnit();

    // The size and unit of a stored label; a column that held no value
    // leaves its box as it is. Only the unit button shows the label's unit.
    void showRecord(const LabelRecord &record);
    // The unit, size and sheet into a label record.
    Status writeRecord(LabelRecord &record) const;

    // The paper the label is laid out on, and where the next print starts.
    SheetChoice *sheetChoice() const { return m_sheet; }

Q_SIGNALS:
    void unitSwitchClicked();
    void newLabelClicked();

private:
    QSizeF labelSizeMm() const;

    ScaleMode m_unit = ScaleMode::Millimetres;
    QSizeF m_accepted{0, 0};
    QLineEdit *m_width;
    QLineEdit *m_height;
    QPushButton *m_unitButton;
    QPushButton *m_newButton;
    SheetChoice *m_sheet;
};

} // namespace tavrin
