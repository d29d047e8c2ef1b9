#include "designer/BoxGuard.h"

#include <QLineEdit>

namespace tavrin {

namespace {

class LastGoodText : public QObject {
public:
    LastGoodText(QLineEdit *box, std::function<bool(const QString &)> acceptable)
        : QObject(box), m_box(box), m_acceptable(std::move(acceptable)), m_last(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (m_acceptable(text))
                m_last = text;
        });
        connect(box, &QLineEdit::editingFinished, this, [this] {
            if (!m_acceptable(m_box->text()))
                m_box->setText(m_last);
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
