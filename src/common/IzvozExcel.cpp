#include "common/IzvozExcel.h"

#include "common/Dijalozi.h"
#include "common/Twips.h"
#include "common/UpisFajla.h"
#include "data/Baza.h"
#include "data/JetCompat.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>

namespace IzvozExcel {

namespace {

constexpr int kNajviseZnakova = 32767;  // the longest text a cell holds
constexpr double kNajuza = 4;
constexpr double kNajsira = 100;

bool jeBroj(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

// A date as Excel keeps it, or none for text that is no ISO date of the years Excel has.
std::optional<lxw_datetime> datum(const QVariant& v, VrstaKolone vrsta) {
    QDate d;
    QTime t;
    if (v.typeId() == QMetaType::QDate) {
        d = v.toDate();
    } else if (v.typeId() == QMetaType::QDateTime) {
        d = v.toDateTime().date();
        t = v.toDateTime().time();
    } else if (vrsta == VrstaKolone::Datum && v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // The stored form "yyyy-MM-dd" read directly: a list of many rows has one per row.
        if (s.size() == 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) {
            auto cifre = [&s](int od, int n) {
                int x = 0;
                for (int i = od; i < od + n; ++i) {
                    if (!s.at(i).isDigit() || s.at(i).unicode() > '9') return -1;
                    x = x * 10 + (s.at(i).unicode() - '0');
                }
                return x;
            };
            const int g = cifre(0, 4), m = cifre(5, 2), dan = cifre(8, 2);
            if (g < 1900 || g > 9999 || !QDate::isValid(g, m, dan)) return std::nullopt;
            lxw_datetime x = {};
            x.year = g;
            x.month = m;
            x.day = dan;
            return x;
        }
        d = QDate::fromString(s.left(10), Qt::ISODate);
        if (s.size() > 10) {
            if (s.at(10) != QLatin1Char(' ') && s.at(10) != QLatin1Char('T')) return std::nullopt;
            t = QTime::fromString(s.mid(11, 8), QStringLiteral("HH:mm:ss"));
            if (!t.isValid()) return std::nullopt;
        }
    }
    if (!d.isValid() || d.year() < 1900 || d.year() > 9999) return std::nullopt;
    lxw_datetime x = {};
    x.year = d.year();
    x.month = d.month();
    x.day = d.day();
    if (t.isValid()) {
        x.hour = t.hour();
        x.min = t.minute();
        x.sec = t.second();
    }
    return x;
}

// The decimals a number format shows: the zeros after its decimal point ("#,##0.00": 2).
int decimaleFormata(const QString& obrazac) {
    const qsizetype tacka = obrazac.indexOf(QLatin1Char('.'));
    int n = 0;
    for (qsizetype i = tacka + 1; tacka >= 0 && i < obrazac.size() && obrazac.at(i) == QLatin1Char('0'); ++i) ++n;
    return n;
}

// A spreadsheet shows a cell from its 15 significant digits and takes a half of the last
// decimal shown away from zero, where the program rounds it to the even neighbour as it
// rounds every amount it stores (JetCompat::roundHalfEven, which the grids and printouts show
// through FormatBroja). A value whose 15 digits lie exactly on such a half (10.125, and 2.675
// held as 2.67499...) is written rounded as the program rounds it, so its cell shows the para
// the grid shows; every other value keeps every digit, its format showing what the grid does.
double kaoUMrezi(double x, int decimale) {
    char t[32];
    const char* kraj = std::to_chars(t, t + sizeof t, x, std::chars_format::scientific, 14).ptr;
    // "[-]d.dddddddddddddde±xx": the 15 digits, then the power of ten of the first one.
    const char* c = t + (t[0] == '-' ? 1 : 0);
    QByteArray cifre(1, c[0]);
    const char* e = std::find(c, kraj, 'e');
    cifre.append(c + 2, e - c - 2);
    int stepen = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), kraj, stepen);
    // The first digit the format leaves out.
    const int prva = stepen + 1 + decimale;
    if (prva < 0 || prva >= cifre.size() || cifre.at(prva) != '5') return x;
    for (int i = prva + 1; i < cifre.size(); ++i)
        if (cifre.at(i) != '0') return x;
    return JetCompat::roundHalfEven(x, decimale) + 0.0;  // (no "-0")
}

// What could not be written into folder (sta: "za radnu svesku ..." words) and why: a full
// disk says so and names the folder; the system's reason (an errno value) or the library's
// text otherwise. Nothing of the export can go on after it: its box asks nothing.
[[noreturn]] void nijeZapisano(const QString& folder, const QString& nijeNapravljeno, const QString& sta,
                               int sistemska, const QString& drugiRazlog = {}) {
    const QString f = QDir::toNativeSeparators(folder);
    if (sistemska == ENOSPC || sistemska == EDQUOT)
        throw GreskaIzuzetak(Greska{BrojGreske::DiskPun,
                                    QStringLiteral("Disk je pun: u folderu \"%1\" nema mesta %2. "
                                                   "Oslobodite prostor na tom disku i pokušajte ponovo.")
                                        .arg(f, sta),
                                    true});
    const QString razlog = sistemska != 0 ? UpisFajla::razlogSistema(sistemska) : drugiRazlog;
    throw GreskaIzuzetak(
        Greska{BrojGreske::UpisFajla, QStringLiteral("%1 (folder \"%2\"): %3.").arg(nijeNapravljeno, f, razlog), true});
}

// A workbook not written, the partial file removed by the caller. Only the library's file
// and zip errors come from the system, with errno telling why.
[[noreturn]] void greska(lxw_error e, int sistemska, const QString& putanja) {
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: break;
    default: sistemska = 0;
    }
    const QFileInfo f(putanja);
    nijeZapisano(f.absolutePath(), QStringLiteral("Radna sveska \"%1\" nije zapisana").arg(f.fileName()),
                 QStringLiteral("za radnu svesku \"%1\"").arg(f.fileName()), sistemska,
                 QString::fromUtf8(lxw_strerror(e)));
}

}  // namespace

