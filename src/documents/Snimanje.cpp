#include "documents/Snimanje.h"

#include "common/Funkcije.h"
#include "common/PosleKomande.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/UnosBroja.h"
#include "data/Baza.h"
#include "data/CekanjeRadnje.h"
#include "documents/BrojeviDokumenta.h"
#include "documents/Registri.h"
#include "masterdata/Brojevi.h"
#include "stock/Dokumenti.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/Trosak.h"
#include "stock/Zalihe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace P = Promenljive;

namespace Snimanje {

namespace {

QString tabela(const char* osnova) { return Sql::ime(QString::fromLatin1(osnova) + QString::number(P::ProcesID)); }

QVariant datum(const QDate& d) { return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(); }

// A new header row with these columns named and their values; its id.
qint64 ubaciZaglavlje(const QStringList& kolone, const QVariantList& vrednosti) {
    const QStringList mesta(kolone.size(), QStringLiteral("?"));
    return Sql::ubaci(QStringLiteral("INSERT INTO dokumenti (") + kolone.join(QStringLiteral(", ")) +
                          QStringLiteral(") VALUES (") + mesta.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      vrednosti);
}

}  // namespace

QString oznaka(qint64 id) {
    return Sql::vrednost(QStringLiteral("SELECT ifnull(r_pref, '') || ifnull(d_broj, '') FROM dokumenti "
                                        "LEFT JOIN registratori ON r_id = d_reg WHERE d_id = ?"),
                         {id})
        .toString();
}

StariDokument citajStari(qint64 id) {
    StariDokument s;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_nad, d_vre, d_file, d_real, d_datpdv, d_dat, d_mag, d_verzija, "
                                             "d_mag2, ifnull(d_storno, 0) FROM dokumenti WHERE d_id = ?"),
                              {id});
    if (!q.next()) return s;
    s.postoji = true;
    s.verzija = q.value(7).toLongLong();
    s.nad = q.value(0).toLongLong();
    s.storno = q.value(9).toLongLong();
    s.vre = q.value(1);
    s.file = q.value(2);
    s.real = q.value(3).toInt() != 0;
    s.datpdv = q.value(4);
    s.dat = q.value(5);
    for (int i : {6, 8})
        if (const qint64 m = q.value(i).toLongLong()) s.magacini.insert(m);
    Dokumenti::dodajRobu(id, s.artikli, s.magacini);
    return s;
}

namespace {

// The card amount of the lines (the rows of ui) and the editor's service lines.
double iznos(const Dokumenti::Registar& r, const Zaglavlje& z, qint64 tipPdv, double faktor, const QString& ui) {
    double suma = 0;
    if (!z.rob) {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT d_kol, d_cen, d_porizn FROM ") + tabela("tmpdod") +
                                  QStringLiteral(" WHERE ifnull(d_kol, 0) <> 0"));
        while (Sql::sledeci(q)) suma += q.value(0).toDouble() * q.value(1).toDouble() + q.value(2).toDouble();
        return suma;
    }
    const QString tip = r.tip.trimmed().toUpper();
    if (tip == QLatin1String("N") || !r.kart) return 0;
    // A receipt carries VAT on the card only for the types 1 and 2; an issue from a
    // warehouse whose prices hold no VAT (kind 1) carries it, from a retail one not.
    const bool ulazSaPdv = tip == QLatin1String("U") && (tipPdv == 1 || tipPdv == 2);
    const double pdvFaktor =
        Sql::vrednost(QStringLiteral("SELECT m_tip FROM magacin WHERE m_id = ?"), {z.magacin}).toInt() == 1 ? 1.0 : 0.0;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT t_kol, t_nc, t_pc, ifnull(t_rab, 0), ifnull(t_por, 0) FROM ") + ui +
                              QStringLiteral(" WHERE t_kol <> 0 ORDER BY t_id"));
    while (Sql::sledeci(q)) {
        const double kol = q.value(0).toDouble(), rab = q.value(3).toDouble(), por = q.value(4).toDouble();
        if (tip == QLatin1String("U")) {
            const double p = q.value(1).toDouble();
            suma += kol * (p - p * rab / 100) * (ulazSaPdv ? 1 + por / 100 : 1.0) * faktor;
        } else if (tip == QLatin1String("I")) {
            const double p = q.value(2).toDouble();
            suma += kol * (p - p * rab / 100) * (1 + pdvFaktor * por / 100) * faktor;
        }
    }
    return suma;
}

}  // namespace

// The stored header of a change, read inside the write: refused when it is gone or is not
// the version the editor opened.
void proveriVerziju(qint64 id, qint64 verzija) {
    const QVariant v = Sql::vrednost(QStringLiteral("SELECT d_verzija FROM dokumenti WHERE d_id = ?"), {id});
    if (v.isNull() || v.toLongLong() != verzija) throw Odbijeno(porukaIzmenjenMeduvremenu());
}

// What the save names, read inside the write: the partner, the warehouse (0: none) and
// the articles of the lines still exist, or were already missing when the editor opened.
void proveriImenovane(qint64 partner, qint64 magacin, const Nedostajalo& nedostajalo, const QString& stavke) {
    const QString nijeSnimljen = QStringLiteral(" Dokument nije snimljen.");
    if (!(partner != 0 && partner == nedostajalo.partner) &&
        Sql::vrednost(QStringLiteral("SELECT 1 FROM partneri WHERE p_id = ?"), {partner}).isNull())
        throw Odbijeno(QStringLiteral("Izabrani partner je u međuvremenu obrisan.") + nijeSnimljen);
    if (magacin > 0 && !nedostajalo.magacini.contains(magacin) &&
        Sql::vrednost(QStringLiteral("SELECT 1 FROM magacin WHERE m_id = ?"), {magacin}).isNull())
        throw Odbijeno(QStringLiteral("Izabrani magacin je u međuvremenu obrisan.") + nijeSnimljen);
    // One row whatever the table holds: how many and their codes and names.
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT count(*), group_concat('\"' || trim(ifnull(t_sif, '') || ' ' || "
                                             "ifnull(t_naz, '')) || '\"', ', ') FROM (SELECT t_sif, t_naz FROM ") +
                              (stavke.isEmpty() ? tabela("tmpui") : stavke) +
                              QStringLiteral(" WHERE t_kol <> 0 AND t_art NOT IN (SELECT a_id FROM artikli) ORDER BY t_sif)"));
    const qint64 nema = q.next() ? q.value(0).toLongLong() : 0;
    if (nema == 1)
        throw Odbijeno(QStringLiteral("Artikal ") + q.value(1).toString() + QStringLiteral(" je u međuvremenu obrisan.") +
                       nijeSnimljen);
    if (nema > 1)
        throw Odbijeno(QStringLiteral("Artikli ") + q.value(1).toString() + QStringLiteral(" su u međuvremenu obrisani.") +
                       nijeSnimljen);
}

