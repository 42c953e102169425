#include "common/Kolone.h"

#include "common/Funkcije.h"
#include "common/Procedura.h"
#include "common/Promenljive.h"
#include "common/Prozor.h"
#include "common/Twips.h"
#include "common/UpisFajla.h"
#include "data/JetCompat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTextStream>
#include <algorithm>
#include <cmath>

namespace Funkcije {

namespace {

const QString kModul = QStringLiteral("Funkcije");
const QString kDrugaMreza = QStringLiteral("datagrid2");
const QString kNovRed = QStringLiteral("\r\n");

// A stored width above this is taken for garbage and replaced by kZamenskaSirina.
constexpr double kNajvecaSirina = 100000;
constexpr double kZamenskaSirina = 2000;

// The control of the window with the given name, compared without regard to case.
QTableView* kontrola(Prozor* frm, const QString& ime) {
    for (QTableView* t : frm->findChildren<QTableView*>())
        if (t->objectName().compare(ime, Qt::CaseInsensitive) == 0) return t;
    return nullptr;
}

int brojKolona(const QTableView* grid) { return grid ? grid->horizontalHeader()->count() : 0; }

// The widget that carries the window's outer frame: the MDI frame of a child window,
// otherwise the window itself.
QWidget* okvir(Prozor* frm) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frm->parentWidget())) return sub;
    return frm;
}

void postaviSpoljnuVelicinu(QWidget* w, const QSize& spoljna) {
    if (w->isWindow()) {
        const QSize ram = w->frameGeometry().size() - w->size();
        w->resize(spoljna - ram);
    } else {
        w->resize(spoljna);
    }
}

// A number as a number line of the file holds it: the sign's place (a blank for a
// positive number), the whole number, a blank.
QString brojLinija(double twips) {
    const qint64 n = qint64(JetCompat::roundHalfEven(twips, 0));
    return n < 0 ? QStringLiteral("-%1 ").arg(-n) : QStringLiteral(" %1 ").arg(n);
}

QString kolonaLinija(int indeks, double twips) {
    return QStringLiteral("%1=%2").arg(indeks).arg(qint64(JetCompat::roundHalfEven(twips, 0)));
}

[[noreturn]] void konverzija() {
    throw GreskaIzuzetak(BrojGreske::Konverzija, QStringLiteral("Neodgovarajući tip podatka"));
}

double broj(const QString& tekst) {
    bool ok = false;
    const double d = tekst.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) konverzija();
    return d;
}

}  // namespace

QString FajlKolona(const QString& imeProzora) { return FajlKolona(imeProzora, Promenljive::RegGrupa); }

QString FajlKolona(const QString& imeProzora, const QString& regGrupa) {
    QString ime = imeProzora;
    if (imeProzora == QLatin1String("frmRegistratori") ||
        imeProzora.toLower().startsWith(QLatin1String("frmdokum")))
        ime += regGrupa;
    return uFolderu(QStringLiteral("settings/") + ime + QStringLiteral(".ini"));
}

void SnimiKolone(Prozor* frm, QTableView* grid, const QString& mode) {
    SnimiKolone(frm, grid, mode, Promenljive::RegGrupa);
}

void SnimiKolone(Prozor* frm, QTableView* grid, const QString& mode, const QString& regGrupa) {
    Procedura p(kModul, QStringLiteral("SnimiKolone"), OblikGreske::Obavestenje);
    if (!frm || !grid) return;
    const QString putanja = FajlKolona(frm->Name(), regGrupa);

    // The lines are gathered and the file written whole at the end, beside the old one and
    // put over it only when every byte got there (UpisFajla).
    QByteArray sadrzaj;
    bool otvoren = false;
    p.korak([&] {
        // The folder comes with the program, but one lost or never delivered must not
        // cost the user every layout: it is made here.
        const QString folder = QFileInfo(putanja).absolutePath();
        if (!QDir().mkpath(folder))
            throw GreskaIzuzetak(75, QStringLiteral("Folder ne može da se napravi: ") + folder);
        if (QFileInfo(putanja).isDir())
            throw GreskaIzuzetak(75, UpisFajla::porukaNijeUpisan(putanja, QStringLiteral("na tom mestu je folder")));
        otvoren = true;
    });
    // Every line is a step of its own: with no file each one reports that it could not be written.
    const auto pisi = [&](const QString& linija) {
        p.korak([&] {
            if (!otvoren) throw GreskaIzuzetak(52, QStringLiteral("Pogrešno ime ili broj fajla"));
            sadrzaj += (linija + kNovRed).toUtf8();
        });
    };
    const auto pisiMrezu = [&](QTableView* mreza, const QString& zaglavlje) {
        const int n = brojKolona(mreza);
        if (n <= 2) return;
        pisi(zaglavlje);
        for (int i = 0; i < n; ++i) pisi(kolonaLinija(i, Twips::uTwips(mreza->columnWidth(i), mreza)));
    };

    // The window's outer size in its normal state: a maximised or minimised window stores
    // the size it comes back to, so the next opening fits the area as this one did.
    QWidget* o = okvir(frm);
    QSize velicina = RegistarProzora::normalnaVelicina(o);
    // Never below the window's minimum: a size the window cannot take is no layout.
    velicina = velicina.expandedTo(o->minimumSize());
    if (o != frm) velicina = velicina.expandedTo(frm->minimumSize() + RegistarProzora::okvirDeteta(o));
    pisi(QLatin1Char('(') + frm->Name().toLower() + QLatin1Char(')'));
    pisi(brojLinija(Twips::uTwips(velicina.width(), frm)));
    pisi(brojLinija(Twips::uTwips(velicina.height(), frm)));
    pisiMrezu(grid, QLatin1Char('(') + grid->objectName().toLower() + QLatin1Char(')'));
    if (mode == QLatin1String("append")) {
        QTableView* druga = kontrola(frm, kDrugaMreza);
        if (!druga)
            p.greska({730, QStringLiteral("Kontrola '%1' nije pronađena").arg(kDrugaMreza)});
        else
            pisiMrezu(druga, QStringLiteral("(datagrid2)"));
    }
    p.korak([&] {
        if (!otvoren) return;
        // A layout the file already holds as it stands is not written again: the write waits
        // for the disk, and each closing of a window would pay it. A file that could not be
        // written is still told of.
        const QFileInfo fajl(putanja);
        if (fajl.isFile() && (fajl.permissions() & QFileDevice::WriteOwner) && fajl.size() == sadrzaj.size()) {
            QFile f(putanja);
            if (f.open(QIODevice::ReadOnly) && f.readAll() == sadrzaj) return;
        }
        // A file that cannot be written whole leaves the old one as it was.
        UpisFajla::zameniIliGreska(putanja, sadrzaj);
    });
}

