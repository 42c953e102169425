#include "documents/ModelStavki.h"

#include "common/Formati.h"
#include "data/Baza.h"
#include "documents/StavkeDokumenta.h"
#include "masterdata/Brojevi.h"

#include <QMetaObject>
#include <cmath>

namespace {
// Columns of the goods grid (the work order's grid has t_ajmkol in 7 and nothing after it).
constexpr int kKol = 5, kAlt = 6, kNc = 7, kPc = 8, kRab = 9, kAjm = 11, kNeto = 12, kAjmNalog = 7;

double zaokruzi(double v, int decimale) {
    const double f = std::pow(10.0, std::min(decimale, 10));
    return std::round(v * f) / f;
}
}  // namespace

ModelStavki::ModelStavki(QObject* roditelj) : ListaModel(roditelj) {}

void ModelStavki::postaviVrstu(Urednik::Vrsta v, int decimale) {
    vrsta_ = v;
    decimale_ = decimale;
    red_ = -1;
}

Qt::ItemFlags ModelStavki::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = ListaModel::flags(i);
    if (i.isValid() && Urednik::kolonaMenja(vrsta_, i.column())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant ModelStavki::data(const QModelIndex& i, int uloga) const {
    if (!i.isValid()) return {};
    const QVariant v = vrednost(i.row(), i.column());
    if (i.column() == 0 && uloga == Qt::DisplayRole) return v.isNull() ? QString() : QString::number(v.toLongLong());
    if (i.column() >= kKol && (uloga == Qt::DisplayRole || uloga == Qt::EditRole)) {
        if (v.isNull()) return QString();
        if (uloga == Qt::DisplayRole) return Funkcije::FormatBroja(v.toDouble(), decimale_);
        QLocale l = Funkcije::SrpskiLokal();
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l.toString(v.toDouble(), 'g', 15);
    }
    if (i.column() >= 3 && uloga == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    return ListaModel::data(i, uloga);
}

bool ModelStavki::setData(const QModelIndex& i, const QVariant& v, int uloga) {
    if (!i.isValid() || uloga != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    const QString tekst = v.toString();
    std::optional<double> broj = tekst.trimmed().isEmpty() ? std::optional<double>(0.0) : Brojevi::ceo(tekst);
    if (!broj) {
        // The message waits until the editor has closed.
        QMetaObject::invokeMethod(this, [this, k = i.column()] { emit neispravno(k); }, Qt::QueuedConnection);
        return false;
    }
    if (red_ >= 0 && red_ != i.row()) sacuvaj();
    red_ = i.row();
    postaviVrednost(i.row(), i.column(), *broj);
    izracunaj(i.row(), i.column());
    return true;
}

void ModelStavki::izracunaj(int red, int kolona) {
    const bool nalog = vrsta_ == Urednik::Vrsta::RadniNalog;
    const double ajm = vrednost(red, nalog ? kAjmNalog : kAjm).toDouble();
    if (kolona == kKol && ajm != 0)
        postaviVrednost(red, kAlt, zaokruzi(vrednost(red, kKol).toDouble() / ajm, decimale_));
    else if (kolona == kAlt)
        postaviVrednost(red, kKol, zaokruzi(vrednost(red, kAlt).toDouble() * ajm, decimale_));
    if (nalog) return;
    Urednik::Profil p;
    p.vrsta = vrsta_;
    const double q = vrednost(red, kKol).toDouble();
    const double c = vrednost(red, p.vrstaCene() == QLatin1String("pc") ? kPc : kNc).toDouble();
    const double r = vrednost(red, kRab).toDouble();
    postaviVrednost(red, kNeto, q * (c - c * r / 100.0));
}

void ModelStavki::sacuvaj() {
    if (red_ < 0) return;
    const int r = red_;
    if (r >= ucitanoRedova()) {
        red_ = -1;
        return;
    }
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
    red_ = -1;
}