BrojeviUpisa brojeviZaUpis(bool nov, const QString& broj, const QString& broj2, const std::optional<QString>& predlozen,
                           qint64 registar) {
    if (!nov || !predlozen) return {broj, broj2};
    BrojeviUpisa b{broj == *predlozen ? Registri::sledeciBrojUUpisu(QStringLiteral("rob"), registar) : broj, broj2};
    // An empty proposal leaves an empty second number empty.
    if (!predlozen->isEmpty() && broj2 == *predlozen) b.broj2 = b.broj;
    return b;
}

namespace {

QSet<qint64> artikliTabele(const QString& ui) {
    QSet<qint64> r;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT DISTINCT t_art FROM ") + ui + QStringLiteral(" WHERE t_kol <> 0"));
    while (Sql::sledeci(q)) r.insert(q.value(0).toLongLong());
    return r;
}

}  // namespace

namespace {

// A write that found cards changed since they were read, given up so that they are read again.
class Zastarelo : public Odbijeno {
public:
    Zastarelo() : Odbijeno(QString()) {}
};

// Whether uzmiUnapred gives the write up (Zastarelo) when cards changed since they were read.
bool& odustaniKadZastari() {
    static bool d = false;
    return d;
}

// The articles whose cards the last read before a write read.
QList<qint64>& citaniArtikli() {
    static QList<qint64> a;
    return a;
}

// The tries a save makes as soon as it has read its cards again; each further one first waits
// for a quiet moment of its articles (none of their lines changed by anyone for kMirMs), at
// most kCekanjeMiraMs, so that another instance's saves of them, which keep changing its cards
// between its read and its write, let it through. A save refused after kNajduzeMs of tries
// keeps what was typed.
constexpr int kPokusaja = 3;
constexpr int kMirMs = 60;
constexpr int kCekanjeMiraMs = 2000;
constexpr qint64 kNajduzeMs = 30000;
int g_najvisePokusaja = 0;  // 0: the time alone bounds the tries

}  // namespace

void postaviNajvisePokusaja(int pokusaja) { g_najvisePokusaja = std::max(pokusaja, 0); }

std::function<void()>& predUpisom() {
    static std::function<void()> f;
    return f;
}

QString porukaDrugiUpisuju() {
    return QStringLiteral("Druge radne stanice upravo menjaju iste artikle, pa dokument nije snimljen. Uneti podaci su "
                          "sačuvani; pokušajte ponovo.");
}

