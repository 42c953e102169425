/*
 * Defines, for each kind of record an editor can open, how it is loaded, checked, written and
 * reported back to the calling window. napravi picks the class by a code, and one object then
 * serves the whole edit: ucitaj stores the record's id or the file's contents in members that
 * proveri and upisi rely on. proveri must run before upisi, since it may alter the input and upisi
 * dereferences numbers it counts on proveri to have checked. posleUpisa refreshes the caller
 * afterwards. The functions at the end split the settings file into editable rows and a remainder,
 * and put the two together again.
 */
#include "masterdata/Zapisi.h"

#include "common/Dijalozi.h"
#include "common/Formati.h"
#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/UnosBroja.h"
#include "common/UpisFajla.h"
#include "data/Baza.h"
#include "masterdata/Brojevi.h"
#include "masterdata/Podesavanje.h"
#include "masterdata/Pozivaoci.h"
#include "masterdata/Raspored.h"
#include "masterdata/ZapisiPomoc.h"

#include <QFile>
#include <QDate>
#include <QSqlRecord>

namespace P = Promenljive;

namespace Zapisi {

// The caller's window is asked for once, here. Without a caller it is null, and aktivirajPozivaoca
// then does nothing.
Vrsta::Vrsta(QString mod, PozivalacEditora* pozivalac)
    : mod_(std::move(mod)), pozivalac_(pozivalac), prozorPozivaoca_(pozivalac ? pozivalac->prozor() : nullptr) {}

void Vrsta::aktivirajPozivaoca() const {
    if (prozorPozivaoca_) RegistarProzora::aktiviraj(prozorPozivaoca_);
}

// A window kind that is not registered is passed over silently.
void Vrsta::prikaziProzor(const QString& ime) {
    if (RegistarProzora::postojiVrsta(ime)) RegistarProzora::prikazi(ime);
}

QString porukaNemaZapisa() { return QStringLiteral("Podatak koji menjate više ne postoji."); }

namespace Pomoc {

// Null becomes an empty text. Doubles go through BrojZaUnos instead of QVariant's own conversion,
// so that a number appears in the form the program uses for input.
QString uTekst(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return Funkcije::BrojZaUnos(v.toDouble());
    return v.toString();
}

// No value means that there was no row. A row full of nulls is a different result: a list of empty
// texts, one for each of the kolona columns.
std::optional<QStringList> procitajRed(const QString& sql, const QVariantList& vrednosti, int kolona) {
    QSqlQuery q = Sql::izvrsi(sql, vrednosti);
    if (!q.next()) return std::nullopt;
    QStringList l;
    for (int i = 0; i < kolona; ++i) l << uTekst(q.value(i));
    return l;
}

// The query must return the polja field columns first and, when slovoCvora is given, the tree
// node's id as one more column. For an article polja is 7 and the letter "v", so eight columns are
// read, and an a_vrs of 12 gives the node key "v12". A node id of 0 or null leaves s.cvor as it
// was.
void ucitajZapis(Procedura& p, Sadrzaj& s, const QString& sql, qint64 id, int polja, const QString& slovoCvora) {
    p.korak([&] {
        const int kolona = polja + (slovoCvora.isEmpty() ? 0 : 1);
        const auto red = procitajRed(sql, {id}, kolona);
        // Leaves only the step; the padding below still runs.
        if (!red) return;
        s.polja = red->mid(0, polja);
        if (!slovoCvora.isEmpty() && red->at(polja).toLongLong() != 0) s.cvor = slovoCvora + red->at(polja);
    });
    while (s.polja.size() < polja) s.polja << QString();
}

// A null result counts as no row, which is why the callers select the constant 1 and not a column
// that might itself be null.
bool postoji(const QString& sql, const QVariantList& vrednosti) { return !Sql::vrednost(sql, vrednosti).isNull(); }

// Drops the leading letter whatever it is: "v12" and "t12" both give 12. An empty key gives 0,
// which the callers treat as no node.
qint64 idCvora(const QString& kljuc) { return kljuc.mid(1).toLongLong(); }

// Gives exactly n values even when the list is shorter, since value() returns an empty text past
// the end. The number of bound values therefore always fits the placeholders.
QVariantList uVrednosti(const QStringList& l, int od, int n) {
    QVariantList v;
    for (int i = od; i < od + n; ++i) v << l.value(i);
    return v;
}

}  // namespace Pomoc

using namespace Pomoc;

namespace {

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
        // Taken once at loading, so the check and the write concern the firm that was shown even
        // if the shared FirmaID changes meanwhile.
        id_ = P::FirmaID;
        ucitajZapis(p, s,
                    QStringLiteral("SELECT f_naziv, f_punnaziv, f_adresa, f_grad, f_telefon, f_racun, f_mb, f_del, "
                                   "f_pib, f_mail, f_web FROM firma WHERE f_id = ?"),
                    id_, 11);
        return s;
    }
    // An UPDATE that matches no row changes nothing, so a firm that is gone is refused here,
    // before the write.
    std::optional<Odbijanje> proveri(Unos&) override {
        if (!postoji(QStringLiteral("SELECT 1 FROM firma WHERE f_id = ?"), {id_}))
            return Odbijanje{porukaNemaZapisa(), Raspored::polje(0)};
        return std::nullopt;
    }
    void upisi(const Unos& u) override {
        // The positions tie four places together: kLabeleFirme, the SELECT in ucitaj, these values
        // and the UPDATE. A new column has to go to the same position in all of them, and the
        // count 11 has to grow with it; the id stays last for the WHERE.
        QVariantList v = uVrednosti(u.polja, 0, 11);
        v << id_;
        Sql::promeni(QStringLiteral("UPDATE firma SET f_naziv = ?, f_punnaziv = ?, f_adresa = ?, f_grad = ?, "
                                    "f_telefon = ?, f_racun = ?, f_mb = ?, f_del = ?, f_pib = ?, f_mail = ?, "
                                    "f_web = ? WHERE f_id = ?"),
                     v);
        Funkcije::UpisiLog(QStringLiteral("Izmena podataka o preduzeću"));
    }

private:
    qint64 id_ = 0;
};

