#pragma once

#include <QObject>

// The notice that an editor has saved a document (goods, transfer, receipt, bank statement,
// posting order, work order) and its window has gone. The registers window listens to it
// and lists the saved document; the editors know nothing of that window.
class SnimljenDokument : public QObject {
    Q_OBJECT
public:
    static SnimljenDokument& instanca();
    // Sends the notice: the document (its id as saved) was saved into the register, new or
    // changed.
    static void objavi(qint64 registar, bool nov, qint64 dokument);

signals:
    void snimljen(qint64 registar, bool nov, qint64 dokument);

private:
    SnimljenDokument() = default;
};