bool upisiIzUrednika(Procedura& p, const std::function<void()>& upis, QString& odbijeno,
                     const std::function<void()>& unapred) {
    p.bezPoruke(kBrojOdbijanja);
    // Another workstation's write outlasting the wait is said plainly; what was typed stays.
    p.zauzetuKaziOpisom();
    // The save waits for another's write once, whatever writes it makes (the corrections before
    // its own), and the window goes on meanwhile: it repaints and its timers run between the
    // tries, in the waits for the lock and for a quiet moment; no input reaches it (nothing the
    // save works on changes, no second Snimi); a close, an unload or the shut-down asked
    // meanwhile waits for the save's command to return.
    const PosleKomande::Cekanje cekanjeKomande;
    const CekanjeRadnje cekanje([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool snimljeno = false;
    QElapsedTimer sat;
    sat.start();
    // Every try's write gives up, having written nothing, when its cards changed since they
    // were read by more than it reads itself, or when what changed would have it walk or
    // correct much of a card (Zalihe::Kartica::PredugUpis): it never walks a card whole in
    // its write. What changed is read, walked and corrected outside it, and it tries again.
    for (int pokusaj = 1;; ++pokusaj) {
        if (pokusaj > 1) CekanjeRadnje::izmedju();
        if (unapred && pokusaj > kPokusaja)
            Zalihe::Kartica::sacekajMir(citaniArtikli(), kMirMs, kCekanjeMiraMs);
        if (unapred && !p.korak(unapred)) break;
        if (predUpisom()) predUpisom()();
        bool zastarelo = false;
        odustaniKadZastari() = bool(unapred);
        snimljeno = p.upis([&] {
            try {
                // A try given up leaves nothing written: its part of the write rolls back, and
                // the procedure goes on to the next try.
                Transakcija t;
                upis();
                t.potvrdi();
            } catch (const Zastarelo&) {
                zastarelo = true;
            } catch (const Zalihe::Kartica::PredugUpis&) {
                zastarelo = true;
            } catch (const Odbijeno& o) {
                odbijeno = o.greska().opis;
                throw;
            }
        });
        odustaniKadZastari() = false;
        if (!snimljeno || !zastarelo) break;
        if (sat.elapsed() >= kNajduzeMs || (g_najvisePokusaja > 0 && pokusaj >= g_najvisePokusaja)) {
            snimljeno = false;
            odbijeno = porukaDrugiUpisuju();
            break;
        }
    }
    QApplication::restoreOverrideCursor();
    return snimljeno;
}

bool upisiSaKarticama(Procedura& p, const std::function<QList<qint64>()>& artikli, bool cene,
                      const std::function<void(Zalihe::Kartica::Unapred&)>& upis, QString& odbijeno) {
    return upisiIzUrednika(
        p,
        [&] {
            Zalihe::Kartica::Unapred u;
            uzmiUnapred(u);
            upis(u);
        },
        odbijeno, [&] { procitajUnapred(artikli(), cene); });
}

QString porukaNedostajalo(const Nedostajalo& n) {
    const bool partner = n.partner != 0, magacin = !n.magacini.isEmpty();
    if (partner && magacin)
        return QStringLiteral("Partner i magacin ovog dokumenta su obrisani. Dokument se snima sa njima kakvi su zapisani.");
    if (partner) return QStringLiteral("Partner ovog dokumenta je obrisan. Dokument se snima sa partnerom kakav je zapisan.");
    if (magacin) return QStringLiteral("Magacin ovog dokumenta je obrisan. Dokument se snima sa magacinom kakav je zapisan.");
    return {};
}

QString nazivObrisanog() { return QStringLiteral("(obrisan)"); }

QString porukaManjeStavki(int uMrezi, qint64 procitano) {
    if (procitano >= uMrezi) return {};
    return QStringLiteral("Tabela prikazuje %1 stavki, a za snimanje je pročitano %2. Dokument nije snimljen; zatvorite "
                          "ga i unesite stavke ponovo.")
        .arg(uMrezi)
        .arg(procitano);
}

void proveriProcitaneStavke(const QString& tabela, int uMrezi) {
    const QString m =
        porukaManjeStavki(uMrezi, Sql::vrednost(QStringLiteral("SELECT count(*) FROM ") + tabela).toLongLong());
    if (!m.isEmpty()) throw Odbijeno(m);
}

QString porukaIzmenjenMeduvremenu() {
    return QStringLiteral("Dokument je u međuvremenu izmenjen ili obrisan. Izmene nisu snimljene.");
}

QString porukaDrugiBroj(const QString& prikazan, const QString& snimljen) {
    if (prikazan == snimljen) return {};
    return QStringLiteral("Broj ") + prikazan + QStringLiteral(" je u međuvremenu zauzet. Dokument je snimljen pod brojem ") +
           snimljen + QLatin1Char('.');
}

std::optional<double> kurs(const QString& tekst) {
    const std::optional<double> k = Brojevi::ceo(tekst);
    if (!k || !(*k > 0)) return std::nullopt;
    return k;
}

QString proveri(const Zaglavlje& z) {
    if (z.partner <= 0) return QStringLiteral("Morate izabrati partnera!");
    const Dokumenti::Registar r = Dokumenti::registar(z.registar);
    const QString tip = r.tip.trimmed().toUpper();
    if (z.magacin <= 0 && ((z.rob && (tip == QLatin1String("U") || tip == QLatin1String("I"))) || tip == QLatin1String("N")))
        return QStringLiteral("Morate izabrati magacin!");
    if (z.upisCena && r.kol && z.cenovnik <= 0) return QStringLiteral("Morate izabrati cenovnik!");
    if (const QString b = proveriBrojeve(z); !b.isEmpty()) return b;
    if (!kurs(z.kurs)) return QStringLiteral("Polje \"Kurs\" mora biti broj veći od nule.");
    if (!UnosBroja::uOpsegu(z.rok, UnosBroja::Vrsta::Dani))
        return UnosBroja::porukaOpsega(QStringLiteral("Rok plaćanja"), UnosBroja::Vrsta::Dani);
    return {};
}

Rezultat snimi(const Zaglavlje& z, const std::optional<QList<Linija>>& linije) {
    Transakcija t;
    Zalihe::Kartica::Unapred unapred;
    uzmiUnapred(unapred);
    QList<qint64> zaProsek, magacini;
    Rezultat r = upisiBezProseka(z, zaProsek, magacini, linije, &unapred);
    r.bezRavnoteze = prosekPrijema(zaProsek, magacini, &unapred);
    t.potvrdi();
    return r;
}

QList<QPair<qint64, int>> prosekPrijema(const QList<qint64>& artikli, const QList<qint64>& magacini,
                                        const Zalihe::Kartica::Unapred* unapred) {
    return Zalihe::doGranice(artikli, Zalihe::prosecneCeneSkupa(artikli, -1, magacini, unapred, false));
}

namespace {

// The cards read for the next save's write.
std::optional<Zalihe::Kartica::Unapred>& procitanoUnapred() {
    static std::optional<Zalihe::Kartica::Unapred> u;
    return u;
}

// The cards a write that gave up on cards changed meanwhile found unchanged, for its next try.
std::optional<Zalihe::Kartica::Unapred>& neizmenjeno() {
    static std::optional<Zalihe::Kartica::Unapred> u;
    return u;
}

}  // namespace

void procitajUnapred(const QList<qint64>& artikli, bool cene) {
    citaniArtikli() = artikli;
    procitanoUnapred().reset();
    std::optional<Zalihe::Kartica::Unapred> ranije = std::move(neizmenjeno());
    neizmenjeno().reset();
    if (artikli.isEmpty()) return;
    // The next try of a write that gave up reads again only the cards that changed.
    if (ranije && ranije->saCenama() == cene) {
        ranije->dopuni(artikli);
        procitanoUnapred() = std::move(ranije);
    } else {
        procitanoUnapred().emplace(artikli, cene);
    }
    // Corrections the cards as read call for go in short writes of their own first.
    Zalihe::ispraviPreUpisa(*procitanoUnapred(), artikli);
}

void procitajUnapred(qint64 stariId, const std::optional<QList<Linija>>& linije, bool cene) {
    QSet<qint64> artikli, magacini;
    if (linije) {
        for (const Linija& l : *linije)
            if (l.kolicina != 0) artikli.insert(l.artikal);
    } else {
        artikli = artikliTabele(tabela("tmpui"));
    }
    if (stariId != 0) Dokumenti::dodajRobu(stariId, artikli, magacini);
    QList<qint64> a(artikli.cbegin(), artikli.cend());
    std::sort(a.begin(), a.end());
    procitajUnapred(a, cene);
}

namespace {

// Whether the saves of the register walk their articles' cards (with prices: a receipt's walk
// prices its articles; an issue's save only counts their stock).
std::optional<bool> karticeRegistra(qint64 registar, bool rob) {
    const Dokumenti::Registar r = Dokumenti::registar(registar);
    const QString tip = r.tip.trimmed().toUpper();
    if (!(rob && r.kol && (tip == QLatin1String("U") || tip == QLatin1String("I")))) return std::nullopt;
    return tip == QLatin1String("U");
}

}  // namespace

bool citaKartice(qint64 registar, bool rob) { return karticeRegistra(registar, rob).has_value(); }

namespace {

// The articles of the stored documents' goods lines announced for the editor vlasnik (with
// dodatni); a failing read of them announces none.
void najaviRobu(const QList<qint64>& dokumenti, QObject* vlasnik, qint64 dodatni = 0) {
    QSet<qint64> artikli, magacini;
    try {
        for (qint64 d : dokumenti) Dokumenti::dodajRobu(d, artikli, magacini);
    } catch (const GreskaIzuzetak&) {
        return;
    }
    if (dodatni > 0) artikli.insert(dodatni);
    QList<qint64> a(artikli.cbegin(), artikli.cend());
    std::sort(a.begin(), a.end());
    Zalihe::Kartica::Unapred::najavi(a, vlasnik);
}

}  // namespace

void najaviKartice(qint64 dokId, QObject* vlasnik) { najaviRobu({dokId}, vlasnik); }

void procitajUnapred(const Zaglavlje& z, const std::optional<QList<Linija>>& linije) {
    if (const std::optional<bool> cene = karticeRegistra(z.registar, z.rob))
        procitajUnapred(z.mod == QLatin1String("chg") ? z.stariId : 0, linije, *cene);
    else
        procitajUnapred(QList<qint64>());
}

void uzmiUnapred(Zalihe::Kartica::Unapred& u) {
    u = procitanoUnapred() ? std::move(*procitanoUnapred()) : Zalihe::Kartica::Unapred();
    procitanoUnapred().reset();
    neizmenjeno().reset();
    u.postaviKratakUpis(odustaniKadZastari());
    if (!u.proveri(odustaniKadZastari()) && odustaniKadZastari()) {
        neizmenjeno() = std::move(u);
        throw Zastarelo();
    }
}

namespace {

// What a change removes of the stored document and how the log tells it, by the kind of
// document: the tables that hold it (the header last), each by its column naming the
// document and, where the log counts the rows removed, its label there.
struct Izmena {
    struct Tabela {
        const char* ime;
        const char* kolona;
        const char* uLogu;  // null: not counted
    };
    QList<Tabela> tabele;
    const char* uklonjen;  // %1 the old label, %2 its id, %3 the counts (", (Ulaz:1,...)"; none: empty)
    const char* novi;      // %1 the new label, %2 its id, %3 the old one (stari), %4 the kind, %5 the mode
    const char* stari;     // %1 the old id
};

const Izmena& izmena(VrstaIzmene v) {
    // A document of the editor holds a card entry and lines of every kind.
    static const Izmena dokument{{{"kartice", "k_dok", nullptr},
                                  {"ulaz", "u_dok", nullptr},
                                  {"izlaz", "i_dok", nullptr},
                                  {"usluge", "u_dok", nullptr},
                                  {"nivelacije", "n_dok", nullptr},
                                  {"dokumenti", "d_id", nullptr}},
                                 "Izmena dokumenta (%1) id=%2, obrisan stari dokument%3",
                                 "Otvoren novi dokument(%1) id=%2%3, tip=%4, mod=%5",
                                 "(stari ID: %1)"};
    // A transfer holds goods lines only, and its log counts what was removed.
    static const Izmena prenos{{{"ulaz", "u_dok", "Ulaz"}, {"izlaz", "i_dok", "Izlaz"}, {"dokumenti", "d_id", "Dokumenti"}},
                               "Izmena dokumenta(%1)  id=%2, obrisan stari dokument%3",
                               "Otvoren novi dokument(%1)  id=%2%3, tip=%4, mod=%5",
                               " (obrisan %1)"};
    return v == VrstaIzmene::Prenos ? prenos : dokument;
}

}  // namespace

void ukloniStari(qint64 id, VrstaIzmene v) {
    const Izmena& i = izmena(v);
    const QString staraOznaka = oznaka(id);
    QStringList broj;
    for (const Izmena::Tabela& t : i.tabele) {
        const int redova = Sql::promeni(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(t.ime), QLatin1String(t.kolona)),
                                        {id});
        if (t.uLogu) broj << QString::fromUtf8(t.uLogu) + QLatin1Char(':') + QString::number(redova);
    }
    const QString brojevi = broj.isEmpty() ? QString() : QStringLiteral(", (") + broj.join(QLatin1Char(',')) + QLatin1Char(')');
    Funkcije::UpisiLog(QString::fromUtf8(i.uklonjen).arg(staraOznaka, QString::number(id), brojevi));
}

void upisiLogNovog(VrstaIzmene v, qint64 id, const QString& oznaka, qint64 stariId, const QString& tip,
                   const QString& mod) {
    const Izmena& i = izmena(v);
    const QString stari = stariId != 0 ? QString::fromUtf8(i.stari).arg(stariId) : QString();
    Funkcije::UpisiLog(QString::fromUtf8(i.novi).arg(oznaka, QString::number(id), stari, tip, mod));
}

qint64 upisiZaglavlje(const NovoZaglavlje& z, const StariDokument& stari) {
    const QVariant vre = !stari.vre.isNull() && !stari.vre.toString().isEmpty() ? stari.vre : QVariant(z.vreme);
    const QVariant datpdv = !stari.datpdv.isNull() && stari.datpdv != stari.dat ? stari.datpdv : datum(z.datum);
    QString napomena = z.napomena;
    napomena.replace(QLatin1Char('\''), QLatin1Char('~'));
    const QList<QPair<const char*, QVariant>> kolone = {
        {"d_reg", z.registar},         {"d_broj", z.broj},
        {"d_broj2", z.broj2},          {"d_dat", datum(z.datum)},
        {"d_dat2", datum(z.datum2)},   {"d_val", datum(z.valuta)},
        {"d_datpdv", datpdv},          {"d_vre", vre},
        {"d_mag", z.magacin},          {"d_mag2", z.magacin2},
        {"d_par", z.partner},          {"d_kurs", z.kurs},
        {"d_inoval", z.inoValuta},     {"d_tippdv", z.tipPdv},
        {"d_uvozosn", z.uvozOsn},      {"d_uvozpdv", z.uvozPdv},
        {"d_nap", napomena},           {"d_nad", stari.nad},
        {"d_proc", P::ProcesID},       {"d_real", z.realizovan || stari.real ? 1 : 0},
        {"d_file", stari.file},        {"d_storno", stari.storno}};
    QStringList imena;
    QVariantList vrednosti;
    for (const auto& [ime, v] : kolone) {
        imena << QString::fromLatin1(ime);
        vrednosti << v;
    }
    return ubaciZaglavlje(imena, vrednosti);
}

void preuzmiVeze(qint64 stariId, qint64 noviId) {
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nad = ? WHERE d_nad = ?"), {noviId, stariId});
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_storno = ? WHERE d_storno = ?"), {noviId, stariId});
    Sql::izvrsi(QStringLiteral("UPDATE dokplac SET d_iddok = ? WHERE d_iddok = ?"), {noviId, stariId});
}

namespace {

// The connection's own table of the lines a save writes, emptied, with the columns of the
// editor's item table the save reads (their types and collations); its quoted name.
QString praznaTabelaStavki() {
    Sql::izvrsi(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS snimanje_stavke (t_id INTEGER PRIMARY KEY, t_art INTEGER, "
                               "t_sif TEXT COLLATE NOCASE, t_naz TEXT COLLATE NOCASE, t_kol REAL, t_nc REAL, t_pc REAL, "
                               "t_rab REAL, t_por REAL)"));
    Sql::izvrsi(QStringLiteral("DELETE FROM temp.snimanje_stavke"));
    return QStringLiteral("temp.snimanje_stavke");
}

// The lines handed to the save, as rows of that table.
QString predateStavke(const QList<Linija>& linije) {
    praznaTabelaStavki();
    QList<QVariantList> redovi;
    redovi.reserve(linije.size());
    for (const Linija& l : linije)
        redovi.append({l.artikal, l.sifra, l.naziv, l.kolicina, l.nabavna, l.prodajna, l.rabat, l.porez});
    Sql::uSerijama(QStringLiteral("INSERT INTO temp.snimanje_stavke (t_art, t_sif, t_naz, t_kol, t_nc, t_pc, t_rab, t_por) "
                                  "VALUES %1"),
                   8, redovi);
    return QStringLiteral("temp.snimanje_stavke");
}

}  // namespace

QString stavkeZaUpis(const std::optional<QList<Linija>>& linije) {
    if (linije) return predateStavke(*linije);
    const QString ui = praznaTabelaStavki();
    Sql::izvrsi(QStringLiteral("INSERT INTO ") + ui +
                QStringLiteral(" (t_id, t_art, t_sif, t_naz, t_kol, t_nc, t_pc, t_rab, t_por) SELECT t_id, t_art, t_sif, "
                               "t_naz, t_kol, t_nc, t_pc, t_rab, t_por FROM ") +
                tabela("tmpui") + QStringLiteral(" WHERE t_kol <> 0"));
    return ui;
}

Rezultat upisiBezProseka(const Zaglavlje& z, QList<qint64>& zaProsek, QList<qint64>& magaciniProseka,
                         const std::optional<QList<Linija>>& linije, Zalihe::Kartica::Unapred* unapred) {
    if (const QString p = proveri(z); !p.isEmpty()) throw GreskaIzuzetak(BrojGreske::NevazeciArgument, p);
    const double kursBroj = *kurs(z.kurs);
    const double faktor = z.devizneCene ? kursBroj : 1.0;
    const bool izmena = z.mod == QLatin1String("chg");

    Transakcija t;
    const Dokumenti::Registar r = Dokumenti::registar(z.registar);
    if (!r.postoji) throw GreskaIzuzetak(BrojGreske::NevazeciArgument, QStringLiteral("Registrator ne postoji."));
    const QString tip = r.tip.trimmed().toUpper();

    // What the editor read before is checked first: a changed document is still the version
    // it opened, and what the document names still exists.
    StariDokument stari;
    if (izmena) {
        stari = citajStari(z.stariId);
        if (!stari.postoji || stari.verzija != z.verzija) throw Odbijeno(porukaIzmenjenMeduvremenu());
    }
    // The lines handed over, else the editor's item table. The editor's table holds a row
    // for every article; the save reads its lines (those with a quantity) several times, so
    // they are taken once into the save's own table, with their row ids.
    const QString urednik = tabela("tmpui");
    const QString ui = stavkeZaUpis(linije);
    if (!linije) proveriProcitaneStavke(ui, z.stavkiUMrezi);
    proveriImenovane(z.partner, z.magacin, izmena ? z.nedostajalo : Nedostajalo(), ui);

    // No VAT type chosen: the first one, which carries no VAT on the lines (the editor's
    // rows too).
    const qint64 tipPdv = z.tipPdv.value_or(0);
    if (!z.tipPdv) {
        Sql::izvrsi(QStringLiteral("UPDATE ") + ui + QStringLiteral(" SET t_por = 0 WHERE t_kol <> 0"));
        if (!linije) Sql::izvrsi(QStringLiteral("UPDATE ") + urednik + QStringLiteral(" SET t_por = 0 WHERE t_kol <> 0"));
    }

    if (izmena) ukloniStari(z.stariId, VrstaIzmene::Dokument);

    // The number proposed to a new document is taken again now, inside the write.
    const BrojeviUpisa brojevi = brojeviZaUpis(!izmena, z.broj, z.broj2, z.predlozeniBroj, z.registar);

    Rezultat rez;
    rez.broj = brojevi.broj;
    rez.id = upisiZaglavlje({.registar = z.registar,
                             .broj = brojevi.broj,
                             .broj2 = brojevi.broj2,
                             .datum = z.datum,
                             .datum2 = z.datum2,
                             .valuta = z.datum.addDays(z.rok),
                             .magacin = z.magacin,
                             .partner = z.partner,
                             .kurs = kursBroj,
                             .inoValuta = z.valuta,
                             .tipPdv = tipPdv,
                             .uvozOsn = z.uvozOsn,
                             .uvozPdv = z.uvozPdv,
                             .napomena = z.napomena,
                             .vreme = z.vreme,
                             .realizovan = r.kol},
                            stari);
    upisiLogNovog(VrstaIzmene::Dokument, rez.id, oznaka(rez.id), izmena ? z.stariId : 0, r.tip, z.mod);
    // The save changes the lines of the document it writes and of the one it removes.
    if (unapred) unapred->postaviDokumente(izmena ? QList<qint64>{rez.id, z.stariId} : QList<qint64>{rez.id});

    const QVariantList v = {z.datum.toString(Qt::ISODate), faktor, faktor, rez.id, z.magacin, tipPdv};
    if (z.rob && tip == QLatin1String("I"))
        Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_art, i_dat, i_kol, i_ncena, i_pcena, i_rab, i_dok, i_mag, i_por, "
                                   "i_tippdv) SELECT t_art, ?, t_kol, t_nc * ?, t_pc * ?, t_rab, ?, ?, t_por, ? FROM ") +
                        ui + QStringLiteral(" WHERE t_kol <> 0 ORDER BY t_id"),
                    v);
    else if (z.rob && tip == QLatin1String("U"))
        Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_art, u_dat, u_kol, u_ncena, u_pcena, u_rab, u_dok, u_mag, u_por, "
                                   "u_tippdv) SELECT t_art, ?, t_kol, t_nc * ?, t_pc * ?, t_rab, ?, ?, t_por, ? FROM ") +
                        ui + QStringLiteral(" WHERE t_kol <> 0 ORDER BY t_id"),
                    v);
    else if (tip == QLatin1String("N"))
        Sql::izvrsi(QStringLiteral("INSERT INTO nivelacije (n_art, n_kol, n_scena, n_ncena, n_dok, n_mag, n_por) "
                                   "SELECT t_art, t_kol, t_nc * ?, t_pc * ?, ?, ?, t_por FROM ") +
                        ui + QStringLiteral(" WHERE t_kol <> 0 ORDER BY t_id"),
                    {faktor, faktor, rez.id, z.magacin});

    rez.iznosKartice = iznos(r, z, tipPdv, faktor, ui);
    if ((tip == QLatin1String("I") || tip == QLatin1String("U")) && r.kart) Dokumenti::upisiKarticu(rez.id, rez.iznosKartice);

    if (r.kol && z.upisCena) {
        const QString c = Sql::kolonaCena(z.cenovnik);
        Sql::izvrsi(QStringLiteral("UPDATE cene SET ") + c + QStringLiteral(" = (SELECT t_pc * ? FROM ") + ui +
                        QStringLiteral(" WHERE t_art = cene.c_art AND t_kol <> 0 ORDER BY t_id LIMIT 1) "
                                       "WHERE c_art IN (SELECT t_art FROM ") +
                        ui + QStringLiteral(" WHERE t_kol <> 0)"),
                    {faktor});
    }
    if (!z.rob)
        Sql::izvrsi(QStringLiteral("INSERT INTO usluge (u_dat, u_opis, u_kol, u_cena, u_por, u_porizn, u_osnpdv, u_tippdv, "
                                   "u_par, u_dok) SELECT d_dat, d_txt, d_kol, d_cen, d_por, d_porizn, d_osnpdv, d_tippdv, ?, ? "
                                   "FROM ") +
                        tabela("tmpdod") + QStringLiteral(" ORDER BY d_id"),
                    {z.partner, rez.id});

    // What belonged to the old document belongs to the new one, whatever its kind.
    if (izmena) preuzmiVeze(z.stariId, rez.id);

    if (tip != QLatin1String("N") && r.kol && z.rob) {
        // The stock of the old and the new articles in the old and the new warehouses.
        QSet<qint64> artikli = artikliTabele(ui) + stari.artikli;
        QSet<qint64> magacini = stari.magacini;
        if (z.magacin > 0) magacini.insert(z.magacin);
        QList<qint64> a(artikli.cbegin(), artikli.cend());
        std::sort(a.begin(), a.end());
        const QStringList kolone = Baza::kolone(QStringLiteral("zalihe"));
        QList<qint64> prebroj;
        for (qint64 m : magacini)
            if (kolone.contains(QStringLiteral("z_%1").arg(m), Qt::CaseInsensitive)) prebroj << m;
        if (tip == QLatin1String("U")) {
            // The walks recount the stock from the lines they read.
            Zalihe::rasporediTroskove(rez.id);
            zaProsek = a;
            magaciniProseka = prebroj;
        } else {
            Zalihe::prebrojUnapred(prebroj, a, unapred);
        }
    } else if (tip != QLatin1String("N") && r.kol && !z.rob && stari.nad != 0) {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT ifnull(r_pref, '') || ifnull(d_broj, '') FROM dokumenti "
                                                 "LEFT JOIN registratori ON r_id = d_reg WHERE d_id = ?"),
                                  {stari.nad});
        if (q.next()) {
            rez.obavestenje =
                QStringLiteral("Ovaj dokument je vezan za ulaznu fakturu robe ") + q.value(0).toString() +
                QStringLiteral("\nDa bi prosečne nabavne cene artikala bile ispravne morate ući u navedeni dokument i "
                               "snimiti ga,\nili u pregledu zaliha za važeći magacin pritisnuti Shift+F8.");
            Zalihe::rasporediTroskove(stari.nad);
        }
    }
    t.potvrdi();
    return rez;
}

