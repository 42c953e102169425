#include "stock/Kartica.h"

// The pre-update hook is declared only with this.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include "common/Dijalozi.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "data/JetCompat.h"
#include "stock/Zalihe.h"

#include <QHash>
#include <QSet>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace Zalihe {

namespace {

struct Red {
    QByteArray datum, opis, vre;  // as stored
    double ulaz = 0, izlaz = 0;
    double nc = 0, pc = 0, nv = 0, pv = 0;
    double stanje = 0;            // what the line adds to its warehouse's stock
    double izvorna = 0;           // the line's stored price (u_ncena or i_ncena)
    bool izvornaNull = false;     // ... stored as Null
    qint64 par = 0;
    bool parNull = true;
    qint64 dok = 0, mag = 0;
    qint64 linija = 0;            // the line's row id
    bool prenos = false;          // a transfer's line (register family P)
    bool izUlaza = false;         // an ulaz line (else izlaz)
};

// The order in which the card's rows were filled (receipt lines first, each table by row
// id): the order of rows equal in every key of the walk.
bool ranije(const Red& a, const Red& b) {
    if (a.izUlaza != b.izUlaza) return a.izUlaza;
    return a.linija < b.linija;
}

// What the card keeps of a value: an infinite or undefined one (from a line stored with an
// infinite price) is kept as 0.
double konacno(double x) { return std::isfinite(x) ? x : 0.0; }

// What a card row takes from its document's register; a document of a register without
// r_kol, or without its register, gives no card rows.
struct Registar {
    QByteArray pref;
    bool prenos = false;
    bool broji = false;
};

// The register and the time of the documents the walks have read, kept for the walks that
// follow in this process: a receipt's walks read the lines of thousands of documents, and
// between two saves few of them change. Kept only while each entry is provably what the
// file holds: every change of a document on this connection removes its entry (the
// pre-update hook sees each row, also those deleted by REPLACE or by a DELETE of the whole
// table, and both ids of a row whose id changes), and a document changed in the open
// transaction is not kept until that transaction commits (a ROLLBACK TO may bring its old
// row back); a rollback, a commit of another connection (PRAGMA data_version), a change of
// the schema or another connection handle empties it. Without the hook in the SQLite
// linked, nothing is kept.
class PamceniDokumenti {
public:
    struct Zapis {
        qint64 reg = 0;
        bool regNull = true;
        QByteArray vre;
    };

    // Never destroyed: the connection's hooks may outlive the program's statics.
    static PamceniDokumenti& jedini() {
        static auto* p = new PamceniDokumenti;
        return *p;
    }

    // Makes what is kept valid for reads in the open transaction; false when nothing may be
    // kept or used (no transaction open on h, or no hook).
    bool pripremi(sqlite3* h) {
#ifdef RAVO_SQLITE_PREUPDATE
        if (!h || sqlite3_get_autocommit(h)) return false;
        // Hooks that were not this object's (another connection, or none yet): what the
        // open transaction changed before is unknown, so nothing is kept until it ends.
        const bool nasi = sqlite3_preupdate_hook(h, &PamceniDokumenti::predUpis, this) == this;
        const bool nasiPotvrda = sqlite3_commit_hook(h, &PamceniDokumenti::potvrda, this) == this;
        const bool nasiPonistavanje = sqlite3_rollback_hook(h, &PamceniDokumenti::ponistavanje, this) == this;
        if (!nasi || !nasiPotvrda || !nasiPonistavanje || h != h_) {
            isprazni();
            sveMenjano_ = true;
        }
        h_ = h;
        // Read in the transaction, whose snapshot the reads that follow share.
        const qint64 verzija = Sql::vrednost(QStringLiteral("PRAGMA data_version")).toLongLong();
        const qint64 sema = Sql::vrednost(QStringLiteral("PRAGMA schema_version")).toLongLong();
        if (verzija != verzija_ || sema != sema_) {
            zapisi_.clear();
            verzija_ = verzija;
            sema_ = sema;
        }
        return true;
#else
        Q_UNUSED(h);
        return false;
#endif
    }

    const Zapis* nadji(qint64 id) const {
        const auto it = zapisi_.constFind(id);
        return it == zapisi_.constEnd() ? nullptr : &*it;
    }

    // Keeps a document as read in the open transaction, unless that transaction changed it.
    void zapamti(qint64 id, const Zapis& z) {
        if (sveMenjano_ || menjani_.contains(id)) return;
        if (zapisi_.size() >= kNajvise) zapisi_.clear();
        zapisi_.insert(id, z);
    }

private:
    // About 50 MB at the most.
    static constexpr qsizetype kNajvise = 1 << 19;

    void isprazni() {
        zapisi_.clear();
        menjani_.clear();
        verzija_ = sema_ = -1;
    }

#ifdef RAVO_SQLITE_PREUPDATE
    static void predUpis(void* p, sqlite3*, int op, const char* baza, const char* tabela, sqlite3_int64 stari,
                         sqlite3_int64 novi) {
        // A table of that name in an attached file counts too (it may be this file again).
        if (std::strcmp(baza, "temp") == 0 || sqlite3_stricmp(tabela, "dokumenti") != 0) return;
        auto* t = static_cast<PamceniDokumenti*>(p);
        // The old id of an insert and the new one of a delete mean nothing.
        if (op != SQLITE_INSERT) t->izmenjen(stari);
        if (op != SQLITE_DELETE) t->izmenjen(novi);
    }
    static int potvrda(void* p) {
        // The transaction's changes are now the file's: what was read of them before was
        // not kept, and what is read from now on may be.
        auto* t = static_cast<PamceniDokumenti*>(p);
        t->menjani_.clear();
        t->sveMenjano_ = false;
        return 0;
    }
    static void ponistavanje(void* p) {
        auto* t = static_cast<PamceniDokumenti*>(p);
        t->isprazni();
        t->sveMenjano_ = false;
    }
#endif
    void izmenjen(qint64 id) {
        zapisi_.remove(id);
        menjani_.insert(id);
    }

