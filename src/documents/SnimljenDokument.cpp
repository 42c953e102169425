#include "documents/SnimljenDokument.h"

SnimljenDokument& SnimljenDokument::instanca() {
    static SnimljenDokument s;
    return s;
}

void SnimljenDokument::objavi(qint64 registar, bool nov) { emit instanca().snimljen(registar, nov); }