// ---------------------------------------------------------------------------------------
// Work orders

namespace {

struct Podregistar {
    qint64 reg = 0, mag = 0, nab = 0, pro = 0;
};
struct Podregistri {
    Podregistar materijal, troskovi, prijem;
    bool ispravni = true;
};

// The three child registers of a PRO register, each with its warehouse and the price lists
// the save reads: exactly one of each kind.
Podregistri podregistri(qint64 reg) {
    Podregistri p;
    const QStringList cene = Baza::kolone(QStringLiteral("cene"));
    auto ima = [&](qint64 c) { return c > 0 && cene.contains(QStringLiteral("c_%1").arg(c), Qt::CaseInsensitive); };
    const struct {
        const char* tip;
        int rob;
        Podregistar* cilj;
        bool nabavni;
    } vrste[] = {{"I", 1, &p.materijal, true}, {"I", 0, &p.troskovi, false}, {"U", 1, &p.prijem, false}};
    for (const auto& v : vrste) {
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r.r_id, m.m_id, m.m_nab, m.m_pro FROM registratori r "
                                                 "LEFT JOIN magacin m ON m.m_id = r.r_mag "
                                                 "WHERE r.r_nad = ? AND r.r_tip = ? AND r.r_rob = ?"),
                                  {reg, QString::fromLatin1(v.tip), v.rob});
        int n = 0;
        while (Sql::sledeci(q)) {
            ++n;
            *v.cilj = {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong()};
        }
        const bool liste = v.cilj == &p.troskovi || (ima(v.cilj->pro) && (!v.nabavni || ima(v.cilj->nab)));
        if (n != 1 || v.cilj->mag == 0 || !liste) p.ispravni = false;
    }
    return p;
}

