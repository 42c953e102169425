#include "common/Stabla.h"

#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"

#include <QKeyEvent>
#include <QSet>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVariantHash>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Stablo {

namespace {
const char* const kStil = "stil";
const char* const kSlike = "ImageList";
}  // namespace

void postaviStil(QTreeWidget* stablo, int s) {
    if (stablo) stablo->setProperty(kStil, s);
}

int stil(const QTreeWidget* stablo) { return stablo ? stablo->property(kStil).toInt() : 0; }

void postaviSlike(QTreeWidget* stablo, const QHash<QString, QIcon>& slike) {
    if (!stablo) return;
    QVariantHash h;
    for (auto it = slike.cbegin(); it != slike.cend(); ++it) h.insert(it.key(), QVariant::fromValue(it.value()));
    stablo->setProperty(kSlike, h);
}

QString kljuc(const QTreeWidgetItem* cvor) { return cvor ? cvor->data(0, UlogaKljuca).toString() : QString(); }

QString id(const QTreeWidgetItem* cvor) { return kljuc(cvor).mid(1); }

QString slika(const QTreeWidgetItem* cvor) { return cvor ? cvor->data(0, UlogaSlike).toString() : QString(); }

void postaviSliku(QTreeWidgetItem* cvor, const QString& kljucSlike) {
    if (!cvor) return;
    cvor->setData(0, UlogaSlike, kljucSlike);
    QIcon ikona;
    if (const QTreeWidget* t = cvor->treeWidget()) {
        const QVariant v = t->property(kSlike).toHash().value(kljucSlike);
        if (v.isValid()) ikona = v.value<QIcon>();
    }
    cvor->setIcon(0, ikona);
}

QList<QTreeWidgetItem*> cvorovi(const QTreeWidget* stablo) {
    QList<QTreeWidgetItem*> l;
    if (!stablo) return l;
    std::vector<QTreeWidgetItem*> stek;
    const QTreeWidgetItem* vrh = stablo->invisibleRootItem();
    for (int i = vrh->childCount() - 1; i >= 0; --i) stek.push_back(vrh->child(i));
    while (!stek.empty()) {
        QTreeWidgetItem* c = stek.back();
        stek.pop_back();
        l << c;
        for (int i = c->childCount() - 1; i >= 0; --i) stek.push_back(c->child(i));
    }
    return l;
}

QTreeWidgetItem* nadji(const QTreeWidget* stablo, const QString& k) {
    for (QTreeWidgetItem* c : cvorovi(stablo))
        if (kljuc(c) == k) return c;
    return nullptr;
}

void podebljajTekuci(QTreeWidget* stablo) {
    for (QTreeWidgetItem* c : cvorovi(stablo)) {
        QFont f = c->font(0);
        f.setBold(c == stablo->currentItem());
        c->setFont(0, f);
    }
}

}  // namespace Stablo

StabloCvorova::StabloCvorova(QWidget* roditelj) : QTreeWidget(roditelj) {
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* c) { emit cvorIzabran(c); });
}

void StabloCvorova::izaberi(QTreeWidgetItem* cvor) {
    if (!cvor) return;
    setCurrentItem(cvor);
    emit cvorIzabran(cvor);
}

void StabloCvorova::keyPressEvent(QKeyEvent* e) {
    QTreeWidgetItem* pre = currentItem();
    const bool razmak = (e->key() == Qt::Key_Space || e->key() == Qt::Key_Select) &&
                        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    QTreeWidget::keyPressEvent(e);
    // The choice is announced once the tree has done with the key: a handler may reload
    // the tree or show a box without the key's own handling still running on old nodes.
    QTreeWidgetItem* posle = currentItem();
    if (!posle) return;
    if (razmak ? posle == pre : izborKretanjem_ && posle != pre) emit cvorIzabran(posle);
}

