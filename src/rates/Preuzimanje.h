#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Fetches one document over http or https without blocking: the answer comes to the
// callback once, as the body or as a fault in Serbian. Deleting the fetcher, or prekini(),
// aborts a fetch under way and its callback never runs.
class Preuzimac : public QObject {
    Q_OBJECT
public:
    struct Odgovor {
        QByteArray telo;
        QString greska;  // empty on success
    };
    using Gotovo = std::function<void(const Odgovor&)>;

    using QObject::QObject;
    ~Preuzimac() override = default;
    // Starts a fetch; false when one is still under way (nothing is started then).
    virtual bool preuzmi(const QString& adresa, Gotovo gotovo) = 0;
    virtual void prekini() = 0;
    virtual bool uToku() const = 0;
};

// The fetcher over QNetworkAccessManager: a time-out, a size limit, redirects followed only
// to http and https, and a TLS error as a failure.
class MreznoPreuzimanje : public Preuzimac {
    Q_OBJECT
public:
    explicit MreznoPreuzimanje(QObject* roditelj = nullptr);
    ~MreznoPreuzimanje() override;

    bool preuzmi(const QString& adresa, Gotovo gotovo) override;
    void prekini() override;
    bool uToku() const override { return !odgovor_.isNull(); }

    // 30 s unless set otherwise (tests shorten it).
    static void postaviVremeMs(int ms);
    static int vremeMs();
    // 1 MB unless set otherwise.
    static void postaviGranicu(qint64 bajtova);

private:
    void zavrsi(const Odgovor& o);

    QNetworkAccessManager* mreza_;
    QPointer<QNetworkReply> odgovor_;
    QTimer* sat_;
    Gotovo gotovo_;
    QString greska_;  // a fault found before the reply ends (size, redirect)
};
