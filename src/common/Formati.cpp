#include "common/Formati.h"

#include "common/Promenljive.h"
#include "data/JetCompat.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

namespace Funkcije {

namespace {
// The patterns hold a run of ten zeros after the decimal sign at most.
constexpr int kNajviseDecimala = 10;
}  // namespace

QLocale SrpskiLokal() { return QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia); }

QString FormatBroja(double vrednost, int decimale) {
    const int d = std::clamp(decimale, 0, kNajviseDecimala);
    double v = JetCompat::roundHalfEven(vrednost, d);
    if (v == 0) v = 0;  // no "-0"
    return SrpskiLokal().toString(v, 'f', d);
}

QString BrojZaUnos(double vrednost) {
    QLocale l = SrpskiLokal();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(vrednost, 'g', 15);
}

QString FormatBroja(double vrednost) { return FormatBroja(vrednost, Promenljive::Decimale); }

QString FormatDatuma(const QVariant& vrednost) {
    if (vrednost.isNull()) return {};
    const QString t = vrednost.toString();
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid()) return t;
    return d.toString(QStringLiteral("dd.MM.yyyy")) + t.mid(10);
}

QString FormatDaNe(const QVariant& vrednost) {
    if (vrednost.isNull()) return {};
    return vrednost.toDouble() != 0 ? QStringLiteral("Da") : QStringLiteral("Ne");
}

