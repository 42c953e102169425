/*
 * Opens, changes and deletes warehouses and price lists together with the columns that hold their
 * figures: warehouse 7 has the stock column z_7 in zalihe, price list 3 the price column c_3 in
 * cene. The open, change and delete methods run in a Transakcija and confirm it last, so that
 * rows, columns and log line take effect together. The column helpers start no transaction and
 * rely on the caller's. Two replaceable functions can be hooked in: one called before a column is
 * dropped, one at numbered points between the steps.
 */
#include "masterdata/KoloneZalihaCena.h"

#include "common/Funkcije.h"
#include "data/Baza.h"

#include <QSqlQuery>

namespace {

// The function lives in a local static, created at first use, so it can be set whatever the order
// in which the program's other statics are built. It starts empty.
std::function<void(const QString&)>& priprema() {
    static std::function<void(const QString&)> f;
    return f;
}

std::function<void(int)>& proba() {
    static std::function<void(int)> f;
    return f;
}

// A column name cannot be bound as a parameter and becomes part of the SQL text, so only a
// positive id is let through: z_ and 7 give z_7, while 0 or -1 throws.
QString imeKolone(const QString& prefiks, qint64 id) {
    if (id <= 0) throw GreskaIzuzetak(BrojGreske::NevazeciArgument, QStringLiteral("Neispravan id kolone: %1").arg(id));
    return Sql::ime(prefiks + QString::number(id));
}

bool imaKolonu(const QString& tabela, const QString& kolona) {
    // Column names in SQL ignore case, so a stored Z_7 counts as z_7.
    for (const QString& k : Baza::kolone(tabela))
        if (k.compare(kolona, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// Setting an empty function switches the hook off again, because the call tests for one first.
void KoloneZalihaCena::postaviPripremuUklanjanja(std::function<void(const QString&)> f) { priprema() = std::move(f); }

void KoloneZalihaCena::postaviProbuKoraka(std::function<void(int)> f) { proba() = std::move(f); }

void KoloneZalihaCena::pripremiUklanjanje(const QString& tabela) {
    if (priprema()) priprema()(tabela);
}

// Marks a point between two steps. An exception thrown by the installed function leaves the
// running operation there, before its potvrdi.
void KoloneZalihaCena::korak(int broj) {
    if (proba()) proba()(broj);
}

void KoloneZalihaCena::dodajKolonuZaliha(qint64 magacinId) {
    // The default gives every existing row and every later row 0, never a null.
    Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe ADD COLUMN ") + imeKolone(QStringLiteral("z_"), magacinId) +
                QStringLiteral(" REAL NOT NULL DEFAULT 0"));
}

void KoloneZalihaCena::dodajKolonuCena(qint64 cenovnikId) {
    Sql::izvrsi(QStringLiteral("ALTER TABLE cene ADD COLUMN ") + imeKolone(QStringLiteral("c_"), cenovnikId) +
                QStringLiteral(" REAL NOT NULL DEFAULT 0"));
}

// A column that is already missing (a database damaged outside the program) is nothing to
// drop: the warehouse or list it belonged to can still be deleted.
void KoloneZalihaCena::ukloniKolonuCena(qint64 cenovnikId) {
    // Tested first, so that the preparation is not called when there is nothing to drop.
    if (!imaKolonu(QStringLiteral("cene"), QStringLiteral("c_") + QString::number(cenovnikId))) return;
    const QString kolona = Sql::kolonaCena(cenovnikId);
    pripremiUklanjanje(QStringLiteral("cene"));
    Sql::izvrsi(QStringLiteral("ALTER TABLE cene DROP COLUMN ") + kolona);
}

void KoloneZalihaCena::ukloniKolonuZaliha(qint64 magacinId) {
    if (!imaKolonu(QStringLiteral("zalihe"), QStringLiteral("z_") + QString::number(magacinId))) return;
    const QString kolona = Sql::kolonaZaliha(magacinId);
    pripremiUklanjanje(QStringLiteral("zalihe"));
    Sql::izvrsi(QStringLiteral("ALTER TABLE zalihe DROP COLUMN ") + kolona);
}

// Turns a list's name into its alias: "Akcija maj" becomes Akcija_maj, cut to 50 characters.
QString KoloneZalihaCena::alias(const QString& naziv) {
    QString a = naziv;
    a.replace(QLatin1Char(' '), QLatin1Char('_'));
    return a.left(50);
}

// Warehouse and purchase list refer to each other, so the warehouse row goes in first, the list is
// named after its id, and m_nab is filled in afterwards. Warehouse 7 named Centrala gets column
// z_7 and the read-only list "nabavne cene Centrala(7)"; if that list receives id 12, its column
// is c_12 and m_nab becomes 12.
KoloneZalihaCena::NoviMagacin KoloneZalihaCena::otvoriMagacin(const Magacin& m) {
    Transakcija t;
    NoviMagacin n;
    n.id = Sql::ubaci(QStringLiteral("INSERT INTO magacin (m_sif, m_naziv, m_adresa, m_grad, m_tip, m_pro) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                      {m.sifra, m.naziv, m.adresa, m.grad, m.tip, m.prodajni});
    korak(1);
    Funkcije::UpisiLog(QStringLiteral("Otvoren novi magacin id=") + QString::number(n.id) + QStringLiteral(" naziv=") +
                       m.naziv);
    korak(2);
    dodajKolonuZaliha(n.id);
    korak(3);
    const QString naziv = QStringLiteral("nabavne cene ") + m.naziv + QLatin1Char('(') + QString::number(n.id) +
                          QLatin1Char(')');
    n.nabavni = Sql::ubaci(QStringLiteral("INSERT INTO cenovnici (c_naziv, c_txt, c_readonly, c_alias) "
                                          "VALUES (?, ?, 1, ?)"),
                           {naziv, naziv, QStringLiteral("nabavne_cene_") + QString::number(n.id)});
    korak(4);
    // Exactly one row must take the link; otherwise the exception leaves before the confirmation.
    if (Sql::promeni(QStringLiteral("UPDATE magacin SET m_nab = ? WHERE m_id = ?"), {n.nabavni, n.id}) != 1)
        throw GreskaIzuzetak(BrojGreske::GreskaUKomandi, QStringLiteral("Magacin %1 nije nađen.").arg(n.id));
    korak(5);
    dodajKolonuCena(n.nabavni);
    korak(6);
    t.potvrdi();
    return n;
}

void KoloneZalihaCena::izmeniMagacin(qint64 id, const Magacin& m) {
    Transakcija t;
    // No changed row means that the warehouse is gone; the exception then comes before the log
    // line.
    if (Sql::promeni(QStringLiteral("UPDATE magacin SET m_sif = ?, m_naziv = ?, m_adresa = ?, m_grad = ?, m_tip = ?, "
                                    "m_pro = ? WHERE m_id = ?"),
                     {m.sifra, m.naziv, m.adresa, m.grad, m.tip, m.prodajni, id}) != 1)
        throw GreskaIzuzetak(BrojGreske::GreskaUKomandi, QStringLiteral("Magacin je u međuvremenu obrisan."));
    Funkcije::UpisiLog(QStringLiteral("Izmena podataka za magacin id=") + QString::number(id));
    t.potvrdi();
}

// Checks for use, then removes the purchase list with its column, the warehouse row and the stock
// column. m_nab has to be read before the row holding it is deleted.
KoloneZalihaCena::Brisanje KoloneZalihaCena::obrisiMagacin(qint64 id, const QString& naziv) {
    Transakcija t;
    // The line is written before the use check: a refused delete is logged too.
    Funkcije::UpisiLog(QStringLiteral("Brisanje magacina ") + naziv + QStringLiteral(" id:") + QString::number(id));
    korak(1);
    // Any document (also as the second warehouse of a transfer) or goods line that names the
    // warehouse keeps it: its stock and prices would otherwise go with their columns.
    if (Sql::vrednost(QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM dokumenti WHERE d_mag = ? OR d_mag2 = ?) "
                                     "OR EXISTS (SELECT 1 FROM ulaz WHERE u_mag = ?) "
                                     "OR EXISTS (SELECT 1 FROM izlaz WHERE i_mag = ?)"),
                      {id, id, id, id})
            .isValid()) {
        // Confirmed although nothing was deleted, because the log line has to stay.
        t.potvrdi();
        return Brisanje::PostojeDokumenti;
    }
    korak(2);
    const QVariant nab = Sql::vrednost(QStringLiteral("SELECT m_nab FROM magacin WHERE m_id = ?"), {id});
    if (!nab.isValid())
        throw GreskaIzuzetak(BrojGreske::GreskaUKomandi, QStringLiteral("Magacin je u međuvremenu obrisan."));
    // An m_nab of 0 or less names no list; then only the warehouse and its stock column go.
    const qint64 p = nab.toLongLong();
    // Only the warehouse's own purchase list goes: a read-only list no other warehouse owns.
    const bool svoj = p > 0 &&
                      Sql::vrednost(QStringLiteral("SELECT 1 FROM cenovnici WHERE c_id = ? AND c_readonly <> 0 AND "
                                                   "NOT EXISTS (SELECT 1 FROM magacin WHERE m_nab = ? AND m_id <> ?)"),
                                    {p, p, id})
                          .isValid();
    korak(3);
    if (svoj) {
        if (imaKolonu(QStringLiteral("cene"), QStringLiteral("c_") + QString::number(p))) ukloniKolonuCena(p);
        korak(4);
        Sql::promeni(QStringLiteral("DELETE FROM cenovnici WHERE c_id = ?"), {p});
        korak(5);
    }
    // A list that is shared or not read-only stays, with its prices, when the warehouse goes.
    Sql::promeni(QStringLiteral("DELETE FROM magacin WHERE m_id = ?"), {id});
    korak(6);
    ukloniKolonuZaliha(id);
    korak(7);
    t.potvrdi();
    return Brisanje::Obrisan;
}

// The column is named by the id the insert returns, so the row comes first. c_readonly 0 marks a
// list that can be changed and deleted here, unlike the purchase lists opened with 1.
qint64 KoloneZalihaCena::otvoriCenovnik(const QString& naziv, const QString& opis) {
    Transakcija t;
    const qint64 id = Sql::ubaci(QStringLiteral("INSERT INTO cenovnici (c_naziv, c_txt, c_readonly, c_alias) "
                                                "VALUES (?, ?, 0, ?)"),
                                 {naziv, opis, alias(naziv)});
    korak(1);
    dodajKolonuCena(id);
    korak(2);
    Funkcije::UpisiLog(QStringLiteral("Otvoren nov cenovnik id=") + QString::number(id) + QStringLiteral(", naziv=") + naziv);
    korak(3);
    t.potvrdi();
    return id;
}

void KoloneZalihaCena::izmeniCenovnik(qint64 id, const QString& naziv, const QString& opis) {
    Transakcija t;
    // The condition on c_readonly keeps a warehouse's purchase list out: it matches no row and is
    // refused.
    if (Sql::promeni(QStringLiteral("UPDATE cenovnici SET c_naziv = ?, c_txt = ?, c_alias = ? "
                                    "WHERE c_id = ? AND c_readonly = 0"),
                     {naziv, opis, alias(naziv), id}) != 1)
        throw GreskaIzuzetak(BrojGreske::GreskaUKomandi, QStringLiteral("Cenovnik je u međuvremenu obrisan."));
    Funkcije::UpisiLog(QStringLiteral("Izmenjen cenovnik id=") + QString::number(id) + QStringLiteral(", naziv=") + naziv);
    t.potvrdi();
}

QStringList KoloneZalihaCena::magaciniSaProdajnim(qint64 cenovnikId) {
    QStringList imena;
    // The id settles the order of warehouses with the same name.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT m_naziv FROM magacin WHERE m_pro = ? ORDER BY m_naziv, m_id"),
                              {cenovnikId});
    while (Sql::sledeci(q)) imena << q.value(0).toString();
    return imena;
}

// Refuses while a warehouse has the list as its selling prices. The names of those warehouses go
// to koriste, which may be null; when none uses the list it is set to empty.
KoloneZalihaCena::Brisanje KoloneZalihaCena::obrisiCenovnik(qint64 id, const QString& naziv, QStringList* koriste) {
    Transakcija t;
    const QStringList magacini = magaciniSaProdajnim(id);
    if (koriste) *koriste = magacini;
    // Nothing has been written yet, so there is nothing to confirm.
    if (!magacini.isEmpty()) return Brisanje::KoristeMagacini;
    korak(1);
    // Tested before the column is dropped, so a read-only or missing list is refused with its
    // prices untouched.
    if (!Sql::vrednost(QStringLiteral("SELECT 1 FROM cenovnici WHERE c_id = ? AND c_readonly = 0"), {id}).isValid())
        throw GreskaIzuzetak(BrojGreske::GreskaUKomandi, QStringLiteral("Cenovnik je u međuvremenu obrisan."));
    ukloniKolonuCena(id);
    korak(2);
    Sql::promeni(QStringLiteral("DELETE FROM cenovnici WHERE c_id = ?"), {id});
    korak(3);
    Funkcije::UpisiLog(QStringLiteral("Brisanje cenovnika id=") + QString::number(id) + QStringLiteral(", naziv=") + naziv);
    korak(4);
    t.potvrdi();
    return Brisanje::Obrisan;
}
