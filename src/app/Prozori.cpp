#include "app/Prozori.h"

#include "app/KomandeListi.h"

#include "app/Pakovanje.h"
#include "app/Podesavanja.h"
#include "app/PoslovnaGodina.h"
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "books/frmKnjige.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/ProzorListe.h"
#include "common/Prozor.h"
#include "common/frmInterval.h"
#include "common/frmRegIzbor.h"
#include "common/frmTextWidth.h"
#include "documents/Stampa.h"
#include "documents/frmDokument.h"
#include "documents/frmRegistratori.h"
#include "finance/frmKontniPlan.h"
#include "finance/frmIzvodDok.h"
#include "finance/frmNalogDok.h"
#include "masterdata/frmCene.h"
#include "masterdata/frmCenovnici.h"
#include "masterdata/frmMagacin.h"
#include "masterdata/Podesavanje.h"
#include "masterdata/frmNovi.h"
#include "partnerreports/IzvestajiPartnera.h"
#include "pos/FiskalneKomande.h"
#include "pos/frmFiskCom.h"
#include "partners/frmPartneri.h"
#include "pos/frmPos.h"
#include "production/frmSastavnice.h"
#include "reports/KarticaArtikla.h"
#include "reports/Pregledac.h"
#include "reports/StampaDokumenta.h"
#include "reports/frmKartica.h"
#include "stock/frmZalihe.h"
#include "tools/Alati.h"
#include "stockreports/IzvestajiZaliha.h"
#include "stockreports/IzvestajiDokumenata.h"
#include "transfers/frmDokumentPrenos.h"
#include "rates/frmKursnalista.h"

#include <QLabel>
#include <functional>

namespace {

// Pop-up items that call a loaded window's handlers; an error of the call itself shows
// under the menu's name.
template <class W>
void komandeProzora(const QString& prozor, const QString& meni,
                    const QList<QPair<const char*, std::function<void(W*)>>>& stavke) {
    for (const auto& [stavka, rukovalac] : stavke) {
        auto r = rukovalac;
        frmMain::registrujKomandu(QString::fromLatin1(stavka), [r, prozor, meni] {
            Procedura p(QStringLiteral("frmMain"), meni);
            Prozor* w = nullptr;
            // A window closed while its menu was open takes no command.
            if (!p.korak([&] { w = RegistarProzora::nadji(prozor); })) return;
            if (auto* f = qobject_cast<W*>(w)) r(f);
        });
    }
}

// Pop-up items that act on the window that opened the pop-up (AktivnaForma): while that
// window is no longer open, or another window opened the pop-up since, they do nothing.
template <class W>
void komandeAktivneForme(const QString& prozor, const QList<QPair<const char*, void (W::*)()>>& stavke) {
    for (const auto& [stavka, rukovalac] : stavke) {
        auto r = rukovalac;
        frmMain::registrujKomandu(QString::fromLatin1(stavka), [r, prozor] {
            if (Promenljive::AktivnaForma != prozor) return;
            if (auto* f = qobject_cast<W*>(RegistarProzora::nadji(prozor))) (f->*r)();
        });
    }
}

}  // namespace

