#pragma once

#include "data/Baza.h"
#include "stock/CitacKartice.h"

#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <map>
#include <memory>

// The writer of what the moving-average walks give: the lines' prices, the warehouses'
// purchase prices and stock, and the card left for the viewer.
namespace Zalihe::Kartica {

// Writes what the walks of a set of articles give, each statement prepared once for the set;
// or, kept (odlozi), writes nothing and keeps it all for a write that follows later.
class Pisac {
public:
    explicit Pisac(const QString& tmp, bool odlozi = false);

    struct Cena {
        qint64 linija;  // the line's row id
        double cena;
        qint64 art = 0;  // the article walked
    };
    struct Nabavna {
        qint64 art, mag;
        double cena;
    };
    struct Zaliha {
        qint64 art, mag;
        double kolicina;
    };
    // The lines' prices are gathered over the set's articles and written in the order of
    // the rows, so that each page of the lines is written once: the lines of a document,
    // next to each other, belong to many of the set's articles.
    void izlazi(const QList<Cena>& cene) {
        izlazi_ << cene;
        if (!odlozi_ && izlazi_.size() + ulazi_.size() > kNajviseCena) zapisi();
    }
    void ulazi(const QList<Cena>& cene) {
        ulazi_ << cene;
        if (!odlozi_ && izlazi_.size() + ulazi_.size() > kNajviseCena) zapisi();
    }

    // A line's price by its row id (?1 the price, ?2 the row id).
    static QString upisCeneIzlaza() { return QStringLiteral("UPDATE izlaz SET i_ncena = ?1 WHERE rowid = ?2"); }
    static QString upisCeneUlaza() { return QStringLiteral("UPDATE ulaz SET u_ncena = ?1 WHERE rowid = ?2"); }
    static void poRedu(QList<Cena>& cene) {
        std::sort(cene.begin(), cene.end(), [](const Cena& a, const Cena& b) { return a.linija < b.linija; });
    }

    void zapisi() {
        if (odlozi_) return;
        upisi(upisCeneIzlaza(), izlazi_);
        upisi(upisCeneUlaza(), ulazi_);
    }

    // The warehouse's purchase price, written where it differs; a warehouse without its list
    // (or its list's column) has none to write.
    void nabavna(qint64 art, qint64 mag, double cena);

    // The article's stock in a warehouse, written where it differs.
    void stanje(qint64 art, qint64 mag, double kolicina);

    // The card of an article, for the viewer, into the work table.
    void kartica(qint64 art, QList<RedKartice> redovi);

    const QString& tmp() const { return tmp_; }

    // Kept: the warehouses' purchase prices and stock that the file holds already (or that
    // have no cell to be written in) are dropped, so that only what differs waits for a write.
    void bezUpisanih();

    // What was kept.
    QList<Cena>& odlozeniIzlazi() { return izlazi_; }
    QList<Cena>& odlozeniUlazi() { return ulazi_; }
    QList<Nabavna>& odlozeneNabavne() { return odlozeneNabavne_; }
    QList<Zaliha>& odlozeneZalihe() { return odlozeneZalihe_; }
    QList<RedKartice>& odlozenaKartica() { return odlozenaKartica_; }
    bool imaKarticu() const { return imaKarticu_; }
    qint64 artikalKartice() const { return artKartice_; }

private:
    static constexpr qsizetype kNajviseCena = 1 << 18;

    static void upisi(const QString& sql, QList<Cena>& cene);
    // Each warehouse's purchase price list's column that exists.
    static QHash<qint64, QString> kolone();

    QString tmp_;
    bool odlozi_ = false;
    QHash<qint64, QString> nabavne_;  // warehouse: its purchase price list's column
    std::map<QString, std::unique_ptr<Sql::Naredba>> cene_;
    std::map<qint64, std::unique_ptr<Sql::Naredba>> zalihe_;
    QList<Cena> izlazi_, ulazi_;  // not written yet
    QList<Nabavna> odlozeneNabavne_;
    QList<Zaliha> odlozeneZalihe_;
    QList<RedKartice> odlozenaKartica_;
    bool imaKarticu_ = false;  // a card was kept
    qint64 artKartice_ = 0;    // ... of this article
};

}  // namespace Zalihe::Kartica
