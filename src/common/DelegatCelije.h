#pragma once

#include <QStyledItemDelegate>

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

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& i) const override;
};
