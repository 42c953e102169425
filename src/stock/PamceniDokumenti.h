#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>

struct sqlite3;

namespace Zalihe::Kartica {

// The register and the time of the documents the walks have read, kept for the walks that
// follow in this process: a receipt's walks read the lines of thousands of documents, and
// between two saves few of them change. Kept only while each entry is provably what the
// file holds: every change of a document on this connection removes its entry (the
// pre-update hook sees each row, also those deleted by REPLACE or by a DELETE of the whole
// table, and both ids of a row whose id changes), and a document changed in the open
// transaction is not kept until that transaction commits (a ROLLBACK TO may bring its old
// row back); a rollback, a commit of another connection (PRAGMA data_version), a change of
// the schema or another connection handle empties it. Without the hook in the SQLite
// linked, nothing is kept.
class PamceniDokumenti {
public:
    struct Zapis {
        qint64 reg = 0;
        bool regNull = true;
        QByteArray vre;
    };

    // Never destroyed: the connection's hooks may outlive the program's statics.
    static PamceniDokumenti& jedini();

    // Makes what is kept valid for reads in the open transaction; false when nothing may be
    // kept or used (no transaction open on h, or no hook).
    bool pripremi(sqlite3* h);

    const Zapis* nadji(qint64 id) const {
        const auto it = zapisi_.constFind(id);
        return it == zapisi_.constEnd() ? nullptr : &*it;
    }

    // Keeps a document as read in the open transaction, unless that transaction changed it.
    void zapamti(qint64 id, const Zapis& z) {
        if (sveMenjano_ || menjani_.contains(id)) return;
        if (zapisi_.size() >= kNajvise) zapisi_.clear();
        zapisi_.insert(id, z);
    }

private:
    // The connection's hooks, which see this object's state.
    friend struct KukePamcenja;

    // About 50 MB at the most.
    static constexpr qsizetype kNajvise = 1 << 19;

    void isprazni() {
        zapisi_.clear();
        menjani_.clear();
        verzija_ = sema_ = -1;
    }

    void izmenjen(qint64 id) {
        zapisi_.remove(id);
        menjani_.insert(id);
    }

    QHash<qint64, Zapis> zapisi_;
    QSet<qint64> menjani_;      // changed in the open transaction
    bool sveMenjano_ = false;   // what the open transaction changed is unknown
    sqlite3* h_ = nullptr;
    qint64 verzija_ = -1, sema_ = -1;
};

}  // namespace Zalihe::Kartica