QString formatKolone(const KolonaListe& k) {
    if (k.vrsta != VrstaKolone::Broj || k.desno) return {};
    const int decimale = std::clamp(int(Promenljive::Decimale), 0, 15);
    return QStringLiteral("#,##0") + (decimale > 0 ? QStringLiteral(".") + QString(decimale, QLatin1Char('0')) : QString());
}

namespace {
// The temporary folders of this run's workbooks.
QStringList& privremeni() {
    static QStringList l;
    return l;
}

// A workbook not written leaves nothing behind: its file goes, and the temporary folder made
// for it with it (the library's temporary files are in there too).
class Odbacivanje {
public:
    explicit Odbacivanje(const QString& putanja) : putanja_(putanja) {}
    ~Odbacivanje() {
        if (upisana_) return;
        QFile::remove(putanja_);
        const QString folder = QFileInfo(putanja_).absolutePath();
        for (qsizetype i = 0; i < privremeni().size(); ++i)
            if (QFileInfo(privremeni().at(i)).absoluteFilePath() == folder) {
                QDir(folder).removeRecursively();
                privremeni().removeAt(i);
                break;
            }
    }
    Odbacivanje(const Odbacivanje&) = delete;
    Odbacivanje& operator=(const Odbacivanje&) = delete;
    void upisana() { upisana_ = true; }

private:
    QString putanja_;
    bool upisana_ = false;
};
}  // namespace