    QHash<qint64, Zapis> zapisi_;
    QSet<qint64> menjani_;      // changed in the open transaction
    bool sveMenjano_ = false;   // what the open transaction changed is unknown
    sqlite3* h_ = nullptr;
    qint64 verzija_ = -1, sema_ = -1;
};

// Reads the cards of a set of articles: their goods lines in one statement, then each of
// their documents once (a document holds lines of many articles; the registers, few, are
// read once), or not at all when an earlier walk read it (PamceniDokumenti). A card row's
// number and partner are looked up only for the card left in the work table
// (ucitajBrojeve, ucitajPartnere).
class Citac {
public:
    Citac() : pamti_(PamceniDokumenti::jedini().pripremi(Baza::rucka())) {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r_id, ifnull(r_pref, ''), upper(trim(ifnull(r_tip, ''))) = 'P', "
                                                 "ifnull(r_kol <> 0, 0) FROM registratori"));
        while (Sql::sledeci(q)) {
            Registar& r = registri_[q.value(0).toLongLong()];
            r.pref = q.value(1).toString().toUtf8();
            r.prenos = q.value(2).toInt() != 0;
            r.broji = q.value(3).toInt() != 0;
        }
    }

    QHash<qint64, QList<Red>> procitaj(const QList<qint64>& artikli) {
        struct Linija {
            qint64 art;
            Red red;
            double kol;
            const PamceniDokumenti::Zapis* dok;  // the document when kept from before, else null
        };
        std::vector<Linija> linije;
        QList<qint64> noviDokumenti;
        QSet<qint64> trazeni;
        const PamceniDokumenti& pam = PamceniDokumenti::jedini();
        lines_.vezi(1, listaJson(artikli).toUtf8());
        while (lines_.red()) {
            Linija l;
            l.art = lines_.broj(0);
            Red& r = l.red;
            r.izUlaza = lines_.broj(1) != 0;
            r.datum = lines_.tekst(2);
            // Null quantities and prices count as 0.
            l.kol = lines_.realan(3);
            const double cena = lines_.realan(4);
            const double rab = lines_.realan(5);
            const double pcena = lines_.realan(7);
            r.izvorna = cena;
            r.izvornaNull = lines_.jeNull(4);
            r.mag = lines_.broj(8);
            r.linija = lines_.broj(9);
            r.dok = lines_.broj(10);
            if (r.izUlaza) {
                // The purchase price of a receipt line keeps its round trip through a
                // 15-digit text, as the stored cards were computed.
                r.nc = JetCompat::valStr(cena - cena * rab / 100 + lines_.realan(6));
                r.pc = JetCompat::valStr(pcena);
            } else {
                r.nc = cena;
                r.pc = pcena - pcena * rab / 100;
            }
            // A document kept from before stays while the lines are read: nothing is kept
            // until they all are.
            l.dok = pamti_ ? pam.nadji(r.dok) : nullptr;
            if (!l.dok && !dokumenti_.contains(r.dok) && !trazeni.contains(r.dok)) {
                trazeni.insert(r.dok);
                noviDokumenti << r.dok;
            }
            linije.push_back(std::move(l));
        }
        // The documents read now go to this reader's own table, and are kept for later walks
        // only after the lines have taken them (keeping them could move what l.dok points to).
        procitajDokumente(noviDokumenti);

        QHash<qint64, QList<Red>> kartice;
        for (Linija& l : linije) {
            Red& r = l.red;
            // Lines of documents that do not exist or are not counted drop out.
            const PamceniDokumenti::Zapis* d = l.dok;
            if (!d) {
                const auto it = dokumenti_.constFind(r.dok);
                if (it == dokumenti_.constEnd()) continue;
                d = &*it;
            }
            if (d->regNull) continue;
            const auto regIt = registri_.constFind(d->reg);
            if (regIt == registri_.constEnd() || !regIt->broji) continue;
            const Registar& reg = *regIt;
            const double kol = l.kol;
            if (r.izUlaza) {
                r.ulaz = kol;
                r.stanje = kol;
            } else {
                r.izlaz = kol;
                r.stanje = -kol;
            }
            r.nv = r.ulaz * r.nc - r.izlaz * r.nc;
            r.pv = r.ulaz * r.pc - r.izlaz * r.pc;
            r.vre = d->vre;
            // The number follows for the card left in the work table.
            r.opis = reg.pref;
            r.prenos = reg.prenos;
            // A negative transfer line is a transfer the other way.
            if (r.prenos && r.ulaz < 0) {
                r.izlaz = -r.ulaz;
                r.ulaz = 0;
            } else if (r.prenos && r.izlaz < 0) {
                r.ulaz = -r.izlaz;
                r.izlaz = 0;
            }
            kartice[l.art] << std::move(r);
        }
        if (pamti_) {
            PamceniDokumenti& kept = PamceniDokumenti::jedini();
            for (auto it = dokumenti_.cbegin(); it != dokumenti_.cend(); ++it) kept.zapamti(it.key(), *it);
            dokumenti_.clear();
        }
        return kartice;
    }

