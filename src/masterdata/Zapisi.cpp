#include "masterdata/Zapisi.h"

#include "common/Dijalozi.h"
#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "masterdata/Brojevi.h"
#include "masterdata/Podesavanje.h"
#include "masterdata/Pozivaoci.h"
#include "masterdata/Raspored.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlRecord>

namespace P = Promenljive;

namespace Zapisi {

Vrsta::Vrsta(QString mod, PozivalacEditora* pozivalac)
    : mod_(std::move(mod)), pozivalac_(pozivalac), prozorPozivaoca_(pozivalac ? pozivalac->prozor() : nullptr) {}

void Vrsta::aktivirajPozivaoca() const {
    if (prozorPozivaoca_) RegistarProzora::aktiviraj(prozorPozivaoca_);
}

QString porukaNemaZapisa() { return QStringLiteral("Podatak koji menjate više ne postoji."); }

namespace {

// A stored value as the field shows it: Null is an empty field, a whole number has no
// decimals.
QString uTekst(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// The row of one record as field texts, in the order of the columns; empty when it is gone.
std::optional<QStringList> procitajRed(const QString& sql, const QVariantList& vrednosti, int kolona) {
    QSqlQuery q = Sql::izvrsi(sql, vrednosti);
    if (!q.next()) return std::nullopt;
    QStringList l;
    for (int i = 0; i < kolona; ++i) l << uTekst(q.value(i));
    return l;
}

// Fills the fields from the record's row (its columns in field order, then the column of
// its tree node, when the kind has one) and chooses the node "<letter><id>". A record
// that is gone leaves the fields empty.
void ucitajZapis(Procedura& p, Sadrzaj& s, const QString& sql, qint64 id, int polja, const QString& slovoCvora = {}) {
    p.korak([&] {
        const int kolona = polja + (slovoCvora.isEmpty() ? 0 : 1);
        const auto red = procitajRed(sql, {id}, kolona);
        if (!red) return;
        s.polja = red->mid(0, polja);
        if (!slovoCvora.isEmpty() && red->at(polja).toLongLong() != 0) s.cvor = slovoCvora + red->at(polja);
    });
    while (s.polja.size() < polja) s.polja << QString();
}

bool postoji(const QString& sql, const QVariantList& vrednosti) { return !Sql::vrednost(sql, vrednosti).isNull(); }

// The id after a node key's first letter; 0 for the root, an empty key or no number.
qint64 idCvora(const QString& kljuc) { return kljuc.mid(1).toLongLong(); }

QVariantList uVrednosti(const QStringList& l, int od, int n) {
    QVariantList v;
    for (int i = od; i < od + n; ++i) v << l.value(i);
    return v;
}

// ---------------------------------------------------------------- own firm

const QStringList kLabeleFirme = {QStringLiteral("Naziv"),      QStringLiteral("Pun naziv"), QStringLiteral("Adresa"),
                                  QStringLiteral("Grad"),       QStringLiteral("Telefon"),   QStringLiteral("Tekući rn."),
                                  QStringLiteral("Mat.br."),    QStringLiteral("Delatnost"), QStringLiteral("PIB"),
                                  QStringLiteral("E-mail"),     QStringLiteral("WEB")};

class Firma : public Vrsta {
public:
    using Vrsta::Vrsta;
    Sadrzaj ucitaj(Procedura& p) override {
        Sadrzaj s;
        s.naslov = QStringLiteral("Izmena podataka o preduzeću");
        s.labele = kLabeleFirme;
        id_ = P::FirmaID;
        ucitajZapis(p, s,
                    QStringLiteral("SELECT f_naziv, f_punnaziv, f_adresa, f_grad, f_telefon, f_racun, f_mb, f_del, "
                                   "f_pib, f_mail, f_web FROM firma WHERE f_id = ?"),
                    id_, 11);
        return s;
    }
    std::optional<Odbijanje> proveri(Unos&) override {
        if (!postoji(QStringLiteral("SELECT 1 FROM firma WHERE f_id = ?"), {id_}))
            return Odbijanje{porukaNemaZapisa(), Raspored::polje(0)};
        return std::nullopt;
    }
    void upisi(const Unos& u) override {
        QVariantList v = uVrednosti(u.polja, 0, 11);
        v << id_;
        Sql::promeni(QStringLiteral("UPDATE firma SET f_naziv = ?, f_punnaziv = ?, f_adresa = ?, f_grad = ?, "
                                    "f_telefon = ?, f_racun = ?, f_mb = ?, f_del = ?, f_pib = ?, f_mail = ?, "
                                    "f_web = ? WHERE f_id = ?"),
                     v);
        Funkcije::InLog(QStringLiteral("Izmena podataka o preduzeću"));
    }

private:
    qint64 id_ = 0;
};

// ---------------------------------------------------------------- settings

QString putanjaPodesavanja() { return Funkcije::uFolderu(QStringLiteral("ravo.ini")); }

class Podesavanja : public Vrsta {
public:
    using Vrsta::Vrsta;
    Sadrzaj ucitaj(Procedura& p) override {
        Sadrzaj s;
        s.naslov = QStringLiteral("Podešavanje");
        p.korak([&] {
            QFile f(putanjaPodesavanja());
            if (!f.exists()) return;
            if (!f.open(QIODevice::ReadOnly))
                throw GreskaIzuzetak(BrojGreske::NemaFajla, QStringLiteral("Fajl ne može da se pročita: ") + f.fileName());
            fajl_ = PodesavanjaFajl::citaj(QString::fromUtf8(f.readAll()));
        });
        for (int i = 0; i < fajl_.redovi.size(); ++i) {
            const auto& r = fajl_.redovi[i];
            s.labele << r.kljuc;
            s.polja << r.vrednost;
            if (r.kljuc.toLower() == QLatin1String("baza") && s.redBaza < 0) s.redBaza = i;
        }
        s.duzinaPrvog = 32767;
        return s;
    }
    std::optional<Odbijanje> proveri(Unos& u) override {
        const QList<PodesavanjaFajl::Red> r = redovi(u);
        const QString los = PodesavanjaFajl::losKljuc(r);
        if (los.isEmpty()) return std::nullopt;
        int i = 0;
        while (r[i].kljuc != los) ++i;
        return Odbijanje{QStringLiteral("Neispravna vrednost podešavanja \"") + los + QStringLiteral("\"."),
                         Raspored::polje(i)};
    }
    void upisi(const Unos& u) override {
        const QList<PodesavanjaFajl::Red> r = redovi(u);
        for (int i = 0; i < r.size(); ++i) {
            const QString k = r[i].kljuc.toLower();
            if ((k == QLatin1String("baza") || k == QLatin1String("connstring")) &&
                r[i].vrednost != fajl_.redovi[i].vrednost)
                menjaBazu_ = true;
        }
        const QByteArray tekst = PodesavanjaFajl::tekst(r, fajl_.ostatak);
        QSaveFile f(putanjaPodesavanja());
        if (!f.open(QIODevice::WriteOnly) || f.write(tekst) != tekst.size() || !f.commit())
            throw GreskaIzuzetak(75, QStringLiteral("Fajl ne može da se upiše: ") + putanjaPodesavanja());
        Podesavanje::ucitaj(QString::fromUtf8(tekst));
        Funkcije::InLog(QStringLiteral("Izmena podešavanja programa"));
    }
    bool trazePonovnoPokretanje() const override { return menjaBazu_; }

private:
    QList<PodesavanjaFajl::Red> redovi(const Unos& u) const {
        QList<PodesavanjaFajl::Red> r = fajl_.redovi;
        for (int i = 0; i < r.size(); ++i) r[i].vrednost = u.polja.value(i);
        return r;
    }
    PodesavanjaFajl::Fajl fajl_;
    bool menjaBazu_ = false;
};

// ---------------------------------------------------------------- article

const QStringList kLabeleArtikla = {QStringLiteral("Šifra"),   QStringLiteral("Naziv"),
                                    QStringLiteral("Jed. mere"), QStringLiteral("Alt. jed. mere"),
                                    QStringLiteral("Količina u alt.JM"), QStringLiteral("Porez %"),
                                    QStringLiteral("Napomena")};

class Artikal : public Vrsta {
public:
    using Vrsta::Vrsta;
    Sadrzaj ucitaj(Procedura& p) override {
        Sadrzaj s;
        s.labele = kLabeleArtikla;
        s.stablo = QStringLiteral("vrste");
        if (nov()) {
            s.naslov = QStringLiteral("Otvaranje novog artikla");
            s.polja = {QString(), QString(), QStringLiteral("kom"), QStringLiteral("kom"), QStringLiteral("1"),
                       P::DefaultPorez, QString()};
            return s;
        }
        s.naslov = QStringLiteral("Izmena artikla");
        id_ = P::IzmenaID;
        ucitajZapis(p, s,
                    QStringLiteral("SELECT a_sif, a_naziv, a_jm, a_ajm, a_ajmk, a_por, a_memo, a_vrs FROM artikli "
                                   "WHERE a_id = ?"),
                    id_, 7, QStringLiteral("v"));
        return s;
    }
    std::optional<Odbijanje> proveri(Unos& u) override {
        // The code, name, units and note are stored with a backtick for every apostrophe.
        for (QString& t : u.polja) t.replace(QLatin1Char('\''), QLatin1Char('`'));
        if (nov()) {
            if (u.polja.value(1).isEmpty()) return Odbijanje{QStringLiteral("Artikal mora imati naziv!"), Raspored::polje(1)};
            return std::nullopt;
        }
        if (!postoji(QStringLiteral("SELECT 1 FROM artikli WHERE a_id = ?"), {id_}))
            return Odbijanje{porukaNemaZapisa(), Raspored::polje(0)};
        for (int i : {4, 5})
            if (!Brojevi::ceo(u.polja.value(i)))
                return Odbijanje{Brojevi::porukaNijeBroj(kLabeleArtikla[i]), Raspored::polje(i)};
        return std::nullopt;
    }
    void upisi(const Unos& u) override {
        const qint64 vrsta = idCvora(u.odabraniCvor);
        if (nov()) {
            const double ajmk = Brojevi::vodeci(u.polja.value(4));
            const double por = Brojevi::vodeci(u.polja.value(5));
            QVariantList v = uVrednosti(u.polja, 0, 4);
            v << ajmk << por << u.polja.value(6) << vrsta;
            id_ = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_jm, a_ajm, a_ajmk, a_por, a_memo, "
                                            "a_vrs) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                             v);
            // The new article's stock and price rows: 0 in the column of every warehouse
            // and every price list.
            ubaciNule(QStringLiteral("zalihe"), QStringLiteral("z_art"), QStringLiteral("SELECT m_id FROM magacin"),
                      [](qint64 m) { return Sql::kolonaZaliha(m); });
            ubaciNule(QStringLiteral("cene"), QStringLiteral("c_art"), QStringLiteral("SELECT c_id FROM cenovnici"),
                      [](qint64 c) { return Sql::kolonaCena(c); });
            Sql::ubaci(QStringLiteral("INSERT INTO %1 (t_art, t_sif, t_naz, t_jm, t_ajm, t_ajmkol, t_por) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?)")
                           .arg(Sql::ime(QStringLiteral("tmpui") + QString::number(P::ProcesID))),
                       {id_, u.polja.value(0), u.polja.value(1), u.polja.value(2), u.polja.value(3), ajmk, por});
            return;
        }
        QVariantList v = uVrednosti(u.polja, 0, 4);
        v << *Brojevi::ceo(u.polja.value(4)) << *Brojevi::ceo(u.polja.value(5)) << u.polja.value(6) << vrsta << id_;
        Sql::promeni(QStringLiteral("UPDATE artikli SET a_sif = ?, a_naziv = ?, a_jm = ?, a_ajm = ?, a_ajmk = ?, "
                                    "a_por = ?, a_memo = ?, a_vrs = ? WHERE a_id = ?"),
                     v);
        Funkcije::InLog(QStringLiteral("Izmena podataka o artiklu, id=") + QString::number(id_));
    }
    void posleUpisa() override {
        if (auto* z = pozivalac<PozivalacZalihe>()) {
            z->osveziListu();
            aktivirajPozivaoca();
        }
    }
    qint64 id() const { return id_; }

private:
    template <class Kolona>
    void ubaciNule(const QString& tabela, const QString& kljuc, const QString& upitIdova, Kolona kolona) {
        QStringList kolone{kljuc};
        QStringList mesta{QStringLiteral("?")};
        QSqlQuery q = Sql::izvrsi(upitIdova);
        while (q.next()) {
            kolone << kolona(q.value(0).toLongLong());
            mesta << QStringLiteral("0");
        }
        Sql::ubaci(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(Sql::ime(tabela), kolone.join(QLatin1Char(',')), mesta.join(QLatin1Char(','))),
                   {id_});
    }
    qint64 id_ = 0;
};

// ---------------------------------------------------------------- partner

const QStringList kLabelePartnera = {QStringLiteral("Naziv"),   QStringLiteral("Adresa"),    QStringLiteral("Grad"),
                                     QStringLiteral("Telefon"), QStringLiteral("PIB"),       QStringLiteral("Tekući rn."),
                                     QStringLiteral("Rabat (%)"), QStringLiteral("Odl. plaćanje")};

class Partner : public Vrsta {
public:
    using Vrsta::Vrsta;
    Sadrzaj ucitaj(Procedura& p) override {
        Sadrzaj s;
        s.naslov = nov() ? QStringLiteral("Otvaranje novog partnera") : QStringLiteral("Izmena partnera");
        s.labele = kLabelePartnera;
        s.stablo = QStringLiteral("tippar");
        if (nov()) {
            s.polja = QStringList(8, QString());
            return s;
        }
        if (auto* par = pozivalac<PozivalacPartneri>()) id_ = par->tekuciPartner();
        ucitajZapis(p, s,
                    QStringLiteral("SELECT p_naziv, p_adresa, p_grad, p_telefon, p_pib, p_racun, p_rab, p_odl, p_tip "
                                   "FROM partneri WHERE p_id = ?"),
                    id_, 8, QStringLiteral("t"));
        return s;
    }
    std::optional<Odbijanje> proveri(Unos& u) override {
        if (idCvora(u.izabraniCvor) == 0)
            return Odbijanje{QStringLiteral("Morate odabrati tip partnera."), QStringLiteral("TreeView1")};
        if (!nov() && !postoji(QStringLiteral("SELECT 1 FROM partneri WHERE p_id = ?"), {id_}))
            return Odbijanje{porukaNemaZapisa(), Raspored::polje(0)};
        for (int i : {6, 7})
            if (!u.polja.value(i).trimmed().isEmpty() && !Brojevi::ceo(u.polja.value(i)))
                return Odbijanje{Brojevi::porukaNijeBroj(kLabelePartnera[i]), Raspored::polje(i)};
        return std::nullopt;
    }
    void upisi(const Unos& u) override {
        QVariantList v = uVrednosti(u.polja, 0, 6);
        v << Brojevi::ceo(u.polja.value(6)).value_or(0) << Brojevi::ceo(u.polja.value(7)).value_or(0)
          << idCvora(u.izabraniCvor);
        if (nov()) {
            id_ = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv, p_adresa, p_grad, p_telefon, p_pib, "
                                            "p_racun, p_rab, p_odl, p_tip) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             v);
            return;
        }
        v << id_;
        Sql::promeni(QStringLiteral("UPDATE partneri SET p_naziv = ?, p_adresa = ?, p_grad = ?, p_telefon = ?, "
                                    "p_pib = ?, p_racun = ?, p_rab = ?, p_odl = ?, p_tip = ? WHERE p_id = ?"),
                     v);
        Funkcije::InLog(QStringLiteral("Izmena podataka o partneru, id=") + QString::number(id_));
    }
    void posleUpisa() override {
        if (auto* par = pozivalac<PozivalacPartneri>()) {
            if (nov() && !par->prikazuje(id_))
                Dijalozi::tekuci().poruka(QStringLiteral(
                    "Podatak je zapisan, ali mrežu nije trenutno moguće osvežiti. Osvežite podatke ručno."));
            par->osveziListu();
            aktivirajPozivaoca();
        } else if (auto* dok = pozivalac<PozivalacDokument>()) {
            if (nov()) dok->partnerDodat(id_);
            aktivirajPozivaoca();
        }
    }

private:
    qint64 id_ = 0;
};

}  // namespace

std::unique_ptr<Vrsta> napravi(const QString& vrsta, const QString& mod, PozivalacEditora* pozivalac) {
    const QString v = vrsta.toLower();
    if (v == QLatin1String("fir")) return std::make_unique<Firma>(mod, pozivalac);
    if (v == QLatin1String("set")) return std::make_unique<Podesavanja>(mod, pozivalac);
    if (v == QLatin1String("art")) return std::make_unique<Artikal>(mod, pozivalac);
    if (v == QLatin1String("par") || v == QLatin1String("dok")) return std::make_unique<Partner>(mod, pozivalac);
    return nullptr;
}

namespace PodesavanjaFajl {

Fajl citaj(const QString& tekst) {
    Fajl f;
    QStringList linije = tekst.split(QLatin1Char('\n'));
    if (!linije.isEmpty() && linije.last().isEmpty()) linije.removeLast();
    for (QString l : linije) {
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        if (f.redovi.size() == kRedova) {
            f.ostatak << l;
            continue;
        }
        if (l.startsWith(QStringLiteral("//")) || l.trimmed().isEmpty()) continue;
        const int j = l.indexOf(QLatin1Char('='));
        f.redovi << Red{j < 0 ? l : l.left(j), j < 0 ? QString() : l.mid(j + 1)};
    }
    return f;
}

QByteArray tekst(const QList<Red>& redovi, const QStringList& ostatak) {
    QByteArray b;
    for (const Red& r : redovi) b += (r.kljuc + QLatin1Char('=') + r.vrednost).toUtf8() + "\r\n";
    for (const QString& l : ostatak) b += l.toUtf8() + "\r\n";
    return b;
}

QString losKljuc(const QList<Red>& redovi) {
    for (const Red& r : redovi)
        if (!Podesavanje::vazi(r.kljuc, r.vrednost)) return r.kljuc;
    return {};
}

}  // namespace PodesavanjaFajl

}  // namespace Zapisi
