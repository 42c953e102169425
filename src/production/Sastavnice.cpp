/*
 * Holds the SQL behind the bill window: copying a bill into working tables, changing it there,
 * writing it back, and the queries its grids show. The working tables are made first, then filled
 * from one bill; that copy returns the version which the save must be given back, and by which it
 * notices a save made in between. Nothing here opens a transaction, so the caller's write is what
 * makes the several statements of a copy, save or delete one whole. The grid functions only
 * describe columns, query and row key and run nothing themselves.
 */
#include "production/Sastavnice.h"

#include "common/Promenljive.h"
#include "data/Baza.h"

#include <QSqlQuery>

namespace Sastavnice {

namespace {
// polje repeats the alias the SELECT gives the column; izraz is the SQL expression under that
// alias, written with the table aliases of the same query.
KolonaListe kol(const QString& polje, VrstaKolone vrsta, const QString& izraz) {
    KolonaListe k;
    k.polje = polje;
    k.vrsta = vrsta;
    k.izraz = izraz;
    return k;
}
// The process number keeps the instances' names apart: with ProcesID 7, tmpSasArt becomes
// tmpSasArt7. The result has been through Sql::ime and goes straight into SQL text, so it must not
// be passed through it again.
QString radna(const char* osnova) {
    return Sql::ime(QString::fromLatin1(osnova) + QString::number(Promenljive::ProcesID));
}
}  // namespace

QString tmpSasArt() { return radna("tmpSasArt"); }
QString tmpSasTro() { return radna("tmpSasTro"); }

// The names are bound as plain text, not as SQL names, because they are compared with a column.
// SQLite ignores case in table names, hence lower() on both sides; the name is returned as the
// file spells it.
QStringList stareTabele() {
    QStringList imena;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT name FROM main.sqlite_schema WHERE type = 'table' AND "
                                             "lower(name) IN (lower(?), lower(?)) ORDER BY name"),
                              {QStringLiteral("tmpSasArt%1").arg(Promenljive::ProcesID),
                               QStringLiteral("tmpSasTro%1").arg(Promenljive::ProcesID)});
    while (Sql::sledeci(q)) imena << q.value(0).toString();
    return imena;
}

// The main. prefix matters: without it SQLite would look in the temporary schema first and drop
// the working table of the same name. An empty list does nothing.
void obrisiStareTabele(const QStringList& imena) {
    for (const QString& t : imena) Sql::izvrsi(QStringLiteral("DROP TABLE IF EXISTS main.") + Sql::ime(t));
}

void napraviRadneTabele() {
    const QString art = tmpSasArt(), tro = tmpSasTro();
    // The tables live in the connection's own temporary schema: making and filling them
    // takes no lock on the file, so the window neither waits for another instance's save nor
    // fails behind it. A table of the file of the same name is hidden by them meanwhile.
    for (const QString& t : {art, tro}) Sql::izvrsi(QStringLiteral("DROP TABLE IF EXISTS temp.") + t);
    // AUTOINCREMENT keeps the id of a deleted row from being handed out again while the table
    // lives.
    Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE %1 (s_id INTEGER PRIMARY KEY AUTOINCREMENT, s_sas INTEGER, s_art INTEGER, "
                               "s_kol REAL NOT NULL DEFAULT 0)")
                    .arg(art));
    // The copy of a bill finds each material's row by its article.
    Sql::izvrsi(QStringLiteral("CREATE INDEX temp.%1 ON %2 (s_art)")
                    .arg(Sql::ime(QStringLiteral("sasart_art%1").arg(Promenljive::ProcesID)), art));
    Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE %1 (s_id INTEGER PRIMARY KEY AUTOINCREMENT, s_sas INTEGER, "
                               "s_tro TEXT COLLATE NOCASE, s_kol REAL NOT NULL DEFAULT 0, s_cen REAL NOT NULL DEFAULT 0)")
                    .arg(tro));
    // Every article gets its row at once because typing a quantity only updates a row and does not
    // insert one.
    Sql::izvrsi(QStringLiteral("INSERT INTO %1 (s_art, s_kol) SELECT a_id, 0 FROM artikli ORDER BY a_id").arg(art));
}

