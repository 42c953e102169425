// The result viewer opened as the report builders open it, for the tests of the viewer, its
// reading and its printout.
#pragma once

#include "Okruzenje.h"

#include "common/PredajaIzvestaja.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "reports/Pregled.h"
#include "reports/frmKartica.h"

#include <QApplication>
#include <QMdiArea>
#include <memory>

class PregledacTest : public RavoTest {
protected:
    void SetUp() override {
        RavoTest::SetUp();
        pripremi();
        Promenljive::Decimale = 2;
        mdi = napraviMdi();
        frmKartica::registruj();
    }
    void TearDown() override {
        for (const QString& d : {QStringLiteral("DRIzvestaj"), QStringLiteral("DRKIR"), QStringLiteral("DRKPR")})
            if (Izvestaji::Pregled* p = Izvestaji::Pregled::otvoren(d)) delete p;
        zatvoriMdi(mdi);
        Izvestaji::Predaja::resetuj();
        RavoTest::TearDown();
    }
    // The builder's steps: query parts, kind, column kinds, unload, title, load, show.
    frmKartica* otvori(const QString& select, const QString& vrsta, const QString& naslov = {},
                       const QList<KolonaListe>& kolone = {}, const QString& order = {}) {
        namespace P = Promenljive;
        P::KarSelect = select;
        P::KarWhere.clear();
        P::KarOrder = order;
        P::KarSmer.clear();
        P::Vrsta = vrsta;
        Izvestaji::Predaja::Kolone = kolone;
        RegistarProzora::istovari(QStringLiteral("frmKartica"));
        P::Naslov = naslov;
        frmKartica* f = frmKartica::ucitaj();
        f->show();
        QApplication::processEvents();
        return f;
    }
    std::unique_ptr<QMdiArea> mdi;
};
