/*
 * Translates between the choices in the record editor and the rows of registratori. The first part
 * is plain mapping from list positions to type codes and column values. The second is the editor's
 * register kind: ucitaj() fills the controls, izborPromenjen() changes what they list as the type
 * changes, proveri() refuses incomplete input and upisi() writes the row, with three sub-registers
 * under a production register. The combos hold texts only, so a chosen position has a meaning only
 * together with the id list filled from the same query.
 */
#include "masterdata/Registar.h"

#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "data/Baza.h"
#include "masterdata/Pozivaoci.h"
#include "masterdata/ZapisiPomoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace P = Promenljive;

namespace Registar {

// A code's position here is also its index in the type combo: kolone() turns the index into the
// code on saving and pozicija() turns it back on loading. Another order would file registers under
// the wrong type.
const QStringList& kodovi() {
    static const QStringList k = {QStringLiteral("U"), QStringLiteral("I"), QStringLiteral("B"),
                                  QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("PRO")};
    return k;
}

// An unknown code gives -1. Case does not matter: "pro" gives 5, as "PRO" does.
int pozicija(const QString& kod) { return int(kodovi().indexOf(kod.toUpper())); }

// Bank statements (family 2) give 2, the place of "B", and levelling (1) gives 3, the place of
// "N". Goods fall to -1, which clears the type combo, because that family leaves the type to the
// user.
int tipPorodice(int porodica) {
    switch (porodica) {
    case 1: return 3;
    case 2: return 2;
    case 3: return kProizvodnja;
    default: return -1;
    }
}

Kolone kolone(const Izbor& i) {
    Kolone k;
    // An index outside the list, such as -1 for no choice, gives an empty code instead of reading
    // past the list.
    k.tip = i.tip >= 0 && i.tip < kodovi().size() ? kodovi()[i.tip] : QString();
    k.kol = i.kol ? 1 : 0;
    k.kart = i.kart ? 1 : 0;
    // Only position 1 (costs) gives 0; position 0 and no choice at all both count as goods.
    k.rob = i.robTro == 1 ? 0 : 1;
    k.mag = i.magacin;
    // The second combo feeds one of two columns. With tip 0, magacin 3 and drugi 7 the result is
    // "U", mag 3 and tippdv 7; for a transfer the 7 would be the second warehouse, and the column
    // not used keeps its default.
    if (i.tip == kPrenos)
        k.mag2 = i.drugi;
    else
        k.tippdv = i.drugi;
    return k;
}

}  // namespace Registar

namespace Zapisi {

using namespace Pomoc;

namespace {

struct Stavka {
    qint64 id;
    QString naziv;
};

// The query must return the id first and the text second; a NULL text becomes an empty string.
QList<Stavka> procitajListu(const QString& sql) {
    QList<Stavka> l;
    QSqlQuery q = Sql::izvrsi(sql);
    while (Sql::sledeci(q)) l << Stavka{q.value(0).toLongLong(), q.value(1).toString()};
    return l;
}

// Fills a combo (a list that returns no rows leaves it as it is) and selects the entry
// of the id, when there is one.
QList<qint64> napuni(QComboBox* c, const QList<Stavka>& l, qint64 izabrani = -1) {
    QList<qint64> id;
    if (l.isEmpty()) return id;
    c->clear();
    for (const Stavka& s : l) {
        c->addItem(s.naziv);
        id << s.id;
    }
    // With ids 3, 8, 12 and 8 wanted, position 1 is selected. A negative id, or one that is not in
    // the list, leaves nothing selected.
    c->setCurrentIndex(izabrani < 0 ? -1 : int(id.indexOf(izabrani)));
    return id;
}

const QString kBezTipa = QStringLiteral("Morate odabrati tip registratora.");

class Registar : public Vrsta {
public:
    using Vrsta::Vrsta;

