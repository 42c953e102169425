#include "data/JetCompat.h"

#include "data/Baza.h"

#include <QSqlDriver>
#include <QString>
#include <QVariant>
#include <QVarLengthArray>
#include <sqlite3.h>
#include <unicode/ucol.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace JetCompat {

double vbVal(const char* p) {
    if (!p) return 0.0;
    auto skip = [&] { while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p; };
    skip();
    if (p[0] == '&' && (p[1] == 'H' || p[1] == 'h' || p[1] == 'O' || p[1] == 'o')) {
        const unsigned base = (p[1] == 'H' || p[1] == 'h') ? 16 : 8;
        // A hexadecimal or octal number is a 16-bit Integer while it fits 16 bits and a
        // 32-bit Long above that, both signed: &HFFFF is -1, &H10000 is 65536,
        // &HFFFFFFFF is -1. Digits beyond 32 bits push the high ones out, so a longer
        // text gives the Long of its low 32 bits (&H100000001 is 1).
        std::uint32_t v = 0;
        for (p += 2;; ++p) {
            skip();
            const unsigned d = (*p >= '0' && *p <= '9')   ? unsigned(*p - '0')
                               : (*p >= 'a' && *p <= 'f') ? unsigned(*p - 'a' + 10)
                               : (*p >= 'A' && *p <= 'F') ? unsigned(*p - 'A' + 10)
                                                          : 99u;
            if (d >= base) break;
            v = v * base + d;  // unsigned: wraps modulo 2^32
        }
        if (v <= 0xFFFFu) return double(std::int16_t(std::uint16_t(v)));
        return double(std::int32_t(v));
    }
    std::string s;
    if (*p == '+' || *p == '-') s += *p++;
    bool dot = false, digits = false;
    for (;; ++p) {
        skip();
        if (*p >= '0' && *p <= '9') {
            s += *p;
            digits = true;
        } else if (*p == '.' && !dot) {
            s += '.';
            dot = true;
        } else {
            break;
        }
    }
    if (digits && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) {
        std::string e = "e";
        const char* q = p + 1;
        while (*q == ' ') ++q;
        if (*q == '+' || *q == '-') e += *q++;
        bool ed = false;
        for (; (*q >= '0' && *q <= '9') || *q == ' '; ++q)
            if (*q != ' ') {
                e += *q;
                ed = true;
            }
        if (ed) s += e;
    }
    if (!digits) return 0.0;
    // Read with the C locale's decimal point whatever the user's locale says; a number too
    // large for a double gives an infinity, one too small 0 or a denormal.
    static const locale_t cLokal = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(s.c_str(), nullptr, cLokal);
}

double roundHalfEven(double x, int decimale) {
    // The usual scales from a table (each exactly what pow gives): rounding is on the path
    // of every row of a long walk.
    static const double kSkale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double p = decimale >= 0 && decimale < 16 ? kSkale[decimale] : std::pow(10.0, decimale);
    return std::nearbyint(x * p) / p;  // default rounding mode: ties to even
}

double valStr(double x) {
    if (!std::isfinite(x)) return x;
    // A value whose shortest exact text has 15 significant digits or fewer is that text
    // rounded to 15 digits, so it comes back as it was (the nearest other 15-digit value is
    // farther than the double's own precision). Only the others take the round trip.
    char tekst[32];
    const auto kraj = std::to_chars(tekst, tekst + sizeof tekst, x).ptr;
    int cifara = 0, nula = 0;
    bool pocela = false;
    for (const char* c = tekst; c != kraj && *c != 'e'; ++c) {
        if (*c < '0' || *c > '9') continue;
        if (*c == '0') {
            if (pocela) ++nula;  // significant only when a digit follows
            continue;
        }
        pocela = true;
        cifara += nula + 1;
        nula = 0;
    }
    if (cifara <= 15 && x != 0) return x;  // (-0 comes back as 0)
    // Qt's conversions use the C locale whatever the user's locale is.
    return QByteArray::number(x, 'g', 15).toDouble();
}

QString presavij(const QString& s) { return s.toCaseFolded(); }

uint presavijZnak(uint c) {
    const QString s = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1).toCaseFolded();
    const QList<uint> u = s.toUcs4();
    return u.size() == 1 ? u[0] : c;
}

QString EscapeLike(const QString& tekst, QChar esc) {
    QString r;
    r.reserve(tekst.size() + 4);
    for (const QChar c : tekst) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == esc) r += esc;
        r += c;
    }
    return r;
}