void registrujProzore() {
    frmInterval::registruj();
    frmRegIzbor::registruj();
    frmAbout::registruj();
    frmKursnalista::registruj();
    frmMagacin::registruj();
    frmCene::registruj();
    frmCene::postaviStampu(&Izvestaji::StampajCene);
    frmCenovnici::registruj();
    frmKartica::registruj();
    frmRegistratori::registruj();
    frmKontniPlan::registruj();
    // Document printing: the registers window's print button and pop-up item.
    Stampa::postavi([](qint64 id, QString& vrsta, int dodatak) { Izvestaji::StampajDokument(id, vrsta, dodatak); });
    frmDokument::registruj();
    frmDokumentPrenos::registruj();
    frmIzvodDok::registruj();
    frmNalogDok::registruj();
    frmPos::registruj();
    // The bill window prints a bill through the document printing, priced in a warehouse.
    frmSastavnice::registruj();
    frmSastavnice::postaviStampu([](qint64 id, const QString& vrsta, qint64 magacin) {
        QString v = vrsta;
        Izvestaji::StampajDokument(id, v, int(magacin));
    });
    IzvestajiPartnera::registruj();
    frmKnjige::registruj();
    // The document and register pop-ups call the registers window's handlers.
    QList<QPair<const char*, std::function<void(frmRegistratori*)>>> registri = {
        {"mnuNoviDok", &frmRegistratori::cmdNoviDok_Click},
        {"mnuIzmeniDok", &frmRegistratori::cmdIzmeniDok_Click},
        {"mnuBrisiDok", &frmRegistratori::cmdBrisiDok_Click},
        {"mnuNoviReg", &frmRegistratori::cmdNov_Click},
        {"mnuIzmeniReg", &frmRegistratori::cmdIzmena_Click},
        {"mnuBrisiReg", &frmRegistratori::cmdBrisi_Click},
        {"mnuDokStavUcitKol", &frmRegistratori::zapocniUcitavanje},
    };
    // Printing is offered once the report engine has registered its document printing.
    if (Stampa::postoji()) registri.append({"mnuPrintDok", &frmRegistratori::cmdStampa_Click});
    komandeProzora<frmRegistratori>(QStringLiteral("frmRegistratori"), QStringLiteral("mnuDokumentRep"), registri);
    // The document pop-up's commands on the current row of the list that opened it.
    komandeAktivneForme<frmRegistratori>(QStringLiteral("frmRegistratori"),
                                         {
                                             {"mnuRealizuj", &frmRegistratori::mnuRealizuj_Click},
                                             {"mnuStornoDok", &frmRegistratori::mnuStornoDok_Click},
                                             {"mnuRazvezDok", &frmRegistratori::mnuRazvezDok_Click},
                                             {"mnuDokumentRepDatPDV", &frmRegistratori::mnuDokumentRepDatPDV_Click},
                                             {"mnuPregPovDok", &frmRegistratori::mnuPregPovDok_Click},
                                             {"mnuPogledajFajl", &frmRegistratori::mnuPogledajFajl_Click},
                                             {"mnuUveziSaFajl", &frmRegistratori::mnuUveziSaFajl_Click},
                                         });
    // The stock window; the stock grid's and the kind tree's pop-ups call its handlers.
    frmZalihe::registruj();
    // The article card of the stock window opens in the result viewer.
    frmZalihe::postaviKarticu([](const frmZalihe::ZahtevKartice& z) {
        Izvestaji::UlazKartice u;
        u.artikal = z.artikal;
        u.magacin = z.magacin;
        u.sifra = z.sifra;
        u.naziv = z.naziv;
        u.nazivMagacina = z.nazivMagacina;
        u.stvarni = Promenljive::StvarniDokumenti;
        u.od = Promenljive::IntervalOd;
        u.doDatuma = Promenljive::IntervalDo;
        Izvestaji::KarticaArtikla(u);
    });
    // The printed stock list in the result viewer: its columns' kinds, no period line, the
    // value totals in bold under the two value columns.
    frmZalihe::postaviPregled([](const PregledZaliha::Spisak& s, const QList<KolonaListe>& kolone) {
        Izvestaji::Predaja::resetuj();
        Izvestaji::Predaja::Kolone = kolone;
        Izvestaji::Predaja::Zaglavlje.period = false;
        frmKartica* k = frmKartica::ucitaj();
        if (!k) return;
        k->postaviZbirove({{10, s.nv}, {11, s.pv}}, {10, 11});
        RegistarProzora::prikazi(QStringLiteral("frmKartica"));
    });
    komandeProzora<frmZalihe>(QStringLiteral("frmZalihe"), QStringLiteral("mnuZaliheRep"),
                              {
                                  {"mnuNoviArt", &frmZalihe::cmdNovi_Click},
                                  {"mnuBrisiArt", &frmZalihe::cmdBrisi_Click},
                                  {"mnuIzmeniArt", &frmZalihe::cmdIzmena_Click},
                                  {"mnuProvKolNC", [](frmZalihe* f) { f->DataGrid1_KeyDown(Qt::Key_F8, true); }},
                                  {"mnuFilterArtikala", &frmZalihe::mnuFilterArtikala_Click},
                                  {"mnuNovaVrs", &frmZalihe::cmdNovVrs_Click},
                                  {"mnuBrisiVrs", &frmZalihe::cmdBrisiVrs_Click},
                                  {"mnuIzmeniVrs", &frmZalihe::cmdIzmenaVrs_Click},
                                  {"mnuKarArt",
                                   [](frmZalihe* f) {
                                       Promenljive::StvarniDokumenti = true;
                                       f->cmdPregled_Click();
                                   }},
                                  {"mnuKarArtNar",
                                   [](frmZalihe* f) {
                                       Promenljive::StvarniDokumenti = false;
                                       f->cmdPregled_Click();
                                   }},
                              });
    // The stock grid's reports.
    IzvestajiZaliha::registruj(&frmMain::registrujKomandu);
    // The record editor; its settings kind reads and checks through the settings reader.
    frmNovi::registruj();
    Podesavanje::postavi({&Podesavanja::vrednostVazi,
                          [](const QString& tekst) {
                              Procedura p(QStringLiteral("frmNovi"), QStringLiteral("cmdSnimi_Click"), OblikGreske::Kratki);
                              Podesavanja::citajTekst(tekst, p);
                          },
                          &Podesavanja::connStringZa});
    RegistarProzora::registrujVrstu(QStringLiteral("frmTextWidth"), [] { return new frmTextWidth; }, false);

    // The fiscal console and the fiscal commands of the document pop-up.
    frmFiskCom::registruj();
    for (const auto& [stavka, rukovalac] : std::initializer_list<QPair<const char*, void (*)()>>{
             {"mnuFiskSlanjeKomandi", &FiskalneKomande::mnuFiskSlanjeKomandi_Click},
             {"mnuFiskDiagPrint", &FiskalneKomande::mnuFiskDiagPrint_Click},
             {"mnuFiskPrint", &FiskalneKomande::mnuFiskPrint_Click},
             {"mnuFiskZRep", &FiskalneKomande::mnuFiskZRep_Click},
             {"mnuFiskXRep", &FiskalneKomande::mnuFiskXRep_Click},
             {"mnuFiskPeriodPrint", &FiskalneKomande::mnuFiskPeriodPrint_Click},
             {"mnuFiskZatv", &FiskalneKomande::mnuFiskZatv_Click},
         })
        frmMain::registrujKomandu(QString::fromLatin1(stavka), rukovalac);

    // Database housekeeping of the main menu.
    frmMain::registrujKomandu(QStringLiteral("mnuPakovanjeBaze"), [] {
        // A finished compaction ends the program; the user starts it again.
        if (Pakovanje::mnuPakovanjeBaze_Click())
            if (frmMain* m = frmMain::instanca()) m->close();
    });
    frmMain::registrujKomandu(QStringLiteral("mnuOstaloBazaPoslovnaGodina"),
                              [] { PoslovnaGodina::mnuOstaloBazaPoslovnaGodina_Click(); });

    // The partners window; the partner grid's reports read its current partner or type.
    frmPartneri::registruj();
    komandeProzora<frmPartneri>(QStringLiteral("frmPartneri"), QStringLiteral("mnuPartneriRep"),
                                {
                                    {"mnuSaldoKarPar", &frmPartneri::mnuSaldoKarPar_Click},
                                    {"mnuSalDospele", &frmPartneri::mnuSalDospele_Click},
                                    {"mnuProdajaPar", &frmPartneri::mnuProdajaPar_Click},
                                    {"mnuProdajaTipPar", &frmPartneri::mnuProdajaTipPar_Click},
                                    {"mnuNabavkaPar", &frmPartneri::mnuNabavkaPar_Click},
                                    {"mnuNabavkaTipPar", &frmPartneri::mnuNabavkaTipPar_Click},
                                });

    // The SQL console, the firm table and the test window.
    Alati::registruj();
    // The document reports of the stock grid's and the document list's pop-ups.
    IzvestajiDokumenata::registruj([](const QString& ime, std::function<void()> k) { frmMain::registrujKomandu(ime, k); });

    // The pop-up commands that act on the window that opened the menu.
    registrujKomandeListi();
}