namespace Funkcije {

namespace {

const QString kModul = QStringLiteral("Funkcije");

// One row of a tree's table: its id, its parent's id (0: under the root) and its name.
struct Red {
    qint64 id = 0;
    qint64 nad = 0;
    QString naziv;
};

// What a tree looks like apart from its rows.
struct Izgled {
    QChar slovo;          // the table's letter in the node keys
    QString korenKljuc;
    QString korenTekst;
    bool slike = false;   // the rows get the picture "img0" when the tree draws pictures
};

// How many times a tree's rows are read again when fewer come back than were counted.
constexpr int kPonovnaCitanja = 3;
// How many further counts the wait for OcekivaniBroj makes at most.
constexpr int kPonovnaBrojanja = 501;

QTreeWidget* stabloProzora(Prozor* w, Procedura& p) {
    QTreeWidget* t = w ? w->findChild<QTreeWidget*>(QStringLiteral("TreeView1")) : nullptr;
    if (!t) p.greska({BrojGreske::NevazeciArgument, QStringLiteral("Prozor nema stablo TreeView1")});
    return t;
}

qint64 broj(const QVariant& v) { return v.toLongLong(); }

// Counts the rows; when the caller announced more rows than the table shows, counts again
// a bounded number of times. False when the procedure was left (No in the error box).
bool prebroj(Procedura& p, const QString& sql, qint64& n) {
    if (!p.korak([&] { n = broj(Sql::vrednost(sql)); })) return false;
    for (int prolaz = 0; n < Promenljive::OcekivaniBroj && prolaz < kPonovnaBrojanja; ++prolaz)
        if (!p.korak([&] { n = broj(Sql::vrednost(sql)); })) return false;
    return true;
}

// Reads the rows (id, parent, name in this column order). Rows come in the order of their
// names, which is the order of siblings in the tree.
bool procitaj(Procedura& p, const QString& sql, qint64 ocekivano, QList<Red>& redovi,
              const std::function<void(const QSqlQuery&)>& uz = {}) {
    // Rows deleted by another instance between the count and the read make the read come
    // up short; it is repeated a few times, then the tree shows what was read.
    for (int citanje = 0; citanje <= kPonovnaCitanja; ++citanje) {
        redovi.clear();
        bool procitano = false;
        if (!p.korak([&] {
                QSqlQuery q = Sql::izvrsi(sql);
                while (Sql::sledeci(q)) {
                    redovi.append(Red{broj(q.value(0)), broj(q.value(1)), q.value(2).toString()});
                    if (uz) uz(q);
                }
                procitano = true;
            }))
            return false;
        if (!procitano || redovi.size() >= ocekivano) break;  // a table that cannot be read is not read again
    }
    return true;
}

// Builds the tree from its rows by a map of parents, so the order of the ids does not
// matter. A loop of parents is cut at its smallest id, which goes under the root. A row
// whose parent is not among the rows is left out with everything below it; when that
// parent does not exist at all the box reports it.
void izgradi(QTreeWidget* t, const Izgled& iz, const QList<Red>& sviRedovi, Procedura& p,
             const std::function<bool(qint64)>& postoji) {
    auto* koren = new QTreeWidgetItem(t);
    koren->setText(0, iz.korenTekst);
    koren->setData(0, Stablo::UlogaKljuca, iz.korenKljuc);
    const bool slike = iz.slike && Stablo::stil(t) == Stablo::StilSaSlikama;

    QList<Red> redovi;
    QHash<qint64, int> indeks;
    for (const Red& r : sviRedovi) {
        if (r.id == 0 || indeks.contains(r.id)) continue;
        indeks.insert(r.id, int(redovi.size()));
        redovi.append(r);
    }
    const int n = int(redovi.size());
    QHash<qint64, QList<int>> deca;  // by parent id, in the order of the names
    for (int i = 0; i < n; ++i) deca[redovi[i].nad].append(i);

    std::vector<QTreeWidgetItem*> cvor(size_t(n), nullptr);
    // Inserts a row and everything below it, each parent before its children.
    auto dodaj = [&](int pocetak, QTreeWidgetItem* roditelj) {
        std::vector<std::pair<int, QTreeWidgetItem*>> stek{{pocetak, roditelj}};
        while (!stek.empty()) {
            const auto [i, r] = stek.back();
            stek.pop_back();
            if (cvor[size_t(i)]) continue;
            auto* c = new QTreeWidgetItem(r);
            c->setText(0, redovi[i].naziv);
            c->setData(0, Stablo::UlogaKljuca, QString(iz.slovo) + QString::number(redovi[i].id));
            if (slike) Stablo::postaviSliku(c, QStringLiteral("img0"));
            cvor[size_t(i)] = c;
            const QList<int> d = deca.value(redovi[i].id);
            for (auto it = d.crbegin(); it != d.crend(); ++it)
                if (!cvor[size_t(*it)]) stek.push_back({*it, c});
        }
    };
    for (int i : deca.value(0)) dodaj(i, koren);

    // Rows not reached from the root: in a loop of parents, or below a missing parent.
    std::vector<char> bezKorena(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        if (cvor[size_t(i)] || bezKorena[size_t(i)]) continue;
        QList<int> put;
        QSet<int> naPutu;
        int j = i;
        while (true) {
            if (cvor[size_t(j)]) break;
            if (bezKorena[size_t(j)]) {
                for (int k : put) bezKorena[size_t(k)] = 1;
                break;
            }
            if (naPutu.contains(j)) {
                // The loop is the part of the path from j on.
                int najmanji = j;
                for (qsizetype k = put.indexOf(j); k < put.size(); ++k)
                    if (redovi[put[k]].id < redovi[najmanji].id) najmanji = put[k];
                dodaj(najmanji, koren);
                break;
            }
            put << j;
            naPutu.insert(j);
            const auto it = indeks.constFind(redovi[j].nad);
            if (redovi[j].nad == 0 || it == indeks.constEnd()) {
                for (int k : put) bezKorena[size_t(k)] = 1;
                break;
            }
            j = it.value();
        }
    }
    for (int i = 0; i < n; ++i) {
        if (cvor[size_t(i)] || indeks.contains(redovi[i].nad) || redovi[i].nad == 0) continue;
        if (postoji && postoji(redovi[i].nad)) continue;  // another family's branch
        if (!p.greska({35601, QStringLiteral("Element nije pronađen")})) return;
    }
}

bool postojiRed(const QString& sql, qint64 id) {
    try {
        return broj(Sql::vrednost(sql, {id})) > 0;
    } catch (const GreskaIzuzetak&) {
        return false;
    }
}

// The three tables whose rows carry an expansion flag.
bool poznataTabela(const QString& tabela) {
    return tabela == QLatin1String("vrste") || tabela == QLatin1String("tippar") ||
           tabela == QLatin1String("registratori");
}

// The row id of a node of the table with this letter; nothing for the root and for keys
// of another table.
std::optional<qint64> idReda(const QTreeWidgetItem* c, QChar slovo) {
    const QString k = Stablo::kljuc(c);
    if (k.isEmpty() || k.at(0) != slovo) return std::nullopt;
    bool ok = false;
    const qint64 id = k.mid(1).toLongLong(&ok);
    if (!ok || id == 0) return std::nullopt;
    return id;
}

// The stored expansion flag of each row of the table (one of the three), by row id.
QHash<qint64, bool> sacuvanoOtvaranje(const QString& tabela) {
    const QString l(tabela.at(0));
    QHash<qint64, bool> otvoreni;
    QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT %1_id, %1_expand FROM %2").arg(l, tabela));
    while (Sql::sledeci(q)) otvoreni.insert(broj(q.value(0)), broj(q.value(1)) != 0);
    return otvoreni;
}

}  // namespace

void Ucitaj_registratore(Prozor* w) { Ucitaj_registratore(w, Promenljive::RegGrupa); }

void Ucitaj_registratore(Prozor* w, const QString& grupa) {
    Procedura p(kModul, QStringLiteral("Ucitaj_registratore"), OblikGreske::Dugi);
    QTreeWidget* t = stabloProzora(w, p);
    if (!t) return;
    t->clear();

    // The families. Fixed SQL: no value of the user's goes in.
    QString filter;
    QString korenTekst;
    if (grupa == QLatin1String("rob")) {
        // U, I and P registers at the top or under a U, I or P register; those under a
        // work order belong to "pro".
        filter = QStringLiteral(" WHERE r_tip IN ('U','I','P') AND (ifnull(r_nad,0) = 0 OR r_nad IN "
                                "(SELECT r_id FROM registratori WHERE r_tip IN ('U','I','P')))");
        korenTekst = QStringLiteral("Ulaz/Izlaz");
    } else if (grupa == QLatin1String("fin")) {
        filter = QStringLiteral(" WHERE r_tip IN ('B')");
        korenTekst = QStringLiteral("Izvodi");
    } else if (grupa == QLatin1String("niv")) {
        filter = QStringLiteral(" WHERE r_tip IN ('N')");
        korenTekst = QStringLiteral("Nivelacije");
    } else if (grupa == QLatin1String("gk")) {
        filter = QStringLiteral(" WHERE r_tip IN ('G')");
        korenTekst = QStringLiteral("Nalozi za knjiženje");
    } else if (grupa == QLatin1String("pro")) {
        // The work orders and, under each, its U and I registers.
        filter = QStringLiteral(" WHERE r_tip IN ('PRO') OR (r_tip IN ('U','I') AND r_nad IN "
                                "(SELECT r_id FROM registratori WHERE r_tip IN ('PRO')))");
        korenTekst = QStringLiteral("Radni nalozi");
    } else {
        filter = QStringLiteral(" WHERE r_id <> 0");
    }

    qint64 n = 0;
    if (!prebroj(p, QStringLiteral("SELECT count(r_id) AS cnt FROM registratori") + filter, n)) return;
    QList<Red> redovi;
    if (!procitaj(p, QStringLiteral("SELECT r_id, r_nad, r_naziv, r_pref FROM registratori") + filter +
                         QStringLiteral(" ORDER BY r_naziv, r_id"),
                  0, redovi, [](const QSqlQuery& q) {
                      Promenljive::RegPrefiks.insert(broj(q.value(0)), q.value(3).toString());
                  }))
        return;
    izgradi(t, Izgled{QLatin1Char('r'), QStringLiteral("n0"), korenTekst, true}, redovi, p, [](qint64 id) {
        return postojiRed(QStringLiteral("SELECT count(*) FROM registratori WHERE r_id = ?"), id);
    });
}

void Ucitaj_vrste(Prozor* w) {
    Procedura p(kModul, QStringLiteral("Ucitaj_vrste"), OblikGreske::Obavestenje);
    QTreeWidget* t = stabloProzora(w, p);
    if (!t) return;
    t->clear();
    qint64 n = 0;
    prebroj(p, QStringLiteral("SELECT count(v_id) AS cnt FROM vrste"), n);
    QList<Red> redovi;
    procitaj(p, QStringLiteral("SELECT v_id, v_nad, v_txt FROM vrste ORDER BY v_txt, v_id"), n, redovi);
    izgradi(t, Izgled{QLatin1Char('v'), QStringLiteral("n0"), QStringLiteral("Vrste artikala"), false}, redovi, p,
            {});
}

void Ucitaj_tippar(Prozor* w) {
    Procedura p(kModul, QStringLiteral("Ucitaj_tippar"), OblikGreske::Dugi);
    QTreeWidget* t = stabloProzora(w, p);
    if (!t) return;
    t->clear();
    qint64 n = 0;
    if (!prebroj(p, QStringLiteral("SELECT count(t_id) AS cnt FROM tippar"), n)) return;
    QList<Red> redovi;
    if (!procitaj(p, QStringLiteral("SELECT t_id, t_nad, t_naziv FROM tippar ORDER BY t_naziv, t_id"), 0, redovi))
        return;
    izgradi(t, Izgled{QLatin1Char('t'), QStringLiteral("t0"), QStringLiteral("Svi partneri"), true}, redovi, p, {});
}

void UcitajExpand(const QString& tabela, QTreeWidget* tree) {
    Procedura p(kModul, QStringLiteral("UcitajExpand"), OblikGreske::Obavestenje);
    if (!tree) return;
    const QList<QTreeWidgetItem*> cv = Stablo::cvorovi(tree);
    if (cv.isEmpty()) return;
    if (tabela.isEmpty()) {
        for (QTreeWidgetItem* c : cv) c->setExpanded(true);
        tree->setCurrentItem(cv.first());
        return;
    }
    if (!poznataTabela(tabela)) {
        p.greska({BrojGreske::GreskaUKomandi, QStringLiteral("Nepoznata tabela: ") + tabela});
        return;
    }
    const QChar slovo = tabela.at(0);
    QHash<qint64, bool> otvoreni;
    p.korak([&] { otvoreni = sacuvanoOtvaranje(tabela); });
    for (QTreeWidgetItem* c : cv) {
        if (Stablo::id(c) == QLatin1String("0")) {
            c->setExpanded(true);
        } else if (const auto id = idReda(c, slovo)) {
            // A node whose row has gone keeps its state.
            const auto it = otvoreni.constFind(*id);
            if (it != otvoreni.constEnd()) c->setExpanded(it.value());
        }
        if (Stablo::id(c) == Promenljive::RegID) {
            tree->setCurrentItem(c);
            for (QTreeWidgetItem* r = c->parent(); r; r = r->parent()) r->setExpanded(true);
        }
    }
    tree->setCurrentItem(cv.first());
}

void SnimiExpand(const QString& tabela, QTreeWidget* tree) {
    Procedura p(kModul, QStringLiteral("SnimiExpand"), OblikGreske::Obavestenje);
    if (!tree || tabela.isEmpty()) return;
    if (!poznataTabela(tabela)) {
        p.greska({BrojGreske::GreskaUKomandi, QStringLiteral("Nepoznata tabela: ") + tabela});
        return;
    }
    const QChar slovo = tabela.at(0);
    // Only the rows whose stored state differs from their node's are written, read first
    // without the file's lock: a tree left as it was (or as stored since) writes nothing, so
    // closing its window (the program's close among them) neither waits for another
    // instance's write nor fails behind it.
    QHash<qint64, bool> sacuvano;
    if (!p.korak([&] { sacuvano = sacuvanoOtvaranje(tabela); })) return;
    QList<std::pair<qint64, bool>> promene;
    for (QTreeWidgetItem* c : Stablo::cvorovi(tree)) {
        const auto id = idReda(c, slovo);
        const auto it = id ? sacuvano.constFind(*id) : sacuvano.constEnd();
        if (it != sacuvano.constEnd() && it.value() != c->isExpanded()) promene.append({*id, c->isExpanded()});
    }
    if (promene.isEmpty()) return;
    const QString sql = QStringLiteral("UPDATE %2 SET %1_expand = ? WHERE %1_id = ?").arg(QString(slovo), tabela);
    // One write: every changed node's state is saved, or (after a failure) none.
    p.upis([&] {
        Sql::Pripremljen upis(sql);
        for (const auto& [id, otvoren] : promene) upis.izvrsi({otvoren ? 1 : 0, id});
    });
}

}  // namespace Funkcije
