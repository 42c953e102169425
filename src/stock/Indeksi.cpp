/*
 * Brings the open database's indexes in line with a fixed table of definitions. The statements
 * built from that table are compared by name with the indexes present, and the missing ones are
 * created and the superseded ones dropped in one transaction.
 */
#include "stock/Indeksi.h"

#include "data/Baza.h"

namespace Zalihe {

QStringList indeksi() {
    // Each row holds the index name, its table and its column list, in the order the placeholders
    // %1, %2 and %3 take them.
    static const char* const kIndeksi[][3] = {
        {"ulaz_dok", "ulaz", "u_dok"},
        {"izlaz_dok", "izlaz", "i_dok"},
        {"usluge_dok", "usluge", "u_dok"},
        {"nivelacije_dok", "nivelacije", "n_dok"},
        {"kartice_dok", "kartice", "k_dok"},
        {"kartice_izvod", "kartice", "k_izvod"},
        {"dokplac_dok", "dokplac", "d_iddok"},
        {"stavkenaloga_nalog", "stavkenaloga", "s_nalog"},
        {"ulaz_kartica", "ulaz", "u_art, u_mag, u_dok, u_kol, u_dat, u_ncena, u_rab, u_tro, u_pcena"},
        {"izlaz_kartica", "izlaz", "i_art, i_mag, i_dok, i_kol, i_dat, i_ncena, i_rab, i_pcena"},
        {"ulaz_mag", "ulaz", "u_mag"},
        {"izlaz_mag", "izlaz", "i_mag"},
        {"dokumenti_nad", "dokumenti", "d_nad"},
        {"dokumenti_dat", "dokumenti", "d_dat, d_mag"},
    };
    QStringList l;
    for (const auto& i : kIndeksi)
        l << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                 .arg(QLatin1String(i[0]), QLatin1String(i[1]), QLatin1String(i[2]));
    return l;
}

void napraviIndekse() {
    const QStringList postojeci = [] {
        QStringList l;
        // Restricted to the main schema, so an index in a temporary or attached database does not
        // count as present.
        QSqlQuery q = Sql::izvrsi(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'index'"));
        while (Sql::sledeci(q)) l << q.value(0).toString();
        return l;
    }();
    QStringList nedostaju;
    // Split at spaces, "CREATE INDEX IF NOT EXISTS ulaz_dok ON ..." has the name at position 5,
    // counting from 0, so the statement's wording must keep it there. Only names are compared:
    // changing the columns of an existing index needs a new name to take effect.
    for (const QString& s : indeksi())
        if (!postojeci.contains(s.section(QLatin1Char(' '), 5, 5), Qt::CaseInsensitive)) nedostaju << s;
    // Indexes that the ones above replace: their columns lead the new ones.
    QStringList suvisni;
    for (const QString& ime : {QStringLiteral("ulaz_art_mag"), QStringLiteral("izlaz_art_mag"), QStringLiteral("ulaz_art_mag_kol"),
                               QStringLiteral("izlaz_art_mag_kol")})
        if (postojeci.contains(ime, Qt::CaseInsensitive)) suvisni << ime;
    // Returning here spares an up-to-date database the transaction.
    if (nedostaju.isEmpty() && suvisni.isEmpty()) return;
    Transakcija t;
    for (const QString& s : nedostaju) Sql::izvrsi(s);
    for (const QString& ime : suvisni) Sql::izvrsi(QStringLiteral("DROP INDEX IF EXISTS ") + ime);
    t.potvrdi();
}

}  // namespace Zalihe
