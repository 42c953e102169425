/*
 * Supplies the record editor with tax books and bills of materials. For either one, ucitaj sets up
 * the shared controls and returns title, labels and texts, proveri refuses an incomplete entry,
 * upisi writes the row and a log line, and posleUpisa brings the calling window up to date. The
 * combos hold only texts, so id lists filled in the same order turn a chosen row back into a
 * database id. proveri has to pass before upisi, which uses the chosen rows and the parsed
 * quantity without testing them again.
 */
#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Prozor.h"
#include "common/Promenljive.h"
#include "common/frmRegIzbor.h"
#include "data/Baza.h"
#include "masterdata/Brojevi.h"
#include "masterdata/Pozivaoci.h"
#include "masterdata/ZapisiPomoc.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace P = Promenljive;

namespace Zapisi {

using namespace Pomoc;

namespace {

// The tax books' definitions: a KEPU book (name, warehouse, price basis, the partner types
// whose payments and the registers whose documents enter it) or a KIF/KUF book (name,
// kind, registers). The lists are the book's own from the load: "0" (nothing) for a new
// book, the stored ones for a change; a confirmed picker replaces one.
class Knjiga : public Vrsta {
public:
    Knjiga(bool kifkuf, QString mod, PozivalacEditora* poz) : Vrsta(std::move(mod), poz), kifkuf_(kifkuf) {}

    // Shows the shared controls this book needs, stacks them, reads the stored row for a change
    // and only then fills the combos. The tipPdv combo has two uses: the kind of book for KIF/KUF,
    // the price basis for KEPU.
    Sadrzaj ucitaj(Procedura& p) override {
        Sadrzaj s;
        s.labele = {QStringLiteral("Naziv")};
        Raspored::Mesta& m = *k_.mesta;
        if (kifkuf_) {
            s.naslov = nov() ? QStringLiteral("Otvaranje KIR/KPR") : QStringLiteral("Izmena KIR/KPR");
            k_.labele[1]->setText(QStringLiteral("Tip knjige"));
            k_.labele[1]->show();
            k_.regKEPU->setText(QStringLiteral("Izbor registratora koji ulaze u knjigu"));
            m[QStringLiteral("cbTipPDV")].vrh = m[Raspored::labela(1)].vrh;
        } else {
            s.naslov = nov() ? QStringLiteral("Otvaranje KEPU") : QStringLiteral("Izmena KEPU");
            k_.labele[1]->setText(QStringLiteral("Magacin"));
            k_.labele[2]->setText(QStringLiteral("Cene"));
            k_.labele[1]->show();
            k_.labele[2]->show();
            k_.magacin->show();
            k_.uplateKEPU->show();
            m[QStringLiteral("ComboMag")].vrh = m[Raspored::labela(1)].vrh;
            m[QStringLiteral("cbTipPDV")].vrh = m[Raspored::labela(2)].vrh;
            m[QStringLiteral("cmdUplateKEPU")].vrh = m[QStringLiteral("cbTipPDV")].dno();
        }
        // The registers button goes under the lowest control of its book, so the positions it is
        // measured from must be set above first.
        m[QStringLiteral("cmdRegKEPU")].vrh =
            (kifkuf_ ? m[QStringLiteral("cbTipPDV")] : m[QStringLiteral("cmdUplateKEPU")]).dno();
        k_.tipPdv->setEnabled(true);
        k_.tipPdv->show();
        k_.regKEPU->show();

        // -1 stands for nothing chosen: as a combo index it selects no entry, and as a warehouse
        // id it is not expected in the list.
        qint64 magacin = -1;
        int izbor = -1;
        if (nov()) {
            s.polja = {QString()};
        } else {
            // Taken from the global once and kept, so that the later check and update address the
            // book that was loaded.
            id_ = kifkuf_ ? P::KIFKUFID : P::KEPUID;
            p.korak([&] {
                QSqlQuery q = kifkuf_ ? Sql::izvrsi(QStringLiteral("SELECT l_naziv, l_tip, l_registratori FROM listkifkuf "
                                                                   "WHERE l_id = ?"),
                                                    {id_})
                                      : Sql::izvrsi(QStringLiteral("SELECT k_naziv, k_magacin, k_registratori, k_cene, "
                                                                   "k_uplate FROM listkepu WHERE k_id = ?"),
                                                    {id_});
                // A book that no longer exists leaves the defaults standing; the empty name is
                // supplied below, and proveri refuses the save.
                if (!q.next()) return;
                s.polja = {uTekst(q.value(0))};
                // Both queries return the name first and the registers third, so these two reads
                // serve either book; the other columns differ.
                registri_ = uTekst(q.value(2));
                if (kifkuf_) {
                    const QString tip = q.value(1).toString().toLower();
                    // The numbers are the rows of the combo as filled below: kpr is row 0, kir row
                    // 1. Another stored text selects nothing, and proveri then asks for the kind.
                    izbor = tip == QLatin1String("kpr") ? 0 : tip == QLatin1String("kir") ? 1 : -1;
                    return;
                }
                magacin = q.value(1).isNull() ? -1 : q.value(1).toLongLong();
                // A null must not pass through toInt, which would give 0, a real row (selling
                // prices with tax).
                izbor = q.value(3).isNull() ? -1 : q.value(3).toInt();
                tipovi_ = uTekst(q.value(4));
                P::RegMagacin = magacin;
                P::RegCenovnik = izbor;
            });
            // The form has one label, so it gets one text even when no row was read.
            if (s.polja.isEmpty()) s.polja = {QString()};
        }
        k_.tipPdv->clear();
        if (kifkuf_) {
            k_.tipPdv->addItems({QStringLiteral("Knjiga primljenih računa"), QStringLiteral("Knjiga izdatih računa")});
            k_.tipPdv->setCurrentIndex(izbor);
            // A KIF/KUF book belongs to no warehouse, so the warehouses are not read.
            return s;
        }
        k_.tipPdv->addItems({QStringLiteral("Prodajne cene sa porezom"), QStringLiteral("Prodajne cene"),
                             QStringLiteral("Nabavne cene")});
        // A new book starts at the first price basis. A stored number outside the three rows, say
        // 5, shows no entry instead of a wrong one, and the user has to choose before saving.
        k_.tipPdv->setCurrentIndex(nov() ? 0 : izbor >= 0 && izbor <= 2 ? izbor : -1);
        p.korak([&] {
            QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT m_id, m_naziv FROM magacin ORDER BY m_naziv"));
            k_.magacin->clear();
            while (Sql::sledeci(q)) {
                // The id and the combo entry are added in the same pass: row 2 of the combo
                // belongs to magId_[2].
                magId_ << q.value(0).toLongLong();
                k_.magacin->addItem(q.value(1).toString());
            }
            // A warehouse that is not in the list gives -1 from indexOf, so the combo stays
            // without a choice.
            k_.magacin->setCurrentIndex(int(magId_.indexOf(magacin)));
        });
        return s;
    }