void upisi(const QString& putanja, const QStringList& polja, const Izvor& izvor, const QList<VrstaKolone>& vrste,
           const QStringList& formati) {
    Odbacivanje odbacivanje(putanja);
    const QByteArray fajl = QFile::encodeName(putanja);
    // The library's own temporary files go beside the workbook, so a failure of either names
    // one folder, the workbook's.
    const QByteArray privremeni = QFile::encodeName(QFileInfo(putanja).absolutePath());
    lxw_workbook_options opcije = {};
    opcije.constant_memory = LXW_TRUE;  // rows go to the file as they come
    opcije.tmpdir = const_cast<char*>(privremeni.constData());
    errno = 0;
    lxw_workbook* knjiga = workbook_new_opt(fajl.constData(), &opcije);
    if (!knjiga) greska(LXW_ERROR_CREATING_XLSX_FILE, errno, putanja);
    lxw_worksheet* list = workbook_add_worksheet(knjiga, "Sheet1");
    if (!list) {
        // The sheet's temporary file was not made.
        const int sistemska = errno;
        workbook_close(knjiga);
        QFile::remove(putanja);
        greska(LXW_ERROR_CREATING_TMPFILE, sistemska, putanja);
    }
    // Dates in the Serbian form.
    lxw_format* formatDatuma = workbook_add_format(knjiga);
    format_set_num_format(formatDatuma, "d.m.yyyy");
    lxw_format* formatVremena = workbook_add_format(knjiga);
    format_set_num_format(formatVremena, "d.m.yyyy h:mm:ss");
    // Each field's number format, one format of the workbook for each distinct pattern.
    QVector<lxw_format*> formatBroja(polja.size(), nullptr);
    QVector<int> decimale(polja.size(), 0);
    QHash<QString, lxw_format*> poObrascu;
    for (int k = 0; k < polja.size() && k < formati.size(); ++k) {
        if (formati.at(k).isEmpty()) continue;
        decimale[k] = decimaleFormata(formati.at(k));
        lxw_format*& f = poObrascu[formati.at(k)];
        if (!f) {
            f = workbook_add_format(knjiga);
            format_set_num_format(f, formati.at(k).toLatin1().constData());
        }
        formatBroja[k] = f;
    }
    QVector<double> sirine(polja.size(), kNajuza);
    auto sirina = [&](int k, const QString& t) { sirine[k] = std::max(sirine[k], double(t.size()) + 2); };
    auto pisi = [&](lxw_row_t r, int k, const QVariant& v) -> lxw_error {
        if (v.isNull() || !v.isValid()) return LXW_NO_ERROR;
        if (jeBroj(v)) {
            double d = v.toDouble();
            // Excel has no infinity and no NaN: such a value is an empty cell.
            if (!std::isfinite(d)) return LXW_NO_ERROR;
            if (r > 0 && formatBroja[k]) d = kaoUMrezi(d, decimale[k]);
            // The width of the number as shown with 15 digits, without building its text.
            char znaci[32];
            const auto kraj = std::to_chars(znaci, znaci + sizeof znaci, d, std::chars_format::general, 15).ptr;
            // A formatted number shows its grouping dots and decimals besides.
            const double grupe = formatBroja[k] ? std::floor(std::log10(std::max(1.0, std::fabs(d))) / 3) + 3 : 0;
            sirine[k] = std::max(sirine[k], double(kraj - znaci) + 2 + grupe);
            return worksheet_write_number(list, r, lxw_col_t(k), d, r > 0 ? formatBroja[k] : nullptr);
        }
        if (r > 0) {
            if (std::optional<lxw_datetime> d = datum(v, vrste.value(k, VrstaKolone::Tekst))) {
                const bool saVremenom = d->hour != 0 || d->min != 0 || d->sec != 0;
                sirina(k, QString(saVremenom ? 19 : 10, QLatin1Char('0')));
                return worksheet_write_datetime(list, r, lxw_col_t(k), &*d, saVremenom ? formatVremena : formatDatuma);
            }
        }
        const QString t = v.toString().left(kNajviseZnakova);
        sirina(k, t);
        return worksheet_write_string(list, r, lxw_col_t(k), t.toUtf8().constData(), nullptr);
    };
    lxw_error e = LXW_NO_ERROR;
    for (int k = 0; k < polja.size() && e == LXW_NO_ERROR; ++k) e = pisi(0, k, polja.at(k));
    QVector<QVariant> red;
    lxw_row_t r = 1;
    try {
        while (e == LXW_NO_ERROR && izvor(red)) {
            for (int k = 0; k < polja.size() && k < red.size() && e == LXW_NO_ERROR; ++k) e = pisi(r, k, red.at(k));
            ++r;
        }
    } catch (...) {
        workbook_close(knjiga);
        QFile::remove(putanja);
        throw;
    }
    for (int k = 0; k < polja.size() && e == LXW_NO_ERROR; ++k)
        e = worksheet_set_column(list, lxw_col_t(k), lxw_col_t(k), std::min(sirine[k], kNajsira), nullptr);
    // The workbook is put together and written here: the errno of a failed write is read
    // right after, before anything else can change it.
    errno = 0;
    const lxw_error zatvaranje = workbook_close(knjiga);
    const int sistemska = errno;
    if (e == LXW_NO_ERROR) e = zatvaranje;
    if (e != LXW_NO_ERROR) {
        QFile::remove(putanja);
        greska(e, zatvaranje != LXW_NO_ERROR ? sistemska : 0, putanja);
    }
    odbacivanje.upisana();
}

