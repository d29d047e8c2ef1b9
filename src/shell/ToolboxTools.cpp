// The main window's tool buttons that act on the design surface and on the
// stored label: placing, deleting and turning objects, saving and deleting
// the label.

#include "shell/FrmToolbox.h"

#include "label/ElementRotation.h"
#include "core/Prompter.h"
#include "shell/ObjectPanel.h"
#include "designer/PanelLogic.h"
#include "label/LabelSaving.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tavrin {

void FrmToolbox::connectTools()
{
    // The tool buttons are named Picture1(n), and n picks their action.
    const auto tool = [this](int index) { return findChild<QToolButton *>(QStringLiteral("Picture1(%1)").arg(index)); };
    const std::pair<int, ObjectTool> placing[] = {{0, ObjectTool::Text},
                                                  {1, ObjectTool::MultiLineText},
                                                  {2, ObjectTool::Image},
                                                  {3, ObjectTool::PictureBox},
                                                  {4, ObjectTool::Barcode}};
    for (const auto &[index, kind] : placing)
        connect(tool(index), &QToolButton::clicked, this, [this, kind = kind] { m_objectPanel->place(kind); });
    connect(tool(5), &QToolButton::clicked, this, [this] { rotateSelected(Turn::Clockwise); });
    connect(tool(6), &QToolButton::clicked, this, [this] { rotateSelected(Turn::CounterClockwise); });
    // Deleting an object goes straight to the ObjectPanel slot, with no step in this window.
    connect(tool(8), &QToolButton::clicked, m_objectPanel, &ObjectPanel::deleteObject);
    connect(tool(9), &QToolButton::clicked, this, &FrmToolbox::saveTool);
    connect(tool(11), &QToolButton::clicked, this, &FrmToolbox::deleteLabelTool);
}

void FrmToolbox::rotateSelected(Turn turn)
{
    // The turn starts by clearing "Border", which acts on the selected object
    // like any change of that box.
    findChild<QCheckBox *>(QStringLiteral("CheckBox1(2)"))->setChecked(false);
    // Border has already been cleared by this point, even when there is no surface or OBJEKT is
    // empty and nothing turns.
    if (!m_layout || !m_layout->OBJEKT)
        return;
    // The scale pairs the surface's unit with its dpi, so the rotation can convert between label
    // units and pixels.
    const PixelScale scale{m_layout->unit(), m_layout->surfaceGeometry().dpi()};
    const Result<ElementRef> turned = rotateSelectedObject(m_layout->pools(), *m_layout->OBJEKT, turn, scale);
    if (!turned.ok()) {
        Prompter::current().warning(turned.errorMessage());
        return;
    }
    // The rotation can return a different element reference, so OBJEKT is replaced before the
    // surface syncs its elements.
    m_layout->OBJEKT = *turned;
    m_layout->syncElements();
}

// ---------------------------------------------------------------- saving

void FrmToolbox::saveTool()
{
    QLineEdit *name = findChild<QLineEdit *>(QStringLiteral("TextBox2"));
    // A name of only spaces counts as empty and is refused before any record is built.
    if (name->text().trimmed().isEmpty()) {
        Prompter::current().warning(QStringLiteral("You must to enter the Label Name"));
        name->setFocus();
        return;
    }
    SaveLabel();
}

// Reads the label from the window's boxes. It returns an error when the size boxes cannot be read
// or when the copies text is not a whole number from 1 to kMaxCopies, for example "0" or "abc",
// and callers show that error.
Result<LabelRecord> FrmToolbox::labelRecordFromWindow() const
{
    LabelRecord r;
    r.lName = findChild<QLineEdit *>(QStringLiteral("TextBox2"))->text();
    const Result<QSizeF> size = labelSizeFromBoxes();
    if (!size)
        return size.error();
    r.lWidth = size->width();
    r.lHeight = size->height();
    r.frmScaleMode = scaleModeCode(frmScaleMode);
    r.lPrinter = findChild<QComboBox *>(QStringLiteral("Printeri"))->currentText();
    r.printerOrientation = findChild<QPushButton *>(QStringLiteral("Label2(2)"))->text();
    const QString copiesText = findChild<QLineEdit *>(QStringLiteral("kopije"))->text();
    const std::optional<int> copies = readCopies(copiesText);
    if (!copies)
        return Error{QStringLiteral("Copies \"%1\" is not a whole number from 1 to %2.").arg(copiesText).arg(kMaxCopies)};
    r.printerCopies = *copies;
    r.Database = Konekcija;
    r.Table = Tabla;
    // The flag settings are stored only when a flag field is chosen.
    const QLabel *flag = findChild<QLabel *>(QStringLiteral("Label6"));
    // A flag label holding only whitespace counts as no flag, so the four prn flag fields stay at
    // their defaults.
    r.hasFlagFields = !flag->text().trimmed().isEmpty();
    if (r.hasFlagFields) {
        r.prnFlag = flag->text();
        r.prnExecute = findChild<QLineEdit *>(QStringLiteral("TextBox3(0)"))->text();
        r.prnCompleted = findChild<QLineEdit *>(QStringLiteral("TextBox3(1)"))->text();
        // The flag label's tooltip holds the label name stored with the flag settings.
        r.prnLabelName = flag->toolTip();
    }
    r.prnAsIs = findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->isChecked();
    return r;
}

void FrmToolbox::SaveLabel()
{
    Prompter &prompter = Prompter::current();
    const Result<LabelRecord> label = labelRecordFromWindow();
    if (!label) {
        prompter.warning(label.errorMessage());
        return;
    }
    // Without a surface the label is saved with no objects.
    const QList<LabelObjectRecord> objects = m_layout ? objectRows(m_layout->pools()) : QList<LabelObjectRecord>();
    // The lambda asks whether to replace a label of the same name. Answering no comes back as
    // Declined, and the user is asked to pick another name.
    const Result<SaveOutcome> saved = saveLabel(m_database, *label, objects, [&] {
        return prompter.question(QStringLiteral("Label: %1 already exists in the database!\r\nDo you want to replace existing label?")
                                     .arg(label->lName));
    });
    if (!saved)
        prompter.warning(saved.errorMessage());
    else if (*saved == SaveOutcome::Declined)
        prompter.information(QStringLiteral("Please Change the name of label."));
    else
        prompter.information(QStringLiteral("Succesffuly saved."));
}

// ---------------------------------------------------------------- deleting

void FrmToolbox::deleteLabelTool()
{
    const QString name = findChild<QLineEdit *>(QStringLiteral("TextBox2"))->text();
    // A blank name does nothing and shows no prompt.
    if (name.trimmed().isEmpty())
        return;
    if (!Prompter::current().question(QStringLiteral("Do you want to delete %1?").arg(name), QStringLiteral("Delete File")))
        return;
    DeleteLabel();
    // newLabel then clears the database panel and rebuilds an empty surface, even when the delete
    // failed and a warning was shown.
    newLabel();
}

void FrmToolbox::DeleteLabel()
{
    const QString name = findChild<QLineEdit *>(QStringLiteral("TextBox2"))->text();
    if (Status deleted = deleteLabelNamed(m_database, name); !deleted)
        Prompter::current().warning(deleted.errorMessage());
}

} // namespace tavrin