// ---------------------------------------------------------------- settings

QString putanjaPodesavanja() { return Funkcije::uFolderu(QStringLiteral("ravo.ini")); }

// Edits the settings file as a list of rows: each key is a label and its value the field beside
// it. The fields are matched to the rows by position only, so fajl_ must keep the order it was
// loaded in until the save.
class Podesavanja : public Vrsta {
public:
    using Vrsta::Vrsta;
    Sadrzaj ucitaj(Procedura& p) override {
        Sadrzaj s;
        s.naslov = QStringLiteral("Podešavanje");
        p.korak([&] {
            QFile f(putanjaPodesavanja());
            // A missing file is no error: fajl_ stays empty and the editor gets no rows.
            if (!f.exists()) return;
            if (!f.open(QIODevice::ReadOnly))
                throw GreskaIzuzetak(BrojGreske::NemaFajla, QStringLiteral("Fajl ne može da se pročita: ") + f.fileName());
            fajl_ = PodesavanjaFajl::citaj(QString::fromUtf8(f.readAll()));
        });
        // Offers the address as a row even when the file lacks it, so that it can be filled in. It
        // has to come before the loop that copies the rows into s.
        PodesavanjaFajl::dodajAdresuKursneListe(fajl_);
        for (int i = 0; i < fajl_.redovi.size(); ++i) {
            const auto& r = fajl_.redovi[i];
            s.labele << r.kljuc;
            s.polja << r.vrednost;
            // With the key present twice, the first row counts.
            if (r.kljuc.toLower() == QLatin1String("baza") && s.redBaza < 0) s.redBaza = i;
        }
        s.duzine = {32767};
        return s;
    }
    std::optional<Odbijanje> proveri(Unos& u) override {
        const QList<PodesavanjaFajl::Red> r = redovi(u);
        const QString los = PodesavanjaFajl::losKljuc(r);
        if (los.isEmpty()) return std::nullopt;
        // los was taken from r itself, so the search ends inside the list.
        int i = 0;
        while (r[i].kljuc != los) ++i;
        return Odbijanje{QStringLiteral("Neispravna vrednost podešavanja \"") + los + QStringLiteral("\"."),
                         Raspored::polje(i)};
    }
    void upisi(const Unos& u) override {
        const QList<PodesavanjaFajl::Red> r = redovi(u);
        bool menjaBazu = false;
        // redovi(u) keeps the number and order of the loaded rows, so index i means the same
        // setting in both lists. The values are compared exactly: a difference in letter case or a
        // space counts as a change too.
        for (int i = 0; i < r.size(); ++i) {
            const QString k = r[i].kljuc.toLower();
            if ((k == QLatin1String("baza") || k == QLatin1String("connstring")) &&
                r[i].vrednost != fajl_.redovi[i].vrednost)
                menjaBazu = true;
        }
        // The log line first: a file that cannot be written takes the line back with it.
        Funkcije::UpisiLog(QStringLiteral("Izmena podešavanja programa"));
        const QByteArray tekst = PodesavanjaFajl::tekst(r, fajl_.ostatak);
        UpisFajla::zameniIliGreska(putanjaPodesavanja(), tekst);
        // An address left empty is not in the file; the setting is emptied all the same.
        const bool bezAdrese = std::any_of(r.cbegin(), r.cend(), [](const PodesavanjaFajl::Red& red) {
            return PodesavanjaFajl::jeAdresaKursneListe(red) && red.vrednost.isEmpty();
        });
        // The running settings change only once the file has been replaced. Because tekst leaves
        // an empty address out, reloading that text alone would not mention the setting at all,
        // hence the added line.
        Podesavanje::ucitaj(QString::fromUtf8(tekst) + (bezAdrese ? QStringLiteral("KursnaListaURL=\r\n") : QString()));
        // Only a file written with another database asks for a restart; a failed save
        // leaves nothing pending for the next one.
        menjaBazu_ = menjaBazu;
    }
    bool trazePonovnoPokretanje() const override { return menjaBazu_; }

private:
    // Keys come from the loaded file and values from the fields by position; a field that is
    // missing gives an empty value.
    QList<PodesavanjaFajl::Red> redovi(const Unos& u) const {
        QList<PodesavanjaFajl::Red> r = fajl_.redovi;
        for (int i = 0; i < r.size(); ++i) r[i].vrednost = u.polja.value(i);
        return r;
    }
    // The file as it was loaded. upisi compares the new values with it and takes from it the keys
    // and the remainder.
    PodesavanjaFajl::Fajl fajl_;
    bool menjaBazu_ = false;
};

