#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The register kind's rules that need no window.
namespace Registar {

// r_tip by the position of the type combo: Ulaz, Izlaz, Banka, Nivelacija, Prenos, Proizvodnja.
const QStringList& kodovi();
constexpr int kPrenos = 4;
constexpr int kProizvodnja = 5;
// The type position for a code; -1 for a code without an entry ("G").
int pozicija(const QString& kod);
// The type preset by the registers window's family: statements "Banka", levelling
// "Nivelacija", production "Proizvodnja"; goods none (-1).
int tipPorodice(int porodica);

// What the dialog holds at Save.
struct Izbor {
    int tip = -1;              // position of the type
    int robTro = -1;           // 0 "Roba", 1 "Troškovi", -1 none
    bool kol = true, kart = true;
    qint64 magacin = 0;        // the chosen warehouse, 0 none
    qint64 drugi = 0;          // the second combo's id: a VAT type, or for a transfer the second warehouse
};

// The columns of the register's own row.
struct Kolone {
    QString tip;
    int kol = 0, kart = 0, rob = 1;
    qint64 mag = 0, mag2 = 0, tippdv = 0;
};
// Goods unless "Troškovi" is chosen; a transfer has a second warehouse and no VAT type.
Kolone kolone(const Izbor& i);

}  // namespace Registar
