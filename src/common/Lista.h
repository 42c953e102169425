#pragma once

#include "common/Promenljive.h"
#include "data/Greska.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;
struct sqlite3_stmt;

// What a list column holds. A list knows it from its own definition (the window's fixed
// columns, or the kinds a report hands over with its query), never from the values
// SQLite happens to store: dates are text there, and an expression has no declared type.
//   Broj   amounts and quantities: shown in the amount format, right-aligned, fitted by the
//          largest value
//   Tekst  text: searched by the filter and the type-ahead
//   Memo   long text (notes): searched like text, but column fitting leaves its width alone
//   Datum  an ISO date, shown dd.MM.yyyy
//   DaNe   yes/no, shown "Da"/"Ne"
enum class VrstaKolone { Broj, Tekst, Memo, Datum, DaNe };

struct KolonaListe {
    QString polje;  // the field's name as the query names it (its alias)
    VrstaKolone vrsta = VrstaKolone::Tekst;
    // What sorting and the filter use for this column in the query's own scope
    // ("a_sif", "val(d_broj)", "r_pref || d_broj"): program text, never user text.
    // Empty: the field itself, by its quoted name.
    QString izraz;
    QString naslov;  // the heading; empty: the field's name
    // Shown right-aligned whatever its kind (a document number among amounts); a number
    // column so marked shows each value with its own digits (a rate: 117,2532), not in
    // the amount pattern.
    bool desno = false;
};

// A list's query in the parts the windows hand each other: select and from, where (or
// group by), order by, direction (" asc" / " desc"), each with its bound values.
struct UpitListe {
    DeoUpita select, where, order, smer;
    // The whole statement: the parts joined in this order, with nothing between them.
    DeoUpita naredba() const { return select + where + order + smer; }
};

namespace Lista {

// The escape character of every LIKE the lists build.
inline constexpr QChar kEscape = QLatin1Char('\\');

// The table columns that hold long text. The schema declares every text column TEXT; the
// ones kept as long text (memo) are the notes and descriptions without a width limit:
// a_memo, d_nap, k_nap, i_nap, l_nap, r_nap, the change log's l_txt and tmpkar's t_nap.
// Notes with a width (s_nap and tmpgknal's t_nap, at most 255) are ordinary text.
bool jeMemo(const QString& kolonaTabele);

// A header click on the column sorted by izraz: a column other than the current one
// (the text of order after its first "by") starts ascending; the same column again turns
// " asc" into " desc" and anything else into " asc". order becomes " order by " + izraz.
void prebaciSmer(DeoUpita& order, DeoUpita& smer, const QString& izraz);
// The expression an order part sorts by: its text after the first "by", trimmed.
QString izrazPoretka(const DeoUpita& order);

// The list's query narrowed to the rows in which at least one text or memo column
// contains tekst (as typed: "%", "_" and the escape character match only themselves):
// one "<column> LIKE ? ESCAPE '\'" per column, joined by OR, the text bound.
// A where part that is empty or a plain WHERE condition gets the filter as one more
// condition (columns by their izraz); any other (GROUP BY, HAVING ...) is wrapped and
// filtered by the quoted field names. Without text columns the query stays as it is.
UpitListe saFilterom(const UpitListe& u, const QList<KolonaListe>& kolone, const QString& tekst);
// The filter's condition alone over the given column expressions (program text):
// "(<expr> LIKE ? ESCAPE '\' OR ...)", the escaped "%text%" bound once per column.
// Empty when there is no column.
DeoUpita uslovFiltera(const QStringList& izrazi, const QString& tekst);

// "<izraz> in (?,...)" with the values bound, one placeholder each; izraz is program text.
DeoUpita uSpisku(const QString& izraz, const QVariantList& vrednosti);
DeoUpita uSpisku(const QString& izraz, const QList<qint64>& idovi);

// A value as a list shows a column of that kind (amounts in the Decimale format, dates
// dd.MM.yyyy, yes/no as "Da"/"Ne"); null as "".
QString tekstVrednosti(const QVariant& v, VrstaKolone vrsta);
// A value as the list's grid shows it in that column: as tekstVrednosti(), except that a number
// column marked right-aligned shows each value with its own digits.
QString tekstKolone(const QVariant& v, const KolonaListe& kolona);

// What SQLite's min(), max() and max(length()) give over each column of a query, taken from
// its rows as they are read, so that sizing a list's columns needs no statement of its own:
// nulls count for none, numbers order by value below every text (texts by their code
// points), a length is that of the value as SQLite writes it (a text's characters, a
// number's digits), and of the values of the greatest length the first one read is kept.
class Krajnosti {
public:
    // Begun again for rows of that many columns; not whole until zavrsi(). A column marked in
    // poDuzini is measured by its longest value alone, any other by its smallest and largest.
    void pocni(int kolona, const QList<bool>& poDuzini = {});
    void dodaj(const QVector<QVariant>& red);
    // The current row of a statement, its columns from prvaKolona on, read where SQLite holds
    // them. With red, the row's values as the list keeps them go there too; without, a value
    // is made only where it is a new extreme.
    void dodaj(sqlite3_stmt* st, int prvaKolona, QVector<QVariant>* red = nullptr);
    // Every row of the query was given.
    void zavrsi() { cele_ = true; }
    bool cele() const { return cele_; }
    qint64 redova() const { return redova_; }
    int kolona() const { return int(kolone_.size()); }
    QVariant najmanja(int kolona) const { return kolona < kolone_.size() ? kolone_[kolona].najmanja : QVariant(); }
    QVariant najveca(int kolona) const { return kolona < kolone_.size() ? kolone_[kolona].najveca : QVariant(); }
    QVariant najduza(int kolona) const { return kolona < kolone_.size() ? kolone_[kolona].najduza : QVariant(); }
    // What SQLite's total() gives over the column (its numbers added in the order read, as a
    // real), once every row was given; empty when not whole or when the column held a text or
    // a blob (total() would read a number from it).
    std::optional<double> zbir(int kolona) const;

