#include "data/JetCompat.h"

#include "data/Baza.h"

#include <QSqlDriver>
#include <QString>
#include <QVariant>
#include <QVarLengthArray>
#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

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

// Which printable ASCII chars may begin a contraction of the Serbian collator with the char
// that follows them ("lj", "nj" are letters of their own after l and n), including the chars
// before a char whose weight depends on them: bit first * 0x100 + the next char's first byte.
// The bits of a first char with next bytes from 0x80 on, which stand for any char outside
// ASCII, are set when the char begins any contraction at all. Listing the collator's
// contractions takes milliseconds, so it is read once for the process, from the first
// collator opened (every one is opened on the same locale and so has the same contractions),
// and then only read; each collator keeps a copy. Empty when ICU cannot list them.
using Parovi = std::bitset<0x80 * 0x100>;

std::optional<Parovi> citajParove(const UCollator* c) {
    UErrorCode st = U_ZERO_ERROR;
    const std::unique_ptr<USet, decltype(&uset_close)> skupljeni(uset_openEmpty(), uset_close);
    ucol_getContractionsAndExpansions(c, skupljeni.get(), nullptr, true, &st);
    if (U_FAILURE(st)) return std::nullopt;
    Parovi p;
    auto oznaci = [&](UChar prvi, std::size_t od, std::size_t doKraja) {
        for (std::size_t d = od; d < doKraja; ++d) p.set(std::size_t(prvi) * 0x100 + d);
    };
    std::vector<UChar> niz(16);
    for (int32_t i = 0, broj = uset_getItemCount(skupljeni.get()); i < broj; ++i) {
        UChar32 od = 0, doKraja = 0;
        st = U_ZERO_ERROR;
        int32_t duzina = uset_getItem(skupljeni.get(), i, &od, &doKraja, niz.data(), int32_t(niz.size()), &st);
        if (st == U_BUFFER_OVERFLOW_ERROR) {
            niz.resize(std::size_t(duzina));
            st = U_ZERO_ERROR;
            duzina = uset_getItem(skupljeni.get(), i, &od, &doKraja, niz.data(), int32_t(niz.size()), &st);
        }
        if (U_FAILURE(st)) return std::nullopt;
        if (duzina == 0) {  // single chars (not expected in the set): whatever follows them
            for (UChar32 z = od; z <= doKraja && z < 0x80; ++z) oznaci(UChar(z), 0, 0x100);
            continue;
        }
        if (niz[0] >= 0x80) continue;
        if (duzina == 1 || niz[1] >= 0x80)
            oznaci(niz[0], 0x80, 0x100);
        else
            oznaci(niz[0], niz[1], niz[1] + 1u);
    }
    return p;
}

// The Serbian collator (case ignored, Š != S) with what spares most comparisons the call
// into ICU. Names and codes mostly begin with printable ASCII. A char of such a text has a
// collation element of its own when ICU maps it alone to exactly one, and no contraction
// begins with it and the char after it: chars before it take no part in its element, because
// a contraction that began earlier would have begun with a pair of the chars before. ICU
// orders two texts by their first differing primary weight, so where the elements of both
// texts are their chars' own up to the first char whose primary weights differ, the ranks of
// the chars' primary weights decide, whatever follows; a text whose weights end where the
// other's go on comes first; and the other weights of every ranked char are the same, so two
// texts ranked equal through their ends are equal. Anything else goes to ICU. One per
// connection (SQLite's context of the collation), read only once made.
class Kolacija {
public:
    Kolacija() {
        UErrorCode st = U_ZERO_ERROR;
        c_ = ucol_open("sr_Latn_RS", &st);
        if (U_FAILURE(st)) {
            ucol_close(c_);
            c_ = nullptr;
            return;
        }
        ucol_setStrength(c_, UCOL_SECONDARY);  // ignore case, keep Š != S
        static const std::optional<Parovi> parovi = citajParove(c_);
        if (!parovi) return;
        par_ = *parovi;
        napraviRangove();
    }
    ~Kolacija() { ucol_close(c_); }
    Kolacija(const Kolacija&) = delete;
    Kolacija& operator=(const Kolacija&) = delete;

    bool otvorena() const { return c_ != nullptr; }

    int uporedi(const char* a, int na, const char* b, int nb) const {
        const auto* x = reinterpret_cast<const unsigned char*>(a);
        const auto* y = reinterpret_cast<const unsigned char*>(b);
        const int n = std::min(na, nb);
        int i = 0;
        while (i < n && x[i] == y[i]) ++i;
        if (i == na && na == nb) return 0;  // the same text
        const int r = poRangovima(x, na, y, nb, i);
        if (r != kIcu) return r;
        UErrorCode st = U_ZERO_ERROR;
        return ucol_strcollUTF8(c_, a, na, b, nb, &st);
    }

private:
    static constexpr int kIcu = 2;

    // Whether s[j] has a collation element of its own: a ranked char that begins no
    // contraction with the char after it.
    bool svoj(const unsigned char* s, int j, int n) const {
        const unsigned c = s[j];
        return c < 0x80 && rang_[c] != 0 && (j + 1 == n || !par_[c * 0x100 + s[j + 1]]);
    }

