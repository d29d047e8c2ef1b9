#include "designer/BoxGuard.h"

#include <QLineEdit>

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
            if (!m_box->isModified() && m_acceptable(text))
                m_last = text;
        });
        connect(box, &QLineEdit::editingFinished, this, [this] {
            if (m_acceptable(m_box->text()))
                m_last = m_box->text();
            else
                m_box->setText(m_last);
            m_box->setModified(false);
        });
    }

private:
    QLineEdit *m_box;
    std::function<bool(const QString &)> m_acceptable;
    QString m_last;
};

} // namespace

void keepLastGoodText(QLineEdit *box, std::function<bool(const QString &)> acceptable)
{
    new LastGoodText(box, std::move(acceptable));
}

} // namespace tavrin