QString privremenaPutanja(const QString& ime) {
    // A folder of its own that only this user reads, kept for the program that opens it
    // until this program ends.
    const QString koren = QDir::tempPath();
    errno = 0;
    QTemporaryDir folder(koren + QStringLiteral("/ravo-XXXXXX"));
    if (!folder.isValid())
        nijeZapisano(koren, QStringLiteral("Privremeni folder za radnu svesku nije napravljen"),
                     QStringLiteral("za privremeni folder radne sveske"), errno, folder.errorString());
    folder.setAutoRemove(false);
    privremeni() << folder.path();
    return folder.filePath(ime + QStringLiteral(".xlsx"));
}

namespace {
QString izUpitaKolone(const DeoUpita& upit, const QString& ime, const QStringList& naslovi,
                      const std::optional<QList<int>>& kolone, const QList<VrstaKolone>& vrste,
                      const QStringList& formati = {}) {
    Baza::proveriOtvorenu();
    // The statement first: one that fails leaves no temporary folder behind.
    QSqlQuery q = Sql::izvrsi(upit.sql, upit.vrednosti);
    const QString putanja = privremenaPutanja(ime);
    const QSqlRecord zapis = q.record();
    QList<int> izbor;
    if (!kolone) {
        const int n = naslovi.isEmpty() ? zapis.count() : std::min(int(naslovi.size()), zapis.count());
        for (int i = 0; i < n; ++i) izbor << i;
    } else {
        for (int i : *kolone)
            if (i >= 0 && i < zapis.count() && (naslovi.isEmpty() || izbor.size() < naslovi.size())) izbor << i;
    }
    QStringList polja, formatiPolja;
    QList<VrstaKolone> vrstePolja;
    for (int j = 0; j < izbor.size(); ++j) {
        polja << (naslovi.isEmpty() ? zapis.fieldName(izbor[j]) : naslovi.at(j));
        vrstePolja << vrste.value(izbor[j], VrstaKolone::Tekst);
        formatiPolja << formati.value(izbor[j]);
    }
    upisi(
        putanja, polja,
        [&](QVector<QVariant>& red) {
            if (!Sql::sledeci(q)) return false;
            red.resize(izbor.size());
            for (int j = 0; j < izbor.size(); ++j) {
                red[j] = q.value(izbor[j]);
                // Yes/no as the lists show it.
                if (vrstePolja.at(j) == VrstaKolone::DaNe && !red[j].isNull())
                    red[j] = Lista::tekstVrednosti(red[j], VrstaKolone::DaNe);
            }
            return true;
        },
        vrstePolja, formatiPolja);
    return putanja;
}
}  // namespace

