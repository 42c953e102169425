#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the point-of-sale window works with besides its controls: the receipt's lines kept as
// data (the list shows each as one fixed-width text line), the payment rows with the split
// that proposes the missing rest, and the lists the window offers (warehouses, editable price
// lists, partners, articles), each entry with its row's id by position.
namespace Pos {

// One receipt line: the article with its code and name as chosen, the quantity, the price
// and the discount in percent.
struct Stavka {
    qint64 artikal = 0;
    QString sifra, naziv;
    double kolicina = 0, cena = 0, rabat = 0;

    // quantity × price × (1 − discount/100)
    double vrednost() const;
};

// The receipt's total: the sum of its lines' values, not rounded.
double ukupno(const QList<Stavka>& stavke);

// The line as the receipt list shows it, in a fixed-pitch font: code, name, quantity, price,
// discount and value in columns of fixed width (a longer code or name is cut), numbers with
// the decimal comma.
QString tekstStavke(const Stavka& s, int decimale);

// The entry row's boxes read for a line: quantity, price and discount, each with a decimal
// comma or point and in its range. None, with the refusal in *poruka, when a box holds no
// number or one out of range.
std::optional<Stavka> procitajStavku(qint64 artikal, const QString& sifra, const QString& naziv, const QString& kol,
                                     const QString& cena, const QString& rabat, QString* poruka);

// One payment kind of the payment grid and the amount paid with it.
struct Placanje {
    qint64 id = 0;
    QString naziv;
    double iznos = 0;
    QString sifra;  // the fiscal driver's code of the kind
};

// The sum of the payment rows' amounts.
double primljeno(const QList<Placanje>& placanja);

// Cash: the kind whose code for the fiscal driver is "0". The device gives change from cash
// only, so the books do too.
bool gotovina(const Placanje& p);

// Each payment row's share of the change, by position. When more is received than the total,
// the change comes out of the cash rows (the first cash row first, then the next), every
// other kind keeps its whole amount; the non-cash rows together may then not exceed the
// total, else none, with the refusal naming the kind that passes it in *poruka. When less is
// received, every row carries its part of the shortfall in proportion to its amount (a
// negative share), so the rows still add up to the total; nothing received, no share.
std::optional<QList<double>> povracaji(const QList<Placanje>& placanja, double zaUplatu, QString* poruka);

// Enter on a payment row: every row is added up (the amount just typed included); on any row
// but the last the next row becomes current and, when the sum is short of the total, the
// missing rest is added to that row's amount, so that the rows add up to the received sum
// shown. On the last row nothing is proposed and the focus moves on.
struct PosleEntera {
    double primljeno = 0;
    int red = 0;         // the row current afterwards
    bool dalje = false;  // the last row: the focus leaves the grid
};
PosleEntera enter(QList<Placanje>& placanja, int red, double zaUplatu);

// The received sum and the change as the payment frame shows them: a currency amount of the
// Serbian locale with two decimals.
QString iznosValute(double iznos);

// The lists of the window, in the combos' order.
struct Unos {
    qint64 id = 0;
    QString naziv;
    qint64 prodajni = 0;  // a warehouse's selling list m_pro
    qint64 nabavni = 0;   // a warehouse's purchase list m_nab
};
struct Artikli {
    QList<qint64> id;
    QStringList sifre, nazivi;  // by position: one article at one position of both
};
QList<Unos> magacini();   // every warehouse, by name
QList<Unos> cenovnici();  // the price lists that are not read-only, by name
QList<Unos> partneri();   // every partner, by name
Artikli artikli();        // every article, by code and then name
// The entry's position in the list; -1 when it is not there.
int pozicija(const QList<Unos>& lista, qint64 id);

// The position an Enter in an article combo chooses when nothing is chosen: the first entry
// that begins with the typed text, case aside; the first entry when none does; -1 for none.
int prvaPocinje(const QStringList& stavke, const QString& tekst);

// The message of a sale without warehouse, price list or partner.
QString porukaPodesavanja();
// The message of "&Upiši" without an article and of "&Snimi" without lines.
QString porukaBezArtikla();
QString porukaBezStavki();
// The refusal of a line whose quantity is 0.
QString porukaNultaKolicina();

}  // namespace Pos