    // Runs the picker for the pressed button and returns the name of the control that comes next:
    // the registers button after the partner types, the save button after the registers. An empty
    // name means the editor went away meanwhile.
    QString dugme(QPushButton* d) override {
        const bool registri = d == k_.regKEPU;
        const QString svrha = registri ? (kifkuf_ ? QStringLiteral("kifkuf") : QStringLiteral("kepureg"))
                                       : QStringLiteral("keputip");
        // A reference to the member itself: the assignment after the picker changes the list that
        // upisi stores. Nothing reaches the database until then.
        QString& lista = registri ? registri_ : tipovi_;
        // The picker ticks the book's own list: the stored one, or what was ticked in this
        // editor before, a new book's included (one not picked yet holds "0": nothing).
        (registri ? (kifkuf_ ? P::KIFKUFRegistratori : P::KEPURegistratori) : P::KEPUTipovi) = lista;
        // The dialog takes no input while the picker is open.
        QPointer<Prozor> dijalog = qobject_cast<Prozor*>(d->window());
        if (dijalog) dijalog->setEnabled(false);
        // Above the dialog, which would otherwise hide it and its OK.
        const std::optional<QString> izbor = frmRegIzbor::izaberi(svrha, QStringLiteral("chg"), dijalog);
        // Closed meanwhile (another command closed the editor): nothing of it is left to fill.
        if (!dijalog || dijalog->jeIstovaren()) return {};
        P::Mod = mod();  // the editor's own mode again, as the picker found it
        dijalog->setEnabled(true);
        // The picker above it is gone: the dialog is the window the user works in again.
        RegistarProzora::aktiviraj(dijalog);
        if (izbor) lista = *izbor;
        return registri ? QStringLiteral("cmdSnimi") : QStringLiteral("cmdRegKEPU");
    }

