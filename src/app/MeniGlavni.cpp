/*
 * Builds the main window's menu as one flat list in which each item names its parent, and hands
 * the same list to every caller. Small helpers make an item from three texts and switch a flag on,
 * so the table reads as one line per item. Two settings that belong to single items are filled in
 * by name after the table is built. The first call to meniGlavni() runs all of this; later calls
 * return the finished list. Nothing here creates a widget or runs a command: the result is plain
 * data.
 */
#include "app/MeniGlavni.h"

namespace {

// The arguments follow the order of the struct's first three fields: name, parent, caption. All
// three are plain C strings, so swapping two of them still compiles and only shows up as a
// misplaced item. The texts go through fromUtf8 because captions hold letters such as š and ž,
// which take two bytes each and would turn into wrong characters if read as Latin-1. The flags and
// the shortcut keep the struct's defaults: visible, enabled, no shortcut, no window list.
StavkaMenija s(const char* ime, const char* roditelj, const char* naslov) {
    StavkaMenija st;
    st.ime = QString::fromUtf8(ime);
    st.roditelj = QString::fromUtf8(roditelj);
    st.naslov = QString::fromUtf8(naslov);
    return st;
}
// Takes the item by value and returns the changed copy, so it can wrap s(...) right inside the
// table. Only the item itself is marked. Items under it keep skrivena false: mnuProizvodnja is
// hidden, but mnuProizvodnjaSastavnice below it carries no mark of its own, so code that needs to
// know whether an item is reachable has to look at its ancestors too.
StavkaMenija skrivena(StavkaMenija st) {
    st.skrivena = true;
    return st;
}
// Works like skrivena() but sets the separate disabled flag, so an item can be visible and
// disabled at once, as mnuRealizuj is. The two wrappers can be nested in either order, since each
// changes one field and keeps the rest.
StavkaMenija onemogucena(StavkaMenija st) {
    st.onemogucena = true;
    return st;
}

// The tree exists only through the parent names: mnuSql points to mnuOstaloBaza, that one to
// mnuOstalo, and mnuOstalo has no parent, which puts mnuSql on the third level.
QList<StavkaMenija> napravi() {
    // A new item must stand somewhere below its parent's line, because the header promises parents
    // first. Names must stay unique and parent names must match exactly; nothing here checks
    // either, so a mistyped parent goes into the list unnoticed. A name is also the stem of its
    // command's name, so renaming an item means renaming its command, while a caption can change
    // freely. Pop-up roots have no parent, just like the entries of the bar, and differ from the
    // visible ones only by the hidden flag.
    QList<StavkaMenija> m = {
        s("mnuGlavni", "", "Glavni meni"),
        s("mnuPreduzece", "mnuGlavni", "Podaci o preduzeću"),
        s("mnuPodesavanje", "mnuGlavni", "Podešavanje"),
        s("mnuIzlaz", "mnuGlavni", "Izlaz"),
        s("mnuZalihe", "", "Zalihe"),
        s("mnuPregledZaliha", "mnuZalihe", "Pregled zaliha"),
        s("mnuPregledMagacina", "mnuZalihe", "Pregled magacina"),
        s("mnuPregledCena", "mnuZalihe", "Pregled cena"),
        s("mnuDokumenta", "", "Dokumenti"),
        s("mnuUlazIzlaz", "mnuDokumenta", "Ulaz/izlaz robe i usluga"),
        skrivena(s("mnuProizvodnja", "mnuDokumenta", "Proizvodnja")),
        s("mnuProizvodnjaSastavnice", "mnuProizvodnja", "Sastavnice"),
        s("mnuProizvodnjaRadniNalozi", "mnuProizvodnja", "Radni nalozi"),
        s("mnuNivelacije", "mnuDokumenta", "Nivelacije"),
        s("mnuIzvodi", "mnuDokumenta", "Izvodi banaka"),
        s("mnuEvidencija", "mnuDokumenta", "Računovodstvena evidencija"),
        s("mnuEvidencijaKEPU", "mnuEvidencija", "KEPU knjiga"),
        s("mnuEvidencijaPDV", "mnuEvidencija", "Obračun PDV"),
        s("mnuPartneri", "", "Partneri"),
        s("mnuPregledPartnera", "mnuPartneri", "Pregled poslovnih partnera"),
        skrivena(s("mnuFinansije", "", "Finansije")),
        s("mnuKontniPlan", "mnuFinansije", "Kontni plan"),
        s("mnuNaloziGK", "mnuFinansije", "Nalozi za knjiženje"),
        s("mnuIzvestajiGK", "mnuFinansije", "Izveštaji GK"),
        s("mnuProzor", "", "Prozor"),
        s("mnuCas", "mnuProzor", "Složi stepenasto"),
        s("mnuHor", "mnuProzor", "Složi horizontalno"),
        s("mnuVer", "mnuProzor", "Složi vertikalno"),
        s("mnuOstalo", "", "Ostalo"),
        s("mnuKursnaLista", "mnuOstalo", "Kursna lista"),
        s("mnuDnevnik", "mnuOstalo", "Dnevnik"),
        s("mnuOstaloBaza", "mnuOstalo", "Rad sa bazom podataka"),
        s("mnuSql", "mnuOstaloBaza", "SQL komande"),
        s("mnuBrisanjeTMPTabela", "mnuOstaloBaza", "Brisanje privremenih tabela"),
        s("mnuPakovanjeBaze", "mnuOstaloBaza", "Pakovanje baze"),
        skrivena(s("mnuOstaloBazaPoslovnaGodina", "mnuOstaloBaza", "Razdvajanje poslovne godine")),
        s("mnuAbout", "mnuOstalo", "O programu"),
        s("mnuPomoc", "mnuOstalo", "Pomoć"),

        // Pop-up roots of the list windows
        skrivena(s("mnuZaliheRep", "", "ZaliheRep")),
        s("mnuNoviArt", "mnuZaliheRep", "Novi artikal"),
        s("mnuBrisiArt", "mnuZaliheRep", "Briši artikal"),
        s("mnuIzmeniArt", "mnuZaliheRep", "Izmena artikla"),
        s("mnuKarArt", "mnuZaliheRep", "Kartica artikla (roba)"),
        s("mnuKarArtNar", "mnuZaliheRep", "Kartica artikla (narudžbine)"),
        s("mnuProvKolNC", "mnuZaliheRep", "Provera i upis količina i nab.cena"),
        s("mnuZalRepIzv", "mnuZaliheRep", "Izveštaji"),
        s("mnuNarRez", "mnuZalRepIzv", "Pregled narudžbina/rezervacija"),
        s("mnuUporedni", "mnuZalRepIzv", "Uporedni pregled zaliha"),
        s("mnuSND", "mnuZalRepIzv", "Štampa zaliha na dan"),
        s("mnuPregledDokMag", "mnuZalRepIzv", "Štampa ulaz/izlaz po dokumentima"),
        s("mnuUIArt", "mnuZalRepIzv", "Štampa ulaz/izlaz po artiklima"),
        s("mnuIzlazMesec", "mnuZalRepIzv", "Izlaz artikala po mesecima (bez prenosa)"),
        s("mnuUlazMesec", "mnuZalRepIzv", "Ulaz artikala po mesecima (bez prenosa)"),
        s("mnuStarostZaliha", "mnuZalRepIzv", "Starost zaliha"),
        skrivena(s("mnuFilterArtikala", "mnuZaliheRep", "Filter")),
        s("mnuZaliheRepFitColumns", "mnuZaliheRep", "Automatsko podešavanje kolona"),

        skrivena(s("mnuDokumentRep", "", "DokumentRep")),
        s("mnuNoviDok", "mnuDokumentRep", "Novi dokument"),
        s("mnuBrisiDok", "mnuDokumentRep", "Briši dokument"),
        s("mnuIzmeniDok", "mnuDokumentRep", "Izmeni dokument"),
        s("mnuPrintDok", "mnuDokumentRep", "Štampaj dokument"),
        s("mnuStornoDok", "mnuDokumentRep", "Storniraj dokument"),
        s("mnuRazvezDok", "mnuDokumentRep", "Razveži dokument"),
        onemogucena(s("mnuRealizuj", "mnuDokumentRep", "Napravi robni dokument")),
        s("mnuPregPovDok", "mnuDokumentRep", "Pregled povezanih dokumenata"),
        s("mnuDokumentRepDatPDV", "mnuDokumentRep", "Izmena datuma PDV"),
        s("mnuDokumentRepIzvozExcel", "mnuDokumentRep", "Izvoz u Excel"),
        skrivena(s("mnuFisk", "mnuDokumentRep", "Rad sa fiskalnim uređajem")),
        s("mnuFiskSlanjeKomandi", "mnuFisk", "Slanje komandi fiskalnom uređaju"),
        s("mnuFiskDiagPrint", "mnuFisk", "Dijagnostika štampača"),
        s("mnuFiskPrint", "mnuFisk", "Štampa fiskalnog računa"),
        s("mnuFiskZRep", "mnuFisk", "Štampa dnevnog izveštaja"),
        s("mnuFiskXRep", "mnuFisk", "Štampa preseka stanja"),
        s("mnuFiskPeriodPrint", "mnuFisk", "Štampa periodičnog fiskalnog izveštaja"),
        s("mnuFiskZatv", "mnuFisk", "Zatvaranje fiskalnog isečka"),
        s("mnuRadSaFajl", "mnuDokumentRep", "Rad sa fajlovima"),
        s("mnuPogledajFajl", "mnuRadSaFajl", "Pogledaj povezani fajl"),
        s("mnuUveziSaFajl", "mnuRadSaFajl", "Poveži sa fajlom"),
        s("mnuIzvestajDok", "mnuDokumentRep", "Izveštaji"),
        s("mnuPregDokRob", "mnuIzvestajDok", "Štampa robnih dokumenata po registratoru"),
        s("mnuPregDokRobNar", "mnuIzvestajDok", "Štampa robnih dokumenata po registratoru (narudžbine)"),
        s("mnuPregDokFin", "mnuIzvestajDok", "Štampa finansijskih dokumenata po registratoru"),
        s("mnuPregDokFinNar", "mnuIzvestajDok", "Štampa finansijskih dokumenata po registratoru (narudžbine)"),
        s("mnuPregDokPlac", "mnuIzvestajDok", "Štampa dokumenata sa načinima plaćanja"),
        s("mnuDokumentRepFitColumns", "mnuDokumentRep", "Automatsko podešavanje kolona"),

        skrivena(s("mnuPartneriRep", "", "PartneriRep")),
        s("mnuSaldoKarPar", "mnuPartneriRep", "Saldo kartica"),
        s("mnuSalDospele", "mnuPartneriRep", "Dospela potraživanja"),
        s("mnuProdajaPar", "mnuPartneriRep", "Prodaja artikala po partneru"),
        s("mnuProdajaTipPar", "mnuPartneriRep", "Prodaja artikala po tipu partnera"),
        s("mnuNabavkaPar", "mnuPartneriRep", "Nabavka artikala po partneru"),
        s("mnuNabavkaTipPar", "mnuPartneriRep", "Nabavka artikala po tipu partnera"),
        s("mnuPartneriRepFitColumns", "mnuPartneriRep", "Automatsko podešavanje kolona"),

        skrivena(s("mnuRegistratoriRep", "", "RegistratoriRep")),
        s("mnuNoviReg", "mnuRegistratoriRep", "Novi registrator"),
        s("mnuBrisiReg", "mnuRegistratoriRep", "Briši registrator"),
        s("mnuIzmeniReg", "mnuRegistratoriRep", "Izmeni registrator"),

        skrivena(s("mnuVrsteRep", "", "VrsteRep")),
        s("mnuNovaVrs", "mnuVrsteRep", "Nova vrsta"),
        s("mnuBrisiVrs", "mnuVrsteRep", "Briši vrstu"),
        s("mnuIzmeniVrs", "mnuVrsteRep", "Izmeni vrstu"),

        skrivena(s("mnuTipparRep", "", "TipparRep")),
        s("mnuNoviTip", "mnuTipparRep", "Novi tip partnera"),
        s("mnuBrisiTip", "mnuTipparRep", "Briši tip partnera"),
        s("mnuIzmeniTip", "mnuTipparRep", "Izmeni tip partnera"),

        skrivena(s("mnuDokStavRep", "", "DokStavRep")),
        s("mnuDokStavKarArt", "mnuDokStavRep", "Kartica artikla"),
        s("mnuDokStavUcitKol", "mnuDokStavRep", "Dodaj stavke sa drugog dokumenta"),
        s("mnuDokStavPromPredznak", "mnuDokStavRep", "Promeni predznak za količine"),
        s("mnuDokStavFitColumn", "mnuDokStavRep", "Automatsko podešavanje kolona"),
        s("mnuDokStavIzvozExcel", "mnuDokStavRep", "Izvoz u MS Excel"),

        skrivena(s("mnuColumns", "", "Kolone")),
        s("mnuFitColumns", "mnuColumns", "Automatsko podešavanje kolona"),

        skrivena(s("mnuIzvodRep", "", "Izvodi rep")),

        skrivena(s("mnuIzvodStavRep", "", "IzvodStavRep")),
        s("mnuIzvodStavRepIzvozExcel", "mnuIzvodStavRep", "Izvoz u Excel"),
    };
    // The reference must stay non-const and must not become a copy: the loop changes the items
    // inside the list.
    for (StavkaMenija& st : m) {
        // Matched by the whole name, so renaming mnuPomoc in the table alone would drop its F1
        // shortcut without any error.
        if (st.ime == QLatin1String("mnuPomoc")) st.precica = QStringLiteral("F1");
        // The mark goes on the top entry mnuProzor, not on the three arranging items below it.
        if (st.ime == QLatin1String("mnuProzor")) st.listaProzora = true;
    }
    return m;
}

}  // namespace

// The list lives until the program ends and is never changed after it is built, so callers may
// keep the reference.
const QList<StavkaMenija>& meniGlavni() {
    // Initialised on the first call, and the language guarantees that this happens once even if
    // two threads arrive together. Since napravi() returns only after its loop, no caller sees the
    // list without the shortcut and the window-list mark.
    static const QList<StavkaMenija> m = napravi();
    return m;
}
