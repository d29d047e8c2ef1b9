/*
 * Ties number boxes to actions, telling program-written text from typed text by the box's modified
 * flag. onBoxValue runs apply at once for text the program writes, and for typed text only when
 * editing ends. keepLastGoodText attaches a LastGoodText child to the box. That child remembers
 * the last acceptable text and restores it when the user leaves the box holding a bad one.
 */
#include "designer/BoxGuard.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace tavrin {

namespace {

class LastGoodText : public QObject {
public:
    LastGoodText(QLineEdit *box, std::function<bool(const QString &)> acceptable)
        : QObject(box), m_box(box), m_acceptable(std::move(acceptable)), m_last(box->text())
    {
        // What the program writes counts as the box's value; what the user
        // types counts once the box is left.
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) {
            // Program-written text has the modified flag clear, so only that updates the
            // remembered value while the user is typing.
            if (!m_box->isModified() && m_acceptable(text))
                m_last = text;
        });
        connect(box, &QLineEdit::editingFinished, this, [this] {
            if (m_acceptable(m_box->text())) {
                m_last = m_box->text();
            } else {
                // With signals blocked, the restore fires no textChanged, so onBoxValue's apply
                // does not run for it.
                const QSignalBlocker quiet(m_box);
                m_box->setText(m_last);
            }
            // Clearing the flag makes the next program write count as the box's value again.
            m_box->setModified(false);
        });
    }

private:
    QLineEdit *m_box;
    std::function<bool(const QString &)> m_acceptable;
    QString m_last;
};

} // namespace

void onBoxValue(QLineEdit *box, QObject *context, const std::function<void()> &apply)
{
    QObject::connect(box, &QLineEdit::textChanged, context, [box, apply] {
        if (!box->isModified())
            apply();
    });
    QObject::connect(box, &QLineEdit::editingFinished, context, [box, apply] {
        if (box->isModified())
            apply();
    });
}

void keepLastGoodText(QLineEdit *box, std::function<bool(const QString &)> acceptable)
{
    // The object is parented to the box, so it lives and dies with it and no pointer needs
    // keeping.
    new LastGoodText(box, std::move(acceptable));
}

} // namespace tavrin
