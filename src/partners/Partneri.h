#pragma once

#include "common/Lista.h"
#include "common/Promenljive.h"
#include "documents/RasporedDokumenta.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The partners window's query and commands without the window: the grid's columns and its
// query parts (ParSelect, ParWhere, ParOrder, ParSmer, each with its bound values), the
// type filter with or without the subtypes, the text filter over the text columns, the
// type and partner deletes with their refusals, and the window's layout in twips.
namespace Partneri {

// The real column behind each grid position (p_id, p_naziv ... p_nad): what the heading
// sort orders by.
const QStringList& polja();
// The grid's columns with their headings, kinds and the real columns behind them.
QList<KolonaListe> kolone();
// The grid's select part: p_id and the name first.
DeoUpita osnovniSelect();
// The query parts as a fresh window starts them: every partner by name, ascending.
void podrazumevano();
// The grid's query from the parts.
UpitListe upit();

// The where part of a type node: the root lists every partner; a type alone " where
// p_tip = ?"; with its subtypes every partner whose type lies under it at any depth, read
// from the types as they stand when the list runs. A loop of parents ends the walk.
DeoUpita filterTipa(qint64 tip, bool podtipovi);
// The where part of the text filter: the text as typed (bound and escaped) in any of the
// text columns NAZIV to RAČUN, of any type.
DeoUpita filterTeksta(const QString& tekst);

// The type delete: refused while the type has subtypes or partners; the root stands for
// every type and is never deleted.
enum class BrisanjeTipa { Moze, Koren, Podtipovi, Partneri };
BrisanjeTipa mozeBrisanjeTipa(qint64 tip);
QString poruka(BrisanjeTipa b);
// Deletes the type and logs it; the checks run again inside the write. Returns their
// refusal (nothing written), Moze when the type went.
BrisanjeTipa obrisiTip(qint64 tip);

// The partner delete: refused while any stored row names the partner (a document, a card
// entry, a statement item, a posting line...: the list of Upotreba). The check runs inside
// the write. Returns the refusal that names what uses the partner (nothing written), or
// empty: the partner went and the delete is logged, or another instance had already
// deleted him and nothing is logged.
QString obrisiPartnera(qint64 partner);

// Whether the query (as the grid runs it, with its filter) lists this partner.
bool prikazuje(const UpitListe& u, qint64 partner);

// The window's layout in twips for an inner size of w × h: the type frame on the left, the
// partner frame beside it, the tree and the grid filling them down to the buttons, the
// search label at the grid's right edge. Sizes that would be negative are 0. Frames in the
// window, the rest in their frame.
using Urednik::Mesto;
const QHash<QString, Mesto>& dizajn();
QHash<QString, Mesto> raspored(double w, double h);

}  // namespace Partneri
