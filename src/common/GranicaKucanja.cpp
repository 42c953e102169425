#include "common/GranicaKucanja.h"

#include <QLineEdit>

#include <algorithm>

GranicaKucanja::GranicaKucanja(QLineEdit* polje, int granica, int duzina)
    : QValidator(polje), granica_(granica), duzina_(duzina) {
    // Shortening lowers what the field may hold again, down to the limit.
    connect(polje, &QLineEdit::textChanged, this,
            [this](const QString& t) { duzina_ = std::max(granica_, std::min(duzina_, int(t.size()))); });
}

void GranicaKucanja::postavi(QLineEdit* polje, const QString& tekst, int granica) {
    if (auto* stara = qobject_cast<const GranicaKucanja*>(polje->validator())) {
        polje->setValidator(nullptr);
        delete stara;
    }
    const int duzina = int(tekst.size());
    // QLineEdit cuts what it is given at its maximum length.
    polje->setMaxLength(std::max(granica, duzina));
    polje->setText(tekst);
    if (duzina > granica) polje->setValidator(new GranicaKucanja(polje, granica, duzina));
}

QValidator::State GranicaKucanja::validate(QString& tekst, int&) const {
    return tekst.size() <= duzina_ ? Acceptable : Invalid;
}
