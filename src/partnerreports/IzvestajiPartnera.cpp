#include "partnerreports/IzvestajiPartnera.h"

namespace IzvestajiPartnera {

void KarticaPartnera(qint64) {}
void prikaziKarticu(qint64, const QDate&, const QDate&) {}
void StampaPartnera(const IzborTipa&) {}
void SaldoKartica(const IzborTipa&) {}
void DospelaPotrazivanja(const IzborTipa&) {}
void ProdajaPoPartneru(qint64) {}
void ProdajaPoTipu(const IzborTipa&) {}
void NabavkaPoPartneru(qint64) {}
void NabavkaPoTipu(const IzborTipa&) {}
QWidget* DnevnikPartnera(qint64) { return nullptr; }
void registruj() {}

}  // namespace IzvestajiPartnera