// The temp. prefix keeps the drop away from a table of the same name in the file; the index goes
// with its table.
void obrisiRadneTabele() {
    Sql::izvrsi(QStringLiteral("DROP TABLE IF EXISTS temp.") + tmpSasArt());
    Sql::izvrsi(QStringLiteral("DROP TABLE IF EXISTS temp.") + tmpSasTro());
}

// The order counts: old quantities are cleared and new articles added before the bill's quantities
// are laid over the rows. A quantity whose article has no row yet would find nothing to update and
// be lost from the copy.
qint64 ucitajURadne(qint64 sastavnica) {
    const QString art = tmpSasArt(), tro = tmpSasTro();
    Sql::promeni(QStringLiteral("UPDATE %1 SET s_kol = 0 WHERE s_kol <> 0").arg(art));
    Sql::promeni(QStringLiteral("DELETE FROM %1").arg(tro));
    // NOT IN matches nothing once the inner list holds a NULL, so s_art must stay filled; both
    // inserts into this table take it from a_id.
    Sql::promeni(QStringLiteral("INSERT INTO %1 (s_art, s_kol) SELECT a_id, 0 FROM artikli "
                                "WHERE a_id NOT IN (SELECT s_art FROM %1) ORDER BY a_id")
                     .arg(art));
    Sql::promeni(QStringLiteral("UPDATE %1 SET s_kol = sa.s_kol FROM sastavniceart sa "
                                "WHERE sa.s_art = %1.s_art AND sa.s_sas = ? AND sa.s_kol <> 0")
                     .arg(art),
                 {sastavnica});
    // The new s_id values follow the stored order, so the lines keep their order through a copy
    // and a save.
    Sql::promeni(QStringLiteral("INSERT INTO %1 (s_sas, s_tro, s_kol, s_cen) SELECT s_sas, s_tro, s_kol, s_cen "
                                "FROM sastavnicetro WHERE s_sas = ? ORDER BY rowid")
                     .arg(tro),
                 {sastavnica});
    return Sql::vrednost(QStringLiteral("SELECT s_verzija FROM sastavnice WHERE s_id = ?"), {sastavnica}).toLongLong();
}

// Say version 4 was copied. If nobody saved since, the UPDATE makes it 5 and the lines are
// replaced; if another instance has made it 5 already, no row matches 4 and the result is
// Izmenjena. After a success the version the caller holds is old, so a second save needs a new
// copy.
Snimanje snimi(qint64 sastavnica, qint64 verzija) {
    // The version moves first: a bill gone or saved by another instance since the copy
    // stops the save before anything is written.
    if (Sql::promeni(QStringLiteral("UPDATE sastavnice SET s_verzija = s_verzija + 1 WHERE s_id = ? AND s_verzija = ?"),
                     {sastavnica, verzija}) == 0)
        return Sql::vrednost(QStringLiteral("SELECT 1 FROM sastavnice WHERE s_id = ?"), {sastavnica}).isNull()
            ? Snimanje::Obrisana
            : Snimanje::Izmenjena;
    const QString art = tmpSasArt(), tro = tmpSasTro();
    // Only lines whose article has a working row are deleted, since only those can be written back
    // below.
    Sql::promeni(QStringLiteral("DELETE FROM sastavniceart WHERE s_sas = ? AND s_art IN (SELECT s_art FROM %1)").arg(art),
                 {sastavnica});
    Sql::promeni(QStringLiteral("DELETE FROM sastavnicetro WHERE s_sas = ?"), {sastavnica});
    Sql::promeni(QStringLiteral("INSERT INTO sastavniceart (s_sas, s_art, s_kol) SELECT ?, s_art, s_kol FROM %1 "
                                "WHERE s_kol <> 0 ORDER BY s_id")
                     .arg(art),
                 {sastavnica});
    // The bill is taken from the parameter, not from s_sas, which lines added by dodajTrosak leave
    // empty. A cost line with quantity 0 is dropped here even if it has a description and a price.
    Sql::promeni(QStringLiteral("INSERT INTO sastavnicetro (s_sas, s_tro, s_kol, s_cen) SELECT ?, s_tro, s_kol, s_cen "
                                "FROM %1 WHERE s_kol <> 0 ORDER BY s_id")
                     .arg(tro),
                 {sastavnica});
    return Snimanje::Snimljena;
}

