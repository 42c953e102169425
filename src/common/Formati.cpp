#include "common/Formati.h"

#include "common/Promenljive.h"
#include "data/JetCompat.h"

#include <QDate>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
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

// A date box typed as a whole: each section takes its digits and moves on by itself when it is
// full (a day of 4-9 or a month of 2-9 after one digit), a separator (". , / -") ends the
// section being typed, and a separator right after a section moved on by itself is the one
// the user meant for it. So "01102026", "1.10.2026" and "01.10.2026" all give 01.10.2026,
// whatever the box held and wherever the cursor was in the section. A day past the end of
// the month shown waits for the month typed after it (31, then 10, gives 31.10). Every
// other key is the box's own.
class DatumPolje : public QDateEdit {
public:
    explicit DatumPolje(QWidget* roditelj) : QDateEdit(roditelj) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const QString t = e->text();
        const bool obican = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (obican && t.size() == 1 && t[0].isDigit() && t[0].unicode() < 128) {
            cifra(t[0].unicode() - '0');
            e->accept();
            return;
        }
        if (obican && t.size() == 1 && QStringLiteral(".,/-").contains(t[0])) {
            razdvojnik();
            e->accept();
            return;
        }
        prekini();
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

private:
    // The typing in progress: the section, its digits so far, and the day, month and year
    // typed or shown (the day as typed, even past the end of the month shown).
    int sekcija_ = -1;
    QString cifre_;
    int dmg_[3] = {0, 0, 0};
    bool posleSamog_ = false;  // the last digit moved the typing on by itself

    void prekini() {
        sekcija_ = -1;
        cifre_.clear();
        posleSamog_ = false;
    }
    void pocni() {
        // Typing goes on only in the section it left off in; a section chosen meanwhile (the
        // box set from outside, a click) starts it afresh.
        if (sekcija_ >= 0 && currentSection() == deo(sekcija_)) return;
        const QDate d = date();
        dmg_[0] = d.day();
        dmg_[1] = d.month();
        dmg_[2] = d.year();
        sekcija_ = std::clamp(vrsta(currentSection()), 0, 2);
        cifre_.clear();
    }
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
    // Shows the typed date; a day past the month's end shows as its last day for now.
    void prikazi() {
        const QDate mesec(dmg_[2], dmg_[1], 1);
        if (!mesec.isValid()) return;
        const QDate d(dmg_[2], dmg_[1], std::min(dmg_[0], mesec.daysInMonth()));
        if (d >= minimumDate() && d <= maximumDate()) setDate(d);
    }
    void izaberi(int v) {
        sekcija_ = v;
        cifre_.clear();
        // The section chosen after the box has shown the date.
        for (int i = 0; i < sectionCount(); ++i)
            if (sectionAt(i) == deo(v)) setCurrentSectionIndex(i);
        setSelectedSection(deo(v));
    }
    void cifra(int c) {
        pocni();
        posleSamog_ = false;
        cifre_ += QChar(u'0' + c);
        const int n = cifre_.toInt();
        bool pun = false;
        switch (sekcija_) {
        case 0: pun = cifre_.size() >= 2 || n > 3; break;
        case 1: pun = cifre_.size() >= 2 || n > 1; break;
        default: pun = cifre_.size() >= 4; break;
        }
        // A day past 31 or a month past 12 is left out; the section still moves on.
        const int najvise[3] = {31, 12, 9999};
        if ((sekcija_ < 2 ? n > 0 : pun) && n <= najvise[sekcija_]) {
            dmg_[sekcija_] = n;
            prikazi();
        }
        if (!pun) return;
        if (sekcija_ < 2) {
            izaberi(sekcija_ + 1);
            posleSamog_ = true;
        } else {
            izaberi(2);
        }
    }
    void razdvojnik() {
        pocni();
        if (posleSamog_ && cifre_.isEmpty()) {
            posleSamog_ = false;
            return;
        }
        posleSamog_ = false;
        izaberi(std::min(sekcija_ + 1, 2));
    }
};

}  // namespace

QDateEdit* PoljeDatuma(QWidget* roditelj, const QString& ime) {
    auto* d = new DatumPolje(roditelj);
    d->setObjectName(ime);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
}

}  // namespace Funkcije