    // -1, 0 or 1 by the ranks, kIcu when they cannot tell. x and y are equal in their first i
    // bytes: before the last of them each char is followed by the same char in both texts, so
    // those are checked once. The equal beginning is checked as well as the rest: a contraction
    // that begins in it (of two chars at its end, or longer) could take in chars past it, where
    // the texts differ, and then the texts' elements there would not be their chars' own.
    int poRangovima(const unsigned char* x, int na, const unsigned char* y, int nb, int i) const {
        for (int j = 0; j + 1 < i; ++j)
            if (!svoj(x, j, na)) return kIcu;
        const int n = std::min(na, nb);
        for (int j = std::max(i - 1, 0); j < n; ++j) {
            if (!svoj(x, j, na) || !svoj(y, j, nb)) return kIcu;
            if (rang_[x[j]] != rang_[y[j]]) return rang_[x[j]] < rang_[y[j]] ? -1 : 1;
        }
        if (na == nb) return 0;
        // The longer goes on with a primary weight when its next char has an element of its own.
        if (na > nb) return svoj(x, n, na) ? 1 : kIcu;
        return svoj(y, n, nb) ? -1 : kIcu;
    }

    // The ranks, from ICU itself: a printable ASCII char gets one when it has exactly one
    // collation element, with a non-zero primary weight, and its sort key past the primary
    // weight is that of the other ranked chars. Chars of the same primary weight (a and A)
    // share a rank. Under an attribute that makes a text's weights more than its chars'
    // weights in order (numbers read as numbers, a case level, the identical level) no char
    // gets one.
    void napraviRangove() {
        UErrorCode st = U_ZERO_ERROR;
        const UCollationStrength jacina = ucol_getStrength(c_);
        if (jacina != UCOL_PRIMARY && jacina != UCOL_SECONDARY && jacina != UCOL_TERTIARY) return;
        if (ucol_getAttribute(c_, UCOL_NUMERIC_COLLATION, &st) != UCOL_OFF ||
            ucol_getAttribute(c_, UCOL_CASE_LEVEL, &st) != UCOL_OFF || U_FAILURE(st))
            return;
        std::array<std::string, 0x80> primarna, ostatak;  // the sort key's primary weight, the rest
        std::map<std::string, int> ostataka;             // how many chars have that rest
        for (UChar z = 0x20; z < 0x7F; ++z) {
            UCollationElements* e = ucol_openElements(c_, &z, 1, &st);
            int elemenata = 0;
            int32_t element = 0;
            for (int32_t ce; U_SUCCESS(st) && (ce = ucol_next(e, &st)) != UCOL_NULLORDER; ++elemenata) element = ce;
            ucol_closeElements(e);
            if (U_FAILURE(st)) return;
            if (elemenata != 1 || ucol_primaryOrder(element) == 0) continue;
            std::array<std::uint8_t, 64> kljuc{};
            const int32_t duzina = ucol_getSortKey(c_, &z, 1, kljuc.data(), int32_t(kljuc.size()));
            if (duzina < 2 || duzina > int32_t(kljuc.size())) continue;
            // The primary weight ends at the first level separator (01); 00 ends the key.
            const std::string k(reinterpret_cast<const char*>(kljuc.data()), std::size_t(duzina - 1));
            const std::size_t granica = std::min(k.find('\x01'), k.size());
            if (granica == 0) continue;  // ignorable at this strength
            primarna[z] = k.substr(0, granica);
            ostatak[z] = k.substr(granica);
            ++ostataka[ostatak[z]];
        }
        if (ostataka.empty()) return;
        const std::string& zajednicki =
            std::max_element(ostataka.begin(), ostataka.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
                ->first;
        std::set<std::string> redom;
        for (int z = 0x20; z < 0x7F; ++z)
            if (!primarna[z].empty() && ostatak[z] == zajednicki) redom.insert(primarna[z]);
        for (int z = 0x20; z < 0x7F; ++z)
            if (!primarna[z].empty() && ostatak[z] == zajednicki)
                rang_[z] = std::uint8_t(1 + std::distance(redom.begin(), redom.find(primarna[z])));
    }

    UCollator* c_ = nullptr;
    std::array<std::uint8_t, 0x80> rang_{};  // 0: the char goes to ICU
    Parovi par_;
};

int srCompare(void* k, int n1, const void* s1, int n2, const void* s2) {
    return static_cast<const Kolacija*>(k)->uporedi(static_cast<const char*>(s1), n1, static_cast<const char*>(s2), n2);
}

}  // namespace

bool LikeEscape(const QString& tekst, const QString& obrazac, QChar esc) {
    QList<Znak> z;
    if (!razlozi(obrazac, esc.isNull() ? 0 : esc.unicode(), z)) return false;
    return likeMatch(z, tekst);
}

int uporedi(const QString& a, const QString& b) {
    static const Kolacija k;
    if (!k.otvorena()) return a.compare(b, Qt::CaseInsensitive);
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return k.uporedi(x.constData(), int(x.size()), y.constData(), int(y.size()));
}

bool registruj(const QSqlDatabase& db) {
    sqlite3* h = Baza::rucka(db);
    if (!h) return false;
    const int f = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    auto k = std::make_unique<Kolacija>();
    if (!k->otvorena()) return false;
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, (int*)nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, (int*)nullptr);
    if (sqlite3_create_function_v2(h, "val", 1, f, nullptr, sqlVal, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(h, "like", 2, f, nullptr, sqlLike, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(h, "like", 3, f, nullptr, sqlLike, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // SQLite deletes the collator with the connection, but not when the registration fails.
    if (sqlite3_create_collation_v2(h, "NOCASE", SQLITE_UTF8, k.get(), srCompare,
                                    [](void* p) { delete static_cast<Kolacija*>(p); }) != SQLITE_OK)
        return false;
    k.release();
    return true;
}

}  // namespace JetCompat
