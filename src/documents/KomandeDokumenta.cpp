/*
 * Runs the commands on one stored document and keeps no state between calls. A command first reads
 * the header, and the version it got is passed back to the writing function once the user has
 * answered; that function checks it before its UPDATE. No function here opens a transaction, so
 * the caller must hold one around each write. The remaining functions only read: they describe
 * links in either direction, name folders and classify a linked file before it is opened.
 */
#include "documents/KomandeDokumenta.h"

#include "common/Formati.h"
#include "common/Funkcije.h"
#include "data/Baza.h"
#include "documents/Snimanje.h"
#include "stock/Dokumenti.h"
#include "stock/Kartica.h"
#include "stock/Trosak.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSqlQuery>

namespace KomandeDokumenta {

namespace {
// An invalid date becomes empty text, so the log line for a first VAT date has nothing before the
// arrow.
QString kratakDatum(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }
}  // namespace

Dokument citaj(qint64 id) {
    Dokument d;
    QSqlQuery q = Sql::izvrsi(
        QStringLiteral("SELECT d_verzija, d_datpdv, ifnull(d_file, '') FROM dokumenti WHERE d_id = ?"), {id});
    // With no such row the defaults are returned, and postoji stays false.
    if (!Sql::sledeci(q)) return d;
    d.postoji = true;
    d.verzija = q.value(0).toLongLong();
    // Only the first ten characters are parsed, so a stored time part does not make the date
    // invalid. A NULL gives empty text and therefore an invalid date.
    d.datumPdv = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
    d.fajl = q.value(2).toString();
    return d;
}

QList<QPair<qint64, int>> razvezi(qint64 id, qint64 verzija, Zalihe::Kartica::Unapred* unapred) {
    Snimanje::proveriVerziju(id, verzija);
    // Only the documents hung on this one: its own link stays. A receipt's lines lose the
    // costs spread over them, and their articles are walked again.
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_nad = 0 WHERE d_nad = ? AND d_id <> ?"), {id, id});
    // This must follow the UPDATE: while d_nad still pointed here, the unlinked documents' costs
    // would count for the receipt.
    return Zalihe::troskoviPrijema(id, unapred);
}

QString porukaRazvezan() {
    return QStringLiteral("Dokument je razvezan.\nUpozorenje : Nabavne cene su ponovo izračunate!");
}

// The upper bound keeps the year at four digits; Qt::ISODate gives an empty string for later
// years, and that would be stored as the date.
bool datumPdvVazi(const QDate& d) { return d.isValid() && d >= QDate(1900, 1, 1) && d <= QDate(9999, 12, 31); }

QString porukaDatumPdv() { return QStringLiteral("Datum PDV mora biti između 01.01.1900 i 31.12.9999. Datum nije promenjen."); }

void promeniDatumPdv(qint64 id, qint64 verzija, const QDate& stari, const QDate& novi) {
    // The range is checked here again, whatever the caller did, and before any query runs.
    if (!datumPdvVazi(novi)) throw Snimanje::Odbijeno(porukaDatumPdv());
    Snimanje::proveriVerziju(id, verzija);
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_datpdv = ? WHERE d_id = ?"), {novi.toString(Qt::ISODate), id});
    // The old date serves only this log line. The UPDATE does not compare it; a change made
    // meanwhile is caught by the version check.
    Funkcije::UpisiLog(QStringLiteral("Promena datuma PDV na dokumentu ID:") + QString::number(id) + QStringLiteral(", ") +
                       kratakDatum(stari) + QStringLiteral(" -> ") + kratakDatum(novi));
}

bool imaPovezane(qint64 id) {
    // LIMIT 1 stops at the first match, as only existence matters. A document whose d_nad is its
    // own id does not count as linked.
    return !Sql::vrednost(QStringLiteral("SELECT 1 FROM dokumenti WHERE d_nad = ? AND d_id <> ? LIMIT 1"), {id, id}).isNull();
}

QString porukaBezVeza() { return QStringLiteral("Dokument nema povezanih dokumenata."); }

// Tries three answers in order: the values of linked documents, then the document this one hangs
// on, then whether any link exists at all.
QString povezaniDokumenti(qint64 id) {
    // One row per linked document (prefix and number) that has service lines: the value of
    // those lines without VAT.
    QSqlQuery q = Sql::izvrsi(
        QStringLiteral("SELECT sum(u_kol * u_cena) AS vrednost, ifnull(r_pref, '') || ifnull(d_broj, '') AS dokument "
                       "FROM (usluge LEFT JOIN dokumenti ON usluge.u_dok = dokumenti.d_id) "
                       "LEFT JOIN registratori ON dokumenti.d_reg = registratori.r_id WHERE d_nad = ? "
                       "GROUP BY dokument COLLATE NOCASE ORDER BY dokument COLLATE NOCASE"),
        {id});
    QString tekst;
    double ukupno = 0;
    while (Sql::sledeci(q)) {
        // The heading is added with the first row, so empty text after the loop means that no
        // linked document has service lines.
        if (tekst.isEmpty()) tekst = QStringLiteral("Povezani dokumenti : ");
        const double v = q.value(0).toDouble();
        tekst += QLatin1Char('\n') + q.value(1).toString() + QStringLiteral(" = ") + Funkcije::FormatBroja(v);
        ukupno += v;
    }
    if (!tekst.isEmpty())
        return tekst + QStringLiteral("\n-----------------------------\n") + Funkcije::FormatBroja(ukupno);
    // None: the document this one is linked to, while it exists.
    const QVariant oznaka = Sql::vrednost(
        QStringLiteral("SELECT ifnull(r_pref, '') || ifnull(n.d_broj, '') FROM dokumenti d "
                       "JOIN dokumenti n ON n.d_id = d.d_nad LEFT JOIN registratori ON n.d_reg = r_id "
                       "WHERE d.d_id = ? AND ifnull(d.d_nad, 0) <> 0"),
        {id});
    // The inner join to the parent gives no row when the parent has been deleted, so a dangling
    // d_nad falls through to the last answer. A parent whose register is gone is still named, by
    // its number alone.
    if (!oznaka.isNull()) return QStringLiteral("Ovaj dokument je vezan za : \n") + oznaka.toString();
    // Linked documents without service lines have no value to show.
    return imaPovezane(id) ? QString() : porukaBezVeza();
}

QString folderZaFajlove(const QString& prefiks) {
    if (prefiks.isEmpty()) return Funkcije::uFolderu(QStringLiteral("doc"));
    // The prefix becomes part of a path, so anything but a plain name is refused with an empty
    // result, which porukaFoldera uses to tell a bad prefix from a folder that could not be made.
    if (!Funkcije::ObicnoIme(prefiks)) return {};
    return Funkcije::uFolderu(QStringLiteral("doc/") + prefiks);
}

QString porukaFoldera(const QString& prefiks) {
    if (!folderZaFajlove(prefiks).isEmpty())
        return QStringLiteral("Folder za fajlove registratora nije moguće napraviti: ") + folderZaFajlove(prefiks);
    return QStringLiteral("Prefiks registratora '") + prefiks +
           QStringLiteral("' nije ispravno ime foldera, pa folder za fajlove registratora nije napravljen.");
}

// Only the path is stored, without looking at the file, so the file may be gone or changed later;
// proveriFajl judges it as it is when called.
void poveziFajl(qint64 id, qint64 verzija, const QString& putanja) {
    Snimanje::proveriVerziju(id, verzija);
    Sql::izvrsi(QStringLiteral("UPDATE dokumenti SET d_file = ? WHERE d_id = ?"), {putanja, id});
}

Fajl proveriFajl(const QString& putanja) {
    if (putanja.trimmed().isEmpty()) return Fajl::Nema;
    const QFileInfo f(putanja);
    // QFileInfo follows symbolic links, so a link whose target is gone ends here.
    if (!f.exists()) return Fajl::NePostoji;
    // Folders normally carry execute bits, so this test must come before the permission test, or a
    // folder would be reported as a program.
    if (!f.isFile()) return Fajl::NijeFajl;
    // Any execute bit; or a kind that the associated program would run rather than show: a
    // desktop launcher, a script, a program of another system, a Java archive.
    const auto izvrsni = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::ExeUser;
    // One execute bit is enough, whoever holds it: mode 0755 is refused, 0644 goes on to the type
    // check. The desktop suffix counts whatever the content is.
    if ((f.permissions() & izvrsni) || f.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return Fajl::Program;
    const QMimeType vrsta = QMimeDatabase().mimeTypeForFile(f);
    for (const char* program :
         {"application/x-executable", "application/x-pie-executable", "application/x-sharedlib", "application/x-desktop",
          "application/x-shellscript", "application/x-perl", "text/x-python", "text/x-python3", "application/x-java-archive",
          "application/x-ms-dos-executable", "application/x-msdownload", "application/x-msi",
          "application/vnd.microsoft.portable-executable", "application/x-appimage"})
        if (vrsta.inherits(QString::fromLatin1(program))) return Fajl::Program;
    return Fajl::Moze;
}

QString porukaFajla(Fajl f, const QString& putanja) {
    switch (f) {
    case Fajl::NePostoji: return QStringLiteral("Povezani fajl ne postoji: ") + putanja;
    case Fajl::NijeFajl: return QStringLiteral("Povezana putanja nije fajl: ") + putanja;
    case Fajl::Program:
        return QStringLiteral("Povezani fajl je program i neće biti pokrenut: ") + putanja;
    case Fajl::Nema:
    case Fajl::Moze: break;
    }
    return {};
}

}  // namespace KomandeDokumenta
