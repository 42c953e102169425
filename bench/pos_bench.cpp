// The POS window on a large firm's database: its opening with every article and partner, and
// one article entered (chosen, its stock and price looked up, the line added). Prints the
// figures beside their bare statements (no assertion on a time). Arguments: documents,
// goods lines, articles.
#include "Firma.h"

#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "data/Baza.h"
#include "pos/frmPos.h"
#include "stock/Zalihe.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QTemporaryDir>
#include <utility>

namespace P = Promenljive;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const Firma::Podaci f = Firma::pripremiMerenje(argc, argv, dir.path());
    const qint64 partneri = Sql::vrednost(QStringLiteral("SELECT count(*) FROM partneri")).toLongLong();
    const qint64 artikli = Sql::vrednost(QStringLiteral("SELECT count(*) FROM artikli")).toLongLong();
    std::printf("POS: %lld artikala, %lld partnera\n", artikli, partneri);

    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    frmPos::registruj();
    P::Mod = QStringLiteral("new");
    P::RegID = QString::number(f.registarIzlaza);
    frmPos* w = nullptr;
    const double otvaranje = Firma::najboljeMs(5, [&] {
        RegistarProzora::istovari(QStringLiteral("frmPos"));
        w = static_cast<frmPos*>(RegistarProzora::prikazi(QStringLiteral("frmPos")));
        QApplication::processEvents();
    });
    // The bare statements of the opening: every list the window fills.
    const QString artikliPos = QStringLiteral("SELECT a_id, a_sif, a_naziv FROM artikli ORDER BY a_sif, a_naziv");
    if (const qsizetype golih = Firma::goliRedovi(artikliPos).size(); golih != w->Combo1->count())
        Firma::neslaganje(QStringLiteral("POS, artikli: golo %1 redova, u listi šifara %2").arg(golih).arg(w->Combo1->count()));
    const double golo = Firma::goloMs(artikliPos) +
                        Firma::goloMs(QStringLiteral("SELECT p_id, p_naziv FROM partneri ORDER BY p_naziv")) +
                        Firma::goloMs(QStringLiteral("SELECT m_id, m_naziv, m_pro, m_nab FROM magacin ORDER BY m_naziv")) +
                        Firma::goloMs(QStringLiteral("SELECT c_id, c_naziv FROM cenovnici WHERE NOT c_readonly "
                                                     "ORDER BY c_naziv")) +
                        Firma::goloMs(QStringLiteral("SELECT p_id, p_naziv, p_wingsfiskal FROM placanje ORDER BY p_id"));
    Firma::ispisi("POS: otvaranje (svi artikli i partneri)", otvaranje, golo, "200");

    // One article: chosen in the code combo (stock and price looked up), the line added.
    w->comMag->setCurrentIndex(w->comMag->findText(QStringLiteral("Glavni magacin")) >= 0
                                   ? w->comMag->findText(QStringLiteral("Glavni magacin"))
                                   : 0);
    w->comCen->setCurrentIndex(0);
    w->comPar->setCurrentIndex(0);
    const int poz = std::max(0, w->Combo1->findText(
                                    Sql::vrednost(QStringLiteral("SELECT a_sif FROM artikli WHERE a_id = ?"), {f.tipican}).toString()));
    const double artikal = Firma::najboljeMs(20, [&] {
        w->Combo1->setCurrentIndex(poz);
        w->cmdUpis_Click();
    });
    const QString zaliha = QStringLiteral("SELECT z_1 FROM zalihe WHERE z_art = ?"), cena = QStringLiteral("SELECT c_1 FROM cene WHERE c_art = ?");
    const double goloArtikal = Firma::goloMs(zaliha, {f.tipican}, -1, 20) + Firma::goloMs(cena, {f.tipican}, -1, 20);
    // Warehouse 1 and list 1, as the program looks them up.
    for (const auto& [sql, program] : {std::pair{zaliha, Funkcije::StanjeArtikla(f.tipican, 1)},
                                       std::pair{cena, Funkcije::CenaArtikla(f.tipican, 1)}})
        if (const QList<QVariantList> r = Firma::goliRedovi(sql, {f.tipican}); r.size() != 1 || r[0].value(0).toDouble() != program.toDouble())
            Firma::neslaganje(QStringLiteral("POS, %1: golo %2, program %3")
                                  .arg(sql, r.isEmpty() ? QStringLiteral("bez reda") : r[0].value(0).toString(), program.toString()));
    Firma::ispisi("POS: unos artikla (izbor, zaliha i cena, stavka)", artikal, goloArtikal, "50");
    std::printf("  stavki na računu: %lld, zaliha poslednjeg: %s\n", qint64(w->stavke().size()),
                qPrintable(w->List1->count() ? w->List1->item(w->List1->count() - 1)->text() : QString()));
    // The name list opened over every article.
    mdi.show();
    const double lista = Firma::najboljeMs(5, [&] {
        w->Combo2->showPopup();
        QApplication::processEvents();
        w->Combo2->hidePopup();
    });
    Firma::ispisi("POS: otvaranje liste naziva", lista, 0, "");
    RegistarProzora::istovariSve();
    RegistarProzora::postaviMdi(nullptr);
    return Firma::izlaz();
}