    Sadrzaj ucitaj(Procedura& p) override {
        Sadrzaj s;
        s.labele = {QStringLiteral("Prefiks"), QStringLiteral("Naziv")};
        auto* reg = pozivalac<PozivalacRegistri>();
        // For a change this is the register itself, for a new one the node it is created under.
        // P::RegID stands in when there is no registers window to ask.
        id_ = (reg ? reg->izabraniRegistar() : P::RegID).toLongLong();
        const QStringList natpisi = {QStringLiteral("Napomena"), QStringLiteral("Tip registratora"),
                                     QStringLiteral("Roba / Trošak"), QStringLiteral("Magacin"), QStringLiteral("Tip PDV")};
        for (int i = 2; i <= 6; ++i) {
            k_.labele[i]->setText(natpisi[i - 2]);
            k_.labele[i]->show();
        }
        for (QWidget* w : std::initializer_list<QWidget*>{k_.tip, k_.robTro, k_.magacin, k_.tipPdv, k_.provere[0],
                                                          k_.provere[1], k_.beleska})
            w->show();
        rasporedi();
        // The family's type lays the dialog out in full, also for a change; the change's
        // own type then only locks what it must.
        if (reg) k_.tip->setCurrentIndex(::Registar::tipPorodice(reg->porodica()));
        // While a stored register is being loaded, izborPromenjen() stops after its first step, so
        // that selecting the stored type does not refill the combos filled here. For a new
        // register it works in full from the start.
        zauzeto_ = !nov();
        k_.tipPdv->setEnabled(true);

        magacini_ = procitajListu(QStringLiteral("SELECT m_id, m_naziv FROM magacin ORDER BY m_naziv"));
        tipoviPdv_ = procitajListu(
            QStringLiteral("SELECT t_id, coalesce(t_tip, '') || ' - ' || coalesce(t_opis, '') FROM tippdv ORDER BY t_tip, t_id"));
        const QList<Stavka>& tipoviPdv = tipoviPdv_;
        if (nov()) {
            s.naslov = QStringLiteral("Otvaranje novog registratora");
            k_.beleska->clear();
            p.korak([&] {
                magId_ = napuni(k_.magacin, magacini_, P::RegMagacin);
                // The three production combos get the same list in the same order, so their ids
                // are not kept: magId_ translates their positions too.
                for (QComboBox* c : {k_.magGP, k_.magMAT, k_.magUSL}) napuni(c, magacini_);
                // Production hides this combo, so its list is not needed; a later choice of type 0
                // or 1 loads it.
                if (k_.tip->currentIndex() != ::Registar::kProizvodnja) tipPdvId_ = napuni(k_.tipPdv, tipoviPdv);
            });
            return s;
        }
        s.naslov = QStringLiteral("Izmena registratora");
        p.korak([&] {
            QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r_pref, r_naziv, r_nap, r_tip, r_kol, r_kart, r_rob, r_mag, "
                                                     "r_mag2, r_tippdv FROM registratori WHERE r_id = ?"),
                                      {id_});
            // A row that is gone leaves the fields empty, padded to two below, and proveri() then
            // refuses the save.
            if (!q.next()) return;
            s.polja = {uTekst(q.value(0)), uTekst(q.value(1))};
            P::RegNapomena = uTekst(q.value(2));
            k_.beleska->setPlainText(P::RegNapomena);
            kod_ = q.value(3).toString().toUpper();
            k_.provere[0]->setChecked(q.value(4).toInt() != 0);
            k_.provere[1]->setChecked(q.value(5).toInt() != 0);
            const int tip = ::Registar::pozicija(kod_);
            // An unknown code (-1) and "B" (2) leave the combo where the family put it above.
            if (tip >= 0 && tip != 2) k_.tip->setCurrentIndex(tip);
            // A production register has no warehouse of its own to show; its combos are filled
            // from its sub-registers instead.
            if (kod_ == QLatin1String("PRO")) {
                ucitajProizvodnju();
                return;
            }
            // The reverse of kolone(): a stored 1 is position 0 (goods), a stored 0 is position 1
            // (costs).
            k_.robTro->setCurrentIndex(q.value(6).toInt() != 0 ? 0 : 1);
            // Kept in Promenljive because the same variable also gives the preselected warehouse
            // of a new register.
            P::RegMagacin = q.value(7).toLongLong();
            P::RegMagacin2 = q.value(8).toLongLong();
            // Fixed once the register exists: upisi() leaves their columns alone when it changes a
            // row.
            for (QWidget* w : std::initializer_list<QWidget*>{k_.provere[0], k_.provere[1], k_.tip, k_.robTro})
                w->setEnabled(false);
            // A NULL VAT type is passed as -1, meaning no choice; converted directly it would
            // become 0 and be looked up as an id.
            tipPdvId_ = napuni(k_.tipPdv, tipoviPdv, q.value(9).isNull() ? -1 : q.value(9).toLongLong());
            magId_ = napuni(k_.magacin, magacini_, P::RegMagacin);
            // A transfer's second combo is filled again, now with warehouses. tipPdvId_ still
            // describes VAT types then, so upisi() reads this combo through magId_ for code "P".
            if (tip == ::Registar::kPrenos) {
                napuni(k_.tipPdv, magacini_, P::RegMagacin2);
                k_.labele[5]->setText(QStringLiteral("Magacin 1"));
                k_.labele[6]->setText(QStringLiteral("Magacin 2"));
            }
        });
        zauzeto_ = false;
        while (s.polja.size() < 2) s.polja << QString();
        return s;
    }