namespace {

void sqlVal(sqlite3_context* ctx, int, sqlite3_value** a) {
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(a[0])); return;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, sqlite3_value_double(a[0])); return;
    default: break;
    }
    const double d = vbVal(reinterpret_cast<const char*>(sqlite3_value_text(a[0])));
    // Whole numbers come back as integers, so val(d_broj) like '%12%' matches "12", not "12.0".
    if (d == std::trunc(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

// One element of a LIKE pattern: any run of characters, any one character, or one
// character taken literally (already case-folded).
struct Znak {
    enum Vrsta { Niz, Jedan, Slovo } vrsta;
    uint c = 0;
};

// The pattern read with its escape character, before folding: an escaped character is a
// literal even when it is "%", "_" or the escape itself, and the escape is compared as
// written (not folded), so an escape letter never catches the other case of itself.
// A pattern that ends in a lone escape character matches nothing, as in SQLite.
bool razlozi(const QString& obrazac, uint esc, QList<Znak>& z) {
    const QList<uint> p = obrazac.toUcs4();
    for (qsizetype i = 0; i < p.size(); ++i) {
        const uint c = p[i];
        if (esc && c == esc) {
            if (i + 1 >= p.size()) return false;
            z.append({Znak::Slovo, presavijZnak(p[++i])});
        } else if (c == '%') {
            z.append({Znak::Niz, 0});
        } else if (c == '_') {
            z.append({Znak::Jedan, 0});
        } else {
            z.append({Znak::Slovo, presavijZnak(c)});
        }
    }
    return true;
}

// Linear backtracking on the last run.
bool likeMatch(const QList<Znak>& p, const uint* s, qsizetype n) {
    qsizetype pi = 0, si = 0, starP = -1, starS = 0;
    while (si < n) {
        if (pi < p.size()) {
            const Znak& z = p[pi];
            if (z.vrsta == Znak::Niz) {
                starP = ++pi;
                starS = si;
                continue;
            }
            if (z.vrsta == Znak::Jedan || z.c == s[si]) {
                ++pi;
                ++si;
                continue;
            }
        }
        if (starP < 0) return false;
        pi = starP;
        si = ++starS;
    }
    while (pi < p.size() && p[pi].vrsta == Znak::Niz) ++pi;
    return pi == p.size();
}

bool likeMatch(const QList<Znak>& p, const QString& tekst) {
    const QList<uint> s = presavij(tekst).toUcs4();
    return likeMatch(p, s.constData(), s.size());
}

QString tekst(sqlite3_value* v) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v))); }

// A pattern read once per statement (a bound pattern stays the same for every row).
struct Obrazac {
    bool ispravan = false;
    QList<Znak> znaci;
};

void sqlLike(sqlite3_context* ctx, int argc, sqlite3_value** a) {  // "X LIKE Y ESCAPE Z" calls like(Y, X, Z)
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(a[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    Obrazac obrazac;
    if (const auto* sacuvan = static_cast<const Obrazac*>(sqlite3_get_auxdata(ctx, 0))) {
        obrazac = *sacuvan;
    } else {
        uint esc = 0;
        if (argc == 3) {
            const QList<uint> e = tekst(a[2]).toUcs4();
            if (e.size() != 1) {
                sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
                return;
            }
            esc = e[0];
        }
        obrazac.ispravan = razlozi(tekst(a[0]), esc, obrazac.znaci);
        sqlite3_set_auxdata(ctx, 0, new Obrazac(obrazac), [](void* o) { delete static_cast<Obrazac*>(o); });
    }
    if (!obrazac.ispravan) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // A text of ASCII letters alone folds as it is read; any other goes through full folding.
    const auto* t = sqlite3_value_text(a[1]);
    const int n = sqlite3_value_bytes(a[1]);
    QVarLengthArray<uint, 256> s(n);
    for (int i = 0; i < n; ++i) {
        const unsigned char c = t[i];
        if (c >= 0x80) {
            sqlite3_result_int(ctx, likeMatch(obrazac.znaci, tekst(a[1])));
            return;
        }
        s[i] = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    }
    sqlite3_result_int(ctx, likeMatch(obrazac.znaci, s.constData(), n));
}

int srCompare(void* coll, int n1, const void* s1, int n2, const void* s2) {
    UErrorCode st = U_ZERO_ERROR;
    return ucol_strcollUTF8(static_cast<UCollator*>(coll), static_cast<const char*>(s1), n1,
                            static_cast<const char*>(s2), n2, &st);
}

}  // namespace

bool LikeEscape(const QString& tekst, const QString& obrazac, QChar esc) {
    QList<Znak> z;
    if (!razlozi(obrazac, esc.isNull() ? 0 : esc.unicode(), z)) return false;
    return likeMatch(z, tekst);
}

int uporedi(const QString& a, const QString& b) {
    struct Kolacija {
        UCollator* c = nullptr;
        Kolacija() {
            UErrorCode st = U_ZERO_ERROR;
            c = ucol_open("sr_Latn_RS", &st);
            if (U_FAILURE(st)) c = nullptr;
            else ucol_setStrength(c, UCOL_SECONDARY);
        }
        ~Kolacija() {
            if (c) ucol_close(c);
        }
    };
    static const Kolacija k;
    if (!k.c) return a.compare(b, Qt::CaseInsensitive);
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return srCompare(k.c, int(x.size()), x.constData(), int(y.size()), y.constData());
}

bool registruj(const QSqlDatabase& db) {
    sqlite3* h = Baza::rucka(db);
    if (!h) return false;
    const int f = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    UErrorCode st = U_ZERO_ERROR;
    UCollator* c = ucol_open("sr_Latn_RS", &st);
    if (U_FAILURE(st)) return false;
    ucol_setStrength(c, UCOL_SECONDARY);  // ignore case, keep Š != S
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, (int*)nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, (int*)nullptr);
    return sqlite3_create_function_v2(h, "val", 1, f, nullptr, sqlVal, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(h, "like", 2, f, nullptr, sqlLike, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(h, "like", 3, f, nullptr, sqlLike, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_collation_v2(h, "NOCASE", SQLITE_UTF8, c, srCompare,
                                       [](void* p) { ucol_close(static_cast<UCollator*>(p)); }) == SQLITE_OK;
}

}  // namespace JetCompat
