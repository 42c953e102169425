/*
 * Closes the open windows that depend on warehouses, stock or prices, or reads their lists to the
 * end, before those tables change underneath them.
 */
#include "masterdata/ZavisniProzori.h"

#include "common/Lista.h"
#include "common/Prozor.h"

#include <QRegularExpression>

namespace ZavisniProzori {

namespace {
const char* const kDokumenti[] = {"frmDokument", "frmDokumentPrenos"};
}  // namespace

bool zatvoriDokumente() {
    // The first refusal ends the loop, so an editor closed before it stays closed.
    for (const char* ime : kDokumenti)
        if (Prozor* p = RegistarProzora::nadji(QString::fromLatin1(ime)); p && !p->zatvori()) return false;
    return true;
}

void zatvoriZaMagacin() {
    for (const char* ime : {"frmZalihe", "frmDokument", "frmDokumentPrenos", "frmCenovnici", "frmCene", "frmRegistratori"})
        RegistarProzora::istovari(QString::fromLatin1(ime));
}

void dovrsiCitanje(const QString& tabela) {
    // The word limits let cene match in "cene.c_art" but not in "cenovnici"; escaping keeps the
    // name literal.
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
