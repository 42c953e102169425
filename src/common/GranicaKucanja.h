#pragma once

#include <QValidator>

class QLineEdit;

// A field's typing limit that never cuts a stored text. A value the program puts into the
// field (a record loaded for a change) is shown and kept whole, even when it is longer than
// what the user may type; the user can shorten it, but typing, pasting or dropping never
// makes the text longer than the limit, nor longer than it is once it is over the limit.
// For a text within the limit this is the field's plain maximum length.
class GranicaKucanja : public QValidator {
    Q_OBJECT
public:
    // Puts tekst into the field, whole, with the typing limit granica.
    static void postavi(QLineEdit* polje, const QString& tekst, int granica);

    State validate(QString& tekst, int& pozicija) const override;

private:
    GranicaKucanja(QLineEdit* polje, int granica, int duzina);

    int granica_;
    int duzina_;  // the longest the text may now be: its length, while over the limit
};