QString izUpita(const DeoUpita& upit, const QString& ime, const QStringList& naslovi) {
    return izUpitaKolone(upit, ime, naslovi, std::nullopt, {});
}

QString izUpita(const DeoUpita& upit, const QString& ime, const QStringList& naslovi, const QList<int>& kolone) {
    return izUpitaKolone(upit, ime, naslovi, kolone, {});
}

QString izUpita(const DeoUpita& upit, const QString& ime, const QStringList& naslovi, const QList<int>& kolone,
                const QList<VrstaKolone>& vrste) {
    return izUpitaKolone(upit, ime, naslovi, kolone, vrste);
}

std::optional<QString> izMreze(const QTableView* grid, const ListaModel* model, const QString& ime) {
    QList<int> kolone;
    QStringList naslovi;
    QList<VrstaKolone> vrste;
    QStringList formati;
    for (int i = 0; i < model->columnCount(); ++i) {
        vrste << model->vrsta(i);
        formati << formatKolone(model->kolona(i));
        if (grid->isColumnHidden(i) || Twips::uTwips(grid->columnWidth(i), grid) <= 20) continue;
        kolone << i;
        naslovi << model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    if (kolone.isEmpty()) return std::nullopt;
    return izUpitaKolone(model->upitZaIzvoz(), ime, naslovi, kolone, vrste, formati);
}

QString izveziIOtvori(const DeoUpita& upit, const QString& ime, const QStringList& naslovi,
                      const QList<VrstaKolone>& vrste) {
    const QString putanja = izUpitaKolone(upit, ime, naslovi, std::nullopt, vrste);
    otvori(putanja);
    return putanja;
}

void otvori(const QString& putanja) {
    Dijalozi& d = Dijalozi::tekuci();
    if (d.otvoriPridruzenim(putanja)) return;
    if (d.poruka(Dijalozi::porukaNemaPrograma(putanja) +
                     QStringLiteral("\r\nFajl je u privremenom folderu koji se briše po izlasku iz programa. "
                                    "Da li želite da ga sačuvate?"),
                 Dijalozi::Dugmad::DaNe) != Dijalozi::Odgovor::Da)
        return;
    QString cilj = d.snimiFajl(QStringLiteral("Snimanje radne sveske"), QStringLiteral("Excel radna sveska|*.xlsx"),
                               QFileInfo(putanja).fileName());
    if (cilj.isEmpty()) return;
    if (!cilj.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) cilj += QStringLiteral(".xlsx");
    // The file dialog has asked whether an existing file may be replaced.
    if (QFileInfo(cilj).absoluteFilePath() == QFileInfo(putanja).absoluteFilePath()) return;
    // The copy replaces a workbook of that name only once it is whole on the disk: a copy
    // that fails leaves the user's earlier file as it was.
    QFile izvor(putanja);
    const UpisFajla::Rezultat u = UpisFajla::zameni(cilj, [&](QIODevice& uredjaj) {
        if (!izvor.open(QIODevice::ReadOnly)) return false;
        char blok[65536];
        for (qint64 n; (n = izvor.read(blok, sizeof blok)) > 0;)
            if (uredjaj.write(blok, n) != n) return false;
        return izvor.error() == QFileDevice::NoError;
    });
    if (!u.ok()) {
        const QString razlog = izvor.error() != QFileDevice::NoError ? izvor.errorString() : u.razlog;
        d.poruka(QStringLiteral("Fajl nije sačuvan: ") + QDir::toNativeSeparators(cilj) + QStringLiteral(" (") + razlog +
                     QLatin1Char(')'),
                 Dijalozi::Dugmad::OK);
    }
}

void ukloniPrivremene() {
    for (const QString& f : std::as_const(privremeni())) QDir(f).removeRecursively();
    privremeni().clear();
}

}  // namespace IzvozExcel