// No version is checked: the bill goes whatever was saved since the list was read. An instance
// still editing it gets Obrisana from snimi.
void obrisi(qint64 sastavnica) {
    Sql::promeni(QStringLiteral("DELETE FROM sastavnicetro WHERE s_sas = ?"), {sastavnica});
    Sql::promeni(QStringLiteral("DELETE FROM sastavniceart WHERE s_sas = ?"), {sastavnica});
    Sql::promeni(QStringLiteral("DELETE FROM sastavnice WHERE s_id = ?"), {sastavnica});
}

qint64 dodajTrosak(const QString& opis, double kolicina, double cena) {
    return Sql::ubaci(QStringLiteral("INSERT INTO %1 (s_tro, s_kol, s_cen) VALUES (?, ?, ?)").arg(tmpSasTro()),
                      {opis, kolicina, cena});
}

void obrisiTrosak(qint64 id) {
    Sql::promeni(QStringLiteral("DELETE FROM %1 WHERE s_id = ?").arg(tmpSasTro()), {id});
}

// id is the working row's s_id, not the article's. Quantity 0 takes the article out of the bill at
// the next save.
void upisiKolicinu(qint64 id, double kolicina) {
    Sql::promeni(QStringLiteral("UPDATE %1 SET s_kol = ? WHERE s_id = ?").arg(tmpSasArt()), {kolicina, id});
}

// A stored NULL code and a missing bill both come back as an empty text, so the result cannot tell
// them apart.
QString sifra(qint64 sastavnica) {
    return Sql::vrednost(QStringLiteral("SELECT ifnull(s_sif, '') FROM sastavnice WHERE s_id = ?"), {sastavnica})
        .toString();
}

// The columns must stay in the order of KolonaSpiska, by which the window reads the cells. The
// LEFT JOIN keeps a bill in the list when its product is not found; its product columns are then
// empty.
Mreza listaSastavnica() {
    Mreza m;
    m.kolone = {kol(QStringLiteral("s_id"), VrstaKolone::Broj, QStringLiteral("s.s_id")),
                kol(QStringLiteral("ŠIFRA SAS"), VrstaKolone::Tekst, QStringLiteral("s.s_sif")),
                kol(QStringLiteral("OPIS"), VrstaKolone::Tekst, QStringLiteral("s.s_opis")),
                kol(QStringLiteral("KOL"), VrstaKolone::Broj, QStringLiteral("s.s_kol")),
                kol(QStringLiteral("ŠIFRA PRO"), VrstaKolone::Tekst, QStringLiteral("a.a_sif")),
                kol(QStringLiteral("PROIZVOD"), VrstaKolone::Tekst, QStringLiteral("a.a_naziv"))};
    m.upit.select = QStringLiteral("SELECT s.s_id AS s_id, s.s_sif AS \"ŠIFRA SAS\", s.s_opis AS \"OPIS\", "
                                   "s.s_kol AS \"KOL\", a.a_sif AS \"ŠIFRA PRO\", a.a_naziv AS \"PROIZVOD\" "
                                   "FROM sastavnice s LEFT JOIN artikli a ON s.s_proiz = a.a_id");
    m.upit.order = QStringLiteral(" ORDER BY s.s_sif, a.a_sif, a.a_naziv");
    m.kljuc = QStringLiteral("s.s_id");
    return m;
}

