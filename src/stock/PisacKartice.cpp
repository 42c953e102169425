#include "stock/PisacKartice.h"

#include "stock/Zalihe.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <functional>

namespace Zalihe::Kartica {

namespace {

// What the card keeps of a value: an infinite or undefined one (from a line stored with an
// infinite price) is kept as 0.
double konacno(double x) { return std::isfinite(x) ? x : 0.0; }

}  // namespace

Pisac::Pisac(const QString& tmp, bool odlozi) : tmp_(tmp), odlozi_(odlozi) {
    if (!odlozi_) nabavne_ = kolone();
}

QHash<qint64, QString> Pisac::kolone() {
    QHash<qint64, QString> r;
    const QStringList postoje = Baza::kolone(QStringLiteral("cene"));
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT m_id, m_nab FROM magacin WHERE m_nab IS NOT NULL"));
    while (Sql::sledeci(q)) {
        const QString kol = QStringLiteral("c_") + QString::number(q.value(1).toLongLong());
        if (postoje.contains(kol, Qt::CaseInsensitive)) r.insert(q.value(0).toLongLong(), kol);
    }
    return r;
}

namespace {

// Of the values kept for a table's cells (an article's, in a warehouse's column), those the
// cell holds already are dropped, and those without a row to be written in; a warehouse whose
// column kolona does not give (empty) keeps its values.
template <typename T>
void samoRazliciti(QList<T>& kept, const QString& tabela, const QString& kljuc,
                   const std::function<QString(qint64)>& kolona, const std::function<double(const T&)>& vrednost) {
    QHash<qint64, QList<qint64>> poMagacinu;
    for (const T& x : std::as_const(kept)) poMagacinu[x.mag] << x.art;
    QSet<qint64> provereni;
    QHash<QPair<qint64, qint64>, QVariant> sada;
    for (auto it = poMagacinu.cbegin(); it != poMagacinu.cend(); ++it) {
        const QString kol = kolona(it.key());
        if (kol.isEmpty()) continue;
        provereni.insert(it.key());
        Sql::Naredba q(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (SELECT value FROM json_each(?1))").arg(kljuc, kol, tabela));
        q.vezi(1, listaJson(*it).toUtf8());
        while (q.red()) sada.insert({q.broj(0), it.key()}, q.jeNull(1) ? QVariant() : QVariant(q.realan(1)));
    }
    kept.removeIf([&](const T& x) {
        if (!provereni.contains(x.mag)) return false;
        const auto it = sada.constFind({x.art, x.mag});
        return it == sada.constEnd() || (it->isValid() && it->toDouble() == vrednost(x));
    });
}

}  // namespace

void Pisac::bezUpisanih() {
    // A warehouse without its purchase price list has none to write.
    const QHash<qint64, QString> nab = kolone();
    odlozeneNabavne_.removeIf([&nab](const Nabavna& n) { return !nab.contains(n.mag); });
    samoRazliciti<Nabavna>(odlozeneNabavne_, QStringLiteral("cene"), QStringLiteral("c_art"),
                           [&nab](qint64 mag) { return Sql::ime(nab.value(mag)); }, [](const Nabavna& n) { return n.cena; });
    // A warehouse without its stock column keeps its values: their write says so.
    const QStringList postoje = Baza::kolone(QStringLiteral("zalihe"));
    samoRazliciti<Zaliha>(odlozeneZalihe_, QStringLiteral("zalihe"), QStringLiteral("z_art"),
                          [&postoje](qint64 mag) {
                              const QString kol = QStringLiteral("z_") + QString::number(mag);
                              return postoje.contains(kol, Qt::CaseInsensitive) ? Sql::kolonaZaliha(mag, postoje) : QString();
                          },
                          [](const Zaliha& z) { return z.kolicina; });
}

void Pisac::nabavna(qint64 art, qint64 mag, double cena) {
    if (odlozi_) {
        odlozeneNabavne_.append({art, mag, cena});
        return;
    }
    const auto nab = nabavne_.constFind(mag);
    if (nab == nabavne_.constEnd()) return;
    std::unique_ptr<Sql::Naredba>& u = cene_[*nab];
    if (!u)
        u = std::make_unique<Sql::Naredba>(QStringLiteral("UPDATE cene SET ") + Sql::ime(*nab) +
                                           QStringLiteral(" = ?1 WHERE c_art = ?2 AND ") + Sql::ime(*nab) +
                                           QStringLiteral(" IS NOT ?1"));
    u->vezi(1, cena);
    u->vezi(2, art);
    u->izvrsi();
}

void Pisac::stanje(qint64 art, qint64 mag, double kolicina) {
    if (odlozi_) {
        odlozeneZalihe_.append({art, mag, kolicina});
        return;
    }
    std::unique_ptr<Sql::Naredba>& u = zalihe_[mag];
    if (!u) {
        const QString kol = Sql::kolonaZaliha(mag);
        u = std::make_unique<Sql::Naredba>(QStringLiteral("UPDATE zalihe SET ") + kol + QStringLiteral(" = ?1 WHERE z_art = ?2 AND ") +
                                           kol + QStringLiteral(" IS NOT ?1"));
    }
    u->vezi(1, kolicina);
    u->vezi(2, art);
    u->izvrsi();
}

void Pisac::upisi(const QString& sql, QList<Cena>& cene) {
    if (cene.isEmpty()) return;
    Sql::Naredba u(sql);
    poRedu(cene);
    for (const Cena& c : cene) {
        u.vezi(1, c.cena);
        u.vezi(2, c.linija);
        u.izvrsi();
    }
    cene.clear();
}

void Pisac::kartica(qint64 art, QList<RedKartice> redovi) {
    if (odlozi_) {
        odlozenaKartica_ = std::move(redovi);
        imaKarticu_ = true;
        artKartice_ = art;
        return;
    }
    const int n = int(redovi.size());
    // The card, for the viewer: many rows to a statement.
    const QString glavaUpisa = QStringLiteral("INSERT INTO ") + tmp_ +
                               QStringLiteral(" (t_datum, t_opis, t_ulaz, t_izlaz, T_nc, t_pc, t_nv, t_pv, t_par, t_dok, "
                                              "t_vre, t_art) VALUES ");
    auto upisKartice = [&glavaUpisa](int redova) {
        QStringList mesta(redova, QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        return glavaUpisa + mesta.join(QStringLiteral(", "));
    };
    const QByteArray prazno("");
    auto vezi = [&prazno](Sql::Naredba& u, int od, const RedKartice& r) {
        u.vezi(od + 1, r.datum.isEmpty() ? QByteArray() : r.datum);
        u.vezi(od + 2, r.opis.isNull() ? prazno : r.opis);
        u.vezi(od + 3, konacno(r.ulaz));
        u.vezi(od + 4, konacno(r.izlaz));
        u.vezi(od + 5, konacno(r.nc));
        u.vezi(od + 6, konacno(r.pc));
        u.vezi(od + 7, konacno(r.nv));
        u.vezi(od + 8, konacno(r.pv));
        if (r.parNull) u.veziNull(od + 9);
        else u.vezi(od + 9, r.par);
        u.vezi(od + 10, r.dok);
        u.vezi(od + 11, r.vre.isEmpty() ? QByteArray() : r.vre);
        u.vezi(od + 12, r.mag);
    };
    // A long card goes in blocks of rows; a short one, and what is left, a row at a time
    // (a statement of many rows costs more to prepare than a few rows cost to write).
    const int blok = 32;
    int i = 0;
    if (n >= 4 * blok) {
        Sql::Naredba u(upisKartice(blok));
        for (; i + blok <= n; i += blok) {
            for (int j = 0; j < blok; ++j) vezi(u, 12 * j, redovi[i + j]);
            u.izvrsi();
        }
    }
    if (i < n) {
        Sql::Naredba u(upisKartice(1));
        for (; i < n; ++i) {
            vezi(u, 0, redovi[i]);
            u.izvrsi();
        }
    }
}

}  // namespace Zalihe::Kartica
