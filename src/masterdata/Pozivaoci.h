#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// What the record editor asks of the window that opened it. Each window that opens the
// editor implements the interface of its kind; the editor holds the window weakly and
// skips the caller's part of a save when the window has been closed meanwhile.
class PozivalacEditora {
public:
    virtual ~PozivalacEditora() = default;
    // The caller's window: the editor activates it after a save and notices when it closes.
    virtual QWidget* prozor() = 0;
};

// The stock window: new and changed articles, article kinds.
class PozivalacZalihe : public PozivalacEditora {
public:
    // The key of the node selected in the kind tree ("n0" root, "v<id>" a kind).
    virtual QString izabranaVrsta() = 0;
    // Requeries the article grid.
    virtual void osveziListu() = 0;
    // Reloads the kind tree and gives it the focus.
    virtual void osveziVrste() = 0;
};

// The partners window: new and changed partners, partner types.
class PozivalacPartneri : public PozivalacEditora {
public:
    // The p_id of the grid's current row; 0 when there is none.
    virtual qint64 tekuciPartner() = 0;
    // The key of the node selected in the type tree ("t0" root, "t<id>" a type).
    virtual QString izabraniTip() = 0;
    // Whether the grid, with its type and text filter, shows this partner.
    virtual bool prikazuje(qint64 partnerId) = 0;
    virtual void osveziListu() = 0;
    virtual void osveziTipove() = 0;
};

// The partners window's type buttons, which the type tree's pop-up items (mnuNoviTip,
// mnuIzmeniTip, mnuBrisiTip) call as a press would: a new type under the selected one, a
// change and a delete of the selected type. The main window offers those items, and the
// partner list's column fitting, once a window kind "frmPartneri" is registered; the
// window implements this beside PozivalacPartneri.
class KomandeTipovaPartnera {
public:
    virtual ~KomandeTipovaPartnera() = default;
    virtual void cmdNov_Click() = 0;
    virtual void cmdIzmena_Click() = 0;
    virtual void cmdBrisi_Click() = 0;
};

// The document editor: a partner created for the document being edited.
class PozivalacDokument : public PozivalacEditora {
public:
    // Refills the partner list and selects this partner (by id, never by name).
    virtual void partnerDodat(qint64 partnerId) = 0;
};

// The registers window.
class PozivalacRegistri : public PozivalacEditora {
public:
    // The family the window shows: 0 goods, 1 levelling, 2 bank statements, 3 production.
    virtual int porodica() = 0;
    // The register selected in the tree ("0" for the root).
    virtual QString izabraniRegistar() = 0;
    // Reloads the register tree and gives it the focus.
    virtual void osveziStablo() = 0;
};

// The exchange-rate window: currencies.
class PozivalacKursnaLista : public PozivalacEditora {
public:
    // Requeries the grid (changed currency texts show); date and rates stay.
    virtual void osveziListu() = 0;
    // Builds the window anew from the stored data (a new currency and its first rate row);
    // rates typed and not saved are dropped only after the question, No keeping the window.
    virtual void otvoriPonovo() = 0;
};

// The chart of accounts. It waits for the editor and requeries its grid itself.
class PozivalacKontniPlan : public PozivalacEditora {
public:
    struct Konto {
        qint64 id = 0;
        QString konto;
        QString opis;
    };
    // The grid's current row; id 0 when there is none.
    virtual Konto tekuciKonto() = 0;
};

// The KEPU and KIF/KUF windows: the editor has the window shown again after a save.
class PozivalacKnjige : public PozivalacEditora {
public:
    virtual void otvoriPonovo() = 0;
};

// The bills-of-materials window.
class PozivalacSastavnice : public PozivalacEditora {
public:
    // The s_id of the list's current row; 0 when there is none.
    virtual qint64 tekucaSastavnica() = 0;
    // Requeries the list and makes this bill current.
    virtual void osveziIIzaberi(qint64 sastavnicaId) = 0;
};
