// The SQL console on a large firm's database: a SELECT of a million rows typed and run, until
// the grid shows its first screen, beside the bare statement's first block of rows and its
// whole result on a fresh connection (no assertion on a time). Arguments: documents, goods
// lines, articles.
#include "Firma.h"

#include "common/Prozor.h"
#include "data/Baza.h"
#include "tools/SQL_query.h"

#include <QApplication>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Firma::pripremiMerenje(argc, argv, dir.path());
    // A million goods lines of issues, or as many as the firm has.
    const QString sql = QStringLiteral("SELECT * FROM izlaz LIMIT 1000000");
    const qint64 redova =
        Sql::vrednost(QStringLiteral("SELECT count(*) FROM (") + sql + QStringLiteral(")")).toLongLong();
    std::printf("Konzola: %lld redova\n", redova);

    QMdiArea mdi;
    mdi.resize(1400, 900);
    RegistarProzora::postaviMdi(&mdi);
    SQL_query::registruj();
    auto* f = qobject_cast<SQL_query*>(RegistarProzora::prikazi(QStringLiteral("SQL_query")));
    if (!f) return 1;
    f->Text1->setPlainText(sql);
    const double konzolaMs = Firma::najboljeMs(5, [&] {
        f->Command1_Click();
        Firma::procitajPrviEkran(*f->rezultat());
        QApplication::processEvents();
    });
    std::printf("  u tabeli: %d redova procitano, svi: %s\n", f->rezultat()->rowCount(),
                f->rezultat()->sveProcitano() ? "da" : "ne");
    Firma::ispisi("Konzola: prvi redovi SELECT-a od milion redova", konzolaMs,
                  Firma::goloMs(sql, {}, 256), "<= 100 ms");
    std::printf("  goli upit do kraja: %.1f ms\n", Firma::goloMs(sql, {}, -1, 1));
    RegistarProzora::istovari(QStringLiteral("SQL_query"));
    return 0;
}