void UcitajKolone(Prozor* frm, QTableView* grid) { UcitajKolone(frm, grid, Promenljive::RegGrupa); }

void UcitajKolone(Prozor* frm, QTableView* grid, const QString& regGrupa) {
    Procedura p(kModul, QStringLiteral("UcitajKolone"), OblikGreske::Obavestenje);
    if (!frm || !grid) return;
    const QString putanja = FajlKolona(frm->Name(), regGrupa);
    if (!QFile::exists(putanja)) return;

    QStringList linije;
    if (!p.korak([&] {
            QFile f(putanja);
            if (!f.open(QIODevice::ReadOnly))
                throw GreskaIzuzetak(BrojGreske::NemaFajla, QStringLiteral("Fajl ne može da se pročita: ") + putanja);
            QTextStream in(&f);
            in.setEncoding(QStringConverter::Utf8);
            while (!in.atEnd()) {
                QString l = in.readLine();
                if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
                linije << l;
            }
        }))
        return;

    const QString prozorSekcija = QLatin1Char('(') + frm->Name().toLower() + QLatin1Char(')');
    const QString mrezaSekcija = QLatin1Char('(') + grid->objectName().toLower() + QLatin1Char(')');
    int i = 0;
    const int n = linije.size();

    // The window's size: the next two number items (an item ends at a comma or at the end
    // of its line, blanks around it do not count).
    const auto velicina = [&] {
        QStringList stavke;
        while (stavke.size() < 2 && i < n)
            for (const QString& s : linije.at(i++).split(QLatin1Char(','))) stavke << s;
        p.korak([&] {
            if (stavke.size() < 2) throw GreskaIzuzetak(62, QStringLiteral("Čitanje posle kraja fajla"));
            const double sirina = broj(stavke.at(0));
            const double visina = broj(stavke.at(1));
            QWidget* o = okvir(frm);
            if (o->isMaximized()) return;  // a maximised window keeps its size
            if (o->isMinimized())
                throw GreskaIzuzetak(384, QStringLiteral("Prozor ne može da se pomeri ili promeni veličinu dok je "
                                                         "minimizovan ili maksimizovan"));
            postaviSpoljnuVelicinu(o, QSize(Twips::uPiksele(sirina, frm), Twips::uPiksele(visina, frm)));
        });
    };

    // One column line of the target grid: "index=width".
    const auto kolona = [&](QTableView* cilj, const QString& linija) {
        p.korak([&] {
            const int jednako = linija.indexOf(QLatin1Char('='));
            if (jednako < 0) throw GreskaIzuzetak(5, QStringLiteral("Nevažeći poziv procedure ili argument"));
            bool ok = false;
            const int indeks = linija.left(jednako).trimmed().toInt(&ok);
            if (!ok) konverzija();
            if (indeks < 0) throw GreskaIzuzetak(9, QStringLiteral("Indeks izvan opsega"));
            // A width that is not a number is reported and the column gets the stand-in width.
            bool jesteBroj = false;
            double sirina = linija.mid(jednako + 1).trimmed().toDouble(&jesteBroj);
            if (!jesteBroj || !std::isfinite(sirina)) {
                p.greska({BrojGreske::Konverzija, QStringLiteral("Neodgovarajući tip podatka")});
                sirina = kZamenskaSirina;
            }
            if (sirina > kNajvecaSirina) sirina = kZamenskaSirina;
            if (!cilj || indeks >= brojKolona(cilj)) return;  // a column the grid does not have
            if (sirina < 0) throw GreskaIzuzetak(380, QStringLiteral("Nevažeća vrednost svojstva"));
            cilj->setColumnWidth(indeks, Twips::uPiksele(sirina, cilj));
        });
    };

    while (i < n) {
        const QString linija = linije.at(i++);
        const QString malim = linija.toLower();
        if (malim == prozorSekcija) {
            velicina();
        } else if (malim == mrezaSekcija) {
            // The rest of the file is the grid's column list; "(datagrid2)" moves on to the
            // window's second grid.
            QTableView* cilj = grid;
            while (i < n) {
                const QString l = linije.at(i++);
                if (l == QLatin1String("(datagrid2)")) {
                    cilj = kontrola(frm, kDrugaMreza);
                    if (!cilj) p.greska({730, QStringLiteral("Kontrola '%1' nije pronađena").arg(kDrugaMreza)});
                } else {
                    kolona(cilj, l);
                }
            }
        }
    }
}

}  // namespace Funkcije