    // Names the first missing choice together with its control. Passing guarantees upisi a combo
    // row of 0 or more wherever it reads one.
    std::optional<Odbijanje> proveri(Unos&) override {
        if (kifkuf_ && k_.tipPdv->currentIndex() < 0)
            return Odbijanje{QStringLiteral("Morate odabrati tip knjige!"), QStringLiteral("cbTipPDV")};
        if (!kifkuf_ && k_.magacin->currentIndex() < 0)
            return Odbijanje{QStringLiteral("Morate odabrati magacin!"), QStringLiteral("ComboMag")};
        if (!kifkuf_ && k_.tipPdv->currentIndex() < 0)
            return Odbijanje{QStringLiteral("Morate odabrati cene!"), QStringLiteral("cbTipPDV")};
        // The row is looked up again because it may have been deleted while the editor was open,
        // and an update would then find nothing to change. For a new book the query runs with id 0
        // and its answer is ignored.
        const bool ima = kifkuf_ ? postoji(QStringLiteral("SELECT 1 FROM listkifkuf WHERE l_id = ?"), {id_})
                                 : postoji(QStringLiteral("SELECT 1 FROM listkepu WHERE k_id = ?"), {id_});
        if (!nov() && !ima) return Odbijanje{porukaNemaZapisa(), Raspored::polje(0)};
        return std::nullopt;
    }