private:
    // The documents in the order of their ids, so that their pages are read in order.
    void procitajDokumente(QList<qint64>& ids) {
        if (ids.isEmpty()) return;
        std::sort(ids.begin(), ids.end());
        docs_.vezi(1, listaJson(ids).toUtf8());
        while (docs_.red()) {
            PamceniDokumenti::Zapis z;
            z.regNull = docs_.jeNull(1);
            z.reg = docs_.broj(1);
            z.vre = docs_.tekst(2);
            dokumenti_.insert(docs_.broj(0), std::move(z));
        }
    }

    // A line's document is a whole number or names no document.
    Sql::Naredba lines_{QStringLiteral(
        "SELECT u_art, 1, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena, u_mag, rowid, u_dok FROM ulaz "
        "WHERE u_art IN (SELECT value FROM json_each(?1)) AND typeof(u_dok) = 'integer' UNION ALL "
        "SELECT i_art, 0, i_dat, i_kol, i_ncena, i_rab, 0, i_pcena, i_mag, rowid, i_dok FROM izlaz "
        "WHERE i_art IN (SELECT value FROM json_each(?1)) AND typeof(i_dok) = 'integer'")};
    Sql::Naredba docs_{QStringLiteral("SELECT d_id, d_reg, d_vre FROM json_each(?1) JOIN dokumenti ON d_id = value")};
    const bool pamti_;
    QHash<qint64, Registar> registri_;
    QHash<qint64, PamceniDokumenti::Zapis> dokumenti_;  // read by this reader and not kept (yet)
};

// The card's rows take their document's number after the register's prefix, and its partner.
void ucitajBrojeve(QList<Red>& redovi) {
    QList<qint64> ids;
    QSet<qint64> vidjeni;
    for (const Red& r : redovi)
        if (!vidjeni.contains(r.dok)) {
            vidjeni.insert(r.dok);
            ids << r.dok;
        }
    if (ids.isEmpty()) return;
    std::sort(ids.begin(), ids.end());
    struct Broj {
        QByteArray broj;
        qint64 par = 0;
        bool parNull = true;
    };
    QHash<qint64, Broj> brojevi;
    Sql::Naredba q(QStringLiteral("SELECT d_id, d_broj, d_par FROM json_each(?) JOIN dokumenti ON d_id = value"));
    q.vezi(1, listaJson(ids).toUtf8());
    while (q.red()) brojevi.insert(q.broj(0), {q.tekst(1), q.broj(2), q.jeNull(2)});
    for (Red& r : redovi) {
        const Broj b = brojevi.value(r.dok);
        r.opis = r.opis + b.broj;
        r.par = b.par;
        r.parNull = b.parNull;
    }
}

// The card's rows name a partner only when it exists.
void ucitajPartnere(QList<Red>& redovi) {
    QList<qint64> ids;
    QSet<qint64> vidjeni;
    for (const Red& r : redovi)
        if (!r.parNull && !vidjeni.contains(r.par)) {
            vidjeni.insert(r.par);
            ids << r.par;
        }
    if (ids.isEmpty()) return;
    Sql::Naredba q(QStringLiteral("SELECT p_id FROM partneri WHERE p_id IN (SELECT value FROM json_each(?))"));
    q.vezi(1, listaJson(ids).toUtf8());
    QSet<qint64> postoje;
    while (q.red()) postoje.insert(q.broj(0));
    for (Red& r : redovi)
        if (!r.parNull && !postoje.contains(r.par)) r.parNull = true;
}

// What the walk works with, per card row in walk order.
struct Korak {
    double ulaz = 0, izlaz = 0, nc = 0;
    qint64 mag = 0;
    int prijem = -1;         // an issue row of a transfer: its first receiving row in another warehouse
    int grupa = -1;          // a transfer's row: its transfer among grupe
};

}  // namespace

QString porukaGranice(qint64 art, int ponavljanja) {
    const QString ime = Sql::vrednost(QStringLiteral("SELECT ifnull(a_sif, '') || ' ' || ifnull(a_naziv, '') FROM artikli "
                                                     "WHERE a_id = ?"),
                                      {art})
                            .toString()
                            .trimmed();
    return QStringLiteral("Nabavne cene artikla %1 se nisu ustalile ni posle %2 ponovljenih prolaza kroz karticu. "
                          "Upisane su cene poslednjeg prolaza; proverite prenose ovog artikla.")
        .arg(ime.isEmpty() ? QString::number(art) : ime)
        .arg(ponavljanja);
}

namespace {

// Writes what the walks of a set of articles give, each statement prepared once for the set;
// or, kept (odlozi), writes nothing and keeps it all for a write that follows later.
class Pisac {
public:
    explicit Pisac(const QString& tmp, bool odlozi = false) : tmp_(tmp), odlozi_(odlozi) {
        if (odlozi_) return;
        // Each warehouse's purchase price list whose column exists.
        const QStringList kolone = Baza::kolone(QStringLiteral("cene"));
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT m_id, m_nab FROM magacin WHERE m_nab IS NOT NULL"));
        while (Sql::sledeci(q)) {
            const QString kol = QStringLiteral("c_") + QString::number(q.value(1).toLongLong());
            if (kolone.contains(kol, Qt::CaseInsensitive)) nabavne_.insert(q.value(0).toLongLong(), kol);
        }
    }

    struct Cena {
        qint64 linija;  // the line's row id
        double cena;
        qint64 art = 0;  // the article walked
    };
    struct Nabavna {
        qint64 art, mag;
        double cena;
    };
    // The lines' prices are gathered over the set's articles and written in the order of
    // the rows, so that each page of the lines is written once: the lines of a document,
    // next to each other, belong to many of the set's articles.
    void izlazi(const QList<Cena>& cene) {
        izlazi_ << cene;
        if (!odlozi_ && izlazi_.size() + ulazi_.size() > kNajviseCena) zapisi();
    }
    void ulazi(const QList<Cena>& cene) {
        ulazi_ << cene;
        if (!odlozi_ && izlazi_.size() + ulazi_.size() > kNajviseCena) zapisi();
    }

