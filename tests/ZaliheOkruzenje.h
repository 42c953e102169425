#pragma once

#include "Okruzenje.h"

class QLineEdit;

#include <QString>
#include <QStringList>
#include <QVariant>

// A database with this process's work tables, a second warehouse (column z_2, purchase
// list 3 in column c_3) and registers of every goods kind.
class ZaliheTest : public RavoTest {
protected:
    void SetUp() override;

    qint64 registar(const char* tip, const char* pref, bool kol, bool kart, bool rob);
    qint64 artikal();
    qint64 dokument(qint64 reg, const QString& broj, const QString& dat = QStringLiteral("2024-03-01"), qint64 mag = 1,
                    qint64 mag2 = 0, const QString& vre = QStringLiteral("10:00:00"), qint64 nad = 0);
    void ulaz(qint64 dok, qint64 art, qint64 mag, QVariant kol, double nc, double rab = 0, double tro = 0,
              const QString& dat = QStringLiteral("2024-03-01"));
    void izlaz(qint64 dok, qint64 art, qint64 mag, QVariant kol, double nc = 0, double pc = 0,
               const QString& dat = QStringLiteral("2024-03-01"));
    void usluga(qint64 dok, double kol, double cena, double porizn = 0);
    void kartica(qint64 dok, double duguje, double potrazuje);
    // A busy card of art, a day apart from 2024-01-01 on: a receipt and an issue in each
    // warehouse and (prenosi) transfers either way, whose stored purchase prices (the issues',
    // the transfers' receiving lines') all differ from the walk's, as on a file never walked.
    void nehodanaKartica(qint64 art, int dana, bool prenosi = true);

    static QVariant zaliha(qint64 art, qint64 mag);
    static double cena(qint64 art, qint64 cenovnik);
    static double cenaIzlaza(qint64 dok, qint64 art);
    static double cenaUlaza(qint64 dok, qint64 art);
    static qint64 broj(const QString& upit, const QVariantList& v = {});
    // Every article's stock in warehouses 1 and 2 as stored, and as a full recount of both
    // makes it (the recount itself rolled back).
    static QList<QVariantList> stanjeZaliha();
    // Every row of a query, each as its columns' values.
    static QList<QVariantList> redovi(const QString& upit);
    static QList<QVariantList> prebrojanoStanje();
    // Another instance stores a header of the register under the number (and second number) broj.
    static void zauzmiBroj(qint64 reg, const QString& broj);
    // The number and the second number of the newest document header.
    static QStringList brojeviPoslednjeg();
    // A new document's number and second number as its editor shows them, both the proposed
    // number (checked), then the second one typed over with kucano (none: left). The proposal.
    static QString predlogBrojeva(const QLineEdit* broj, QLineEdit* broj2, const char* kucano);

    qint64 rUlaz = 0, rIzlaz = 0, rPrenos = 0, rNarudzbina = 0, rNivelacija = 0, rTroskovi = 0, rUsluge = 0;
};
