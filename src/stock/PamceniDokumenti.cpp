#include "stock/PamceniDokumenti.h"

// The pre-update hook is declared only with this.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include "data/Baza.h"

#include <cstring>

namespace Zalihe::Kartica {

struct KukePamcenja {
#ifdef RAVO_SQLITE_PREUPDATE
    static void predUpis(void* p, sqlite3*, int op, const char* baza, const char* tabela, sqlite3_int64 stari,
                         sqlite3_int64 novi) {
        // A table of that name in an attached file counts too (it may be this file again).
        if (std::strcmp(baza, "temp") == 0 || sqlite3_stricmp(tabela, "dokumenti") != 0) return;
        auto* t = static_cast<PamceniDokumenti*>(p);
        // The old id of an insert and the new one of a delete mean nothing.
        if (op != SQLITE_INSERT) t->izmenjen(stari);
        if (op != SQLITE_DELETE) t->izmenjen(novi);
    }
    static int potvrda(void* p) {
        // The transaction's changes are now the file's: what was read of them before was
        // not kept, and what is read from now on may be.
        auto* t = static_cast<PamceniDokumenti*>(p);
        t->menjani_.clear();
        t->sveMenjano_ = false;
        return 0;
    }
    static void ponistavanje(void* p) {
        auto* t = static_cast<PamceniDokumenti*>(p);
        t->isprazni();
        t->sveMenjano_ = false;
    }
#endif
};

PamceniDokumenti& PamceniDokumenti::jedini() {
    static auto* p = new PamceniDokumenti;
    return *p;
}

bool PamceniDokumenti::pripremi(sqlite3* h) {
#ifdef RAVO_SQLITE_PREUPDATE
    if (!h || sqlite3_get_autocommit(h)) return false;
    // Hooks that were not this object's (another connection, or none yet): what the
    // open transaction changed before is unknown, so nothing is kept until it ends.
    const bool nasi = sqlite3_preupdate_hook(h, &KukePamcenja::predUpis, this) == this;
    const bool nasiPotvrda = sqlite3_commit_hook(h, &KukePamcenja::potvrda, this) == this;
    const bool nasiPonistavanje = sqlite3_rollback_hook(h, &KukePamcenja::ponistavanje, this) == this;
    if (!nasi || !nasiPotvrda || !nasiPonistavanje || h != h_) {
        isprazni();
        sveMenjano_ = true;
    }
    h_ = h;
    // Read in the transaction, whose snapshot the reads that follow share.
    const qint64 verzija = Sql::vrednost(QStringLiteral("PRAGMA data_version")).toLongLong();
    const qint64 sema = Sql::vrednost(QStringLiteral("PRAGMA schema_version")).toLongLong();
    if (verzija != verzija_ || sema != sema_) {
        zapisi_.clear();
        verzija_ = verzija;
        sema_ = sema;
    }
    return true;
#else
    Q_UNUSED(h);
    return false;
#endif
}

}  // namespace Zalihe::Kartica