    void izborPromenjen(QComboBox* kombo) override {
        if (kombo != k_.tip) return;
        const int tip = k_.tip->currentIndex();
        // Stands before the guard so that it also applies while a register is loading. The test
        // lets -1 through, so the combo is open while no type is chosen.
        k_.robTro->setEnabled(tip <= 1);
        if (zauzeto_) return;
        auto natpisi = [&](const char* a, const char* b, const char* c) {
            k_.labele[4]->setText(QString::fromUtf8(a));
            k_.labele[5]->setText(QString::fromUtf8(b));
            k_.labele[6]->setText(QString::fromUtf8(c));
        };
        // Both sets of three combos stand on the rows of labels 4 to 6, so just one of them may be
        // visible.
        auto proizvodnja = [&](bool da) {
            for (QComboBox* c : {k_.magGP, k_.magMAT, k_.magUSL}) c->setVisible(da);
            for (QComboBox* c : {k_.magacin, k_.tipPdv, k_.robTro}) c->setVisible(!da);
        };
        // Leaving a transfer: the second combo is the VAT type again, with the entry the
        // user had chosen there, so that no warehouse's place in its list is saved as a VAT
        // type (Ulaz and Izlaz below then load the list anew, as they always do).
        const bool izPrenosa = tip != ::Registar::kPrenos && drugiSuMagacini_;
        if (izPrenosa) {
            tipPdvId_ = napuni(k_.tipPdv, tipoviPdv_, izabraniPdv_);
            drugiSuMagacini_ = false;
            natpisi("Roba / Trošak", "Magacin", "Tip PDV");
        }
        if (tip == ::Registar::kPrenos) {
            // Read before the refill empties the combo, and only while it still lists VAT types:
            // when "Prenos" is chosen again, its position already counts warehouses. No selection
            // is remembered as -1.
            if (!drugiSuMagacini_) izabraniPdv_ = tipPdvId_.value(k_.tipPdv->currentIndex(), -1);
            // The flag follows the refill itself: without warehouses napuni() leaves the VAT
            // entries in place, and there is nothing to restore later.
            if (!napuni(k_.tipPdv, magacini_, P::RegMagacin).isEmpty()) drugiSuMagacini_ = true;
            natpisi("Roba / Trošak", "Magacin 1", "Magacin 2");
            proizvodnja(false);
        } else if (tip == ::Registar::kProizvodnja) {
            for (QComboBox* c : {k_.magGP, k_.magMAT, k_.magUSL}) c->setEnabled(true);
            natpisi("Magacin proizvoda", "Magacin sirovina", "Magacin usluga");
            proizvodnja(true);
        } else if (tip == 0 || tip == 1) {
            natpisi("Roba / Trošak", "Magacin", "Tip PDV");
            k_.robTro->clear();
            k_.robTro->addItems({QStringLiteral("Roba"), QStringLiteral("Troškovi")});
            k_.robTro->setCurrentIndex(-1);
            // Back from "Prenos" the VAT type chosen before it stays chosen.
            tipPdvId_ = napuni(k_.tipPdv,
                               procitajListu(QStringLiteral("SELECT t_id, coalesce(t_tip, '') || ' - ' || "
                                                            "coalesce(t_opis, '') FROM tippdv ORDER BY t_tip, t_id")),
                               izPrenosa ? izabraniPdv_ : -1);
            proizvodnja(false);
        }
    }