namespace {
// The id moves the other columns by one: KOL is at 3 with it, as rKol says, and at 2 without it.
// KolonaRadnog therefore fits only the working grid.
QList<KolonaListe> koloneMaterijala(bool saId) {
    QList<KolonaListe> k;
    if (saId) k << kol(QStringLiteral("s_id"), VrstaKolone::Broj, QStringLiteral("sa.s_id"));
    k << kol(QStringLiteral("ŠIFRA"), VrstaKolone::Tekst, QStringLiteral("a.a_sif"))
      << kol(QStringLiteral("NAZIV"), VrstaKolone::Tekst, QStringLiteral("a.a_naziv"))
      << kol(QStringLiteral("KOL"), VrstaKolone::Broj, QStringLiteral("sa.s_kol"))
      << kol(QStringLiteral("JM"), VrstaKolone::Tekst, QStringLiteral("a.a_jm"));
    return k;
}
// Shared by the stored and the working query, so both must name their tables sa and a. The fields
// follow the order of koloneMaterijala, and the space at the end parts them from FROM.
const QString kPoljaMaterijala = QStringLiteral(
    "a.a_sif AS \"ŠIFRA\", a.a_naziv AS \"NAZIV\", sa.s_kol AS \"KOL\", a.a_jm AS \"JM\" ");
// As with the materials, the positions of KolonaTroska hold only with the id in front. VREDNOST is
// worked out by the query: quantity 2 at price 150 gives 300.
QList<KolonaListe> koloneTroskova(bool saId) {
    QList<KolonaListe> k;
    if (saId) k << kol(QStringLiteral("s_id"), VrstaKolone::Broj, QStringLiteral("s_id"));
    k << kol(QStringLiteral("USLUGA"), VrstaKolone::Tekst, QStringLiteral("s_tro"))
      << kol(QStringLiteral("KOL"), VrstaKolone::Broj, QStringLiteral("s_kol"))
      << kol(QStringLiteral("CENA"), VrstaKolone::Broj, QStringLiteral("s_cen"))
      << kol(QStringLiteral("VREDNOST"), VrstaKolone::Broj, QStringLiteral("s_kol*s_cen"));
    return k;
}
const QString kPoljaTroskova =
    QStringLiteral("s_tro AS \"USLUGA\", s_kol AS \"KOL\", s_cen AS \"CENA\", s_kol*s_cen AS \"VREDNOST\" ");
}  // namespace

// The stored lines are shown without an id column, so their rowid tells the rows apart.
Mreza materijal(qint64 sastavnica) {
    Mreza m;
    m.kolone = koloneMaterijala(false);
    m.upit.select = QStringLiteral("SELECT ") + kPoljaMaterijala +
                    QStringLiteral("FROM sastavniceart sa LEFT JOIN artikli a ON sa.s_art = a.a_id");
    m.upit.where = DeoUpita(QStringLiteral(" WHERE sa.s_sas = ?"), {sastavnica});
    m.kljuc = QStringLiteral("sa.rowid");
    return m;
}

// Without the restriction every article is listed, which is what lets a quantity be typed for one
// the bill does not use yet.
Mreza radniMaterijal(bool samoUpotrebljeni) {
    Mreza m;
    m.kolone = koloneMaterijala(true);
    m.upit.select = QStringLiteral("SELECT sa.s_id AS s_id, ") + kPoljaMaterijala + QStringLiteral("FROM ") + tmpSasArt() +
                    QStringLiteral(" sa LEFT JOIN artikli a ON sa.s_art = a.a_id");
    if (samoUpotrebljeni) m.upit.where = QStringLiteral(" WHERE sa.s_kol <> 0");
    m.kljuc = QStringLiteral("sa.s_id");
    return m;
}

Mreza troskovi(qint64 sastavnica) {
    Mreza m;
    m.kolone = koloneTroskova(false);
    m.upit.select = QStringLiteral("SELECT ") + kPoljaTroskova + QStringLiteral("FROM sastavnicetro");
    m.upit.where = DeoUpita(QStringLiteral(" WHERE s_sas = ?"), {sastavnica});
    m.kljuc = QStringLiteral("rowid");
    return m;
}

// Needs no WHERE by bill, since the working table holds the lines of one bill at a time.
Mreza radniTroskovi() {
    Mreza m;
    m.kolone = koloneTroskova(true);
    m.upit.select = QStringLiteral("SELECT s_id AS s_id, ") + kPoljaTroskova + QStringLiteral("FROM ") + tmpSasTro();
    m.kljuc = QStringLiteral("s_id");
    return m;
}

}  // namespace Sastavnice
