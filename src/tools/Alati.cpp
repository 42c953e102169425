/*
 * Has each of the three utility windows register itself through its own function.
 */
#include "tools/Alati.h"

#include "tools/SQL_query.h"
#include "tools/frmFirma.h"
#include "tools/frmProvera.h"

namespace Alati {

void registruj() {
    SQL_query::registruj();
    frmFirma::registruj();
    frmProvera::registruj();
}

}  // namespace Alati