    std::optional<Odbijanje> proveri(Unos&) override {
        // A change needs only its row to be there still; the checks below concern choices made for
        // a new register.
        if (!nov()) {
            if (!postoji(QStringLiteral("SELECT 1 FROM registratori WHERE r_id = ?"), {id_}))
                return Odbijanje{porukaNemaZapisa(), Raspored::polje(0)};
            return std::nullopt;
        }
        // Without this check kolone() would turn -1 into an empty type code and the row would be
        // stored without a type.
        if (k_.tip->currentIndex() < 0) return Odbijanje{kBezTipa, QStringLiteral("cbTip")};
        if (k_.tip->currentIndex() == ::Registar::kProizvodnja) {
            const struct {
                QComboBox* c;
                const char* ime;
                const char* poruka;
            } potrebni[] = {{k_.magGP, "cbMagGP", "Morate odabrati magacin proizvoda."},
                            {k_.magMAT, "cbMagMAT", "Morate odabrati magacin sirovina."},
                            {k_.magUSL, "cbMagUSL", "Morate odabrati magacin usluga."}};
            // Each of these warehouses goes to a sub-register of its own, so none may be left out;
            // the first empty combo is the one reported. Other types may be saved without a
            // warehouse, which is stored as 0.
            for (const auto& m : potrebni)
                if (m.c->currentIndex() < 0)
                    return Odbijanje{QString::fromUtf8(m.poruka), QString::fromLatin1(m.ime)};
        }
        return std::nullopt;
    }