    // A line's price by its row id (?1 the price, ?2 the row id).
    static QString upisCeneIzlaza() { return QStringLiteral("UPDATE izlaz SET i_ncena = ?1 WHERE rowid = ?2"); }
    static QString upisCeneUlaza() { return QStringLiteral("UPDATE ulaz SET u_ncena = ?1 WHERE rowid = ?2"); }
    static void poRedu(QList<Cena>& cene) {
        std::sort(cene.begin(), cene.end(), [](const Cena& a, const Cena& b) { return a.linija < b.linija; });
    }

    void zapisi() {
        if (odlozi_) return;
        upisi(upisCeneIzlaza(), izlazi_);
        upisi(upisCeneUlaza(), ulazi_);
    }

    // The warehouse's purchase price, written where it differs; a warehouse without its list
    // (or its list's column) has none to write.
    void nabavna(qint64 art, qint64 mag, double cena) {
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

    // The article's stock in a warehouse, written where it differs.
    void stanje(qint64 art, qint64 mag, double kolicina) {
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

    // The card of an article, for the viewer, into the work table.
    void kartica(qint64 art, QList<Red> redovi);

    const QString& tmp() const { return tmp_; }

    // What was kept.
    QList<Cena>& odlozeniIzlazi() { return izlazi_; }
    QList<Cena>& odlozeniUlazi() { return ulazi_; }
    QList<Nabavna>& odlozeneNabavne() { return odlozeneNabavne_; }
    QList<Red>& odlozenaKartica() { return odlozenaKartica_; }
    bool imaKarticu() const { return imaKarticu_; }
    qint64 artikalKartice() const { return artKartice_; }

private:
    static constexpr qsizetype kNajviseCena = 1 << 18;

    static void upisi(const QString& sql, QList<Cena>& cene) {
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

    QString tmp_;
    bool odlozi_ = false;
    QHash<qint64, QString> nabavne_;  // warehouse: its purchase price list's column
    std::map<QString, std::unique_ptr<Sql::Naredba>> cene_;
    std::map<qint64, std::unique_ptr<Sql::Naredba>> zalihe_;
    QList<Cena> izlazi_, ulazi_;  // not written yet
    QList<Nabavna> odlozeneNabavne_;
    QList<Red> odlozenaKartica_;
    bool imaKarticu_ = false;  // a card was kept
    qint64 artKartice_ = 0;    // ... of this article
};

void Pisac::kartica(qint64 art, QList<Red> redovi) {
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
    auto vezi = [&prazno](Sql::Naredba& u, int od, const Red& r) {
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

// The walk of one article over its card rows as read; with kartica the card is left in the
// work table (emptied before).
ProsekRezultat setnja(qint64 art, QList<Red> procitano, int najvisePonavljanja, Pisac& pisac, bool kartica) {
    ProsekRezultat rez;
    const int dec = Promenljive::Decimale;
    // A value too large to scale by the decimals stays as it is rather than overflowing.
    auto zaokruzi = [dec](double x) {
        const double z = JetCompat::roundHalfEven(x, dec);
        return std::isfinite(z) ? z : x;
    };
    const int n = int(procitano.size());
    rez.redova = n;
    if (n == 0) return rez;

    // Warehouse by id, then date, time and quantity out (inputs before outputs, a negative
    // output first); rows equal in all of these in the order the card was filled.
    struct Kljuc {
        qint64 mag;
        QByteArrayView datum, vre;
        double izlaz;
        bool izUlaza;
        qint64 linija;
        int red;
    };
    std::vector<Kljuc> kljucevi;
    kljucevi.reserve(n);
    for (int i = 0; i < n; ++i) {
        const Red& r = procitano.at(i);
        kljucevi.push_back({r.mag, r.datum, r.vre, r.izlaz, r.izUlaza, r.linija, i});
    }
    std::sort(kljucevi.begin(), kljucevi.end(), [](const Kljuc& a, const Kljuc& b) {
        if (a.mag != b.mag) return a.mag < b.mag;
        if (const int d = a.datum.compare(b.datum)) return d < 0;
        if (const int v = a.vre.compare(b.vre)) return v < 0;
        if (a.izlaz != b.izlaz) return a.izlaz < b.izlaz;
        if (a.izUlaza != b.izUlaza) return a.izUlaza;  // the order the card was filled in
        return a.linija < b.linija;
    });
    QList<Red> redovi;
    redovi.reserve(n);
    for (const Kljuc& x : kljucevi) redovi << std::move(procitano[x.red]);
    procitano.clear();

    std::vector<Korak> k(n);
    QHash<qint64, int> grupaDokumenta;  // a transfer's rows, by document
    QList<QList<int>> grupe;
    int prenosa = 0;
    for (int i = 0; i < n; ++i) {
        const Red& r = redovi[i];
        k[i].ulaz = r.ulaz;
        k[i].izlaz = r.izlaz;
        k[i].nc = r.nc;
        k[i].mag = r.mag;
        if (!r.prenos) continue;
        auto it = grupaDokumenta.find(r.dok);
        if (it == grupaDokumenta.end()) {
            it = grupaDokumenta.insert(r.dok, int(grupe.size()));
            grupe.append(QList<int>());
        }
        k[i].grupa = *it;
        grupe[*it] << i;
        if (r.izlaz != 0 || r.ulaz == 0) ++prenosa;
    }
    // The receiving side of a transfer is its first input row as filled; a transfer
    // within one warehouse is left as it is.
    for (const QList<int>& g : grupe) {
        int prvi = -1;
        for (int j : g)
            if (k[j].ulaz != 0 && (prvi < 0 || ranije(redovi[j], redovi[prvi]))) prvi = j;
        if (prvi < 0) continue;
        for (int j : g)
            if (k[j].ulaz == 0 && k[j].mag != k[prvi].mag) k[j].prijem = prvi;
    }
    const int granica = najvisePonavljanja >= 0 ? najvisePonavljanja : 100 + 4 * prenosa;

    // The walk. A correction of a transfer's receiving rows changes rows other than the one
    // walked: its receiving rows, and what its other issue rows compare with. When one of
    // them lies before the row walked, the walk goes back to it at once, as a walk begun
    // again from the first row would reach it: the rows before it walk as they did. To
    // walk again only what changes, each row keeps the running stock and average after it,
    // and whether that still follows from the row before it (vazi); a run of rows that
    // still follow is passed over in one step. At the bound corrections are still made, and
    // the walk goes on without going back.
    QList<double> stanjePosle(n), prosekPosle(n);
    std::vector<char> vazi(n, 0);
    QHash<qint64, double> cenaPrijema;  // per corrected transfer: u_ncena of its receiving lines
    double stanje = 0, prosek = 0;
    auto pre = [&](int i) {  // the running stock and average before row i, as kept
        const bool isti = i > 0 && k[i - 1].mag == k[i].mag;
        stanje = isti ? stanjePosle[i - 1] : 0;
        prosek = isti ? prosekPosle[i - 1] : 0;
    };
    for (int i = 0; i < n;) {
        if (vazi[i]) {
            const char* kraj = static_cast<const char*>(std::memchr(vazi.data() + i, 0, n - i));
            i = kraj ? int(kraj - vazi.data()) : n;
            if (i < n) pre(i);
            continue;
        }
        Korak& r = k[i];
        if (i > 0 && k[i - 1].mag == r.mag) {
            stanje += r.ulaz - r.izlaz;
        } else {
            prosek = 0;
            stanje = r.ulaz - r.izlaz;
        }
        if (r.ulaz > 0) {
            // An input over no stock or a negative one starts the average at its own
            // price; otherwise the old average weighted by the stock before the input.
            const double bilo = stanje - r.ulaz + r.izlaz;
            const double novi = bilo <= 0 ? r.nc : (prosek * bilo + r.ulaz * r.nc) / stanje;
            if (std::isfinite(novi)) prosek = novi;
        } else if (r.ulaz == 0) {
            r.nc = prosek;
            if (r.prijem >= 0 && zaokruzi(k[r.prijem].nc) != zaokruzi(prosek)) {
                cenaPrijema.insert(redovi[i].dok, zaokruzi(prosek));
                ++rez.ispravki;
                int prvi = n;
                for (int j : grupe[r.grupa]) {
                    if (j == i) continue;
                    if (k[j].mag != r.mag) {
                        k[j].nc = prosek;
                    } else if (k[j].ulaz != 0) {
                        continue;
                    }
                    vazi[j] = 0;
                    prvi = std::min(prvi, j);
                }
                if (prvi < i) {
                    if (rez.ponavljanja < granica) {
                        ++rez.ponavljanja;
                        i = prvi;
                        pre(i);
                        continue;
                    }
                    rez.granica = true;
                }
            }
        }
        if (i + 1 < n && k[i + 1].mag == r.mag && (stanjePosle[i] != stanje || prosekPosle[i] != prosek)) vazi[i + 1] = 0;
        stanjePosle[i] = stanje;
        prosekPosle[i] = prosek;
        vazi[i] = 1;
        ++i;
    }
    rez.prosek = prosekPosle[n - 1];
    for (int i = 0; i < n; ++i) redovi[i].nc = k[i].nc;

    // Issue lines (each document's takes its last issue row's price, in walk order) and
    // transfer receipts whose price changes. A stored Null counts as a change; where the
    // walk gives a transfer's receiving side 0, a line stored without a price gets 0 too.
    QHash<qint64, double> cenaIzlaza, vrednostPrijema;
    for (int i = 0; i < n; ++i) {
        if (k[i].ulaz != 0) continue;
        cenaIzlaza.insert(redovi[i].dok, zaokruzi(k[i].nc));
        if (k[i].prijem >= 0) vrednostPrijema.insert(redovi[i].dok, zaokruzi(k[i].nc));
    }
    QHash<qint64, double> izlazi, ulazi;  // per document to write: the price
    QSet<qint64> nule;                    // documents whose lines stored without a price get 0
    for (const Red& r : redovi) {
        if (r.izUlaza) {
            auto it = cenaPrijema.constFind(r.dok);
            if (it != cenaPrijema.constEnd()) {
                if (r.izvornaNull || r.izvorna != *it) ulazi.insert(r.dok, *it);
            } else if (r.izvornaNull) {
                auto v = vrednostPrijema.constFind(r.dok);
                if (v != vrednostPrijema.constEnd() && *v == 0) nule.insert(r.dok);
            }
        } else {
            auto it = cenaIzlaza.constFind(r.dok);
            if (it != cenaIzlaza.constEnd() && (r.izvornaNull || r.izvorna != *it)) izlazi.insert(r.dok, *it);
        }
    }
    // Every line of a document to write takes its price: written by the line's row id.
    QList<Pisac::Cena> izlazneLinije, ulazneLinije;
    for (const Red& r : redovi) {
        if (!r.izUlaza) {
            if (const auto it = izlazi.constFind(r.dok); it != izlazi.constEnd()) izlazneLinije.append({r.linija, *it, art});
        } else if (const auto it = ulazi.constFind(r.dok); it != ulazi.constEnd()) {
            ulazneLinije.append({r.linija, *it, art});
        } else if (r.izvornaNull && nule.contains(r.dok)) {
            ulazneLinije.append({r.linija, 0.0, art});
        }
    }
    pisac.izlazi(izlazneLinije);
    pisac.ulazi(ulazneLinije);
    for (int i = 0; i < n; ++i)
        if (i + 1 >= n || k[i + 1].mag != k[i].mag) pisac.nabavna(art, k[i].mag, zaokruzi(prosekPosle[i]));
    if (!kartica) return rez;

    ucitajBrojeve(redovi);
    ucitajPartnere(redovi);
    pisac.kartica(art, std::move(redovi));
    return rez;
}

}  // namespace

namespace {

// The articles of a set once each, in the order of their first place.
QList<qint64> razliciti(const QList<qint64>& artikli) {
    QList<qint64> r;
    QSet<qint64> vidjeni;
    for (qint64 art : artikli)
        if (!vidjeni.contains(art)) {
            vidjeni.insert(art);
            r << art;
        }
    return r;
}

// Walks arts[od, ...) in the open write (those before setnji; the others are passed over),
// some articles read at a time: koliko(walked in this write) says how many to read next, 0
// ends the write; each article whole. Returns where it stopped.
qsizetype prosetaj(Pisac& pisac, const QList<qint64>& arts, qsizetype od, qsizetype setnji, qint64 poslednji,
                   int najvisePonavljanja, QHash<qint64, ProsekRezultat>& rezultat,
                   const std::function<qsizetype(qsizetype)>& koliko, const QList<qint64>& magacini = {}) {
    Citac citac;
    // The stock of the walked articles in the warehouses asked for, from the lines read for
    // the walk: each warehouse's receiving lines, then its issues, summed as read.
    auto prebroj = [&](qint64 art, const QList<Red>& redovi) {
        for (qint64 m : magacini) {
            double stanje = 0;
            for (bool ulazi : {true, false})
                for (const Red& r : redovi)
                    if (r.mag == m && r.izUlaza == ulazi) stanje += r.stanje;
            pisac.stanje(art, m, stanje);
        }
    };
    qsizetype i = od;
    while (i < arts.size()) {
        const qsizetype deo = std::min(koliko(i - od), arts.size() - i);
        if (deo <= 0) break;
        const QList<qint64> ovi = arts.mid(i, std::clamp(setnji - i, qsizetype(0), deo));
        QHash<qint64, QList<Red>> kartice = ovi.isEmpty() ? QHash<qint64, QList<Red>>() : citac.procitaj(ovi);
        for (qint64 art : ovi) {
            QList<Red> redovi = kartice.take(art);
            if (!magacini.isEmpty()) prebroj(art, redovi);
            rezultat[art] = setnja(art, std::move(redovi), najvisePonavljanja, pisac, art == poslednji);
        }
        i += deo;
    }
    pisac.zapisi();
    return i;
}

// The same in a write of its own.
qsizetype prosetaj(const QList<qint64>& arts, qsizetype od, qsizetype setnji, qint64 poslednji, int najvisePonavljanja,
                   QHash<qint64, ProsekRezultat>& rezultat, const std::function<qsizetype(qsizetype)>& koliko,
                   const QList<qint64>& magacini = {}) {
    Pisac pisac(tabelaKartice());
    return prosetaj(pisac, arts, od, setnji, poslednji, najvisePonavljanja, rezultat, koliko, magacini);
}

}  // namespace

QList<ProsekRezultat> prosecneCeneSkupa(const QList<qint64>& artikli, int najvisePonavljanja,
                                        const QList<qint64>& magacini) {
    // An article given twice is walked once (its lines' new prices are written after the
    // whole set is walked), and both places get its result.
    const QList<qint64> arts = razliciti(artikli);
    QHash<qint64, ProsekRezultat> rezultat;
    Transakcija t;
    Sql::izvrsi(QStringLiteral("DELETE FROM ") + tabelaKartice());
    // The cards are read some articles at a time, to keep what is held in memory small.
    prosetaj(arts, 0, arts.size(), artikli.isEmpty() ? 0 : artikli.constLast(), najvisePonavljanja, rezultat,
             [](qsizetype) { return qsizetype(256); }, magacini);
    t.potvrdi();
    QList<ProsekRezultat> rezultati;
    rezultati.reserve(artikli.size());
    for (qint64 art : artikli) rezultati << rezultat.value(art);
    return rezultati;
}

namespace {
// The pause after each write of the walk in blocks.
constexpr int kPauzaBlokovaMs = 15;

// How many times what the walk of each of these articles reads has changed, and (-1) what
// every article's walk reads; an article never changed has no count (0).
QHash<qint64, qint64> brojeviPromena(const QList<qint64>& artikli) {
    QHash<qint64, qint64> r;
    Sql::Naredba q(QStringLiteral("SELECT pa_art, pa_broj FROM promene_artikala "
                                  "WHERE pa_art IN (SELECT value FROM json_each(?1)) OR pa_art = -1"));
    q.vezi(1, listaJson(artikli).toUtf8());
    while (q.red()) r.insert(q.broj(0), q.broj(1));
    return r;
}
}  // namespace

int& trajanjeBloka() {
    static int ms = 150;
    return ms;
}

int& trajanjeUpisa() {
    static int ms = 100;
    return ms;
}

std::function<void()>& predUpisom() {
    static std::function<void()> f;
    return f;
}

Blokovi prosecneCeneUBlokovima(const QList<qint64>& artikli, const std::function<bool(qsizetype, qsizetype)>& dalje,
                               const std::function<void(const QList<qint64>&)>& uBloku, qsizetype setnji) {
    const double blokMs = trajanjeBloka();
    const QList<qint64> arts = razliciti(artikli);
    if (setnji < 0 || setnji > arts.size()) setnji = arts.size();
    // The card left is the last article's as given (the one-write walk's), or the last walked.
    const qint64 poslednji = setnji == arts.size() ? (artikli.isEmpty() ? 0 : artikli.constLast())
                                                   : (setnji > 0 ? arts.at(setnji - 1) : 0);
    const QList<qint64> setnja = arts.mid(0, setnji);
    const QString tmp = tabelaKartice();
    QHash<qint64, ProsekRezultat> rezultat;
    Blokovi b;
    // What an article has cost so far: a block takes as many articles as fit in what is left
    // of its time, read together.
    double poArtiklu = 0;
    auto koliko = [&](const QElapsedTimer* sat) {
        return [&, sat](qsizetype prosetano) -> qsizetype {
            const double proteklo = sat->nsecsElapsed() / 1e6;
            if (prosetano > 0 && proteklo >= blokMs) return 0;
            // Before anything is known of an article's cost, one at first, then a few.
            if (poArtiklu <= 0) return prosetano == 0 ? 1 : 8;
            // Half of what seems to fit: the articles read together differ in cost.
            return std::clamp(qsizetype((blokMs - proteklo) / poArtiklu / 2), qsizetype(1), qsizetype(256));
        };
    };
    auto pauza = [](int ms = kPauzaBlokovaMs) {
        // Long enough for another instance that waits to write: it tries again every few
        // milliseconds (Baza::postaviCekanje).
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    // The work table is emptied by the first write; the card of the last article is written
    // once, by the write that finishes that article.
    bool karticaObrisana = false;
    auto obrisiKarticu = [&] {
        if (karticaObrisana) return;
        Sql::izvrsi(QStringLiteral("DELETE FROM ") + tmp);
        karticaObrisana = true;
    };
    qsizetype od = 0;
    QList<qint64> ponovo;          // walked, but changed by another write before all they gave was written
    QHash<qint64, int> promenjen;  // how many times each article was found so

    // The articles walked. A block reads and walks some articles without the write lock,
    // then writes what they gave in the order of the rows, in writes of about trajanjeUpisa()
    // milliseconds: another instance waits for one such write at the most, however long an
    // article's walk or its writes take. Each write first reads promene_artikala: an article
    // whose count moved since it was read (another instance changed what its walk reads) gets
    // nothing more written and is walked again, before the walk may stop, since its lines
    // written before the change hold prices of neither walk.
    while (od < setnji || !ponovo.isEmpty()) {
        if (b.blokova > 0) {
            pauza();
            if (ponovo.isEmpty() && !dalje(od, arts.size())) {
                b.prekinuto = true;
                break;
            }
        }
        // An article found changed twice is walked inside the write, so that another instance
        // writing it again and again cannot keep the walk going round.
        QList<qint64> uUpisu;
        for (qint64 a : std::as_const(ponovo))
            if (promenjen.value(a) >= 2) uUpisu << a;
        if (!uUpisu.isEmpty()) {
            for (qint64 a : std::as_const(uUpisu)) ponovo.removeAll(a);
            Transakcija t;
            obrisiKarticu();
            prosetaj(uUpisu, 0, uUpisu.size(), poslednji, -1, rezultat, [](qsizetype) { return qsizetype(256); });
            if (uBloku) uBloku(uUpisu);
            t.potvrdi();
            ++b.blokova;
            Baza::checkpoint();
            continue;
        }

        // The walks, in a read of their own: what they give is kept, with the counts read
        // in the same snapshot as the lines.
        QElapsedTimer sat;
        sat.start();
        Pisac pisac(tmp, true);
        QList<qint64> grupa = ponovo;
        ponovo.clear();
        qsizetype kraj = od;
        QHash<qint64, qint64> procitano;
        {
            Transakcija citanje(Transakcija::Pocetak::RadneTabele);
            if (!grupa.isEmpty())
                prosetaj(pisac, grupa, 0, grupa.size(), poslednji, -1, rezultat, [](qsizetype) { return qsizetype(256); });
            if (od < setnji) kraj = prosetaj(pisac, setnja, od, setnji, poslednji, -1, rezultat, koliko(&sat));
            grupa << setnja.mid(od, kraj - od);
            procitano = brojeviPromena(grupa);
            citanje.potvrdi();
        }
        if (kraj > od) {
            const double sada = sat.nsecsElapsed() / 1e6 / double(kraj - od);
            poArtiklu = poArtiklu <= 0 ? sada : (poArtiklu + sada) / 2;
        }

        QList<Pisac::Cena>& izlazi = pisac.odlozeniIzlazi();
        QList<Pisac::Cena>& ulazi = pisac.odlozeniUlazi();
        Pisac::poRedu(izlazi);
        Pisac::poRedu(ulazi);
        QSet<qint64> promenjeni;
        qsizetype ii = 0, uu = 0;
        for (bool prvi = true;; prvi = false) {
            // Writes shortened below the pause (by tests) are not held apart by it.
            if (!prvi) pauza(std::min(kPauzaBlokovaMs, trajanjeUpisa()));
            if (predUpisom()) predUpisom()();
            const double upisMs = trajanjeUpisa();
            QElapsedTimer ps;
            ps.start();
            Transakcija t;
            const QHash<qint64, qint64> sada = brojeviPromena(grupa);
            const bool sve = sada.value(-1) != procitano.value(-1);
            for (qint64 a : std::as_const(grupa))
                if (sve || sada.value(a) != procitano.value(a)) promenjeni.insert(a);
            obrisiKarticu();
            // At least one row a write, so that the walk always goes on.
            bool upisano = false;
            auto upisi = [&](const QString& sql, const QList<Pisac::Cena>& cene, qsizetype& i) {
                if (i >= cene.size()) return true;
                Sql::Naredba u(sql);
                for (; i < cene.size(); ++i) {
                    if (upisano && ps.nsecsElapsed() / 1e6 >= upisMs) return false;
                    const Pisac::Cena& c = cene.at(i);
                    if (promenjeni.contains(c.art)) continue;
                    u.vezi(1, c.cena);
                    u.vezi(2, c.linija);
                    u.izvrsi();
                    upisano = true;
                }
                return true;
            };
            bool gotovo = upisi(Pisac::upisCeneIzlaza(), izlazi, ii) && upisi(Pisac::upisCeneUlaza(), ulazi, uu);
            // The price lists, the card and uBloku, whose time is not measured as they go,
            // come in a write of their own when the lines' prices took half of this one.
            if (gotovo && upisano && ps.nsecsElapsed() / 1e6 >= upisMs / 2) gotovo = false;
            if (gotovo) {
                Pisac pis(tmp);
                for (const Pisac::Nabavna& n : std::as_const(pisac.odlozeneNabavne()))
                    if (!promenjeni.contains(n.art)) pis.nabavna(n.art, n.mag, n.cena);
                if (pisac.imaKarticu() && !promenjeni.contains(pisac.artikalKartice()))
                    pis.kartica(pisac.artikalKartice(), std::move(pisac.odlozenaKartica()));
                QList<qint64> ovi;
                for (qint64 a : std::as_const(grupa))
                    if (!promenjeni.contains(a)) ovi << a;
                if (uBloku && !ovi.isEmpty()) uBloku(ovi);
            }
            // This write's own prices of receiving lines count too: what the next write
            // compares with is what the file holds now.
            procitano = brojeviPromena(grupa);
            t.potvrdi();
            // The write's pages go into the file now, while no write is held, so that the log
            // stays short for the reads that follow.
            Baza::checkpoint();
            if (gotovo) break;
        }
        for (qint64 a : std::as_const(grupa))
            if (promenjeni.contains(a)) {
                ponovo << a;
                ++promenjen[a];
            }
        ++b.blokova;
        od = kraj;
    }

    // The articles only passed to uBloku, in writes of about trajanjeBloka() milliseconds.
    poArtiklu = 0;
    while (!b.prekinuto && od < arts.size()) {
        if (b.blokova > 0) {
            pauza();
            if (!dalje(od, arts.size())) {
                b.prekinuto = true;
                break;
            }
        }
        QElapsedTimer sat;
        sat.start();
        Transakcija t;
        obrisiKarticu();
        const qsizetype kraj = prosetaj(arts, od, setnji, poslednji, -1, rezultat, koliko(&sat));
        if (uBloku) uBloku(arts.mid(od, kraj - od));
        t.potvrdi();
        ++b.blokova;
        const double sada = sat.nsecsElapsed() / 1e6 / double(kraj - od);
        poArtiklu = poArtiklu <= 0 ? sada : (poArtiklu + sada) / 2;
        Baza::checkpoint();
        od = kraj;
    }
    b.artikli = arts.mid(0, std::min(od, setnji));
    for (qint64 art : std::as_const(b.artikli)) b.rezultati << rezultat.value(art);
    b.uradjeno = od;
    return b;
}

ProsekRezultat prosecneCene(qint64 art, int najvisePonavljanja) {
    return prosecneCeneSkupa({art}, najvisePonavljanja).constFirst();
}

}  // namespace Zalihe

namespace Funkcije {

double KarticaArtikla(qint64 art, qint64 mag) {
    Q_UNUSED(mag);
    Zalihe::ProsekRezultat rez;
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("KarticaArtikla"), OblikGreske::KratkiBezBroja);
    if (!p.upis([&] { rez = Zalihe::prosecneCene(art); })) return 0;
    if (rez.granica) Dijalozi::tekuci().poruka(Zalihe::porukaGranice(art, rez.ponavljanja));
    return rez.prosek;
}

bool KarticeArtikala(const QList<qint64>& artikli) {
    QList<Zalihe::ProsekRezultat> rez;
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("KarticaArtikla"), OblikGreske::KratkiBezBroja);
    if (!p.upis([&] { rez = Zalihe::prosecneCeneSkupa(artikli); })) return false;
    for (qsizetype i = 0; i < rez.size(); ++i)
        if (rez[i].granica) Dijalozi::tekuci().poruka(Zalihe::porukaGranice(artikli[i], rez[i].ponavljanja));
    return true;
}

Zalihe::Blokovi KarticeArtikalaUBlokovima(const QList<qint64>& artikli, const std::function<bool(qsizetype, qsizetype)>& dalje,
                                          const std::function<void(const QList<qint64>&)>& uBloku, qsizetype setnji) {
    Zalihe::Blokovi b;
    Procedura p(QStringLiteral("Funkcije"), QStringLiteral("KarticaArtikla"), OblikGreske::KratkiBezBroja);
    // A failing write is rolled back whole; the writes before it stay.
    if (!p.korak([&] { b = Zalihe::prosecneCeneUBlokovima(artikli, dalje, uBloku, setnji); })) b.prekinuto = true;
    for (qsizetype i = 0; i < b.rezultati.size(); ++i)
        if (b.rezultati[i].granica) Dijalozi::tekuci().poruka(Zalihe::porukaGranice(b.artikli[i], b.rezultati[i].ponavljanja));
    return b;
}

}  // namespace Funkcije
