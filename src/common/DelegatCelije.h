#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVariant>
#include <optional>

class QAbstractItemView;

// The delegate of every editable list grid. A typed value is handed to the model only
// after the cell editor has closed: the write may ask or tell the user something, and a
// message box runs an event loop of its own, in which the view deletes its editor while
// the view's commit (or the Enter that ended the edit) is still working with it. So the
// editor's value is taken now and the model's setData runs from the event loop, once the
// commit, the close and the key that ended the edit are done.
class DelegatCelije : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The cell's value into its editor: on opening, and again whenever the cell changes while
    // its editor is open (a value handed over late from the cell before, or one computed from
    // it). An editor the user has typed into keeps what was typed; one not typed into takes
    // the new value, all of it selected, so that the key typed next replaces it.
    void setEditorData(QWidget* editor, const QModelIndex& i) const override;
    // Hands over what was typed; an editor only entered (its text as the cell gave it) hands
    // nothing: passing through a cell neither writes it again nor has it refused.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& i) const override;

    // Hands the open cell editor's value (if any) to the model at once, right after closing
    // the editor (so a box the write shows never stands over an open editor): for the commands that store the edited row before their own work (a save, a
    // bulk update, a new query), which would otherwise run before the value reached the
    // model. Called from a button, a menu or a header field, never from inside the cell
    // editor's own key event. False when the model refused the handed value (it has said
    // why): the caller's work must not go on as if the value had been taken.
    // An editor already closed (a click on the command's button takes the focus from it and
    // closes it) has its value still waiting for the event loop: that value is handed over
    // now too, before the command's work, as the event loop would have handed it.
    static bool predajOdmah(QAbstractItemView* grid);

protected:
    // Enter in a cell editor commits and closes it from the event loop, once the editor has
    // had the key, as the standard delegate does; but not when the editor was closed meanwhile
    // (a command handed its value over first, or a move to another row committed it): the
    // view would refuse that editor as not its own.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Predaja {
        QPointer<QAbstractItemModel> model;
        QPersistentModelIndex celija;
        QVariant vrednost;
    };
    // Hands the waiting values to their models, in their order; false when one was refused.
    bool predajCekajuce() const;
    // The editor's property that holds its value (a line edit's text, a spin box's value).
    QByteArray imeVrednosti(const QWidget* editor, const QModelIndex& i) const;
    // Whether the user typed into the editor since the cell last gave it its value.
    static bool otkucano(const QWidget* editor, const QByteArray& ime);

    bool odmah_ = false;
    // The value predajOdmah took from the editor, handed to the model once the editor is closed.
    mutable std::optional<Predaja> predato_;
    // The values of closed editors waiting for the event loop.
    mutable QList<Predaja> cekaju_;
};

