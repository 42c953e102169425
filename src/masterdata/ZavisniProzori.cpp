#include "masterdata/ZavisniProzori.h"

#include "common/Dijalozi.h"
#include "common/Lista.h"
#include "common/Prozor.h"

#include <QRegularExpression>

namespace ZavisniProzori {

namespace {
const char* const kDokumenti[] = {"frmDokument", "frmDokumentPrenos"};
}  // namespace

bool smeZatvoritiDokumente() {
    bool otvoren = false;
    for (const char* ime : kDokumenti) otvoren = otvoren || RegistarProzora::jeUcitan(QString::fromLatin1(ime));
    if (!otvoren) return true;
    return Dijalozi::tekuci().poruka(
               QStringLiteral("Otvoreni dokument biće zatvoren bez snimanja. Da li želite da nastavite?"),
               Dijalozi::Dugmad::DaNe) == Dijalozi::Odgovor::Da;
}

void zatvoriZaMagacin() {
    for (const char* ime : {"frmZalihe", "frmDokument", "frmDokumentPrenos", "frmCenovnici", "frmCene", "frmRegistratori"})
        RegistarProzora::istovari(QString::fromLatin1(ime));
}

void dovrsiCitanje(const QString& tabela) {
    const QRegularExpression rec(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(tabela)),
                                 QRegularExpression::CaseInsensitiveOption);
    for (QWidget* w : RegistarProzora::ucitani()) {
        if (!w) continue;
        for (ListaModel* m : w->findChildren<ListaModel*>()) {
            if (!rec.match(m->upitKojiRadi().naredba().sql).hasMatch()) continue;
            while (m->canFetchMore()) m->fetchMore();
        }
    }
}

}  // namespace ZavisniProzori