namespace {

constexpr QChar kRazdvojnik = u'.';

// The keys of a typing read from a section: the day, month and year typed (or held before),
// the section the typing stands in and its digits so far. A year takes four digits; two
// digits are the year that ends in them within the hundred years up to 20 years after
// today's (GodinaOdDveCifre), shown as soon as they are typed; a year left at one or three
// digits is no date.
struct Citanje {
    int dmg[3] = {0, 0, 0};
    int sekcija = 0;
    QString cifre;
    bool posleSamog = false;       // the last digit moved the typing on by itself
    bool godinaPuna = false;       // the last key filled the year
    int cifaraGodine = 0;          // the digits of the year typed last
    bool godinaZatvorena = false;  // the year was filled, or a separator typed in it
    bool visak = false;            // keys came after the year was closed
    QDate datum() const { return QDate(dmg[2], dmg[1], dmg[0]); }
    bool dveCifreGodine() const { return sekcija == 2 && cifaraGodine == 2; }
    // The date the typing gives when it ends here.
    QDate konacan() const { return cifaraGodine % 2 ? QDate() : datum(); }
};

Citanje citajTastere(const QString& tasteri, const QDate& pre, int odSekcije, int danas) {
    Citanje c;
    c.dmg[0] = pre.day();
    c.dmg[1] = pre.month();
    c.dmg[2] = pre.year();
    c.sekcija = odSekcije;
    for (const QChar k : tasteri) {
        c.godinaPuna = false;
        if (c.godinaZatvorena) c.visak = true;
        if (k == kRazdvojnik) {
            if (!(c.posleSamog && c.cifre.isEmpty())) {
                if (c.sekcija == 2) c.godinaZatvorena = true;
                c.sekcija = std::min(c.sekcija + 1, 2);
                c.cifre.clear();
            }
            c.posleSamog = false;
            continue;
        }
        c.posleSamog = false;
        c.cifre += k;
        const int n = c.cifre.toInt();
        bool pun = false;
        switch (c.sekcija) {
        case 0: pun = c.cifre.size() >= 2 || n > 3; break;
        case 1: pun = c.cifre.size() >= 2 || n > 1; break;
        default: pun = c.cifre.size() >= 4; break;
        }
        // A day past 31 or a month past 12 is left out; the section still moves on.
        const int najvise[3] = {31, 12, 9999};
        if ((c.sekcija < 2 ? n > 0 : pun) && n <= najvise[c.sekcija]) c.dmg[c.sekcija] = n;
        if (c.sekcija == 2) {
            c.cifaraGodine = int(c.cifre.size());
            if (c.cifaraGodine == 2) c.dmg[2] = GodinaOdDveCifre(n, danas);
        }
        if (!pun) continue;
        c.cifre.clear();
        if (c.sekcija < 2) {
            ++c.sekcija;
            c.posleSamog = true;
        } else {
            c.godinaPuna = true;
            c.godinaZatvorena = true;
        }
    }
    return c;
}

// A date box typed as a whole. The keys typed since the typing began (digits, separators
// ". , / -" and Right) are read as the date: each section takes its digits and moves on by
// itself when it is full (a day of 4-9 or a month of 2-9 after one digit), a separator or
// Right ends the section being typed, and a separator right after a section moved on by
// itself is the one the user meant for it. Typing begins in the section the cursor is in
// (a click, Tab or Shift+Tab into the box, Left); when it began past the day and the keys
// read from the day make a whole date, that date is what was meant. So "01102026",
// "1.10.2026", "01.10.2026" and "1", Right, "10", Right, "2026" all give 01.10.2026,
// wherever the box was entered; "1.10.26" and "011026" give it too (a two-digit year as
// GodinaOdDveCifre reads it in today's year: "99" is 1999 while 2099 is more than 20 years
// ahead). A day past the end of the month shown waits for the month typed after it (31,
// then 10, gives 31.10); a date that does not exist ("31.4.2026") or a year left at one or
// three digits is refused: the box goes back to the date it held before the typing, never
// the typed day and month with its old year. Left and Right move
// between the sections; every other key is the box's own.
class DatumPolje : public QDateEdit {
public:
    explicit DatumPolje(QWidget* roditelj) : QDateEdit(roditelj) { lineEdit()->installEventFilter(this); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const QString t = e->text();
        const bool obican = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool bezShifta = obican && !(e->modifiers() & Qt::ShiftModifier);
        if (obican && t.size() == 1 && t[0].isDigit() && t[0].unicode() < 128) {
            otkucaj(t[0]);
            e->accept();
            return;
        }
        if ((obican && t.size() == 1 && QStringLiteral(".,/-").contains(t[0])) ||
            (bezShifta && e->key() == Qt::Key_Right)) {
            otkucaj(kRazdvojnik);
            e->accept();
            return;
        }
        prekini();
        if (bezShifta && e->key() == Qt::Key_Left) {
            izaberi(std::max(0, vrsta(currentSection()) - 1));
            e->accept();
            return;
        }
        QDateEdit::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        prekini();
        QDateEdit::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        prekini();
        QDateEdit::focusOutEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        prekini();
        QDateEdit::mousePressEvent(e);
    }
    // A click into the text chooses the section anew.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == lineEdit() && e->type() == QEvent::MouseButtonPress) prekini();
        return QDateEdit::eventFilter(o, e);
    }

private:
    // The typing in progress: its keys, the section it began in (-1: none), the date the
    // box held before it and the date it last showed.
    QString tasteri_;
    int pocetak_ = -1;
    int sekcija_ = 0;
    QDate pre_;
    QDate prikazan_;

    static int vrsta(QDateTimeEdit::Section s) {
        switch (s) {
        case QDateTimeEdit::DaySection: return 0;
        case QDateTimeEdit::MonthSection: return 1;
        case QDateTimeEdit::YearSection: return 2;
        default: return -1;
        }
    }
    static QDateTimeEdit::Section deo(int v) {
        return v == 0 ? QDateTimeEdit::DaySection : v == 1 ? QDateTimeEdit::MonthSection : QDateTimeEdit::YearSection;
    }
    bool uOpsegu(const QDate& d) const { return d.isValid() && d >= minimumDate() && d <= maximumDate(); }

