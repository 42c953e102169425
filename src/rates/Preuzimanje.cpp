/*
 * Fetches one document at a time and reports it once through a callback. preuzmi() starts the
 * request and the clock. The clock and the reply's handlers put the first fault they meet into
 * greska_ and abort the reply. An abort also ends in the finished handler, so success and failure
 * alike leave through zavrsi(), which clears the state and then calls back. prekini() leaves by
 * another way: it cuts the handlers off first, so nothing is reported.
 */
#include "rates/Preuzimanje.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
// Both limits are shared by all fetchers of the process.
int g_vremeMs = 30000;
qint64 g_granica = 1024 * 1024;

bool dozvoljenaSema(const QUrl& u) {
    const QString s = u.scheme().toLower();
    return s == QLatin1String("http") || s == QLatin1String("https");
}
}  // namespace

void MreznoPreuzimanje::postaviVremeMs(int ms) { g_vremeMs = ms; }
int MreznoPreuzimanje::vremeMs() { return g_vremeMs; }
void MreznoPreuzimanje::postaviGranicu(qint64 bajtova) { g_granica = bajtova; }

MreznoPreuzimanje::MreznoPreuzimanje(QObject* roditelj)
    : Preuzimac(roditelj), mreza_(new QNetworkAccessManager(this)), sat_(new QTimer(this)) {
    sat_->setSingleShot(true);
    // The clock is started once per fetch and not restarted by arriving data, so it limits the
    // whole transfer, redirects included.
    connect(sat_, &QTimer::timeout, this, [this] {
        if (!odgovor_) return;
        if (greska_.isEmpty())
            greska_ = QStringLiteral("server nije odgovorio za ") + QString::number(g_vremeMs / 1000) +
                      QStringLiteral(" sekundi");
        odgovor_->abort();
    });
}

MreznoPreuzimanje::~MreznoPreuzimanje() { prekini(); }

bool MreznoPreuzimanje::preuzmi(const QString& adresa, Gotovo gotovo) {
    if (uToku()) return false;
    const QUrl url(adresa);
    QNetworkRequest zahtev(url);
    // With this policy the reply waits at each redirect until redirectAllowed() is emitted, which
    // lets the handler below check the scheme first.
    zahtev.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    zahtev.setMaximumRedirectsAllowed(10);
    QNetworkReply* o = mreza_->get(zahtev);
    odgovor_ = o;
    gotovo_ = std::move(gotovo);
    greska_.clear();
    auto odustani = [this, o](const QString& greska) {
        if (greska_.isEmpty()) greska_ = greska;
        o->abort();
    };
    sat_->start(g_vremeMs);
    connect(o, &QNetworkReply::redirected, this, [o, odustani](const QUrl& u) {
        if (dozvoljenaSema(u))
            emit o->redirectAllowed();
        else
            odustani(QStringLiteral("server preusmerava na adresu koja nije http ili https"));
    });
    auto prevelik = [odustani] { odustani(QStringLiteral("odgovor je veći od 1 MB")); };
    // A declared length over the limit ends the fetch before the body is read; the progress
    // handler below covers replies that declare none.
    connect(o, &QNetworkReply::metaDataChanged, this, [o, prevelik] {
        const QVariant duzina = o->header(QNetworkRequest::ContentLengthHeader);
        if (duzina.isValid() && duzina.toLongLong() > g_granica) prevelik();
    });
    connect(o, &QNetworkReply::downloadProgress, this, [prevelik](qint64 primljeno, qint64) {
        if (primljeno > g_granica) prevelik();
    });
    connect(o, &QNetworkReply::finished, this, [this, o] {
        Odgovor r;
        // This test must come first: an aborted reply also carries an error of its own, which
        // would hide the real reason.
        if (!greska_.isEmpty()) {
            r.greska = greska_;
        } else if (o->error() == QNetworkReply::ProtocolUnknownError) {
            // The request itself is http or https: only a redirect leads to another scheme.
            r.greska = QStringLiteral("server preusmerava na adresu koja nije http ili https");
        } else if (o->error() != QNetworkReply::NoError) {
            const int status = o->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            r.greska = status >= 400 ? QStringLiteral("server je vratio grešku HTTP ") + QString::number(status)
                                     : QStringLiteral("veza sa serverom nije uspela (") + o->errorString() +
                                           QLatin1Char(')');
        } else {
            // One byte more than the limit is asked for, so a body of exactly 1048576 bytes passes
            // and a longer one shows itself.
            r.telo = o->read(g_granica + 1);
            if (r.telo.size() > g_granica) {
                r.telo.clear();
                r.greska = QStringLiteral("odgovor je veći od 1 MB");
            }
        }
        zavrsi(r);
    });
    return true;
}

void MreznoPreuzimanje::zavrsi(const Odgovor& o) {
    sat_->stop();
    if (odgovor_) odgovor_->deleteLater();
    // Cleared before the callback runs, so uToku() is already false there and a new fetch can be
    // started from it.
    odgovor_ = nullptr;
    // The callback may close the window that owns this fetcher: nothing of it is touched after.
    const Gotovo g = std::move(gotovo_);
    gotovo_ = {};
    if (g) g(o);
}

void MreznoPreuzimanje::prekini() {
    sat_->stop();
    gotovo_ = {};
    if (QNetworkReply* o = odgovor_) {
        odgovor_ = nullptr;
        // Must precede abort(), which emits finished and would otherwise run zavrsi().
        disconnect(o, nullptr, this, nullptr);
        o->abort();
        o->deleteLater();
    }
}