    void upisi(const Unos& u) override {
        const QString naziv = u.polja.value(0);
        if (kifkuf_) {
            // The reverse of the mapping in ucitaj: row 0 is kpr and row 1 kir. No choice would
            // also end up as kir, which is why proveri has to refuse it first.
            const QString tip = k_.tipPdv->currentIndex() == 0 ? QStringLiteral("kpr") : QStringLiteral("kir");
            if (nov()) {
                Sql::ubaci(QStringLiteral("INSERT INTO listkifkuf (l_naziv, l_tip, l_registratori) VALUES (?, ?, ?)"),
                           {naziv, tip, registri_});
                Funkcije::UpisiLog(QStringLiteral("Otvaranje nove kifkuf knjige : ") + naziv);
            } else {
                Sql::promeni(QStringLiteral("UPDATE listkifkuf SET l_naziv = ?, l_tip = ?, l_registratori = ? WHERE l_id = ?"),
                             {naziv, tip, registri_, id_});
                Funkcije::UpisiLog(QStringLiteral("Izmena podataka o kifkuf knjizi ID: ") + QString::number(id_));
            }
            return;
        }
        // The values are bound by position. The INSERT and the UPDATE below name their columns in
        // this same order, so a column added to one must be added to the other and here. The price
        // basis is stored as its combo row, 0 to 2.
        const QVariantList v = {naziv, magId_.value(k_.magacin->currentIndex()), k_.tipPdv->currentIndex(), tipovi_,
                                registri_};
        if (nov()) {
            Sql::ubaci(QStringLiteral("INSERT INTO listkepu (k_naziv, k_magacin, k_cene, k_uplate, k_registratori) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       v);
            Funkcije::UpisiLog(QStringLiteral("Otvaranje nove KEPU knjige : ") + naziv);
        } else {
            // The id is appended last because the WHERE holds the last placeholder.
            Sql::promeni(QStringLiteral("UPDATE listkepu SET k_naziv = ?, k_magacin = ?, k_cene = ?, k_uplate = ?, "
                                        "k_registratori = ? WHERE k_id = ?"),
                         v + QVariantList{id_});
            Funkcije::UpisiLog(QStringLiteral("Izmena podataka o KEPU knjizi ID: ") + QString::number(id_));
        }
    }

    void posleUpisa() override {
        // The book window reloads its list of books; one closed meanwhile opens again.
        if (auto* k = pozivalac<PozivalacKnjige>())
            k->otvoriPonovo();
        else
            prikaziProzor(kifkuf_ ? QStringLiteral("frmKIFKUF") : QStringLiteral("frmKEPU"));
    }

private:
    bool kifkuf_;
    // Stays 0 for a new book; the insert does not set it.
    qint64 id_ = 0;
    QString registri_ = QStringLiteral("0");
    QString tipovi_ = QStringLiteral("0");
    // Warehouse ids in the order of the combo's rows.
    QList<qint64> magId_;
};

// ---------------------------------------------------------------- bill of materials

class Sastavnica : public Vrsta {
public:
    using Vrsta::Vrsta;
    // Shows three typed fields and a combo for the article. The stored row brings a fourth text,
    // the article's id, which serves to find the combo row and is then taken off so that the texts
    // match the three labels.
    Sadrzaj ucitaj(Procedura& p) override {
        Sadrzaj s;
        s.labele = {QStringLiteral("Šifra"), QStringLiteral("Opis"), QStringLiteral("Količina")};
        k_.labele[3]->setText(QStringLiteral("Artikal"));
        k_.labele[3]->show();
        k_.tip->show();
        k_.tip->clear();
        qint64 proizvod = 0;
        if (nov()) {
            s.naslov = QStringLiteral("Otvaranje sastavnica");
            s.polja = {QString(), QString(), QString()};
        } else {
            s.naslov = QStringLiteral("Izmena sastavnice");
            // The bill to change is the one current in the calling window; without that window id_
            // stays 0.
            if (auto* sas = pozivalac<PozivalacSastavnice>()) id_ = sas->tekucaSastavnica();
            ucitajZapis(p, s, QStringLiteral("SELECT s_sif, s_opis, s_kol, s_proiz FROM sastavnice WHERE s_id = ?"), id_, 4);
            // Reading the fourth text relies on ucitajZapis leaving four of them in polja, as
            // asked for by its last argument.
            proizvod = s.polja[3].toLongLong();
            s.polja.removeLast();
        }
        p.korak([&] {
            // In SQL, joining a text with null gives null, so without coalesce an article lacking
            // a code or a name would lose its whole caption. Code A1 with no name shows as "A1 -
            // ".
            QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT a_id, coalesce(a_sif, '') || ' - ' || coalesce(a_naziv, '') "
                                                     "FROM artikli ORDER BY a_sif, a_naziv"));
            while (Sql::sledeci(q)) {
                artId_ << q.value(0).toLongLong();
                k_.tip->addItem(q.value(1).toString());
            }
            // A new bill starts with no article, so the user has to pick one; a stored article
            // that is gone also leaves the combo empty.
            k_.tip->setCurrentIndex(nov() ? -1 : int(artId_.indexOf(proizvod)));
        });
        return s;
    }
    // The quantity must be a number as a whole: "2,5" passes, while "2 kom" is refused instead of
    // being cut to 2. An empty quantity is refused too.
    std::optional<Odbijanje> proveri(Unos& u) override {
        if (!nov() && !postoji(QStringLiteral("SELECT 1 FROM sastavnice WHERE s_id = ?"), {id_}))
            return Odbijanje{porukaNemaZapisa(), Raspored::polje(0)};
        if (!Brojevi::ceo(u.polja.value(2)))
            return Odbijanje{Brojevi::porukaNijeBroj(QStringLiteral("Količina")), Raspored::polje(2)};
        if (k_.tip->currentIndex() < 0) return Odbijanje{QStringLiteral("Morate odabrati artikal!"), QStringLiteral("cbTip")};
        return std::nullopt;
    }
    void upisi(const Unos& u) override {
        // Supplies the code and the description; the quantity and the article's id follow, in the
        // order of the four placeholders of both statements.
        QVariantList v = uVrednosti(u.polja, 0, 2);
        // Dereferencing the quantity relies on proveri having accepted the same text; the article
        // likewise needs a chosen row.
        v << *Brojevi::ceo(u.polja.value(2)) << artId_.value(k_.tip->currentIndex());
        if (nov()) {
            // The new id is kept because posleUpisa hands id_ to the calling window, which then
            // selects the bill just added.
            id_ = Sql::ubaci(QStringLiteral("INSERT INTO sastavnice (s_sif, s_opis, s_kol, s_proiz) VALUES (?, ?, ?, ?)"), v);
            Funkcije::UpisiLog(QStringLiteral("Otvorena nova sastavnica ID=") + QString::number(id_));
            return;
        }
        Sql::promeni(QStringLiteral("UPDATE sastavnice SET s_sif = ?, s_opis = ?, s_kol = ?, s_proiz = ? WHERE s_id = ?"),
                     v + QVariantList{id_});
        Funkcije::UpisiLog(QStringLiteral("Izmenjeni podaci o sastavnici ID=") + QString::number(id_));
    }
    void posleUpisa() override {
        if (auto* sas = pozivalac<PozivalacSastavnice>()) sas->osveziIIzaberi(id_);
    }

private:
    qint64 id_ = 0;
    // Article ids in the order of the combo's rows.
    QList<qint64> artId_;
};

}  // namespace

// The class stays private to this file: the editor receives it as a Vrsta, which it owns, and
// works through the virtual methods alone.
std::unique_ptr<Vrsta> napraviKnjigu(bool kifkuf, const QString& mod, PozivalacEditora* pozivalac) {
    return std::make_unique<Knjiga>(kifkuf, mod, pozivalac);
}

std::unique_ptr<Vrsta> napraviSastavnicu(const QString& mod, PozivalacEditora* pozivalac) {
    return std::make_unique<Sastavnica>(mod, pozivalac);
}

}  // namespace Zapisi
