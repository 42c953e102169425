#pragma once

#include "Cekanje.h"
#include "data/Baza.h"
#include "stock/CitacKartice.h"
#include "stock/Kartica.h"
#include "stock/Zalihe.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QStringList>
#include <atomic>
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

// The card rows read while it lives on every connection a read of cards uses: the program's
// (inside its write and outside it, as CitanjeKartica counts them) and that of the thread
// that reads the cards of articles entered (Zalihe::Kartica::Unapred::najavi). It ends once
// no such read is under way (5 s at the most).
class CitanjeSvuda {
public:
    CitanjeSvuda() {
        sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, &CitanjeKartica::red, &program);
        Zalihe::Kartica::Unapred::postaviProbuCitanja(
            [this](sqlite3* h) { sqlite3_trace_v2(h, SQLITE_TRACE_ROW, &CitanjeSvuda::red, this); });
    }
    ~CitanjeSvuda() {
        (void)sacekaj();
        Zalihe::Kartica::Unapred::postaviProbuCitanja({});
        sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
    }
    CitanjeSvuda(const CitanjeSvuda&) = delete;
    CitanjeSvuda& operator=(const CitanjeSvuda&) = delete;

    // Runs the event loop on, as in the user's next moments, until the cards of the articles
    // entered have been read.
    static bool sacekaj() { return QTest::qWaitFor([] { return !Zalihe::Kartica::Unapred::cita(); }, kRokZastoja); }
    int uNiti() const { return niti_.load(); }

    CitanjeKartica program;

private:
    static int red(unsigned, void* c, void* p, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
        if (sql && qstrncmp(sql, "SELECT u_art, 1, u_dat", 22) == 0) ++static_cast<CitanjeSvuda*>(c)->niti_;
        return 0;
    }
    std::atomic<int> niti_{0};
};

// A quantity typed into a grid's cell as a user types it: its editor opened, the text keyed,
// then taster to leave the cell, and what that key set going handled.
inline void kucajUCeliju(QAbstractItemView* mreza, const QModelIndex& celija, const QString& tekst, Qt::Key taster) {
    mreza->setCurrentIndex(celija);
    mreza->edit(celija);
    // The open editor (a closed one stays hidden until it is deleted).
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : mreza->viewport()->findChildren<QLineEdit*>())
        if (!e->isHidden()) editor = e;
    if (!editor) return;
    QTest::keyClicks(editor, tekst);
    QTest::keyClick(editor, taster);
    // The value the editor hands over as the key is handled reaches the model.
    QCoreApplication::processEvents();
}

// The goods lines whose prices a save's write changes (an UPDATE after the row of its document
// was inserted), on the program's connection while it lives.
class CeneUpisaDokumenta {
public:
    CeneUpisaDokumenta() { sqlite3_update_hook(Baza::rucka(), &CeneUpisaDokumenta::kuka, this); }
    ~CeneUpisaDokumenta() { sqlite3_update_hook(Baza::rucka(), nullptr, nullptr); }
    CeneUpisaDokumenta(const CeneUpisaDokumenta&) = delete;
    CeneUpisaDokumenta& operator=(const CeneUpisaDokumenta&) = delete;

    // Of those lines, how many are dated before datum.
    qint64 pre(const QString& datum) const {
        return Sql::vrednost(QStringLiteral("SELECT (SELECT count(*) FROM ulaz WHERE rowid IN (SELECT value FROM json_each(?)) "
                                            "AND u_dat < ?) + (SELECT count(*) FROM izlaz WHERE rowid IN "
                                            "(SELECT value FROM json_each(?)) AND i_dat < ?)"),
                             {Zalihe::listaJson(ulazi_), datum, Zalihe::listaJson(izlazi_), datum})
            .toLongLong();
    }
    qsizetype upisanih() const { return ulazi_.size() + izlazi_.size(); }

private:
    static void kuka(void* c, int op, const char*, const char* tabela, sqlite3_int64 red) {
        auto* k = static_cast<CeneUpisaDokumenta*>(c);
        if (op == SQLITE_INSERT && qstrcmp(tabela, "dokumenti") == 0) k->dokument_ = true;
        if (op != SQLITE_UPDATE || !k->dokument_) return;
        if (qstrcmp(tabela, "ulaz") == 0) k->ulazi_ << red;
        else if (qstrcmp(tabela, "izlaz") == 0) k->izlazi_ << red;
    }
    bool dokument_ = false;
    QList<qint64> ulazi_, izlazi_;
};

// The goods lines' prices stored by the writes on the program's connection while it lives
// (the UPDATEs of a write that committed): those of the writes of the walk in blocks, each
// announced by Zalihe::predUpisom, apart from those of every other write.
class CeneUpisa {
public:
    CeneUpisa() {
        sqlite3_update_hook(Baza::rucka(), &CeneUpisa::kuka, this);
        sqlite3_trace_v2(Baza::rucka(), SQLITE_TRACE_PROFILE, &CeneUpisa::naredba, this);
        Zalihe::predUpisom() = [this] { blok_ = true; };
    }
    ~CeneUpisa() {
        Zalihe::predUpisom() = {};
        sqlite3_trace_v2(Baza::rucka(), 0, nullptr, nullptr);
        sqlite3_update_hook(Baza::rucka(), nullptr, nullptr);
    }
    CeneUpisa(const CeneUpisa&) = delete;
    CeneUpisa& operator=(const CeneUpisa&) = delete;

    qint64 uBlokovima = 0, vanBlokova = 0;  // lines' prices stored
    int blokova = 0;                        // writes of the blocks that stored any

private:
    static void kuka(void* c, int op, const char*, const char* tabela, sqlite3_int64) {
        if (op == SQLITE_UPDATE && (qstrcmp(tabela, "ulaz") == 0 || qstrcmp(tabela, "izlaz") == 0))
            ++static_cast<CeneUpisa*>(c)->tekuci_;
    }
    static int naredba(unsigned, void* c, void* p, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
        if (!sql) return 0;
        auto* u = static_cast<CeneUpisa*>(c);
        const bool potvrda = qstrnicmp(sql, "COMMIT", 6) == 0;
        if (!potvrda && (qstrnicmp(sql, "ROLLBACK", 8) != 0 || qstrnicmp(sql, "ROLLBACK TO", 11) == 0)) return 0;
        if (potvrda) {
            (u->blok_ ? u->uBlokovima : u->vanBlokova) += u->tekuci_;
            if (u->blok_ && u->tekuci_ > 0) ++u->blokova;
        }
        u->tekuci_ = 0;
        u->blok_ = false;
        return 0;
    }
    qint64 tekuci_ = 0;
    bool blok_ = false;
};