const QStringList kKoloneNaloga = {
    QStringLiteral("d_dat"),    QStringLiteral("d_dat2"),     QStringLiteral("d_val"),     QStringLiteral("d_mag"),
    QStringLiteral("d_mag2"),   QStringLiteral("d_kurs"),     QStringLiteral("d_inoval"),  QStringLiteral("d_broj"),
    QStringLiteral("d_broj2"),  QStringLiteral("d_tippdv"),   QStringLiteral("d_uvozosn"), QStringLiteral("d_uvozpdv"),
    QStringLiteral("d_reg"),    QStringLiteral("d_nap"),      QStringLiteral("d_par"),     QStringLiteral("d_vre"),
    QStringLiteral("d_nad"),    QStringLiteral("d_proc"),     QStringLiteral("d_datpdv"),  QStringLiteral("d_proizvod"),
    QStringLiteral("d_plankol"), QStringLiteral("d_izrkol"),  QStringLiteral("d_sastavnica"), QStringLiteral("d_real")};

// Writes a header of the order or of a child: a new row (id 0) or the stored one again.
qint64 upisiZaglavljeNaloga(qint64 id, const QVariantList& v) {
    if (id == 0) return ubaciZaglavlje(kKoloneNaloga, v);
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET ") + kKoloneNaloga.join(QStringLiteral(" = ?, ")) +
                    QStringLiteral(" = ? WHERE d_id = ?"),
                QVariantList(v) << id);
    return id;
}

