/*
 * Defines the program's shared state as plain namespace-level variables: settings, the query parts
 * of several lists, the values of the current choice or document, and parallel-looking sets of
 * numbers and texts. Code that includes the header reads and writes the same objects directly,
 * with no lock or change notice here, so a value stays until the next assignment. resetuj() puts
 * the starting values back by assigning each variable by hand, and ProgramFolder is the one it
 * leaves as it was.
 */
#include "common/Promenljive.h"

namespace Promenljive {

QString ProgramFolder;

qint16 FirmaID = 1;
// Built during static initialization, so an initializer of a global in another source file must
// not rely on it being set yet.
QString DefaultPorez = QStringLiteral("20");
qint16 Decimale = 2;
QString Baza;
QString ConnString;
QString DummySQL;
QString InoValuta;
QString KursnaListaURL;
QString DomValuta;
QString DefaultMagacin;
QDate DatumOd;
QDate DatumDo;
QString PDVDatumPolje;

qint64 ProcesID = 0;
bool PrvoPokretanje = false;

QString AliasSifra, AliasNaziv, AliasJM, AliasAJM, AliasPorez, AliasMemo, AliasVrsta;

QString Mod;
QString Vrsta;
bool DijalogOtvoren = false;
QString RegGrupa;
DeoUpita KarSelect, KarWhere, KarOrder, KarSmer;
DeoUpita DokSelect, DokWhere, DokOrder, DokSmer;
DeoUpita ZalSelect, ZalOrder, ZalSmer;
DeoUpita ZalFilter, ZalUslov, FilterStanje, FilterVrste, FilterTekst, ZalCene, ZalVrednosti;
// Starts as true, unlike the other flags here, so resetuj() has to set it rather than clear it.
bool StvarniDokumenti = true;
DeoUpita ParSelect, ParWhere, ParOrder, ParSmer;
DeoUpita StavSelect, StavWhere, StavOrder, StavSmer;
QString Naslov;
QString PoljePretrage, TekstPretrage;
double FontFaktor = 1.0;
int OcekivaniBroj = 0;
QDate IntervalOd, IntervalDo;
QString RegID;
qint64 RegMagacin = 0;
qint64 RegMagacin2 = 0;
qint64 RegCenovnik = 0;
QString RegNapomena;
qint64 IzmenaID = 0;
qint64 ValutaID = 0;
qint64 KEPUID = 0;
qint64 KIFKUFID = 0;
QHash<qint64, QString> RegPrefiks;
QString IzborRegNG;
QString KEPURegistratori, KEPUTipovi, KIFKUFRegistratori;
qint64 PozicijaReda = 0;
double SledeciBroj = 0;
bool IzborAktivan = false;
qint64 DokumentID = 0;
qint64 DokumentVerzija = 0;
QString IzborMod;
QString AktivnaForma;
QString FirmaZaglavlje;
QVector<qint64> MagacinID, MagacinTip, MagacinProdajni, MagacinNabavni;
QStringList MagacinSifra, MagacinAdresa, MagacinGrad;

// Repeats the initial values instead of sharing them with the definitions: a changed default, such
// as Decimale = 2, must be changed in both places, and a new variable keeps its old value across a
// reset until it gets a line here.
void resetuj() {
    FirmaID = 1;
    DefaultPorez = QStringLiteral("20");
    Decimale = 2;
    Baza.clear();
    ConnString.clear();
    DummySQL.clear();
    InoValuta.clear();
    DomValuta.clear();
    DefaultMagacin.clear();
    // A default-built QDate is null and isValid() returns false for it, so after a reset these
    // hold no date at all.
    DatumOd = DatumDo = QDate();
    PDVDatumPolje.clear();
    KursnaListaURL.clear();
    ProcesID = 0;
    PrvoPokretanje = false;
    AliasSifra.clear(), AliasNaziv.clear(), AliasJM.clear(), AliasAJM.clear();
    AliasPorez.clear(), AliasMemo.clear(), AliasVrsta.clear();
    Mod.clear();
    Vrsta.clear();
    DijalogOtvoren = false;
    RegGrupa.clear();
    // The list holds addresses because a braced list of the objects themselves would hold const
    // copies, and the globals would keep their text.
    for (DeoUpita* d : {&KarSelect, &KarWhere, &KarOrder, &KarSmer, &DokSelect, &DokWhere, &DokOrder, &DokSmer,
                        &ZalSelect, &ZalOrder, &ZalSmer, &ParSelect, &ParWhere, &ParOrder, &ParSmer, &StavSelect,
                        &StavWhere, &StavOrder, &StavSmer, &ZalFilter, &ZalUslov, &FilterStanje, &FilterVrste,
                        &FilterTekst, &ZalCene, &ZalVrednosti})
        d->clear();
    StvarniDokumenti = true;
    Naslov.clear();
    FirmaZaglavlje.clear();
    PoljePretrage.clear(), TekstPretrage.clear();
    FontFaktor = 1.0;
    OcekivaniBroj = 0;
    IntervalOd = IntervalDo = QDate();
    RegID.clear();
    IzmenaID = ValutaID = KEPUID = KIFKUFID = 0;
    RegMagacin = RegMagacin2 = RegCenovnik = 0;
    RegNapomena.clear();
    RegPrefiks.clear();
    IzborRegNG.clear();
    KEPURegistratori.clear(), KEPUTipovi.clear(), KIFKUFRegistratori.clear();
    AktivnaForma.clear();
    PozicijaReda = 0;
    SledeciBroj = 0;
    IzborAktivan = false;
    DokumentID = 0;
    DokumentVerzija = 0;
    IzborMod.clear();
    // These and the text lists below are emptied together, so an index kept from before the reset
    // is out of range in all seven.
    for (QVector<qint64>* v : {&MagacinID, &MagacinTip, &MagacinProdajni, &MagacinNabavni}) v->clear();
    for (QStringList* l : {&MagacinSifra, &MagacinAdresa, &MagacinGrad}) l->clear();
}

}  // namespace Promenljive
