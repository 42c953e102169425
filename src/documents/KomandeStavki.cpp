/*
 * Negates quantities and net values in one UPDATE; a NULL quantity fails the t_kol <> 0 test and
 * stays.
 */
#include "documents/KomandeStavki.h"

#include "data/Baza.h"
#include "documents/UrednikDokumenta.h"

namespace KomandeStavki {

void promeniPredznak() {
    Sql::promeni(QStringLiteral("UPDATE %1 SET t_kol = -t_kol, t_altkol = -t_altkol, t_netovrednost = -t_netovrednost "
                                "WHERE t_kol <> 0")
                     .arg(Urednik::RadneTabele::tmpui()));
}

}  // namespace KomandeStavki