// The stored child of an order in a register of that kind; 0 when there is none.
qint64 dete(qint64 nalog, const char* tip, int rob) {
    return Sql::vrednost(QStringLiteral("SELECT d.d_id FROM dokumenti d JOIN registratori r ON r.r_id = d.d_reg "
                                        "WHERE d.d_nad = ? AND r.r_tip = ? AND r.r_rob = ? ORDER BY d.d_id LIMIT 1"),
                         {nalog, QString::fromLatin1(tip), rob})
        .toLongLong();
}

}  // namespace

QString proveriNalog(const RadniNalog& n) {
    if (n.partner <= 0) return QStringLiteral("Morate izabrati partnera!");
    if (n.proizvod <= 0) return QStringLiteral("Morate izabrati proizvod!");
    if (n.sastavnica <= 0) return QStringLiteral("Morate izabrati sastavnicu!");
    if (const QString b = proveriBrojeveNaloga(n); !b.isEmpty()) return b;
    if (!(n.kolicina > 0) || !std::isfinite(n.kolicina)) return QStringLiteral("Polje \"Količina\" mora biti broj veći od nule.");
    if (!podregistri(n.registar).ispravni)
        return QStringLiteral("Registrator radnog naloga mora imati po jedan registrator utroška materijala, utroška "
                              "usluga i prijema gotovih proizvoda, svaki sa svojim magacinom i cenovnicima!");
    return {};
}