    // SQLite's order of two values that are not null, and the length() of one.
    static int uporedi(const QVariant& a, const QVariant& b);
    static qint64 duzina(const QVariant& v);

private:
    // An extreme as compared in place: its class in SQLite's order (0: none yet, 1: a number,
    // 2: a text, 3: a blob) and a number's value.
    struct Mera {
        int razred = 0;
        bool ceo = false;
        qint64 i = 0;
        double d = 0;
    };
    static Mera mera(const QVariant& v);
    struct Kolona {
        QVariant najmanja, najveca, najduza;
        Mera min, max;
        qint64 duzina = -1;
        bool poDuzini = false;
        double zbir = 0;
        bool samoBrojevi = true;
    };
    static void dodajKolonu(Kolona& k, sqlite3_stmt* st, int c, QVector<QVariant>* red);
    QVector<Kolona> kolone_;
    qint64 redova_ = 0;
    bool cele_ = false;
};

}  // namespace Lista

// The rows of a list's query on the program's connection, fetched as the view shows them:
// the first block at a requery, the next ones when the grid scrolls towards them. The
// number of rows comes from a count of its own, so a long list shows its first rows at
// once. Sorting and filtering run the query again in SQL.
//
// The statement is let go as soon as control returns to the event loop and opened again
// at the next fetch (each reopening reads a larger block). An open statement would hold
// the connection on the snapshot it started with: the program would not see what other
// instances have written since, and its next write would fail.
//
// The reopened statement goes on after the last row read, by the values of its sort keys
// and the row's key (the query is ordered by the row's key after its own order, so that
// every row has one place). Rows that another instance adds or removes meanwhile before
// that place neither repeat a row nor skip one. Each opening asks for the rows it is to
// read (a LIMIT), so that an order no index gives is a search for those rows, not a sort
// of every row. A query that cannot be continued that way (DISTINCT, a LIMIT of its own,
// an order that is not plain expressions) goes on by count.
class ListaModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBlok = 256;
    // The rows a read on to a row far down reads between two looks at the windows.
    static constexpr int kKorak = 4 * kBlok;

    explicit ListaModel(QObject* roditelj = nullptr);
    ~ListaModel() override;

    // The columns by position of the query's fields. Fields beyond the definition are text
    // named by the query.
    void postaviKolone(const QList<KolonaListe>& kolone);
    void postaviUpit(const UpitListe& u);
    // What tells the query's rows apart, in the query's own scope ("artikli.a_id"): program
    // text, never user text. Empty (the default): the first column's expression or field.
    void postaviKljuc(const QString& izraz) { kljuc_ = izraz; }
    // The query is read in its own order, and a run opened again goes on past the rows read
    // by their count, never by a key of the list's own.
    void nastavljajPoBroju() { poBroju_ = true; }
    // The query as the window composed it (without the filter) and as it runs.
    const UpitListe& upit() const { return upit_; }
    UpitListe upitKojiRadi() const;
    // The statement an export writes the list's rows from: the one that runs, with every
    // column filled that the model itself fills for the grid.
    virtual DeoUpita upitZaIzvoz() const { return upitKojiRadi().naredba(); }

    // Runs the query again (the filter and the sort applied) and reads the first block.
    // Throws GreskaIzuzetak when the database refuses it; the list is then empty.
    void osvezi();
    // Lets the query go: the rows, and the statement that holds the table open (a table
    // the list reads cannot be dropped while it is open).
    void zatvori();

    // Every row of the query, counted with a query of its own (once per requery), or as the
    // whole read below counted them.
    qint64 ukupnoRedova();

    // From now on each run reads its whole query in one statement: its first zadrzati rows
    // into the list (those after them are read again when the view reaches them) and every
    // row into krajnosti (begun again at each run, whole once the run read to the end), so
    // the rows are counted and the columns measured without another run of the query.
    // zadrzati 0: each run reads its first block only (the default).
    void citajCelo(int zadrzati, Lista::Krajnosti* krajnosti);
    // The measure of the last run's rows; null when the model does not take one.
    const Lista::Krajnosti* krajnosti() const { return celo_ > 0 ? krajnosti_ : nullptr; }
    int ucitanoRedova() const { return int(redovi_.size()); }
    // What the type-ahead keeps of the rows its walks saw past the rows read, for the keys typed
    // next: the rows, and the bytes they hold.
    qint64 pamcenoRedova() const;
    qint64 pamcenoBajtova() const;

    const QStringList& polja() const { return polja_; }
    KolonaListe kolona(int i) const;
    VrstaKolone vrsta(int i) const { return kolona(i).vrsta; }
    QVariant vrednost(int red, int kolona) const;
    // The rows read so far whose column holds a number other than 0 (the lines of a grid
    // that lists every article with its quantity).
    int redovaSaBrojem(int kolona) const;
    // The value as the grid shows it.
    QString tekst(int red, int kolona) const;

    // The text filter: on with a text, off again.
    void postaviFilter(const QString& tekst);
    void ukloniFilter();
    bool filterAktivan() const { return filter_.has_value(); }

    // A header click on column i (checked against the query's fields); runs the query again.
    void sortiraj(int kolona);

    // Type-ahead: the first row from odReda on (odReda included) whose text as the grid
    // shows it (data(), DisplayRole) in the column begins with prefiks, with the case folding of the program's LIKE. -1 when none.
    // Past the rows read, a text, date or yes/no column's rows are first walked in SQLite, in the list's order
    // and on the program's connection alone, no row's values made but the match's place: a
    // prefix no row has leaves the list with the rows it had. A match far down (kKorak rows or
    // more past those read) in a list that goes on by its sort keys is not read to: its place
    // goes into mesto, when given (a place for osveziNa(), the result then -1). Otherwise the rows
    // are read as far as the match, as citajDo() reads them. In a list whose order SQLite sorts
    // whole, the walk is the list's own statement after the rows read: the match and the rows
    // after it (up to kKorak) are made from it and the kOkolina rows walked right before it read by
    // their keys; a match kOkolina rows or more past those read is opened at (mesto given), with
    // those rows, no statement run again; a nearer one goes on after the rows read with them.
    // A list read whole that goes on by count opens at a match far down by the match's number (its
    // rows read from a value of a column whose values go up from row to row, when it has one).
    // The walk and the read go as work in
    // steps; prekinuto tells whether they did not end: the user stopped them, or the list was run
    // again meanwhile (the result is then -1).
    int nadji(int kolona, const QString& prefiks, int odReda, bool* prekinuto = nullptr, QVariantList* mesto = nullptr);

    // Reads on past the rows read in one statement until dosta(od), given the first row read
    // since its last call, says the rows read are enough, or to the list's end (no dosta). A
    // long read goes as work in steps (PrekidIzvestaja::uKoracima): it shows that the list is
    // being read and Esc stops it; false then (the rows read so far stay), and false when the
    // list was run again or let go meanwhile (its rows are then the new run's).
    bool citajDo(const std::function<bool(int od)>& dosta = {});

    // A list opened at a row (the document an action has just written): the rows around it
    // are read, not every row before it. Rows before the first one read come when the view
    // reaches them (citajPrethodne), each block read backwards from the first row read by a
    // range of the list's order, so that the rows go on in order, none lost or read twice.
    // The rows such an opening reads on either side of the row.
    static constexpr int kOkolina = 64;
    // The place of the row whose key (postaviKljuc) has that value in the query as it last
    // ran: its sort terms' values, read by one statement. Empty when the query has no such
    // row, or goes on by count.
    QVariantList mestoReda(const QVariant& kljuc);
    // Runs the query again (as osvezi()) and reads it around the row whose key has that
    // value: up to kOkolina rows before it, then the row and up to kOkolina rows after it.
    // Without such a row, around the place inace (a mestoReda() from before): the rows
    // before it, then the first row not before it. The row opened at (its number in the
    // list as read), or -1 when there is neither (the list then reads from its first row);
    // poKljucu tells whether it is the key's row. A list that goes on by count or is read
    // whole reads from its first row; one that does both opens at the row whose number inace
    // holds first (nadji()'s mesto), without running again: read from the value inace holds next,
    // when it does (redni_), else stepped to by count.
    int osveziNa(const QVariant& kljuc, const QVariantList& inace = {}, bool* poKljucu = nullptr);
    // Whether the list can be opened at its end (osveziNaKraju): it goes on by its sort keys and
    // is not read whole, or it is read whole and goes on by count.
    bool otvaraNaKraju() const { return (!nastavak_.izrazi.isEmpty() && celo_ == 0) || poBrojuCelo(); }
    // Whether the rows after the last one read were all read.
    bool procitanDoKraja() const { return kraj_; }
    // Runs the query again (as osvezi()) and reads its last rows, up to kBlok, in one statement
    // that reads the list's order backwards: the rows before them come as the view reaches them
    // (citajPrethodne), the rows between never made, and none is asked for after them (the list is
    // read to its end, as when a read forwards ends). The number of the last row read, or -1 for
    // an empty list. A list that cannot be opened so reads from its first row. A list read whole
    // that goes on by count was counted by its run: its last rows are read by their numbers (the
    // rows before them stepped over in SQLite, none made), without running it again.
    int osveziNaKraju();
    // Runs the query again (as osvezi()) and reads it from its row numbered red (from 0): a list
    // read whole that goes on by count by the row's number, one that goes on by its sort keys at
    // the row's place, found by its number (SQLite steps over the rows before it), past the end at
    // its last rows; any other from its first row. The row's number among those read, -1 for none.
    int osveziNaMestu(qint64 red);
    // Whether the list was opened at a row with rows before it not read yet.
    bool imaPrethodnih() const { return !pocetak_ && !redovi_.isEmpty(); }
    // The place in the list (from 0) of the row numbered red among those read, or -1 when it is not
    // known: a list opened at its end, or at a row, without the rows before it counted. The first
    // row's place is known from a read from the list's first row, a count of every row, or a
    // type-ahead's walk, which counts the rows it steps over from the rows read.
    qint64 brojReda(int red) const { return mesto_ < 0 || red < 0 ? -1 : mesto_ + red; }
    // The rows of the list before the first row read and after the last one, as far as they are
    // known (0 when not): what a scroll bar stands for beside the rows read.
    qint64 redovaPre() const { return std::max<qint64>(0, mesto_); }
    qint64 redovaPosle() const;
    // Whether the place of every row read is known: the first row read's place, and the rows after
    // the last one read (counted, or the list read to its end).
    bool mestaPoznata() const { return (kraj_ || ukupno_ >= 0) && (mesto_ >= 0 || redovi_.isEmpty()); }
    // Counts what the list does not know of its rows' places (mestaPoznata): every row of the query
    // (ukupnoRedova), and, when the first row read's place is still not known (a list opened at a
    // row by its key, or rows another instance added before it meanwhile), the rows before it in
    // the list's order, by its sort keys. Nothing while a read on to a row far down is under way,
    // nor again in the same run once a count failed. Throws GreskaIzuzetak when the database
    // refuses a count.
    void prebrojMesta();
    // Forgets the places counted in a state of the file other than the one it is in now (another
    // instance's rows added or removed since, rows written here): the views show no number until
    // they are counted again (prebrojMesta). A state that cannot be read leaves them.
    void proveriMesta();
    // The rows of the list as far as they are known: counted, or read from its first row to its
    // end; -1 when not.
    qint64 poznatoRedova() const { return ukupno_ >= 0 ? ukupno_ : kraj_ && pocetak_ ? qint64(redovi_.size()) : -1; }
    // Whether a read on to a row far down is under way (citajDo).
    bool citaDaleko() const { return dugo_; }
    // Reads up to n rows before the first row read into the list's beginning (announced as
    // rows inserted there: the rows read keep their place among the new numbers); the
    // number read.
    int citajPrethodne(int n = kBlok);

    int rowCount(const QModelIndex& roditelj = {}) const override;
    int columnCount(const QModelIndex& roditelj = {}) const override;
    QVariant data(const QModelIndex& i, int uloga = Qt::DisplayRole) const override;
    QVariant headerData(int sekcija, Qt::Orientation o, int uloga = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& roditelj = {}) const override;
    void fetchMore(const QModelIndex& roditelj = {}) override;

