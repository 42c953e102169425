/*
 * Turns text typed into the item grid and the cost grid into checked numbers and writes them to
 * temporary working tables. Both grids read numbers through procitajKolonu, which reports a
 * refusal by a queued signal. The item grid buffers one row: setData marks it in red_, izracunaj
 * fills the dependent cells, and sacuvaj writes it before another row is edited or the model is
 * reset. The cost grid has no buffer: its setData writes to the table first and changes the shown
 * cell only when that succeeded.
 */
#include "documents/ModelStavki.h"

#include "common/Formati.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/JetCompat.h"
#include "documents/StavkeDokumenta.h"

#include <QMetaObject>
#include <algorithm>

namespace {
// Columns of the goods grid (the work order's grid has t_ajmkol in 7 and nothing after it).
constexpr int kKol = 5, kAlt = 6, kNc = 7, kPc = 8, kRab = 9, kAjm = 11, kNeto = 12, kAjmNalog = 7;

// A converted quantity as the grid shows it: half to even, as every shown amount.
double zaokruzi(double v, int decimale) { return JetCompat::roundHalfEven(v, std::min(decimale, 10)); }
}  // namespace

std::optional<double> ModelUnosa::procitajKolonu(int kolona, const QString& tekst, UnosBroja::Vrsta vrsta) {
    QString poruka;
    const std::optional<double> b =
        UnosBroja::broj(tekst, vrsta, headerData(kolona, Qt::Horizontal).toString(), &poruka);
    if (!b) prijavi(kolona, poruka);
    return b;
}

// A null gives an empty text instead of 0, so the editor of a cell without a value opens empty.
QString ModelUnosa::tekstZaUnos(const QVariant& v) { return v.isNull() ? QString() : Funkcije::BrojZaUnos(v.toDouble()); }

void ModelUnosa::prijavi(int kolona, const QString& poruka) {
    const QString tekst =
        poruka.isEmpty() ? UnosBroja::porukaNijeBroj(headerData(kolona, Qt::Horizontal).toString()) : poruka;
    // The text is built before queuing and captured by value, so the delivered message does not
    // depend on the headers at that later moment. With this as the context object, Qt drops the
    // call if the model is destroyed first.
    QMetaObject::invokeMethod(this, [this, kolona, tekst] { emit neispravno(kolona, tekst); }, Qt::QueuedConnection);
}

ModelStavki::ModelStavki(QObject* roditelj) : ModelUnosa(roditelj) {
    // Whatever reads the rows again (a header click, a filter) stores the row being edited
    // first, so its values are neither lost nor written to another row afterwards.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        try {
            sacuvaj();
        } catch (const std::exception&) {
            // After the reset the same index may stand for another article, and a later sacuvaj
            // would write that one. The mark is therefore given up when the write fails, and the
            // exception is kept from passing through Qt's signal delivery.
            red_ = -1;
        }
    });
}

// Forgets a pending row without writing it, so a caller that wants its values must call sacuvaj
// first.
void ModelStavki::postaviVrstu(Urednik::Vrsta v, int decimale) {
    vrsta_ = v;
    decimale_ = decimale;
    red_ = -1;
}

