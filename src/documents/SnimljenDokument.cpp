/*
 * Emits the saved-document signal from one shared object, built on first use.
 */
#include "documents/SnimljenDokument.h"

SnimljenDokument& SnimljenDokument::instanca() {
    static SnimljenDokument s;
    return s;
}

void SnimljenDokument::objavi(qint64 registar, bool nov, qint64 dokument) {
    emit instanca().snimljen(registar, nov, dokument);
}