protected:
    // A value of a row already read changed in the database (a cell the window wrote).
    void postaviVrednost(int red, int kolona, const QVariant& v);
    // An expression, in the query's own scope, read with each row beside its fields and never
    // shown (program text, never user text): what a row's action needs of the row as it was
    // read, in the same statement. Empty (the default): none.
    virtual QString skrivenIzraz() const { return {}; }
    // Whether the rows read carry it (a query that goes on by count does not), and its value
    // for a row read.
    bool nosiSkriven() const { return nastavak_.skriven >= 0; }
    QVariant skriven(int red) const;

private:
    // How a run goes on after the rows already read: each sort term as the continued
    // statement names it, and whether it runs downwards; the last one is the row's key.
    struct Nastavak {
        DeoUpita unutra;        // the inner statement: the key columns, then the query's fields
        QStringList izrazi;     // the terms in the outer statement (key columns, or field names)
        QList<bool> opadajuci;
        QList<int> iz;          // where a term's value is read: key column i, or field (kljuceva + j)
        int kljuceva = 0;       // key columns in front of the fields
        int skriven = -1;       // the column of skrivenIzraz() among them, kept after a row's fields
    };
    // The fields of the statement as it runs, and how it goes on (empty izrazi: by count).
    void pripremiNastavak();
    // The continued statement without its order: the rows after the last one read. With
    // odseceno, it may read the part of them that one range gives, and odseceno tells whether
    // other rows come after that part.
    // With od, the rows after the row whose sort terms' values it holds, as if it were the last read.
    DeoUpita posleProcitanih(bool* odseceno = nullptr, const QVariantList* od = nullptr) const;
    // Opens the statement after the rows already read, for about this many rows.
    void otvoriKursor(int redova);
    // After a read: the statement goes when the event loop next runs.
    void pustiKasnije();
    // Reads up to n rows into the list (announcing them to the views); false at the end.
    int citaj(int n);
    // The open statement's next row into red (the fields, then the hidden value), its sort
    // terms into poslednji_: 1 a row, 0 the end, -1 a failure left in greska. st: SQLite's
    // statement under the open one, bound and stepped by the list itself from its run on (it
    // stands on its first row once opened), so that every row's values are made the one way
    // and none is copied through the driver's cache.
    int sledeciRed(sqlite3_stmt* st, QVector<QVariant>& red, std::optional<Greska>& greska);
    // The row the statement stands on as the list keeps it: its columns, and the hidden one of a
    // list that goes on by its sort keys.
    QVector<QVariant> napraviRed(sqlite3_stmt* st) const;
    // SQLite's statement under the open one, or null.
    sqlite3_stmt* naredbaKursora() const;
    // A run's whole read from SQLite's statement under the driver's: the rows kept, the rest
    // measured and counted, the statement let go. False (nothing read) without such a
    // statement; a failure is left in greska, to be told once the views can ask.
    bool procitajCelo(std::optional<Greska>& greska);
    bool poklapa(int red, int kolona, const QString& presavijeno) const;
    // The walk of a type-ahead past the rows read (nadji): the number of rows after them before
    // the first whose column begins with the folded prefix (-1: none), and that row's place when
    // the list goes on by its sort keys. False when it did not end (stopped, or the list run again).
    // A list whose order SQLite sorts is walked in its rows sorted once, each carrying the column
    // and the sort terms alone: the match and the rows after it, up to kKorak, and the rows right
    // before it, up to kOkolina, read by their keys, are left made in gotovo_, for the opening at
    // the match or to go on after the rows read.
    bool prodjiDoPrvog(int kolona, const QString& presavijeno, qint64& daljina, QVariantList& mesto);
    // A list read whole that goes on by count: it opens at a row by the row's number (its count
    // known from its run), as a list that goes on by its sort keys opens at a place.
    bool poBrojuCelo() const { return celo_ > 0 && nastavak_.izrazi.isEmpty(); }
    // The rows after those read, by count, as a walk reads them: column k alone (c is then 0), or the
    // whole rows of a query that cannot be taken so (c is then k). With a column of redni_, the
    // rows after the last one read by its value, and that value beside column k (redni is then 1;
    // else -1).
    // With preskoci given (not -1), the rows from that number on, as if the rows before it were
    // read; odRednog then holds the value in redni_'s column of the row right before them (null
    // when not known).
    DeoUpita kolonaPosleProcitanih(int k, int& c, int& redni, qint64 preskoci = -1, const QVariant& odRednog = {}) const;
    // Up to redova rows of the query from its row number od on, as the list keeps them.
    QVector<QVector<QVariant>> redoviPoBroju(qint64 od, qint64 redova);
    // The rows read anew from up to pre rows before the row numbered red, to a block past it
    // (without running the query again); the row's place among them, -1 for an empty list.
    // odRednog: the value of redni_'s column in the first of them, when a walk saw it: they are
    // read from it, not stepped to by count.
    int otvoriPoBroju(qint64 red, int pre, const QVariant& odRednog = {});
    // The list's order as the continued statement names it (each term with its direction).
    // With kljucBezIndeksa, the row's key is named as an expression (+key), which no index serves.
    QString redosledNastavka(bool unazad = false, bool kljucBezIndeksa = false) const;
    // Whether the row's key is a table's column compared without a collation of its own (BINARY),
    // so that +key orders as the key does.
    bool kljucBezKolacije() const;
    // The rows a statement over the inner statement gives, as the list keeps them, the sort
    // terms' values of the first given into prvi (when none were given before) and of the
    // last into poslednji.
    void citajNaredbu(const DeoUpita& naredba, QVector<QVector<QVariant>>& redovi, QVariantList& prvi,
                      QVariantList& poslednji);
    // Back to the first rows read before a search that found nothing: the rows read since
    // go, and the next fetch goes on after the last of those kept.
    void vratiNa(int redova, const QVariantList& poslednji, bool dalje);

    QList<KolonaListe> kolone_;
    UpitListe upit_;
    QString kljuc_;
    bool poBroju_ = false;
    Nastavak nastavak_;
    QVariantList poslednji_;  // the sort terms' values of the last row read
    qint64 granica_ = -1;     // the open statement's LIMIT (-1: none)
    qint64 izKursora_ = 0;    // rows read from the open statement
    std::optional<QString> filter_;
    std::unique_ptr<QSqlQuery> kursor_;
    QVector<QVector<QVariant>> redovi_;
    QStringList polja_;
    bool kraj_ = true;
    qint64 ukupno_ = -1;
    int blok_ = kBlok;
    bool pustanje_ = false;
    int celo_ = 0;
    Lista::Krajnosti* krajnosti_ = nullptr;
    bool meri_ = false;  // the rows read now go into krajnosti_ too
    bool dugo_ = false;     // a read on to a row far down is under way (citajDo)
    bool odsecen_ = false;  // the open statement reads a part of the rows after the last one read
    bool dalje_ = false;    // that part was read to its end: the next statement reads the rest
    quint64 generacija_ = 0;  // counts the runs, so that a read under way sees the list run again

    // A run opened at a row (osveziNa): the rows before it read backwards in the run, before
    // its statement opens after them.
    void otvoriNaTrazenom();
    // Up to n rows right before the place (sort terms' values), in the list's order, read
    // backwards from it by a range of the first term; the terms' values of the first of them
    // go into prvi, of the last into poslednji.
    QVector<QVector<QVariant>> preMesta(const QVariantList& mesto, int n, QVariantList& prvi, QVariantList& poslednji);
    struct Trazeno {
        QVariant kljuc;
        QVariantList inace;
        bool kraj = false;  // the list's last rows
    };
    std::optional<Trazeno> trazeno_;  // what the run under way opens at
    // Rows a type-ahead's walk made around its match: the rows before it, the match (at
    // otvorenNa) and the rows after; the sort terms' values of the first and the last, and whether
    // the list ends with them. Taken by the opening at the match when nothing ran since (generacija).
    struct Gotovo {
        QVector<QVector<QVariant>> redovi;
        QVariantList prvi, poslednji;
        int otvorenNa = 0;
        bool kraj = false;
        quint64 generacija = 0;
        qint64 mesto = -1;  // the first one's place in the list (-1: not known)
    };
    std::optional<Gotovo> gotovo_;
    // What a walk of a list whose order SQLite sorts saw from its match on (up to kPamceno rows, or
    // to the list's end): each row's searched text as SQLite holds it and its key, so that the next
    // keys of the same search go on in them, the rows not sorted again, while the list's statement
    // and the file are as they were (stanje: the connection's opening, the schema, the file's
    // version, which every commit to it moves, the version of the connection's own tables when the
    // list reads them, and the rows changed in a transaction still open). A longer text's first
    // match is never before a shorter one's: a key typed on is found in them as long as its row
    // lies within them; a key whose row lies past them goes on walking after the last of them (no
    // row of them walked again), and keeps the rows from its own match on. kPamceno bounds what a
    // walk reads past its match and what a list keeps (about 20 bytes a row besides its text),
    // whatever the list's length. They go when the list runs again (sorted otherwise, filtered,
    // read again), except for the opening at the match they were kept for, and when the file
    // changes.
    static constexpr int kPamceno = 1 << 17;
    // Texts kept one after another in one buffer, each by its number: a row's text costs its bytes
    // and the place of its end, no allocation of its own.
    class Tekstovi {
    public:
        void dodaj(QByteArrayView t) {
            bajtovi_.append(t);
            krajevi_.append(bajtovi_.size());
        }
        qsizetype size() const { return krajevi_.size(); }
        QByteArrayView at(qsizetype i) const {
            const qsizetype od = i > 0 ? krajevi_.at(i - 1) : 0;
            return QByteArrayView(bajtovi_.constData() + od, krajevi_.at(i) - od);
        }
        // The buffers shrunk to what they hold, once every text was given.
        void stisni() {
            bajtovi_.squeeze();
            krajevi_.squeeze();
        }
        qint64 bajtova() const { return bajtovi_.capacity() + krajevi_.capacity() * qint64(sizeof(qsizetype)); }

    private:
        QByteArray bajtovi_;
        QList<qsizetype> krajevi_;
    };
    // Rows' keys kept one after another: integers (a table's id, a row's number) as such, eight
    // bytes each; any other value makes them all values.
    class Kljucevi {
    public:
        Kljucevi& operator<<(const QVariant& k) {
            if (vrednosti_.isEmpty() && k.typeId() == QMetaType::LongLong) {
                celi_.append(k.toLongLong());
            } else {
                if (vrednosti_.isEmpty())
                    for (qint64 c : std::as_const(celi_)) vrednosti_.append(QVariant(c));
                celi_ = {};
                vrednosti_.append(k);
            }
            return *this;
        }
        qsizetype size() const { return vrednosti_.isEmpty() ? celi_.size() : vrednosti_.size(); }
        bool isEmpty() const { return size() == 0; }
        QVariant at(qsizetype i) const { return vrednosti_.isEmpty() ? QVariant(celi_.at(i)) : vrednosti_.at(i); }
        QVariant constFirst() const { return at(0); }
        QVariant constLast() const { return at(size() - 1); }
        void stisni() {
            celi_.squeeze();
            vrednosti_.squeeze();
        }
        qint64 bajtova() const {
            return celi_.capacity() * qint64(sizeof(qint64)) + vrednosti_.capacity() * qint64(sizeof(QVariant));
        }

    private:
        QList<qint64> celi_;
        QVariantList vrednosti_;
    };
    // Rows a walk saw in a column of the list's statement as it ran, in one state of the file.
    struct Vidjeno {
        QString sql;
        QVariantList vrednosti;
        int kolona = -1;
        QList<qint64> stanje;
        Tekstovi tekstovi;
        Kljucevi kljucevi;
        qint64 bajtova() const { return tekstovi.bajtova() + kljucevi.bajtova(); }
    };
    // Whether they are rows of column k of the statement as it runs now, the file as it was.
    bool vazi(const Vidjeno& v, int k) const;
    struct Prodjeno : Vidjeno {
        bool doKraja = false;  // they reach the list's end (by count: the rows' numbers are the keys)
        QList<qint64> redni;   // by count, with a column of redni_: each row's value in it
        QVariantList poslednji;  // sorted whole: the sort terms' values of the last of them
    };
    // Where a walk goes on after the rows an earlier walk kept, none of which after the rows read
    // begins with the text searched: the rows of them it stepped over (after the rows read), the
    // keys (by count: redni_'s values, when the list has that column) of the last kOkolina of
    // them, and the last one's place (sort terms; by count, its number and its value in redni_'s
    // column).
    struct Dalje {
        qint64 preskoceno = 0;
        QVariantList krug;  // in the walk's turn: index (row after those read) % kOkolina
        QVariantList poslednji;
        qint64 broj = -1;
        QVariant redni;
    };
    // A list read whole that goes on by count, whose run gave integers going up from row to row in
    // one of its columns (a report over its work table, read in the order of the rows' ids): a
    // place in it is a value of that column, so that a walk goes on after the rows read and an
    // opening reads the rows at a place, neither stepping over every row before them (as a count
    // does). Taken for the statement as it ran, the file as it was (stanjeBaze).
    struct Redni {
        int kolona = -1;
        QString sql;
        QVariantList vrednosti;
        QList<qint64> stanje;
    };
    std::optional<Redni> redni_;
    // The column of redni_ while it holds for the statement as it runs now and the file as it is;
    // -1 otherwise.
    int redniKolona() const;
    // The statement as it runs, its columns named by their places (k0, k1, ...) as a table of its
    // own, of which izbor is taken (program text): with od given, the rows whose column kolona
    // compares with it by poredi ("> ?", ">= ?"), in the statement's order; at most redova (-1: all).
    DeoUpita kaoRedovi(const QString& izbor, int kolona = -1, const QString& poredi = {}, const QVariant& od = {},
                       qint64 redova = -1) const;
    // Up to redova rows from the one whose column of redni_ holds od on; empty when that row does
    // not come first (the column no longer goes so: the rows are then read by count).
    QVector<QVector<QVariant>> redoviOdRednog(const QVariant& od, qint64 redova);
    std::optional<Prodjeno> prodjeno_;
    // What a type-ahead's walk that found nothing saw on its way to the list's end, in a text
    // column: the rows whose text begins with the search without its last character (the text
    // typed before it), each row's text as SQLite holds it, its key and its number in the list.
    // The walk came after rows read from the list's first row, none of which begins so: these are
    // every such row of the list. A search for that text, or for it with more characters, is found
    // among them, no row walked again (a character that no row takes is dropped, and the list goes
    // to the first row with the text before it), while the list's statement and the file are as
    // they were.
    static constexpr int kZapamcenih = 4 * kKorak;
    struct Zapamceno : Vidjeno {
        QString tekst;  // folded
        QList<qint64> brojevi;
        // The list's order sorted whole: a match is opened at by the walk, which makes the rows
        // around it without sorting them again; what is kept tells only that none begins so.
        bool sortira = false;
    };
    std::optional<Zapamceno> zapamceno_;
    // A search in column k for the folded text after the rows read, answered from zapamceno_: the
    // place of the first row after them that begins so (empty: none) and its number in the list.
    // False when it cannot tell (the walk runs).
    bool izZapamcenog(int k, const QString& presavijeno, QVariantList& mesto, qint64& broj);
    // The state of the rows the list reads, as Prodjeno keeps it: the file's, and for a list that
    // reads the connection's own tables, theirs too.
    QList<qint64> stanjeBaze() const;
    // Whether the statement the list runs reads any of the connection's own (temporary) tables,
    // decided once for the statement's text in a schema of them.
    bool citaPrivremene() const;
    struct Privremene {
        QString sql;
        quint64 otvaranje = 0;  // Baza::otvaranje()
        qint64 sema = 0;        // the temporary tables' schema version
        bool cita = false;
    };
    mutable std::optional<Privremene> privremene_;
    // A walk's end in column k from what an earlier walk saw (prodjeno_), the rows read ending at
    // the row whose key is kljuc: as prodjiDoPrvog() gives it. False when it cannot tell (the walk
    // runs).
    // When the rows seen end before such a row, without reaching the list's end, where the walk
    // goes on after them is left in dalje (false then).
    bool izProdjenog(int k, const QVariant& kljuc, const QString& presavijeno, qint64& daljina, QVariantList& mesto,
                     std::optional<Dalje>& dalje);
    bool procitanoNaTrazenom_ = false;  // the run's opening took such rows
    bool gotovKraj_ = false;
    // The rows whose keys (as a walk reads them) are given, those still there, in the order of
    // the keys; the sort terms' values of the first into prvi, of the last into poslednji.
    QVector<QVector<QVariant>> redoviPoKljucevima(const QVariantList& kljucevi, QVariantList& prvi, QVariantList& poslednji);
    // The rows right before a type-ahead's match (pre) and the match with the rows after it
    // (posle), read whole by their keys and left made in gotovo_ (kraj: the rows after reach the
    // list's end); the match's sort terms into mesto. False, nothing left, when a key finds no row.
    bool gotovoPoKljucevima(const QVariantList& pre, const QVariantList& posle, bool kraj, QVariantList& mesto);
    // Runs the query again (osvezi()) opened at t.
    void osveziTrazeno(const Trazeno& t);
    int otvorenNa_ = -1;              // the row it opened at
    bool poKljucu_ = false;
    bool pocetak_ = true;   // the first row read is the list's first row
    qint64 pomak_ = 0;      // the first row read's number in a list read whole that goes on by count
    qint64 mesto_ = 0;      // the first row read's place in the list (-1: not known)
    // The place a type-ahead found its match at (its sort terms) and the match's number in the list
    // (-1: not known), for the opening at it that follows with nothing run since (generacija).
    struct Nadjeno {
        QVariantList mesto;
        qint64 broj = -1;
        quint64 generacija = 0;
        QList<qint64> stanje;  // the file's state the number was counted in (stanjeBaze)
    };
    std::optional<Nadjeno> nadjeno_;
    // The last count of the query's rows (ukupnoRedova), taken again by a run of the same statement
    // while the file is as it was (stanjeBaze), so that a list opened at its end knows its rows' places.
    struct Prebrojano {
        QString sql;
        QVariantList vrednosti;
        QList<qint64> stanje;
        qint64 redova = 0;
    };
    std::optional<Prebrojano> prebrojano_;
    // The count kept for the statement as it runs now, or -1.
    qint64 prebrojanoSada();
    // The number of the row a run opened at a place (Trazeno::inace) stands on, when a type-ahead
    // counted it; -1 otherwise.
    qint64 brojTrazenog() const;
    // The first row read's place changed, the rows staying: the views show the new numbers.
    void postaviMesto(qint64 mesto);
    // The rows of the list before the first row read, counted by the list's sort keys (prvi_);
    // -1 when they cannot be (the list goes on by count).
    qint64 redovaPrePrvog();
    quint64 neprebrojano_ = 0;  // the run (generacija_ + 1) whose count failed
    QVariantList prvi_;     // the sort terms' values of the first row read
    // The file's state (stanjeBaze) the places the list knows (mesto_, ukupno_) were counted in.
    QList<qint64> stanjeMesta_;
    // After a read: rows read in another state of the file than the one the places were counted in
    // (another instance's rows added or removed meanwhile) have other places; those the list knew
    // are forgotten, to be counted again in the new state (prebrojMesta). The rows of a list that
    // goes on by count keep their numbers: each was read at its number in the state it was read in.
    void proveriStanjeMesta();
    // The views hear of places forgotten once the rows read so far are theirs (after a read's rows
    // are announced).
    void javiZaboravljenaMesta();
    bool mestaZaboravljena_ = false;
};
