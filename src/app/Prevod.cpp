/*
 * Answers Qt's requests for interface texts from a fixed English-to-Serbian table, with a Qt
 * catalogue as fallback when one can be loaded. Once the translators are installed on the
 * application, a lookup reaches the table first; a text missing there passes on to the catalogue,
 * and one missing in both stays in English. The table is built once, on first use, and only read
 * afterwards.
 */
#include "app/Prevod.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The texts of Qt's dialogs by their English source, whatever the class that shows them.
const QHash<QString, QString>& srpski() {
    static const QHash<QString, QString> t = [] {
        // A key must equal Qt's source text exactly, with its case, "&" and line breaks: "Close"
        // and "&Close" are separate entries. Keep %1 in the translation, since Qt puts the file
        // name there after the lookup.
        const std::initializer_list<std::pair<const char*, const char*>> parovi = {
            // Buttons of Qt's boxes and dialogs.
            {"OK", "OK"}, {"&OK", "&OK"}, {"Cancel", "Otkaži"}, {"&Cancel", "&Otkaži"}, {"Close", "Zatvori"},
            {"&Close", "&Zatvori"}, {"Yes", "Da"}, {"&Yes", "&Da"}, {"No", "Ne"}, {"&No", "&Ne"},
            {"Open", "Otvori"}, {"&Open", "&Otvori"}, {"Save", "Sačuvaj"}, {"&Save", "&Sačuvaj"},
            {"Apply", "Primeni"}, {"Reset", "Vrati"}, {"Help", "Pomoć"}, {"Discard", "Odbaci"},
            {"Abort", "Prekini"}, {"Retry", "Ponovi"}, {"Ignore", "Zanemari"}, {"Save All", "Sačuvaj sve"},
            {"Yes to &All", "Da za &sve"}, {"N&o to All", "N&e za sve"}, {"Restore Defaults", "Podrazumevano"},
            {"Close without Saving", "Zatvori bez čuvanja"},
            // The file dialog.
            {"Look in:", "Traži u:"}, {"File &name:", "&Ime fajla:"}, {"Files of type:", "Vrsta fajlova:"},
            {"&Choose", "&Izaberi"}, {"Save As", "Sačuvaj kao"}, {"Back", "Nazad"}, {"Forward", "Napred"},
            {"Parent Directory", "Nadređeni folder"}, {"Create New Folder", "Novi folder"}, {"List View", "Spisak"},
            {"Detail View", "Detalji"}, {"Directory:", "Folder:"}, {"New Folder", "Novi folder"},
            {"&New Folder", "&Novi folder"}, {"&Delete", "&Obriši"}, {"&Rename", "&Preimenuj"},
            {"Show &hidden files", "Prikaži &skrivene fajlove"}, {"Recent Places", "Nedavna mesta"},
            {"Are you sure you want to delete '%1'?", "Da li ste sigurni da brišete '%1'?"},
            {"%1 already exists.\nDo you want to replace it?", "%1 već postoji.\nDa li želite da ga zamenite?"},
            {"Date Modified", "Izmenjen"}, {"Type", "Vrsta"},
            // The print dialog and the print preview.
            {"Print", "Štampa"}, {"&Print", "Š&tampaj"}, {"Print Preview", "Pregled pre štampe"},
            {"&Options >>", "&Opcije >>"}, {"&Options <<", "&Opcije <<"}, {"Print to File (PDF)", "Štampa u fajl (PDF)"},
            {"Local file", "Fajl na ovom računaru"}, {"Write PDF file", "Upis PDF fajla"}, {"Printer", "Štampač"},
            {"Print all", "Sve strane"}, {"Pages from", "Strane od"}, {"Print range", "Opseg štampe"},
            {"Output Settings", "Izlaz"}, {"Page Setup", "Podešavanje strane"}, {"Page setup", "Podešavanje strane"},
            {"Next page", "Sledeća strana"}, {"Previous page", "Prethodna strana"}, {"First page", "Prva strana"},
            {"Last page", "Poslednja strana"}, {"Fit width", "Po širini"}, {"Fit page", "Cela strana"},
            {"Zoom in", "Uvećaj"}, {"Zoom out", "Umanji"}, {"Portrait", "Uspravno"}, {"Landscape", "Položeno"},
            {"Show single page", "Jedna strana"}, {"Show facing pages", "Dve strane"},
            {"Show overview of all pages", "Sve strane"}, {"Export to PDF", "Izvoz u PDF"},
        };
        QHash<QString, QString> h;
        // Both sides are decoded as UTF-8 because the translations hold letters such as č and ž.
        // If a key is repeated, the later pair replaces the earlier one.
        for (const auto& [en, sr] : parovi) h.insert(QString::fromUtf8(en), QString::fromUtf8(sr));
        return h;
    }();
    return t;
}

class SrpskiPrevod : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The base class reports empty when no catalogue file is loaded, and installTranslator then
    // sends no LanguageChange event; this table needs no file.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* izvor, const char*, int) const override {
        // A null string means "not found", so Qt asks the next translator: "Cancel" gives
        // "Otkaži", while an unlisted text gives a null QString. Context, disambiguation and
        // plural count are ignored, so an entry applies wherever its English text is translated.
        return izvor ? srpski().value(QString::fromUtf8(izvor)) : QString();
    }
};

}  // namespace

namespace Prevod {

// Needs the application object to exist already; a second call would install another set of
// translators.
void ucitaj(QObject* roditelj) {
    // The translator installed last is asked first: the program's own before Qt's.
    auto* hr = new QTranslator(roditelj);
    // If the catalogue can't be loaded, the object stays uninstalled and is deleted with its
    // parent.
    if (hr->load(QStringLiteral("qtbase_hr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(hr);
    QCoreApplication::installTranslator(new SrpskiPrevod(roditelj));
}

}  // namespace Prevod