// ---------------------------------------------------------------- article

const QStringList kLabeleArtikla = {QStringLiteral("Šifra"),   QStringLiteral("Naziv"),
                                    QStringLiteral("Jed. mere"), QStringLiteral("Alt. jed. mere"),
                                    QStringLiteral("Količina u alt.JM"), QStringLiteral("Porez %"),
                                    QStringLiteral("Napomena")};

// A new article and a changed one follow different number rules. For a new one both proveri and
// upisi use Brojevi::vodeci, which returns a plain number, so the value tested is the value
// stored. For a change upisi uses Brojevi::ceo, which may return nothing.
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
    // Changes the input itself, so upisi stores the replaced text only because this ran first on
    // the same Unos.
    std::optional<Odbijanje> proveri(Unos& u) override {
        // The code, name, units and note are stored with a backtick for every apostrophe.
        for (QString& t : u.polja) t.replace(QLatin1Char('\''), QLatin1Char('`'));
        if (nov()) {
            if (u.polja.value(1).isEmpty()) return Odbijanje{QStringLiteral("Artikal mora imati naziv!"), Raspored::polje(1)};
            for (int i : {4, 5})
                if (!UnosBroja::uOpsegu(Brojevi::vodeci(u.polja.value(i)), UnosBroja::Vrsta::Iznos))
                    return Odbijanje{UnosBroja::porukaOpsega(kLabeleArtikla[i], UnosBroja::Vrsta::Iznos), Raspored::polje(i)};
            return std::nullopt;
        }
        if (!postoji(QStringLiteral("SELECT 1 FROM artikli WHERE a_id = ?"), {id_}))
            return Odbijanje{porukaNemaZapisa(), Raspored::polje(0)};
        // upisi dereferences Brojevi::ceo of these same two fields without a test, so whatever
        // passes here has to give a number there. Loosening this check means changing upisi too.
        for (int i : {4, 5}) {
            QString poruka;
            if (!UnosBroja::broj(u.polja.value(i), UnosBroja::Vrsta::Iznos, kLabeleArtikla[i], &poruka, std::nullopt))
                return Odbijanje{poruka, Raspored::polje(i)};
        }
        return std::nullopt;
    }
    void upisi(const Unos& u) override {
        // Without a node this is 0 and is stored as such: unlike a partner's type, the article's
        // kind is not demanded by proveri.
        const qint64 vrsta = idCvora(u.odabraniCvor);
        if (nov()) {
            const double ajmk = Brojevi::vodeci(u.polja.value(4));
            const double por = Brojevi::vodeci(u.polja.value(5));
            QVariantList v = uVrednosti(u.polja, 0, 4);
            v << ajmk << por << u.polja.value(6) << vrsta;
            // The new id has to be known before the rows that follow, as zalihe, cene and the
            // tmpui table are all filled with it.
            id_ = Sql::ubaci(QStringLiteral("INSERT INTO artikli (a_sif, a_naziv, a_jm, a_ajm, a_ajmk, a_por, a_memo, "
                                            "a_vrs) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                             v);
            // The new article's stock and price rows: 0 in the column of every warehouse
            // and every price list.
            ubaciNule(QStringLiteral("zalihe"), QStringLiteral("z_art"), QStringLiteral("SELECT m_id FROM magacin"),
                      [](qint64 m) { return Sql::kolonaZaliha(m); });
            ubaciNule(QStringLiteral("cene"), QStringLiteral("c_art"), QStringLiteral("SELECT c_id FROM cenovnici"),
                      [](qint64 c) { return Sql::kolonaCena(c); });
            // The table's name ends in this process's ProcesID. The row repeats the article's
            // values from the same variables as the INSERT above, so both get the same numbers.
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
        Funkcije::UpisiLog(QStringLiteral("Izmena podataka o artiklu, id=") + QString::number(id_));
    }
    // pozivalac<T>() gives null when the caller is of another type; nothing is refreshed then.
    void posleUpisa() override {
        if (auto* z = pozivalac<PozivalacZalihe>()) {
            z->osveziListu();
            aktivirajPozivaoca();
        }
    }
    qint64 id() const { return id_; }

private:
    // Builds one INSERT with a column for every id the query returns. With warehouses 1 and 3 it
    // has the key column and the columns kolonaZaliha(1) and kolonaZaliha(3), with the values
    // (?,0,0). Without any warehouse the row is still inserted, with the key alone. Column names
    // cannot be bound, so they go into the text, and only the article's id is a parameter.
    template <class Kolona>
    void ubaciNule(const QString& tabela, const QString& kljuc, const QString& upitIdova, Kolona kolona) {
        QStringList kolone{kljuc};
        QStringList mesta{QStringLiteral("?")};
        QSqlQuery q = Sql::izvrsi(upitIdova);
        while (Sql::sledeci(q)) {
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
        // Only a caller of this type supplies an id; with another one id_ stays 0.
        if (auto* par = pozivalac<PozivalacPartneri>()) id_ = par->tekuciPartner();
        ucitajZapis(p, s,
                    QStringLiteral("SELECT p_naziv, p_adresa, p_grad, p_telefon, p_pib, p_racun, p_rab, p_odl, p_tip "
                                   "FROM partneri WHERE p_id = ?"),
                    id_, 8, QStringLiteral("t"));
        return s;
    }
    std::optional<Odbijanje> proveri(Unos& u) override {
        // Node ids start with a letter, so an empty choice gives 0 and is refused before the
        // database is asked. The refusal points at the tree and not at a field.
        if (idCvora(u.izabraniCvor) == 0)
            return Odbijanje{QStringLiteral("Morate odabrati tip partnera."), QStringLiteral("TreeView1")};
        if (!nov() && !postoji(QStringLiteral("SELECT 1 FROM partneri WHERE p_id = ?"), {id_}))
            return Odbijanje{porukaNemaZapisa(), Raspored::polje(0)};
        // The discount and the term a document takes over from the partner, in their ranges.
        for (int i : {6, 7}) {
            QString poruka;
            // Position 6 is checked as a percentage and position 7 as a number of days; the labels
            // in kLabelePartnera have to keep these positions.
            if (!UnosBroja::broj(u.polja.value(i), i == 6 ? UnosBroja::Vrsta::Procenat : UnosBroja::Vrsta::Dani,
                                 kLabelePartnera[i], &poruka))
                return Odbijanje{poruka, Raspored::polje(i)};
        }
        return std::nullopt;
    }
    void upisi(const Unos& u) override {
        QVariantList v = uVrednosti(u.polja, 0, 6);
        // Where Brojevi::ceo returns nothing, 0 is stored, so these two fields need no value,
        // unlike the numbers of a changed article.
        v << Brojevi::ceo(u.polja.value(6)).value_or(0) << Brojevi::ceo(u.polja.value(7)).value_or(0)
          << idCvora(u.izabraniCvor);
        if (nov()) {
            id_ = Sql::ubaci(QStringLiteral("INSERT INTO partneri (p_naziv, p_adresa, p_grad, p_telefon, p_pib, "
                                            "p_racun, p_rab, p_odl, p_tip) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             v);
            return;
        }
        // The nine values serve both statements in the same column order; only the UPDATE needs
        // the id as a tenth, for its WHERE.
        v << id_;
        Sql::promeni(QStringLiteral("UPDATE partneri SET p_naziv = ?, p_adresa = ?, p_grad = ?, p_telefon = ?, "
                                    "p_pib = ?, p_racun = ?, p_rab = ?, p_odl = ?, p_tip = ? WHERE p_id = ?"),
                     v);
        Funkcije::UpisiLog(QStringLiteral("Izmena podataka o partneru, id=") + QString::number(id_));
    }
    void posleUpisa() override {
        if (auto* par = pozivalac<PozivalacPartneri>()) {
            // Asked before the list is refreshed: the user learns that the record is stored
            // although the caller does not show it.
            if (nov() && !par->prikazuje(id_))
                Dijalozi::tekuci().poruka(QStringLiteral(
                    "Podatak je zapisan, ali mrežu nije trenutno moguće osvežiti. Osvežite podatke ručno."));
            par->osveziListu();
            aktivirajPozivaoca();
        } else if (auto* dok = pozivalac<PozivalacDokument>()) {
            // id_ was set by the INSERT in upisi, so the document can take the new partner over at
            // once. A changed partner is not reported, only the window is brought forward.
            if (nov()) dok->partnerDodat(id_);
            aktivirajPozivaoca();
        }
    }

private:
    qint64 id_ = 0;
};

// ---------------------------------------------------------------- article kind, partner type

// The node of the caller's tree a kind or type is created under or changes: its table and
// columns, texts, and how the caller names and reloads its tree.
struct OpisStabla {
    const char* tabela;
    const char* id;
    const char* sifra;
    const char* naziv;
    // The column with the id of the node above; it is written only when a node is created.
    const char* nad;
    const char* naslovNov;
    const char* naslovIzmena;
    // The start of the log line; the node's id is appended directly, so the text has to end in
    // "id=".
    const char* log;
};
// Filled by position: the five names must stand in the order table, id, code, name, parent, or
// sql() builds statements on the wrong columns.
const OpisStabla kVrste{"vrste", "v_id", "v_skr", "v_txt", "v_nad", "Otvaranje nove vrste", "Izmena vrste",
                        "Izmena podataka o vrsti artikala, id="};
const OpisStabla kTipovi{"tippar", "t_id", "t_sif", "t_naziv", "t_nad", "Otvaranje novog tipa partnera",
                         "Izmena tipa partnera", "Izmena podataka o tipu partnera, id="};

// One class for both trees, told apart by the OpisStabla it is given. The member id_ has two
// meanings: in a change it is the edited node, for a new entry the node that becomes its parent.
// With nothing selected it is 0, and a new node is then stored with parent 0.
class CvorStabla : public Vrsta {
public:
    CvorStabla(const OpisStabla& o, QString mod, PozivalacEditora* poz) : Vrsta(std::move(mod), poz), o_(o) {}
    Sadrzaj ucitaj(Procedura& p) override {
        Sadrzaj s;
        s.labele = {QStringLiteral("Šifra"), QStringLiteral("Naziv")};
        if (auto* z = pozivalac<PozivalacZalihe>()) id_ = idCvora(z->izabranaVrsta());
        if (auto* par = pozivalac<PozivalacPartneri>()) id_ = idCvora(par->izabraniTip());
        s.naslov = QString::fromUtf8(nov() ? o_.naslovNov : o_.naslovIzmena);
        if (nov())
            s.polja = {QString(), QString()};
        else
            ucitajZapis(p, s, sql("SELECT %2, %3 FROM %0 WHERE %1 = ?"), id_, 2);
        return s;
    }
    std::optional<Odbijanje> proveri(Unos&) override {
        if (!nov() && !postoji(sql("SELECT 1 FROM %0 WHERE %1 = ?"), {id_}))
            return Odbijanje{porukaNemaZapisa(), Raspored::polje(0)};
        return std::nullopt;
    }
    void upisi(const Unos& u) override {
        if (nov()) {
            // The new node goes under the node selected when the dialog opened.
            Sql::ubaci(sql("INSERT INTO %0 (%2, %3, %4) VALUES (?, ?, ?)"), {u.polja.value(0), u.polja.value(1), id_});
            return;
        }
        Sql::promeni(sql("UPDATE %0 SET %2 = ?, %3 = ? WHERE %1 = ?"), {u.polja.value(0), u.polja.value(1), id_});
        Funkcije::UpisiLog(QString::fromUtf8(o_.log) + QString::number(id_));
    }
    void posleUpisa() override {
        if (auto* z = pozivalac<PozivalacZalihe>()) z->osveziVrste();
        if (auto* par = pozivalac<PozivalacPartneri>()) par->osveziTipove();
    }

private:
    // Puts the names in place of %0 to %4: with kVrste, "SELECT 1 FROM %0 WHERE %1 = ?" becomes
    // "SELECT 1 FROM vrste WHERE v_id = ?". The marks are replaced one after another in the whole
    // text, so a pattern must not contain something like %10, which would be caught as %1. Values
    // stay bound parameters.
    QString sql(const char* obrazac) const {
        QString t = QString::fromLatin1(obrazac);
        const char* imena[] = {o_.tabela, o_.id, o_.sifra, o_.naziv, o_.nad};
        for (int i = 0; i < 5; ++i) t.replace(QStringLiteral("%") + QString::number(i), QString::fromLatin1(imena[i]));
        return t;
    }
    // A reference, so the description must outlive the object; kVrste and kTipovi do, being
    // constants of the whole program run.
    const OpisStabla& o_;
    qint64 id_ = 0;
};

// ---------------------------------------------------------------- currency

const QStringList kLabeleValute = {QStringLiteral("Skraćeni naziv"), QStringLiteral("Naziv"), QStringLiteral("Zemlja"),
                                   QStringLiteral("Šifra"), QStringLiteral("Količina")};

class Valuta : public Vrsta {
public:
    using Vrsta::Vrsta;
    Sadrzaj ucitaj(Procedura& p) override {
        Sadrzaj s;
        s.labele = kLabeleValute;
        if (nov()) {
            s.naslov = QStringLiteral("Otvaranje nove valuta");
            s.polja = {QString(), QString(), QString(), QString(), QStringLiteral("1")};
            return s;
        }
        s.naslov = QStringLiteral("Izmena valute");
        id_ = P::ValutaID;
        ucitajZapis(p, s, QStringLiteral("SELECT v_skr, v_naziv, v_zemlja, v_sif, v_kol FROM valute WHERE v_id = ?"),
                    id_, 5);
        return s;
    }
    std::optional<Odbijanje> proveri(Unos& u) override {
        // vodeci returns a plain number for any text, which leaves only the range to check for a
        // new currency. For a change the field has to give a number through ceo, because upisi
        // dereferences that result.
        if (nov())
            return UnosBroja::uOpsegu(Brojevi::vodeci(u.polja.value(4)), UnosBroja::Vrsta::Iznos)
                       ? std::nullopt
                       : std::optional<Odbijanje>(Odbijanje{
                             UnosBroja::porukaOpsega(kLabeleValute[4], UnosBroja::Vrsta::Iznos), Raspored::polje(4)});
        if (!postoji(QStringLiteral("SELECT 1 FROM valute WHERE v_id = ?"), {id_}))
            return Odbijanje{porukaNemaZapisa(), Raspored::polje(0)};
        if (!Brojevi::ceo(u.polja.value(4)))
            return Odbijanje{Brojevi::porukaNijeBroj(kLabeleValute[4]), Raspored::polje(4)};
        return std::nullopt;
    }
    void upisi(const Unos& u) override {
        QVariantList v = uVrednosti(u.polja, 0, 4);
        if (nov()) {
            v << Brojevi::vodeci(u.polja.value(4));
            // The id has to come from this INSERT before the rate row below can name the currency.
            id_ = Sql::ubaci(QStringLiteral("INSERT INTO valute (v_skr, v_naziv, v_zemlja, v_sif, v_kol) "
                                            "VALUES (?, ?, ?, ?, ?)"),
                             v);
            // The first rate row: today, the rates at the table's default 0.
            Sql::promeni(QStringLiteral("INSERT INTO kursnalista (kl_val, kl_dat) VALUES (?, ?)"),
                         {id_, QDate::currentDate()});
            return;
        }
        v << *Brojevi::ceo(u.polja.value(4)) << id_;
        Sql::promeni(QStringLiteral("UPDATE valute SET v_skr = ?, v_naziv = ?, v_zemlja = ?, v_sif = ?, v_kol = ? "
                                    "WHERE v_id = ?"),
                     v);
        Funkcije::UpisiLog(QStringLiteral("Izmena podataka o valuti, id=") + QString::number(id_));
    }
    // Four outcomes. Without the rate list as caller, a new currency brings up that window and a
    // change does nothing more. With it, a new currency makes the caller open again through
    // otvoriPonovo, while a change refreshes its list and brings it forward.
    void posleUpisa() override {
        auto* k = pozivalac<PozivalacKursnaLista>();
        if (!k) {
            if (nov()) prikaziProzor(QStringLiteral("frmKursnalista"));
            return;
        }
        if (nov()) {
            k->otvoriPonovo();
        } else {
            k->osveziListu();
            aktivirajPozivaoca();
        }
    }

private:
    qint64 id_ = 0;
};

// ---------------------------------------------------------------- account

class Konto : public Vrsta {
public:
    using Vrsta::Vrsta;
    Sadrzaj ucitaj(Procedura& p) override {
        Sadrzaj s;
        s.labele = {QStringLiteral("Konto"), QStringLiteral("Naziv")};
        // One length per field, in the order of the labels: 15 for the account, 255 for its name.
        s.duzine = {15, 255};
        if (nov()) {
            s.naslov = QStringLiteral("Otvaranje novog konta");
            s.polja = {QString(), QString()};
            return s;
        }
        s.naslov = QStringLiteral("Izmena konta");
        // The id comes from the caller, but its texts are replaced below by those read from the
        // table, which may be newer than what the caller shows.
        if (auto* k = pozivalac<PozivalacKontniPlan>()) stari_ = k->tekuciKonto();
        ucitajZapis(p, s, QStringLiteral("SELECT k_konto, k_opis FROM kontniplan WHERE k_id = ?"), stari_.id, 2);
        // The log names the values as they were stored.
        stari_.konto = s.polja[0];
        stari_.opis = s.polja[1];
        return s;
    }
    std::optional<Odbijanje> proveri(Unos&) override {
        if (!nov() && !postoji(QStringLiteral("SELECT 1 FROM kontniplan WHERE k_id = ?"), {stari_.id}))
            return Odbijanje{porukaNemaZapisa(), Raspored::polje(0)};
        return std::nullopt;
    }
    void upisi(const Unos& u) override {
        const QString konto = u.polja.value(0), naziv = u.polja.value(1);
        const QString novo = QStringLiteral("novi konto: ") + konto + QStringLiteral(", novi naziv: ") + naziv;
        if (nov()) {
            Sql::ubaci(QStringLiteral("INSERT INTO kontniplan (k_konto, k_opis) VALUES (?, ?)"), {konto, naziv});
            Funkcije::UpisiLog(QStringLiteral("Otvaranje novog konta - ") + novo);
            return;
        }
        Sql::promeni(QStringLiteral("UPDATE kontniplan SET k_konto = ?, k_opis = ? WHERE k_id = ?"),
                     {konto, naziv, stari_.id});
        // A change writes two log lines with the same start. For id 7 renumbered from 2410 to 2411
        // they are "Izmena konta - id: 7, stari konto: 2410, ..." and "Izmena konta - id: 7, novi
        // konto: 2411, ...". A new account writes one line.
        const QString id = QStringLiteral("Izmena konta - id: ") + QString::number(stari_.id);
        Funkcije::UpisiLog(id + QStringLiteral(", stari konto: ") + stari_.konto + QStringLiteral(", stari naziv: ") +
                        stari_.opis);
        Funkcije::UpisiLog(id + QStringLiteral(", ") + novo);
    }

private:
    PozivalacKontniPlan::Konto stari_;
};

}  // namespace

// The code is compared without regard to case, and a code that is not listed gives nullptr, which
// the caller has to expect. "par" and "dok" share one class; it tells them apart later by the type
// of the caller.
std::unique_ptr<Vrsta> napravi(const QString& vrsta, const QString& mod, PozivalacEditora* pozivalac) {
    const QString v = vrsta.toLower();
    if (v == QLatin1String("fir")) return std::make_unique<Firma>(mod, pozivalac);
    if (v == QLatin1String("set")) return std::make_unique<Podesavanja>(mod, pozivalac);
    if (v == QLatin1String("art")) return std::make_unique<Artikal>(mod, pozivalac);
    if (v == QLatin1String("par") || v == QLatin1String("dok")) return std::make_unique<Partner>(mod, pozivalac);
    if (v == QLatin1String("vrs")) return std::make_unique<CvorStabla>(kVrste, mod, pozivalac);
    if (v == QLatin1String("partip")) return std::make_unique<CvorStabla>(kTipovi, mod, pozivalac);
    if (v == QLatin1String("val")) return std::make_unique<Valuta>(mod, pozivalac);
    if (v == QLatin1String("kon")) return std::make_unique<Konto>(mod, pozivalac);
    if (v == QLatin1String("reg")) return napraviRegistar(mod, pozivalac);
    // Matched by its beginning, so "KEPU1" leads here as well; the other book needs its exact code
    // and differs by the flag.
    if (v.startsWith(QLatin1String("kepu"))) return napraviKnjigu(false, mod, pozivalac);
    if (v == QLatin1String("kifkuf")) return napraviKnjigu(true, mod, pozivalac);
    if (v == QLatin1String("sas")) return napraviSastavnicu(mod, pozivalac);
    return nullptr;
}

namespace PodesavanjaFajl {

// Splits the text into at most kRedova editable rows and a remainder. Blank lines and lines
// starting with // are skipped while rows are being collected and get into neither list, so they
// are not written back.
Fajl citaj(const QString& tekst) {
    Fajl f;
    QStringList linije = tekst.split(QLatin1Char('\n'));
    // A text that ends in a line break leaves an empty last piece: "a=1\nb=2\n" splits into three.
    // Without this it could end up in the remainder and add a blank line at each save.
    if (!linije.isEmpty() && linije.last().isEmpty()) linije.removeLast();
    for (QString l : linije) {
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        // Tested before the comment check, so that once the rows are full every further line is
        // kept, comments and blank ones too.
        if (f.redovi.size() == kRedova) {
            f.ostatak << l;
            continue;
        }
        if (l.startsWith(QStringLiteral("//")) || l.trimmed().isEmpty()) continue;
        const int j = l.indexOf(QLatin1Char('='));
        // Only the first equals sign divides: "x=a=b" gives the key "x" and the value "a=b". A
        // line without one becomes a key with an empty value, and tekst writes it back with the
        // sign added.
        f.redovi << Red{j < 0 ? l : l.left(j), j < 0 ? QString() : l.mid(j + 1)};
    }
    return f;
}

namespace {
const QString kAdresaKursneListe = QStringLiteral("KursnaListaURL");
}  // namespace

bool jeAdresaKursneListe(const Red& r) { return r.kljuc.compare(kAdresaKursneListe, Qt::CaseInsensitive) == 0; }

void dodajAdresuKursneListe(Fajl& f) {
    // An empty list stays empty, so a missing file does not turn into a single address row. A full
    // list gets no extra row either, as citaj would count that line to the remainder at the next
    // reading.
    if (f.redovi.isEmpty() || f.redovi.size() >= kRedova) return;
    for (const Red& r : f.redovi)
        if (jeAdresaKursneListe(r)) return;
    // Added with an empty value, which tekst leaves out, so saving without filling it in adds no
    // line to the file.
    f.redovi << Red{kAdresaKursneListe, QString()};
}

// Writes the rows first and the remainder after them, each line ended by CR and LF whatever the
// file had before. An address row without a value is left out; any other empty value is written as
// "key=".
QByteArray tekst(const QList<Red>& redovi, const QStringList& ostatak) {
    QByteArray b;
    for (const Red& r : redovi)
        if (!(jeAdresaKursneListe(r) && r.vrednost.isEmpty())) b += (r.kljuc + QLatin1Char('=') + r.vrednost).toUtf8() + "\r\n";
    for (const QString& l : ostatak) b += l.toUtf8() + "\r\n";
    return b;
}

// Stops at the first row that Podesavanje::vazi rejects, so the user is told of one setting at a
// time, in the order of the rows.
QString losKljuc(const QList<Red>& redovi) {
    for (const Red& r : redovi)
        if (!Podesavanje::vazi(r.kljuc, r.vrednost)) return r.kljuc;
    return {};
}

}  // namespace PodesavanjaFajl

}  // namespace Zapisi
