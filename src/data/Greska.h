#pragma once

#include <QString>
#include <exception>

// A failure as the user is told of it: a number and a description.
struct Greska {
    qint32 broj = 0;
    QString opis;
    // Nothing after this failure can go on (a file the user asked for was not made): its box
    // is a notice with the description alone, asking nothing, and the procedure ends.
    bool bezNastavka = false;
    // Another connection held the file's write lock past the program's whole wait.
    bool zauzeta = false;
};

// Well-known error numbers the program reports and recognises.
namespace BrojGreske {
constexpr qint32 GreskaUKomandi = -2147217900;  // an error in an SQL command
constexpr qint32 Integritet = -2147217873;      // a constraint rejected the row
constexpr qint32 Neodredjena = -2147467259;     // the database failed otherwise (file, lock, ...)
constexpr qint32 Konverzija = 13;               // a text that is not a number or a date
constexpr qint32 NemaFajla = 53;
constexpr qint32 DiskPun = 61;                  // no room left on the disk of a file being written
constexpr qint32 UpisFajla = 75;                // a file or folder could not be written otherwise
constexpr qint32 NevazeciArgument = 5;
constexpr qint32 Prekid = 18;                   // the user stopped a running statement
}  // namespace BrojGreske

// Thrown by a failing step; a procedure catches it and shows its error box.
class GreskaIzuzetak : public std::exception {
public:
    explicit GreskaIzuzetak(Greska g) : g_(std::move(g)), tekst_(g_.opis.toStdString()) {}
    GreskaIzuzetak(qint32 broj, const QString& opis) : GreskaIzuzetak(Greska{broj, opis}) {}
    const Greska& greska() const { return g_; }
    const char* what() const noexcept override { return tekst_.c_str(); }

private:
    Greska g_;
    std::string tekst_;
};