Qt::ItemFlags ModelStavki::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = ListaModel::flags(i);
    // setData tests this same flag, so kolonaMenja decides both whether an editor opens and
    // whether a value is accepted.
    if (i.isValid() && Urednik::kolonaMenja(vrsta_, i.column())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant ModelStavki::data(const QModelIndex& i, int uloga) const {
    if (!i.isValid()) return {};
    const QVariant v = vrednost(i.row(), i.column());
    if (i.column() == 0 && uloga == Qt::DisplayRole) return v.isNull() ? QString() : QString::number(v.toLongLong());
    // A null quantity or amount shows as empty, not as 0. The display text has decimale_ decimals,
    // while the editor gets the plain form from tekstZaUnos.
    if (i.column() >= kKol && (uloga == Qt::DisplayRole || uloga == Qt::EditRole)) {
        if (v.isNull()) return QString();
        if (uloga == Qt::DisplayRole) return Funkcije::FormatBroja(v.toDouble(), decimale_);
        return tekstZaUnos(v);
    }
    if (i.column() >= 3 && uloga == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    return ListaModel::data(i, uloga);
}

bool ModelStavki::setData(const QModelIndex& i, const QVariant& v, int uloga) {
    if (!i.isValid() || uloga != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    // The discount is a percentage; quantities and prices are amounts.
    const bool rabat = i.column() == kRab && vrsta_ != Urednik::Vrsta::RadniNalog;
    const std::optional<double> b =
        procitajKolonu(i.column(), v.toString(), rabat ? UnosBroja::Vrsta::Procenat : UnosBroja::Vrsta::Iznos);
    if (!b) return false;
    // Only one row can be pending, so the earlier one must reach tmpui before red_ moves on. If
    // that write fails, the new value is refused and the earlier row stays pending.
    if (red_ >= 0 && red_ != i.row()) {
        try {
            sacuvaj();
        } catch (const std::exception&) {
            prijavi(i.column());
            return false;
        }
    }
    red_ = i.row();
    postaviVrednost(i.row(), i.column(), *b);
    // This must come before the quantity test below, because a value typed into kAlt reaches kKol
    // only through it.
    izracunaj(i.row(), i.column());
    if ((i.column() == kKol || i.column() == kAlt) && vrednost(i.row(), kKol).toDouble() != 0)
        emit unetArtikal(artikal(i.row()));
    return true;
}

// Converts between the two quantities, then recomputes the net value. With ajm 12 and 2 decimals,
// 30 typed into kKol gives kAlt 2.5, and 2.5 typed into kAlt gives kKol 30. With ajm 0, a typed
// kKol leaves kAlt alone, while a typed kAlt sets kKol to 0.
void ModelStavki::izracunaj(int red, int kolona) {
    const bool nalog = vrsta_ == Urednik::Vrsta::RadniNalog;
    const double ajm = vrednost(red, nalog ? kAjmNalog : kAjm).toDouble();
    if (kolona == kKol && ajm != 0)
        postaviVrednost(red, kAlt, zaokruzi(vrednost(red, kKol).toDouble() / ajm, decimale_));
    else if (kolona == kAlt)
        postaviVrednost(red, kKol, zaokruzi(vrednost(red, kAlt).toDouble() * ajm, decimale_));
    // The work order's grid ends at column 7, so the price, discount and net columns used below do
    // not exist there.
    if (nalog) return;
    Urednik::Profil p;
    p.vrsta = vrsta_;
    const double q = vrednost(red, kKol).toDouble();
    const double c = vrednost(red, p.vrstaCene() == QLatin1String("pc") ? kPc : kNc).toDouble();
    const double r = vrednost(red, kRab).toDouble();
    // For quantity 30, price 100 and discount 10 this is 30 * (100 - 10) = 2700. The result is
    // stored unrounded; data() limits the decimals only for display.
    postaviVrednost(red, kNeto, q * (c - c * r / 100.0));
}

void ModelStavki::sacuvaj() {
    if (red_ < 0) return;
    const int r = red_;
    // The row is no longer among the fetched ones, so there are no values to write and only the
    // mark is cleared.
    if (r >= ucitanoRedova()) {
        red_ = -1;
        return;
    }
    // Both statements find the row by its article, so tmpui must hold an article once; a second
    // row with the same t_art would be overwritten too.
    const QString ui = Urednik::RadneTabele::tmpui();
    if (vrsta_ == Urednik::Vrsta::RadniNalog) {
        Sql::promeni(QStringLiteral("UPDATE %1 SET t_kol = ?, t_altkol = ? WHERE t_art = ?").arg(ui),
                     {vrednost(r, kKol).toDouble(), vrednost(r, kAlt).toDouble(), artikal(r)});
    } else {
        Sql::promeni(QStringLiteral("UPDATE %1 SET t_kol = ?, t_altkol = ?, t_nc = ?, t_pc = ?, t_rab = ?, t_netovrednost = ? "
                                    "WHERE t_art = ?")
                         .arg(ui),
                     {vrednost(r, kKol).toDouble(), vrednost(r, kAlt).toDouble(), vrednost(r, kNc), vrednost(r, kPc),
                      vrednost(r, kRab).toDouble(), vrednost(r, kNeto).toDouble(), artikal(r)});
    }
    // Reached only when the statement did not throw, which is what keeps a failed row pending.
    red_ = -1;
}

// ---------------------------------------------------------------------------------------
// ModelTroskova

namespace {
// The columns of the service layout that edit, by index: the line's own fields.
bool menjaTrosak(bool nalog, int k) { return nalog ? k >= 1 && k <= 3 : (k >= 2 && k <= 6) || k == 8 || k == 10; }
}  // namespace

Qt::ItemFlags ModelTroskova::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = ListaModel::flags(i);
    if (i.isValid() && menjaTrosak(nalog_, i.column())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant ModelTroskova::data(const QModelIndex& i, int uloga) const {
    // This test comes first so that the editor of a number column gets ungrouped text, whatever
    // form the cell is displayed in.
    if (i.isValid() && uloga == Qt::EditRole && vrsta(i.column()) == VrstaKolone::Broj)
        return tekstZaUnos(vrednost(i.row(), i.column()));
    // A work order's cost quantities have twice the decimals, as its material has.
    if (i.isValid() && nalog_ && i.column() == 2 && uloga == Qt::DisplayRole) {
        const QVariant v = vrednost(i.row(), 2);
        return v.isNull() ? QString() : Funkcije::FormatBroja(v.toDouble(), 2 * Promenljive::Decimale);
    }
    // The line's id and its VAT type's id are whole numbers.
    if (i.isValid() && (i.column() == 0 || (!nalog_ && i.column() == 9)) && uloga == Qt::DisplayRole) {
        const QVariant v = vrednost(i.row(), i.column());
        return v.isNull() ? QString() : QString::number(v.toLongLong());
    }
    return ListaModel::data(i, uloga);
}

bool ModelTroskova::setData(const QModelIndex& i, const QVariant& v, int uloga) {
    if (!i.isValid() || uloga != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    const int k = i.column();
    const QString polje = kolona(k).izraz;
    QVariant vrednostPolja = v.toString();
    if (vrsta(k) == VrstaKolone::Broj) {
        const std::optional<double> b = procitajKolonu(k, v.toString(), UnosBroja::Vrsta::Iznos);
        if (!b) return false;
        vrednostPolja = *b;
    }
    const qint64 id = linija(i.row());
    try {
        if (!nalog_ && k == 10) {
            // A line without a quantity has no price to derive.
            if (!Urednik::vrednostTroska(id, vrednostPolja.toDouble())) {
                QMetaObject::invokeMethod(this, [this] { emit vrednostBezKolicine(); }, Qt::QueuedConnection);
                return false;
            }
            // Shows the derived price in column 4 without reading the line again: a value of 120
            // with VAT amount 20 and quantity 4 gives (120 - 20) / 4 = 25. The check above has
            // already turned away lines without a quantity, so the division has a divisor.
            const double kol = vrednost(i.row(), 3).toDouble();
            postaviVrednost(i.row(), 4, (vrednostPolja.toDouble() - vrednost(i.row(), 6).toDouble()) / kol);
        } else {
            // The column's name is the program's own (the grid's definition), never typed text.
            Sql::promeni(QStringLiteral("UPDATE %1 SET %2 = ? WHERE d_id = ?").arg(Urednik::RadneTabele::tmpdod(), Sql::ime(polje)),
                         {vrednostPolja, id});
        }
    } catch (const std::exception&) {
        prijavi(k);
        return false;
    }
    // Comes after the write, so a failed statement leaves the old value in the cell.
    postaviVrednost(i.row(), k, vrednostPolja);
    return true;
}