    void upisi(const Unos& u) override {
        const QString pref = u.polja.value(0), naziv = u.polja.value(1), nap = k_.beleska->toPlainText();
        if (nov()) {
            ::Registar::Izbor i;
            i.tip = k_.tip->currentIndex();
            i.robTro = k_.robTro->currentIndex();
            i.kol = k_.provere[0]->isChecked();
            i.kart = k_.provere[1]->isChecked();
            i.magacin = izabrani(k_.magacin, magId_);
            // The position is translated by the list the combo shows for this type, warehouses for
            // a transfer and VAT types otherwise.
            i.drugi = i.tip == ::Registar::kPrenos ? izabrani(k_.tipPdv, magId_) : izabrani(k_.tipPdv, tipPdvId_);
            const ::Registar::Kolone c = ::Registar::kolone(i);
            // The parent row goes in first because its new id is the r_nad of the sub-registers.
            // Its own r_nad is id_, the node chosen in the tree.
            const qint64 novi = Sql::ubaci(
                QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, r_rob, r_nap, "
                               "r_mag, r_mag2, r_tippdv) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {pref, naziv, id_, c.tip, c.kol, c.kart, c.rob, nap, c.mag, c.mag2, c.tippdv});
            if (c.tip != QLatin1String("PRO")) return;
            // The work order's three sub-registers: material and service issue, product receipt.
            const struct {
                // Has to stay four characters long, since a later change keeps just the last four
                // of the old prefix: when "RN-" becomes "PN-", "RN-mat-" turns into "PN-mat-".
                const char* sufiks;
                const char* naziv;
                const char* tip;
                int rob;
                QComboBox* magacin;
            } delovi[] = {{"mat-", " - utrošak materijala", "I", 1, k_.magMAT},
                          {"usl-", " - utrošak usluga", "I", 0, k_.magUSL},
                          {"pro-", " - prijem gotovih proizvoda", "U", 1, k_.magGP}};
            Sql::Pripremljen pod(QStringLiteral("INSERT INTO registratori (r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, "
                                                "r_rob, r_nap, r_mag, r_cen, r_mag2) VALUES (?, ?, ?, ?, 1, 0, ?, ?, ?, 0, 0)"));
            for (const auto& d : delovi)
                pod.ubaci({pref + QString::fromLatin1(d.sufiks), naziv + QString::fromUtf8(d.naziv), novi,
                           QString::fromLatin1(d.tip), d.rob, nap, izabrani(d.magacin, magId_)});
            return;
        }
        Sql::promeni(QStringLiteral("UPDATE registratori SET r_pref = ?, r_naziv = ?, r_nap = ? WHERE r_id = ?"),
                     {pref, naziv, nap, id_});
        if (kod_ == QLatin1String("PRO")) {
            // The sub-registers keep their four-character suffix and their warehouses.
            Sql::promeni(QStringLiteral("UPDATE registratori SET r_pref = ? || substr(r_pref, -4), r_nap = ? WHERE r_nad = ?"),
                         {pref, nap, id_});
            const struct {
                const char* uslov;
                const char* naziv;
            } delovi[] = {{"r_tip = 'I' AND r_rob = 1", " - utrošak materijala"},
                          {"r_tip = 'I' AND r_rob = 0", " - utrošak usluga"},
                          {"r_tip = 'U'", " - prijem gotovih proizvoda"}};
            // The condition is a constant from the table above and can be joined to the statement;
            // the name and the id are bound as values.
            for (const auto& d : delovi)
                Sql::promeni(QStringLiteral("UPDATE registratori SET r_naziv = ? WHERE r_nad = ? AND ") +
                                 QString::fromLatin1(d.uslov),
                             {naziv + QString::fromUtf8(d.naziv), id_});
        } else {
            Sql::promeni(QStringLiteral("UPDATE registratori SET r_mag = ? WHERE r_id = ?"),
                         {izabrani(k_.magacin, magId_), id_});
            // The stored code decides where the second combo goes, "U" and "I" to the VAT type,
            // "P" to the second warehouse. For other codes neither column is changed.
            if (kod_ == QLatin1String("U") || kod_ == QLatin1String("I"))
                Sql::promeni(QStringLiteral("UPDATE registratori SET r_tippdv = ? WHERE r_id = ?"),
                             {izabrani(k_.tipPdv, tipPdvId_), id_});
            else if (kod_ == QLatin1String("P"))
                Sql::promeni(QStringLiteral("UPDATE registratori SET r_mag2 = ? WHERE r_id = ?"),
                             {izabrani(k_.tipPdv, magId_), id_});
        }
        Funkcije::UpisiLog(QStringLiteral("Izmena podataka o registratoru, id=") + QString::number(id_));
    }

    void posleUpisa() override {
        if (auto* reg = pozivalac<PozivalacRegistri>()) reg->osveziStablo();
    }

private:
    // The note under the name, five rows high, and the combos and check boxes under it.
    void rasporedi() {
        Raspored::Mesta& m = *k_.mesta;
        // Taken as a copy because the lookups below go through operator[] on the same hash, which
        // may insert.
        const Raspored::Mesto polje = m[Raspored::polje(2)];
        m[QStringLiteral("txtMulti")] = {polje.levo, polje.vrh, polje.sirina, 5 * polje.visina, true};
        // From the designed places the note runs from 720 to 2145 (5 * 285). The combos follow at
        // 2145, 2460, 2775 and 3090, the check boxes at 3405 and 3660.
        double vrh = m[QStringLiteral("txtMulti")].dno();
        const char* kombo[] = {"cbTip", "cbRobTro", "ComboMag", "cbTipPDV"};
        for (int i = 0; i < 4; ++i) {
            Raspored::Mesto& c = m[QString::fromLatin1(kombo[i])];
            c.vrh = vrh;
            // Raspored::rasporedi() later puts the production combos on the rows of labels 4 to 6,
            // so these tops place them as well.
            m[Raspored::labela(3 + i)].vrh = vrh + 40;
            vrh = c.dno();
        }
        const double levo = m[QStringLiteral("cbTipPDV")].levo;
        for (int i = 0; i < 2; ++i) {
            Raspored::Mesto& c = m[QStringLiteral("Check1(%1)").arg(i)];
            c.vrh = vrh;
            c.levo = levo;
            vrh = c.dno();
        }
    }
    // A production register's combos list its sub-registers, each with its warehouse.
    void ucitajProizvodnju() {
        // Locked because a change does not write the warehouses of the sub-registers.
        for (QComboBox* c : {k_.tip, k_.magGP, k_.magMAT, k_.magUSL}) c->setEnabled(false);
        for (QComboBox* c : {k_.magGP, k_.magMAT, k_.magUSL}) c->clear();
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT r.r_mag, r.r_tip, r.r_rob, m.m_naziv FROM registratori r "
                                                 "LEFT JOIN magacin m ON r.r_mag = m.m_id WHERE r.r_nad = ? ORDER BY r.r_id"),
                                  {id_});
        for (int i = 0; Sql::sledeci(q); ++i) {
            // Every combo gets every row, so position i is valid in all three. The LEFT JOIN keeps
            // a sub-register whose warehouse is missing, as an empty entry, and the count stays in
            // step.
            for (QComboBox* c : {k_.magGP, k_.magMAT, k_.magUSL}) c->addItem(q.value(3).toString());
            const QString tip = q.value(1).toString().toUpper();
            // Inserted in the order material, services, receipt, the rows select position 0 in
            // cbMagMAT, 1 in cbMagUSL and 2 in cbMagGP.
            if (tip == QLatin1String("U")) k_.magGP->setCurrentIndex(i);
            else if (tip == QLatin1String("I")) (q.value(2).toInt() != 0 ? k_.magMAT : k_.magUSL)->setCurrentIndex(i);
        }
    }
    // No selection (-1), or a position beyond the list, gives 0, which is stored as no warehouse
    // or VAT type.
    static qint64 izabrani(QComboBox* c, const QList<qint64>& id) { return id.value(c->currentIndex(), 0); }

    // The register being changed or, for a new one, the parent it is filed under.
    qint64 id_ = 0;
    // The stored type code in upper case; stays empty for a new register.
    QString kod_;
    bool zauzeto_ = false;
    // Kept from ucitaj() so that a change of type can refill the second combo without a query.
    QList<Stavka> magacini_, tipoviPdv_;
    // Ids in the order of the combo entries. Refill a combo and its list together, or a position
    // will point to another record.
    QList<qint64> magId_, tipPdvId_;
    // The second combo lists a transfer's warehouses (not VAT types) since a choice of
    // "Prenos"; the VAT type chosen before that.
    bool drugiSuMagacini_ = false;
    // -1 when no VAT type was chosen.
    qint64 izabraniPdv_ = -1;
};

}  // namespace

// The class is local to this unit, so the editor gets it through this function and owns the
// result.
std::unique_ptr<Vrsta> napraviRegistar(const QString& mod, PozivalacEditora* pozivalac) {
    return std::make_unique<Registar>(mod, pozivalac);
}

}  // namespace Zapisi