    Citanje citaj(int odSekcije) const { return citajTastere(tasteri_, pre_, odSekcije, QDate::currentDate().year()); }
    void pocni() {
        // Typing goes on only where it left off; a section or a date chosen meanwhile (the
        // box set from outside, the calendar) starts it afresh.
        if (pocetak_ >= 0 && currentSection() == deo(sekcija_) && date() == prikazan_) return;
        pre_ = date();
        prikazan_ = pre_;
        pocetak_ = std::clamp(vrsta(currentSection()), 0, 2);
        tasteri_.clear();
    }
    void prikazi(const QDate& d) {
        if (!uOpsegu(d) || d == date()) return;
        setDate(d);
        prikazan_ = date();
    }
    void izaberi(int v) {
        sekcija_ = v;
        // The section chosen after the box has shown the date.
        for (int i = 0; i < sectionCount(); ++i)
            if (sectionAt(i) == deo(v)) setCurrentSectionIndex(i);
        setSelectedSection(deo(v));
    }
    // A date that does not exist: the box goes back to what it held, the day chosen for a
    // new try.
    void odbij() {
        tasteri_.clear();
        pocetak_ = -1;
        if (date() != pre_) setDate(pre_);
        QApplication::beep();
        izaberi(0);
    }
    void otkucaj(QChar k) {
        pocni();
        tasteri_ += k;
        Citanje c = citaj(pocetak_);
        if (pocetak_ > 0) {
            // A whole date typed after the box was entered past its day: its year filled,
            // or two digits of it typed where the keys read from the box's section ran
            // past the year or filled it with a year no one types (0126).
            const Citanje odDana = citaj(0);
            const bool preko = c.visak || (c.godinaPuna && c.dmg[2] < 1000);
            if (odDana.godinaPuna || (preko && odDana.dveCifreGodine())) {
                pocetak_ = 0;
                c = odDana;
            }
        }
        const QDate d = c.datum();
        if (c.godinaPuna && !uOpsegu(d)) {
            // Begun past the day, the keys may still make a whole date read from the day
            // ("01102026" after a click on the month fills the year with "1020" on the way):
            // a year filled on the way that the box cannot hold waits for the typing's end.
            if (pocetak_ > 0) {
                izaberi(c.sekcija);
                return;
            }
            odbij();
            return;
        }
        // A day past the end of the month typed so far shows once its month comes.
        prikazi(d);
        izaberi(c.sekcija);
    }
    // The typing ends (another key, a click, the focus leaves): what it left of a date that
    // does not exist is refused.
    void prekini() {
        if (pocetak_ >= 0 && !tasteri_.isEmpty() && !uOpsegu(citaj(pocetak_).konacan())) odbij();
        tasteri_.clear();
        pocetak_ = -1;
    }
};

}  // namespace

int GodinaOdDveCifre(int cifre, int danas) {
    const int najranija = danas - 79;
    return najranija + ((cifre - najranija) % 100 + 100) % 100;
}

QDate OtkucaniDatum(const QString& tasteri, const QDate& pre, const QDate& danas) {
    QString t = tasteri;
    for (const QChar r : {u',', u'/', u'-'}) t.replace(r, kRazdvojnik);
    const QDate d = citajTastere(t, pre, 0, danas.year()).konacan();
    return d.isValid() ? d : QDate();
}

namespace {
// Puts its box's cursor at the start once the focus has left the box for good (not for a
// pop-up of the box's own): the box then shows its text from the first character.
class PocetakPoIzlasku : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            if (auto* l = qobject_cast<QLineEdit*>(o)) l->setCursorPosition(0);
        return false;
    }
};
}  // namespace

void OdPocetkaPoIzlasku(QLineEdit* polje) { polje->installEventFilter(new PocetakPoIzlasku(polje)); }

void PrikaziOdPocetka(QLineEdit* polje, const QString& tekst) {
    polje->setText(tekst);
    polje->setCursorPosition(0);
}

void IzaberiOdPocetka(QLineEdit* polje) {
    // After the focus change, which places the cursor itself.
    QTimer::singleShot(0, polje, [polje] { polje->setSelection(int(polje->text().size()), -int(polje->text().size())); });
}

QDateEdit* PoljeDatuma(QWidget* roditelj, const QString& ime) {
    auto* d = new DatumPolje(roditelj);
    d->setObjectName(ime);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
}

}  // namespace Funkcije
