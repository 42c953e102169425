#pragma once

#include "data/Baza.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <sqlite3.h>

// The rows of the cards' reads (Zalihe::Kartica::Citac) stepped on the program's connection,
// inside its write and outside it; at the first row read outside a write, prviVan runs once.
// Beside them, the statements on goods lines run inside a write that took at least siroko
// steps of the engine (a statement reading a card's lines takes several a line).
struct CitanjeKartica {
    int uUpisu = 0, van = 0;
    std::function<void()> prviVan;
    int siroko = 0;
    QStringList siroki;
    static int red(unsigned vrsta, void* c, void* p, void*) {
        auto* k = static_cast<CitanjeKartica*>(c);
        auto* naredba = static_cast<sqlite3_stmt*>(p);
        const char* sql = sqlite3_sql(naredba);
        if (!sql) return 0;
        const bool uUpisu = sqlite3_txn_state(Baza::rucka(), "main") == SQLITE_TXN_WRITE;
        if (vrsta == SQLITE_TRACE_PROFILE) {
            const QString tekst = QString::fromUtf8(sql);
            const bool linije = tekst.contains(QStringLiteral("ulaz"), Qt::CaseInsensitive) ||
                                tekst.contains(QStringLiteral("izlaz"), Qt::CaseInsensitive);
            if (uUpisu && linije && k->siroko > 0 && sqlite3_stmt_status(naredba, SQLITE_STMTSTATUS_VM_STEP, 0) >= k->siroko)
                k->siroki << tekst.left(120);
            return 0;
        }
        if (qstrncmp(sql, "SELECT u_art, 1, u_dat", 22) != 0) return 0;
        if (uUpisu) ++k->uUpisu;
        else if (k->van++ == 0 && k->prviVan) k->prviVan();
        return 0;
    }
};
