#pragma once

#include "common/Prozor.h"

#include <QList>

class ListaMreza;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

// "Form1": the developer's write test. "Radi!" writes 101 test articles and deletes them
// again, each write in a transaction of its own, and lists for each write how many extra
// re-reads the article grid needed before its count showed the change (none listed: every
// write showed at once). It refuses to run while an article of the firm's own bears a test
// code or name. The article grid scrolls one row per wheel notch. No menu opens it.
class frmProvera : public Prozor {
    Q_OBJECT
public:
    explicit frmProvera(QWidget* roditelj = nullptr);
    static void registruj();

    // The most extra re-reads made for one write.
    static constexpr int kNajvise = 1000;

    QListWidget* ListAccess;
    QTableView* DataGridAccess;
    QLabel* ADOAccess;
    QPushButton* Command1;
    ListaMreza* lista() const { return lista_; }

public slots:
    void Command1_Click();

protected:
    void Form_Load() override;

private:
    // The grid's count of articles, read again.
    qint64 procitaj();
    // Re-reads until the count differs from pre (at most kNajvise extra); the extra re-reads.
    int cekaj(qint64 pre);

    ListaMreza* lista_;
};