RezultatNaloga snimiNalog(const RadniNalog& n) {
    if (const QString p = proveriNalog(n); !p.isEmpty()) throw GreskaIzuzetak(BrojGreske::NevazeciArgument, p);
    const double kolicina = n.kolicina;
    QString napomena = n.napomena;
    napomena.replace(QLatin1Char('\''), QLatin1Char('~'));

    Transakcija t;
    Zalihe::Kartica::Unapred unapred;
    uzmiUnapred(unapred);
    const bool izmena = n.mod == QLatin1String("chg");
    if (izmena) proveriVerziju(n.nalogId, n.verzija);
    proveriImenovane(n.partner, 0, izmena ? n.nedostajalo : Nedostajalo());
    if (Sql::vrednost(QStringLiteral("SELECT 1 FROM artikli WHERE a_id = ?"), {n.proizvod}).isNull())
        throw Odbijeno(QStringLiteral("Izabrani proizvod je u međuvremenu obrisan. Dokument nije snimljen."));
    // Refused only when the bill was there when the editor opened the order.
    if (!(izmena && n.sastavnicaNedostajala) &&
        Sql::vrednost(QStringLiteral("SELECT 1 FROM sastavnice WHERE s_id = ?"), {n.sastavnica}).isNull())
        throw Odbijeno(QStringLiteral("Izabrana sastavnica je u međuvremenu obrisana. Dokument nije snimljen."));
    const Podregistri p = podregistri(n.registar);
    RezultatNaloga r;
    r.broj = brojeviZaUpis(!izmena, n.broj, QString(), n.predlozeniBroj, n.registar).broj;
    const QVariant otvoren = datum(n.otvoren), zatvoren = datum(n.zatvoren);
    auto vrednosti = [&](const QVariant& dat, qint64 mag, qint64 reg, qint64 nad, const QVariant& plan) {
        return QVariantList{dat, zatvoren, zatvoren, mag, 0, 1.0, 0, r.broj, r.broj, 0, 0.0, 0.0, reg, napomena, n.partner,
                            n.vreme, nad, P::ProcesID, otvoren, n.proizvod, plan, kolicina, n.sastavnica, 1};
    };
    r.nalog = upisiZaglavljeNaloga(izmena ? n.nalogId : 0, vrednosti(otvoren, 0, n.registar, 0, kolicina));

    // The stock lines of the stored children, for the recount of what they held.
    QHash<qint64, QSet<qint64>> recount;
    const qint64 stariMat = izmena ? dete(r.nalog, "I", 1) : 0;
    const qint64 stariPri = izmena ? dete(r.nalog, "U", 1) : 0;
    for (const auto& [upit, dok] : {std::pair{"SELECT i_mag, i_art FROM izlaz WHERE i_dok = ?", stariMat},
                                    std::pair{"SELECT u_mag, u_art FROM ulaz WHERE u_dok = ?", stariPri}}) {
        QSqlQuery q = Sql::izvrsi(QString::fromLatin1(upit), {dok});
        while (Sql::sledeci(q)) recount[q.value(0).toLongLong()].insert(q.value(1).toLongLong());
    }

    r.materijal = upisiZaglavljeNaloga(stariMat, vrednosti(otvoren, p.materijal.mag, p.materijal.reg, r.nalog, 0.0));
    r.troskovi = upisiZaglavljeNaloga(izmena ? dete(r.nalog, "I", 0) : 0,
                                     vrednosti(otvoren, p.troskovi.mag, p.troskovi.reg, r.nalog, 0.0));
    // The product receipt is dated the closing date; its line the opening date.
    r.prijem = upisiZaglavljeNaloga(stariPri, vrednosti(zatvoren, p.prijem.mag, p.prijem.reg, r.nalog, 0.0));

    Sql::izvrsi(QStringLiteral("DELETE FROM izlaz WHERE i_dok = ?"), {r.materijal});
    Sql::izvrsi(QStringLiteral("INSERT INTO izlaz (i_art, i_kol, i_ncena, i_pcena, i_rab, i_dok, i_mag, i_dat, i_por, i_tippdv) "
                               "SELECT t.t_art, t.t_kol, c.") +
                    Sql::kolonaCena(p.materijal.nab) + QStringLiteral(", c.") + Sql::kolonaCena(p.materijal.pro) +
                    QStringLiteral(", 0, ?, ?, ?, a.a_por, 0 FROM ") + tabela("tmpui") +
                    QStringLiteral(" t LEFT JOIN artikli a ON a.a_id = t.t_art LEFT JOIN cene c ON c.c_art = t.t_art "
                                   "WHERE t.t_kol <> 0 ORDER BY t.t_id"),
                {r.materijal, p.materijal.mag, otvoren});
    Sql::izvrsi(QStringLiteral("DELETE FROM usluge WHERE u_dok = ?"), {r.troskovi});
    Sql::izvrsi(QStringLiteral("INSERT INTO usluge (u_dat, u_opis, u_kol, u_cena, u_por, u_porizn, u_dok, u_par, u_tippdv, "
                               "u_osnpdv) SELECT ?, d_txt, d_kol, d_cen, 0, 0, ?, d_par, 0, 0 FROM ") +
                    tabela("tmpdod") + QStringLiteral(" ORDER BY d_id"),
                {otvoren, r.troskovi});
    // The production cost: the materials at the purchase prices written and the costs.
    const double vrednost =
        Sql::vrednost(QStringLiteral("SELECT ifnull((SELECT sum(i_kol * i_ncena) FROM izlaz WHERE i_dok = ?), 0) + "
                                     "ifnull((SELECT sum(u_kol * u_cena) FROM usluge WHERE u_dok = ?), 0)"),
                      {r.materijal, r.troskovi})
            .toDouble();
    r.jedinicnaCena = vrednost / kolicina;
    Sql::izvrsi(QStringLiteral("DELETE FROM ulaz WHERE u_dok = ?"), {r.prijem});
    Sql::izvrsi(QStringLiteral("INSERT INTO ulaz (u_art, u_kol, u_ncena, u_tro, u_pcena, u_rab, u_dok, u_mag, u_dat, u_por, "
                               "u_tippdv) SELECT a_id, ?, ?, 0, (SELECT ") +
                    Sql::kolonaCena(p.prijem.pro) +
                    QStringLiteral(" FROM cene WHERE c_art = a_id), 0, ?, ?, ?, a_por, 0 FROM artikli WHERE a_id = ?"),
                {kolicina, r.jedinicnaCena, r.prijem, p.prijem.mag, otvoren, n.proizvod});

    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT DISTINCT t_art FROM ") + tabela("tmpui") + QStringLiteral(" WHERE t_kol <> 0"));
    while (Sql::sledeci(q)) recount[p.materijal.mag].insert(q.value(0).toLongLong());
    recount[p.prijem.mag].insert(n.proizvod);
    const QStringList kolone = Baza::kolone(QStringLiteral("zalihe"));
    // The cards read before the write, without the lines of the children the save rewrote.
    unapred.postaviDokumente({r.materijal, r.prijem});
    for (auto it = recount.cbegin(); it != recount.cend(); ++it) {
        if (!kolone.contains(QStringLiteral("z_%1").arg(it.key()), Qt::CaseInsensitive)) continue;
        QList<qint64> a(it.value().cbegin(), it.value().cend());
        std::sort(a.begin(), a.end());
        Zalihe::prebrojUnapred({it.key()}, a, &unapred);
    }
    t.potvrdi();
    return r;
}

