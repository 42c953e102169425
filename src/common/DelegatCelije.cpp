#include "common/DelegatCelije.h"

#include <QAbstractItemView>
#include <QItemEditorFactory>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPersistentModelIndex>

namespace {
// The editor's value as the cell last gave it, kept on the editor: a value other than it was typed.
constexpr const char* kDato = "ravoDato";
}  // namespace

QByteArray DelegatCelije::imeVrednosti(const QWidget* editor, const QModelIndex& i) const {
    // The standard delegate's choice: the editor's user property, else the one its factory names.
    QByteArray ime = editor->metaObject()->userProperty().name();
    if (ime.isEmpty()) {
        const QItemEditorFactory* f = itemEditorFactory() ? itemEditorFactory() : QItemEditorFactory::defaultFactory();
        ime = f->valuePropertyName(i.data(Qt::EditRole).userType());
    }
    return ime;
}

bool DelegatCelije::otkucano(const QWidget* editor, const QByteArray& ime) {
    // A line edit also knows whether a key changed it back to the text it had: a rate typed
    // again as it stands is typed, and still sets the rates computed from it.
    if (const auto* t = qobject_cast<const QLineEdit*>(editor); t && t->isModified()) return true;
    const QVariant dato = editor->property(kDato);
    return !ime.isEmpty() && dato.isValid() && editor->property(ime.constData()) != dato;
}

void DelegatCelije::setEditorData(QWidget* editor, const QModelIndex& i) const {
    if (!editor) return;
    const QByteArray ime = imeVrednosti(editor, i);
    if (otkucano(editor, ime)) return;
    QStyledItemDelegate::setEditorData(editor, i);
    if (ime.isEmpty()) return;
    editor->setProperty(kDato, editor->property(ime.constData()));
    // Setting a line edit's text leaves its cursor after it, nothing selected.
    if (auto* t = qobject_cast<QLineEdit*>(editor)) t->selectAll();
}

void DelegatCelije::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& i) const {
    if (!editor || !model || !i.isValid()) return;
    const QByteArray ime = imeVrednosti(editor, i);
    if (ime.isEmpty()) return;
    const QVariant v = editor->property(ime.constData());
    if (editor->property(kDato).isValid() && !otkucano(editor, ime)) return;
    if (odmah_) {
        predato_ = Predaja{model, QPersistentModelIndex(i), v};
        return;
    }
    // Kept until the event loop hands it over, or a command that comes first (predajOdmah).
    cekaju_.append(Predaja{model, QPersistentModelIndex(i), v});
    QMetaObject::invokeMethod(const_cast<DelegatCelije*>(this), [this] { predajCekajuce(); }, Qt::QueuedConnection);
}

bool DelegatCelije::eventFilter(QObject* o, QEvent* e) {
    auto* editor = qobject_cast<QWidget*>(o);
    if (!editor || e->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(o, e);
    const int taster = static_cast<QKeyEvent*>(e)->key();
    if (taster != Qt::Key_Return && taster != Qt::Key_Enter) return QStyledItemDelegate::eventFilter(o, e);
    // An input the editor's validator does not accept is the standard delegate's to handle.
    if (const auto* t = qobject_cast<QLineEdit*>(editor); t && !t->hasAcceptableInput())
        return QStyledItemDelegate::eventFilter(o, e);
    const QPointer<QWidget> ed(editor);
    QMetaObject::invokeMethod(
        this,
        [this, ed] {
            // A closed editor is hidden until it is deleted; its value went with its closing.
            if (!ed || ed->isHidden()) return;
            emit commitData(ed);
            emit closeEditor(ed, QAbstractItemDelegate::SubmitModelCache);
        },
        Qt::QueuedConnection);
    return false;  // the editor has the key first
}

bool DelegatCelije::predajCekajuce() const {
    bool ok = true;
    while (!cekaju_.isEmpty()) {
        // A model deleted meanwhile takes nothing; a requery meanwhile leaves the index invalid.
        const Predaja p = cekaju_.takeFirst();
        if (p.model && p.celija.isValid() && !p.model->setData(p.celija, p.vrednost, Qt::EditRole)) ok = false;
    }
    return ok;
}

bool DelegatCelije::predajOdmah(QAbstractItemView* grid) {
    if (!grid) return true;
    auto* d = qobject_cast<DelegatCelije*>(grid->itemDelegate());
    if (d && !d->predajCekajuce()) return false;
    // The open editor is the viewport's child not hidden (the grids open no other widgets
    // there; a closed editor stays hidden until it is deleted).
    QWidget* ed = nullptr;
    for (QWidget* w : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) ed = w;
    if (!ed) return true;
    if (d) {
        d->odmah_ = true;
        d->predato_.reset();
    }
    QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget*, ed));
    QMetaObject::invokeMethod(grid, "closeEditor", Q_ARG(QWidget*, ed),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    if (!d) return true;
    d->odmah_ = false;
    std::optional<Predaja> p;
    p.swap(d->predato_);
    if (p && p->model && p->celija.isValid()) return p->model->setData(p->celija, p->vrednost, Qt::EditRole);
    return true;
}
