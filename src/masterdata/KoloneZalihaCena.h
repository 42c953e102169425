#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The run-time columns of the stock and price tables: zalihe holds one column z_<m_id>
// per warehouse and cene one column c_<c_id> per price list. Only the sequences below add
// or drop them. Each sequence is one transaction together with the row of its warehouse or
// list and its change-log line: a failure anywhere rolls all of it back, so no warehouse
// is left without its columns or purchase list, and no step ever acts on another row's
// id (ids come from the insert itself, never from "the newest row").
//
// Each sequence runs in a Transakcija of its own, which becomes a savepoint when the
// caller already has one open (Procedura::upis). Failures throw GreskaIzuzetak.
class KoloneZalihaCena {
public:
    struct Magacin {
        QString sifra, naziv, adresa, grad;
        qint64 tip = 0;       // magtip.mt_id
        qint64 prodajni = 0;  // the selling list, an editable cenovnici.c_id
    };
    struct NoviMagacin {
        qint64 id = 0;       // m_id
        qint64 nabavni = 0;  // the c_id of its own purchase list
    };
    enum class Brisanje { Obrisan, PostojeDokumenti, KoristeMagacini };

    // The four column operations (names from integers only, checked where they must exist).
    static void dodajKolonuZaliha(qint64 magacinId);
    static void dodajKolonuCena(qint64 cenovnikId);
    static void ukloniKolonuCena(qint64 cenovnikId);
    static void ukloniKolonuZaliha(qint64 magacinId);

    // A: the warehouse row, its log line, its stock column, its read-only purchase list
    // "nabavne cene <name>(<id>)" with the alias "nabavne_cene_<id>", the link m_nab and
    // the list's price column.
    static NoviMagacin otvoriMagacin(const Magacin& m);
    // A changed warehouse: its fields and its log line; m_nab and the purchase list stay.
    static void izmeniMagacin(qint64 id, const Magacin& m);
    // B: the log line (kept even when the delete is refused), the use check (refused while
    // a document names the warehouse as its warehouse or second warehouse, or a goods line
    // in or out names it), then the warehouse's own purchase list with its column, the row
    // and its stock column.
    static Brisanje obrisiMagacin(qint64 id, const QString& naziv);

    // C: an editable list, its price column and its log line; returns the new c_id.
    static qint64 otvoriCenovnik(const QString& naziv, const QString& opis);
    // A changed list: name, description and alias; its column and prices stay.
    static void izmeniCenovnik(qint64 id, const QString& naziv, const QString& opis);
    // D: refused while a warehouse sells by the list (koristiMagacini names them);
    // otherwise the column, the row and the log line.
    static Brisanje obrisiCenovnik(qint64 id, const QString& naziv, QStringList* koristeMagacini = nullptr);

    // The alias of a list: its name with each blank turned into "_", cut to 50 characters.
    static QString alias(const QString& naziv);
    // The warehouses (names, in name order) that sell by the list.
    static QStringList magaciniSaProdajnim(qint64 cenovnikId);

    // Runs before a column of the table ("zalihe" or "cene") is dropped, so that every
    // list still reading the table on this connection lets its statement go first.
    static void postaviPripremuUklanjanja(std::function<void(const QString& tabela)> f);
    // For tests: runs after each numbered step of a sequence (a failure can be thrown
    // from it); an empty function switches it off.
    static void postaviProbuKoraka(std::function<void(int korak)> f);

private:
    static void pripremiUklanjanje(const QString& tabela);
    static void korak(int broj);
};
