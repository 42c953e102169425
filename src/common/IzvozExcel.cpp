#include "common/IzvozExcel.h"

#include "common/Dijalozi.h"
#include "data/Baza.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QDate>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include <algorithm>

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

[[noreturn]] void greska(lxw_error e, const QString& putanja) {
    throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Radna sveska %1 nije zapisana: %2")
                                                      .arg(putanja, QString::fromUtf8(lxw_strerror(e))));
}

}  // namespace

void upisi(const QString& putanja, const QStringList& polja, const Izvor& izvor) {
    const QByteArray fajl = QFile::encodeName(putanja);
    const QByteArray privremeni = QFile::encodeName(QFileInfo(putanja).absolutePath());
    lxw_workbook_options opcije = {};
    opcije.constant_memory = LXW_TRUE;  // rows go to the file as they come
    opcije.tmpdir = const_cast<char*>(privremeni.constData());
    lxw_workbook* knjiga = workbook_new_opt(fajl.constData(), &opcije);
    if (!knjiga) greska(LXW_ERROR_CREATING_XLSX_FILE, putanja);
    lxw_worksheet* list = workbook_add_worksheet(knjiga, "Sheet1");
    QVector<double> sirine(polja.size(), kNajuza);
    auto sirina = [&](int k, const QString& t) { sirine[k] = std::max(sirine[k], double(t.size()) + 2); };
    lxw_format* datum = workbook_add_format(knjiga);
    format_set_num_format(datum, "dd.mm.yyyy");
    auto pisi = [&](lxw_row_t r, int k, const QVariant& v) -> lxw_error {
        if (v.isNull() || !v.isValid()) return LXW_NO_ERROR;
        if (v.typeId() == QMetaType::QDate) {
            const QDate d = v.toDate();
            if (!d.isValid()) return LXW_NO_ERROR;
            lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
            sirina(k, QStringLiteral("00.00.0000"));
            return worksheet_write_datetime(list, r, lxw_col_t(k), &dt, datum);
        }
        if (jeBroj(v)) {
            const double d = v.toDouble();
            sirina(k, QString::number(d, 'g', 15));
            return worksheet_write_number(list, r, lxw_col_t(k), d, nullptr);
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
    const lxw_error zatvaranje = workbook_close(knjiga);
    if (e == LXW_NO_ERROR) e = zatvaranje;
    if (e != LXW_NO_ERROR) {
        QFile::remove(putanja);
        greska(e, putanja);
    }
}

QString privremenaPutanja(const QString& ime) {
    // A folder of its own that only this user reads, kept for the program that opens it.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/ravo-XXXXXX"));
    if (!folder.isValid())
        throw GreskaIzuzetak(BrojGreske::Neodredjena, QStringLiteral("Privremeni folder nije napravljen."));
    folder.setAutoRemove(false);
    return folder.filePath(ime + QStringLiteral(".xlsx"));
}

QString izUpita(const DeoUpita& upit, const QString& ime, const QStringList& naslovi) {
    Baza::proveriOtvorenu();
    const QString putanja = privremenaPutanja(ime);
    QSqlQuery q = Sql::izvrsi(upit.sql, upit.vrednosti);
    const QSqlRecord zapis = q.record();
    const int n = naslovi.isEmpty() ? zapis.count() : std::min(int(naslovi.size()), zapis.count());
    QStringList polja;
    for (int i = 0; i < n; ++i) polja << (naslovi.isEmpty() ? zapis.fieldName(i) : naslovi.at(i));
    upisi(putanja, polja, [&](QVector<QVariant>& red) {
        if (!q.next()) return false;
        red.resize(n);
        for (int i = 0; i < n; ++i) red[i] = q.value(i);
        return true;
    });
    return putanja;
}

QString izveziIOtvori(const DeoUpita& upit, const QString& ime, const QStringList& naslovi) {
    const QString putanja = izUpita(upit, ime, naslovi);
    Dijalozi::tekuci().otvoriFajlPridruzenim(putanja);
    return putanja;
}

}  // namespace IzvozExcel