namespace {

// A stored order's children whose goods lines its save counts: the material's issue and the
// product's receipt.
QList<qint64> robnaDeca(qint64 nalog) {
    QList<qint64> deca;
    for (const auto& [tip, rob] : {std::pair{"I", 1}, std::pair{"U", 1}})
        if (const qint64 d = dete(nalog, tip, rob)) deca << d;
    return deca;
}

}  // namespace

void najaviKarticeNaloga(qint64 nalogId, qint64 proizvod, QObject* vlasnik) {
    QList<qint64> deca;
    try {
        deca = robnaDeca(nalogId);
    } catch (const GreskaIzuzetak&) {
        return;
    }
    najaviRobu(deca, vlasnik, proizvod);
}

void procitajUnapred(const RadniNalog& n) {
    QSet<qint64> artikli = artikliTabele(tabela("tmpui")), magacini;
    if (n.proizvod > 0) artikli.insert(n.proizvod);
    if (n.mod == QLatin1String("chg"))
        for (qint64 d : robnaDeca(n.nalogId)) Dokumenti::dodajRobu(d, artikli, magacini);
    QList<qint64> a(artikli.cbegin(), artikli.cend());
    std::sort(a.begin(), a.end());
    procitajUnapred(a, false);
}

}  // namespace Snimanje
