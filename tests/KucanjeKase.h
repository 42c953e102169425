#pragma once

// The POS window worked as a cashier works it: keys typed into its fields and its payment grid.
#include "pos/frmPos.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

inline void taster(QWidget* w, int kljuc, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, kljuc, m);
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
}
inline void kucaj(QComboBox* c, const QString& tekst) {
    c->setFocus();
    c->lineEdit()->clear();
    c->lineEdit()->insert(tekst);
    emit c->lineEdit()->textEdited(tekst);
}
// One article entered by the beginning of its code with the keys a cashier presses.
inline void unesi(frmPos* f, const QString& sifra, const QString& kol, const QString& cena = {}, const QString& rabat = {}) {
    kucaj(f->Combo1, sifra);
    taster(f->Combo1, Qt::Key_Return);
    taster(f->Combo1, Qt::Key_Return);
    f->txtKol->setText(kol);
    taster(f->txtKol, Qt::Key_Return);
    if (!cena.isEmpty()) f->txtCen->setText(cena);
    taster(f->txtCen, Qt::Key_Return);
    if (!rabat.isEmpty()) f->txtRab->setText(rabat);
    taster(f->txtRab, Qt::Key_Return);
    taster(f->cmdUpis, Qt::Key_Return);
}
// The open cell editor (a closed one stays hidden until it is deleted).
inline QLineEdit* otvoreniUredjivac(QTableView* g) {
    for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
        if (!e->isHidden()) return e;
    return nullptr;
}
// Types an amount into a payment row's cell editor and ends it with Enter.
inline void uplati(frmPos* f, int red, const QString& tekst) {
    QTableView* g = f->DataGrid1;
    g->setFocus();
    g->setCurrentIndex(f->modelPlacanja()->index(red, ModelPlacanja::kIznos));
    g->edit(g->currentIndex());
    QApplication::processEvents();
    QLineEdit* ed = otvoreniUredjivac(g);
    ASSERT_TRUE(ed);
    ed->setText(tekst);
    taster(ed, Qt::Key_Return);
    QApplication::processEvents();
}
