-- Ravo: the database as delivered. Run once, as a whole, on a new empty file.
--
-- Text columns are COLLATE NOCASE: the program registers its own Serbian,
-- case-insensitive collation under that name on every connection, so any
-- other tool simply sees SQLite's ASCII NOCASE. Dates ('YYYY-MM-DD') and
-- times ('HH:MM:SS') keep the BINARY collation. Yes/no columns hold 0 or 1.
-- No foreign keys: writers delete dependent rows themselves and 0 means "none".
-- Indexes go on INTEGER and date columns only (never on a NOCASE text column), and never on the run-time columns
-- z_<id> of zalihe, c_<id> of cene or p_<driver> of placanje and porezi,
-- because those are added and dropped with ALTER TABLE.

-- Articles, stock, prices, warehouses

CREATE TABLE artikli (
  a_id     INTEGER PRIMARY KEY AUTOINCREMENT,
  a_sif    TEXT COLLATE NOCASE,
  a_naziv  TEXT COLLATE NOCASE,
  a_jm     TEXT COLLATE NOCASE,
  a_ajm    TEXT COLLATE NOCASE,
  a_ajmk   REAL,
  a_por    REAL,
  a_memo   TEXT COLLATE NOCASE,
  a_vrs    INTEGER DEFAULT 0
);

CREATE TABLE vrste (
  v_id     INTEGER PRIMARY KEY AUTOINCREMENT,
  v_skr    TEXT COLLATE NOCASE,
  v_txt    TEXT COLLATE NOCASE,
  v_nad    INTEGER DEFAULT 0,
  v_expand INTEGER NOT NULL DEFAULT 0 CHECK (v_expand IN (0,1))
);

-- One row per article, one column z_<m_id> per warehouse.
CREATE TABLE zalihe (
  z_art INTEGER PRIMARY KEY,
  z_1   REAL NOT NULL DEFAULT 0
);

-- One row per article, one column c_<c_id> per price list.
CREATE TABLE cene (
  c_art INTEGER PRIMARY KEY,
  c_1   REAL NOT NULL DEFAULT 0,
  c_2   REAL NOT NULL DEFAULT 0
);

CREATE TABLE cenovnici (
  c_id       INTEGER PRIMARY KEY AUTOINCREMENT,
  c_naziv    TEXT COLLATE NOCASE,
  c_txt      TEXT COLLATE NOCASE,
  c_readonly INTEGER NOT NULL DEFAULT 0 CHECK (c_readonly IN (0,1)),
  c_alias    TEXT COLLATE NOCASE
);

CREATE TABLE magacin (
  m_id     INTEGER PRIMARY KEY AUTOINCREMENT,
  m_sif    TEXT COLLATE NOCASE,
  m_naziv  TEXT COLLATE NOCASE,
  m_adresa TEXT COLLATE NOCASE,
  m_grad   TEXT COLLATE NOCASE,
  m_tip    INTEGER DEFAULT 0,
  m_pro    INTEGER DEFAULT 0,
  m_nab    INTEGER DEFAULT 0
);

CREATE TABLE magtip (
  mt_id    INTEGER PRIMARY KEY,
  mt_naziv TEXT COLLATE NOCASE
);

CREATE TABLE aliasi (
  tabela TEXT COLLATE NOCASE NOT NULL,
  polje  TEXT COLLATE NOCASE NOT NULL,
  alias  TEXT COLLATE NOCASE NOT NULL
);

-- Partners and the own firm

CREATE TABLE partneri (
  p_id      INTEGER PRIMARY KEY AUTOINCREMENT,
  p_naziv   TEXT COLLATE NOCASE,
  p_adresa  TEXT COLLATE NOCASE,
  p_grad    TEXT COLLATE NOCASE,
  p_telefon TEXT COLLATE NOCASE,
  p_pib     TEXT COLLATE NOCASE,
  p_racun   TEXT COLLATE NOCASE,
  p_rab     REAL DEFAULT 0,
  p_odl     INTEGER DEFAULT 0,
  p_tip     INTEGER DEFAULT 0,
  p_del     INTEGER DEFAULT 0,
  p_nad     INTEGER DEFAULT 0
);

CREATE TABLE tippar (
  t_id     INTEGER PRIMARY KEY AUTOINCREMENT,
  t_sif    TEXT COLLATE NOCASE,
  t_naziv  TEXT COLLATE NOCASE,
  t_nad    INTEGER DEFAULT 0,
  t_expand INTEGER NOT NULL DEFAULT 0 CHECK (t_expand IN (0,1))
);

-- The firm window reads the columns after f_naziv by position: keep this order.
CREATE TABLE firma (
  f_id       INTEGER PRIMARY KEY,
  f_naziv    TEXT COLLATE NOCASE,
  f_punnaziv TEXT COLLATE NOCASE,
  f_adresa   TEXT COLLATE NOCASE,
  f_grad     TEXT COLLATE NOCASE,
  f_telefon  TEXT COLLATE NOCASE,
  f_racun    TEXT COLLATE NOCASE,
  f_mb       TEXT COLLATE NOCASE,
  f_del      TEXT COLLATE NOCASE,
  f_pib      TEXT COLLATE NOCASE,
  f_mail     TEXT COLLATE NOCASE,
  f_web      TEXT COLLATE NOCASE
);

CREATE TABLE logPartneri (
  l_id   INTEGER PRIMARY KEY AUTOINCREMENT,
  l_par  INTEGER,
  l_proc INTEGER,
  l_dat  TEXT,
  l_vre  TEXT,
  l_nap  TEXT COLLATE NOCASE
);

-- Currencies, exchange rates, chart of accounts

CREATE TABLE valute (
  v_id     INTEGER PRIMARY KEY AUTOINCREMENT,
  v_skr    TEXT COLLATE NOCASE,
  v_naziv  TEXT COLLATE NOCASE,
  v_zemlja TEXT COLLATE NOCASE,
  v_sif    TEXT COLLATE NOCASE,
  v_kol    REAL
);

-- The rates default to 0 so that a new currency's first row, which names no
-- rate, still reaches the rate window.
CREATE TABLE kursnalista (
  kl_dat  TEXT,
  kl_val  INTEGER,
  kl_kup  REAL DEFAULT 0,
  kl_prod REAL DEFAULT 0,
  kl_sred REAL DEFAULT 0
);

CREATE TABLE kontniplan (
  k_id    INTEGER PRIMARY KEY AUTOINCREMENT,
  k_konto TEXT COLLATE NOCASE,
  k_opis  TEXT COLLATE NOCASE
);

-- Registers and documents

CREATE TABLE registratori (
  r_id     INTEGER PRIMARY KEY AUTOINCREMENT,
  r_pref   TEXT COLLATE NOCASE,
  r_naziv  TEXT COLLATE NOCASE,
  r_nad    INTEGER DEFAULT 0,
  r_tip    TEXT COLLATE NOCASE,
  r_kol    INTEGER NOT NULL DEFAULT 0 CHECK (r_kol IN (0,1)),
  r_kart   INTEGER NOT NULL DEFAULT 0 CHECK (r_kart IN (0,1)),
  r_rob    INTEGER NOT NULL DEFAULT 0 CHECK (r_rob IN (0,1)),
  r_nap    TEXT COLLATE NOCASE,
  r_mag    INTEGER DEFAULT 0,
  r_mag2   INTEGER DEFAULT 0,
  r_tippdv INTEGER DEFAULT 0,
  r_cen    INTEGER DEFAULT 0,
  r_rez    INTEGER NOT NULL DEFAULT 0 CHECK (r_rez IN (0,1)),
  r_expand INTEGER NOT NULL DEFAULT 0 CHECK (r_expand IN (0,1))
);

-- d_brojn, d_red and d_verzija are kept by the triggers below, never written by the program:
-- the number as a number, the place of the register's prefix among all registers' prefixes,
-- and how many times the header has been written since it was inserted.
CREATE TABLE dokumenti (
  d_id         INTEGER PRIMARY KEY AUTOINCREMENT,
  d_reg        INTEGER DEFAULT 0,
  d_broj       TEXT COLLATE NOCASE,
  d_broj2      TEXT COLLATE NOCASE,
  d_dat        TEXT,
  d_dat2       TEXT,
  d_val        TEXT,
  d_datpdv     TEXT,
  d_vre        TEXT,
  d_mag        INTEGER DEFAULT 0,
  d_mag2       INTEGER DEFAULT 0,
  d_par        INTEGER DEFAULT 0,
  d_kurs       REAL DEFAULT 0,
  d_inoval     INTEGER DEFAULT 0,
  d_tippdv     INTEGER DEFAULT 0,
  d_uvozosn    REAL DEFAULT 0,
  d_uvozpdv    REAL DEFAULT 0,
  d_nap        TEXT COLLATE NOCASE,
  d_nad        INTEGER DEFAULT 0,
  d_proc       INTEGER DEFAULT 0,
  d_real       INTEGER NOT NULL DEFAULT 0 CHECK (d_real IN (0,1)),
  d_file       TEXT COLLATE NOCASE,
  d_nalgkps    INTEGER NOT NULL DEFAULT 0 CHECK (d_nalgkps IN (0,1)),
  d_proizvod   INTEGER DEFAULT 0,
  d_sastavnica INTEGER DEFAULT 0,
  d_plankol    REAL DEFAULT 0,
  d_izrkol     REAL DEFAULT 0,
  d_brojn      NUMERIC,
  d_red        INTEGER DEFAULT 0,
  d_verzija    INTEGER NOT NULL DEFAULT 0,
  -- On a storno copy: the id of the document it cancels (a save that stores either of them
  -- again under a new id carries the link over); 0 on every other document.
  d_storno     INTEGER DEFAULT 0
);

CREATE TABLE ulaz (
  u_dok    INTEGER DEFAULT 0,
  u_art    INTEGER DEFAULT 0,
  u_mag    INTEGER DEFAULT 0,
  u_dat    TEXT,
  u_kol    REAL DEFAULT 0,
  u_ncena  REAL DEFAULT 0,
  u_rab    REAL DEFAULT 0,
  u_tro    REAL DEFAULT 0,
  u_pcena  REAL DEFAULT 0,
  u_por    REAL DEFAULT 0,
  u_tippdv INTEGER DEFAULT 0
);

CREATE TABLE izlaz (
  i_dok    INTEGER DEFAULT 0,
  i_art    INTEGER DEFAULT 0,
  i_mag    INTEGER DEFAULT 0,
  i_dat    TEXT,
  i_kol    REAL DEFAULT 0,
  i_ncena  REAL DEFAULT 0,
  i_pcena  REAL DEFAULT 0,
  i_rab    REAL DEFAULT 0,
  i_por    REAL DEFAULT 0,
  i_tippdv INTEGER DEFAULT 0
);

CREATE TABLE usluge (
  u_dok    INTEGER DEFAULT 0,
  u_dat    TEXT,
  u_opis   TEXT COLLATE NOCASE,
  u_kol    REAL DEFAULT 0,
  u_cena   REAL DEFAULT 0,
  u_por    REAL DEFAULT 0,
  u_porizn REAL DEFAULT 0,
  u_osnpdv REAL DEFAULT 0,
  u_par    INTEGER DEFAULT 0,
  u_tippdv INTEGER DEFAULT 0
);

CREATE TABLE nivelacije (
  n_dok   INTEGER DEFAULT 0,
  n_art   INTEGER DEFAULT 0,
  n_mag   INTEGER DEFAULT 0,
  n_kol   REAL DEFAULT 0,
  n_scena REAL DEFAULT 0,
  n_ncena REAL DEFAULT 0,
  n_por   REAL DEFAULT 0
);

CREATE TABLE kartice (
  k_id        INTEGER PRIMARY KEY AUTOINCREMENT,
  k_dok       INTEGER DEFAULT 0,
  k_izvod     INTEGER DEFAULT 0,
  k_par       INTEGER DEFAULT 0,
  k_dat       TEXT,
  k_val       TEXT,
  k_vre       TEXT,
  k_kurs      REAL DEFAULT 0,
  k_opis      TEXT COLLATE NOCASE,
  k_duguje    REAL DEFAULT 0,
  k_potrazuje REAL DEFAULT 0,
  k_nap       TEXT COLLATE NOCASE
);

CREATE TABLE izvodi (
  i_id        INTEGER PRIMARY KEY AUTOINCREMENT,
  i_reg       INTEGER DEFAULT 0,
  i_broj      INTEGER,
  i_dat       TEXT,
  i_pre       REAL DEFAULT 0,
  i_duguje    REAL DEFAULT 0,
  i_potrazuje REAL DEFAULT 0,
  i_nov       REAL DEFAULT 0,
  i_nap       TEXT COLLATE NOCASE,
  i_proc      INTEGER DEFAULT 0
);

CREATE TABLE stavkenaloga (
  s_id           INTEGER PRIMARY KEY AUTOINCREMENT,
  s_nalog        INTEGER DEFAULT 0,
  s_konto        INTEGER DEFAULT 0,
  s_partner      INTEGER DEFAULT 0,
  s_txt          TEXT COLLATE NOCASE,
  s_duguje       REAL DEFAULT 0,
  s_potrazuje    REAL DEFAULT 0,
  s_valuta       INTEGER DEFAULT 0,
  s_kurs         REAL DEFAULT 0,
  s_devduguje    REAL DEFAULT 0,
  s_devpotrazuje REAL DEFAULT 0,
  s_nap          TEXT COLLATE NOCASE
);

-- d_povracaj must default to 0: readers compute d_vred - d_povracaj.
CREATE TABLE dokplac (
  d_iddok    INTEGER DEFAULT 0,
  d_idplac   INTEGER DEFAULT 0,
  d_vred     REAL DEFAULT 0,
  d_povracaj REAL DEFAULT 0
);

-- Bills of materials

-- s_verzija: every save of a bill's lines counts one up, so a bill window that copied the
-- lines writes them back only while the bill is the version it copied.
CREATE TABLE sastavnice (
  s_id    INTEGER PRIMARY KEY AUTOINCREMENT,
  s_sif   TEXT COLLATE NOCASE,
  s_opis  TEXT COLLATE NOCASE,
  s_kol   REAL,
  s_proiz INTEGER DEFAULT 0,
  s_verzija INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE sastavniceart (
  s_sas INTEGER DEFAULT 0,
  s_art INTEGER DEFAULT 0,
  s_kol REAL DEFAULT 0
);

CREATE TABLE sastavnicetro (
  s_sas INTEGER DEFAULT 0,
  s_tro TEXT COLLATE NOCASE,
  s_kol REAL DEFAULT 0,
  s_cen REAL DEFAULT 0
);

-- Tax books, VAT and fiscal device tables

CREATE TABLE listkepu (
  k_id           INTEGER PRIMARY KEY AUTOINCREMENT,
  k_naziv        TEXT COLLATE NOCASE,
  k_magacin      INTEGER DEFAULT 0,
  k_cene         INTEGER DEFAULT 0,
  k_uplate       TEXT COLLATE NOCASE,
  k_registratori TEXT COLLATE NOCASE
);

CREATE TABLE listkifkuf (
  l_id           INTEGER PRIMARY KEY AUTOINCREMENT,
  l_naziv        TEXT COLLATE NOCASE,
  l_tip          TEXT COLLATE NOCASE,
  l_registratori TEXT COLLATE NOCASE,
  l_datosn       TEXT COLLATE NOCASE DEFAULT '',
  l_datpdv       TEXT COLLATE NOCASE DEFAULT ''
);

CREATE TABLE tippdv (
  t_id   INTEGER PRIMARY KEY,
  t_tip  TEXT COLLATE NOCASE,
  t_opis TEXT COLLATE NOCASE
);

CREATE TABLE pdvstope (
  p_stopa TEXT COLLATE NOCASE,
  p_porez REAL
);

-- p_<driver> holds the fiscal device's tax label for each driver.
CREATE TABLE porezi (
  p_sifra       TEXT COLLATE NOCASE,
  p_iznos       REAL,
  p_wingsfiskal TEXT COLLATE NOCASE,
  p_metadata    TEXT COLLATE NOCASE
);

-- p_<driver> holds the fiscal device's payment code for each driver.
CREATE TABLE placanje (
  p_id          INTEGER PRIMARY KEY,
  p_naziv       TEXT COLLATE NOCASE,
  p_wingsfiskal TEXT COLLATE NOCASE,
  p_metadata    TEXT COLLATE NOCASE
);

-- System tables

CREATE TABLE procesi (
  p_id          INTEGER PRIMARY KEY AUTOINCREMENT,
  p_date        TEXT,
  p_time        TEXT,
  p_upgrade     TEXT COLLATE NOCASE,
  p_upgradetext TEXT COLLATE NOCASE
);

CREATE TABLE log (
  l_id     INTEGER PRIMARY KEY AUTOINCREMENT,
  l_dat    TEXT,
  l_vre    TEXT,
  l_proces INTEGER,
  l_txt    TEXT COLLATE NOCASE
);

-- Every change of what the purchase-price walks read, kept by the triggers below whoever
-- writes. A goods line (its document, article, warehouse, date, quantity and prices, or the
-- line itself added, removed or given another row id): one row a line and article, with the
-- line's table (1 ulaz, 0 izlaz), its row id, the article it names (before and after a change
-- of article) and whether only its purchase price changed on a line whose price the walks
-- write (an issue line, or the receiving line of a transfer: a reader takes the price alone).
-- A receipt's purchase price is what the user typed, an input of the walk: changed alone, it
-- is a change like any other. What every article's walk reads (the register, time or id of a document with
-- goods lines, a register's kind or counting, a register added or removed): one row for
-- article -1 (il_tab 2 a document, 3 a register; il_red its id). The numbers only grow
-- (AUTOINCREMENT), also over rows removed, so a reader finds rows it has not seen removed by
-- the smallest number left; the program removes the oldest rows of a long log after its
-- opening, a few at a time. An article's version is its last row that is not a price alone
-- (walks write prices: two walks of one article would otherwise restart each other); without
-- one, the last such row the program removed (izmene_artikala), else the log's floor (see
-- izmene_skracene). A version read again that differs means changed, and one that is the
-- same means unchanged, also across rows removed meanwhile. A process keeps the cards of the
-- articles it saves and reads again only the lines named here since its last read, by the
-- article's rows; the walk in blocks writes only the articles whose version is still the one
-- it read.
CREATE TABLE izmene_linija (
  il_id   INTEGER PRIMARY KEY AUTOINCREMENT,
  il_tab  INTEGER NOT NULL,
  il_red  INTEGER NOT NULL,
  il_art,
  il_cena INTEGER NOT NULL DEFAULT 0  -- 1: the purchase price alone changed, of a line the walks price
);
-- An article's rows since a number (il_cena 0 and 1, each a range), and its version straight
-- from the end of its rows with il_cena 0, past every price a walk wrote for it since. One
-- index for both: each row a statement logs costs one entry, so a mass statement over every
-- line pays for the log little more than for its own indexes.
CREATE INDEX izmene_linija_art_cena ON izmene_linija(il_art, il_cena, il_id);
-- Per article, the number of its last row that is not a price alone among those the program
-- removed from the log: its version stays what it was when that row goes.
CREATE TABLE izmene_artikala (
  ia_art PRIMARY KEY,
  ia_id  INTEGER NOT NULL
) WITHOUT ROWID;
-- The log's floor, the version of an article that never had a row kept: one row, written by
-- the program's removal of old rows. is_do: the number before the first row left then;
-- is_osnova: the floor. When the log's first row lies further on than is_do (another tool,
-- or an earlier version of the program, removed rows without a trace here), the floor is the
-- number before that first row, and so it only moves on; the program's own removal keeps it
-- where it was.
CREATE TABLE izmene_skracene (
  is_do     INTEGER NOT NULL,
  is_osnova INTEGER NOT NULL
);

-- Purchase value nv, selling value pv and VAT pdv of every document, one row
-- per document, 0 for a document without lines. Built-in functions only, so
-- the view also works in tools that lack the program's own functions.
-- r_tip is stored in upper case, so the plain comparisons below are safe.
-- For a work order's material issue nv + pv must come to the material value at
-- purchase prices, which is why its selling value is left out of pv.
CREATE VIEW dokumentvrednost AS
SELECT d.d_id AS dok,
  -- nv: purchase value. A transfer counts its sending side only. Goods in at
  -- net purchase price without dependent costs. Services of goods-in registers.
  CASE WHEN (SELECT r_tip FROM registratori WHERE r_id = d.d_reg) = 'P' THEN 0
       ELSE ifnull((SELECT sum(u_kol*(u_ncena - u_ncena*u_rab/100.0)) FROM ulaz WHERE u_dok = d.d_id), 0) END
  + ifnull((SELECT sum(i_kol*i_ncena) FROM izlaz WHERE i_dok = d.d_id), 0)
  + CASE WHEN (SELECT r_tip FROM registratori WHERE r_id = d.d_reg) = 'U'
         THEN ifnull((SELECT sum(u_kol*u_cena) FROM usluge WHERE u_dok = d.d_id), 0) ELSE 0 END
  AS nv,
  -- pv: selling value, again of a transfer's sending side only. The material
  -- issue of a work order has none. Services of other registers (a work
  -- order's cost issue among them) and a levelling's value change count here.
  CASE WHEN (SELECT r_tip FROM registratori WHERE r_id = d.d_reg) = 'P' THEN 0
       ELSE ifnull((SELECT sum(u_kol*u_pcena) FROM ulaz WHERE u_dok = d.d_id), 0) END
  + CASE WHEN (SELECT p.r_tip FROM registratori c JOIN registratori p ON p.r_id = c.r_nad
                WHERE c.r_id = d.d_reg) = 'PRO' THEN 0
         ELSE ifnull((SELECT sum(i_kol*(i_pcena - i_pcena*i_rab/100.0)) FROM izlaz WHERE i_dok = d.d_id), 0) END
  + CASE WHEN (SELECT r_tip FROM registratori WHERE r_id = d.d_reg) = 'U' THEN 0
         ELSE ifnull((SELECT sum(u_kol*u_cena) FROM usluge WHERE u_dok = d.d_id), 0) END
  + ifnull((SELECT sum(n_kol*(n_ncena - n_scena)) FROM nivelacije WHERE n_dok = d.d_id), 0)
  AS pv,
  -- pdv: VAT at each line's own rate, none on a transfer. Input VAT on the net
  -- purchase value, service VAT as entered. In a retail warehouse (kind 2) the
  -- prices include VAT, so the VAT contained in them is taken out.
  CASE WHEN (SELECT r_tip FROM registratori WHERE r_id = d.d_reg) = 'P' THEN 0
  ELSE
    ifnull((SELECT sum(u_kol*(u_ncena - u_ncena*u_rab/100.0)*u_por/100.0) FROM ulaz WHERE u_dok = d.d_id), 0)
  + ifnull((SELECT sum(u_porizn) FROM usluge WHERE u_dok = d.d_id), 0)
  + CASE WHEN (SELECT m_tip FROM magacin WHERE m_id = d.d_mag) = 2
         THEN ifnull((SELECT sum(i_kol*(i_pcena - i_pcena*i_rab/100.0)*i_por/(100.0 + i_por)) FROM izlaz WHERE i_dok = d.d_id), 0)
            + ifnull((SELECT sum(n_kol*(n_ncena - n_scena)*n_por/(100.0 + n_por)) FROM nivelacije WHERE n_dok = d.d_id), 0)
         ELSE ifnull((SELECT sum(i_kol*(i_pcena - i_pcena*i_rab/100.0)*i_por/100.0) FROM izlaz WHERE i_dok = d.d_id), 0)
            + ifnull((SELECT sum(n_kol*(n_ncena - n_scena)*n_por/100.0) FROM nivelacije WHERE n_dok = d.d_id), 0) END
  END AS pdv
FROM dokumenti d;

-- Triggers

-- The place of each register's prefix among all registers' prefixes: how many registers'
-- prefixes sort before it (no prefix first).
CREATE VIEW registratori_mesto AS
SELECT r.r_id AS reg,
       (SELECT count(*) FROM registratori x
        WHERE x.r_pref < r.r_pref OR (x.r_pref IS NULL AND r.r_pref IS NOT NULL)) AS mesto
FROM registratori r;

-- d_brojn is the document number's value as the program reads a number (blanks skipped,
-- the leading number of "12/B" or of a storno's "12s", 0 for none); d_red is its
-- register's place, so that ordering by d_red, d_brojn orders by prefix, then by the
-- number's value. Every write of a number or a register keeps them, whoever writes it:
-- only built-in functions, so that any tool writing to the file keeps them too.
CREATE TRIGGER dokumenti_redosled_novi AFTER INSERT ON dokumenti BEGIN
  UPDATE dokumenti SET
    d_brojn = CAST(replace(replace(replace(replace(NEW.d_broj, ' ', ''), char(9), ''), char(10), ''), char(13), '') AS NUMERIC),
    d_red = ifnull((SELECT mesto FROM registratori_mesto WHERE reg = NEW.d_reg), 0)
  WHERE d_id = NEW.d_id;
END;
CREATE TRIGGER dokumenti_redosled_izmena AFTER UPDATE OF d_broj, d_reg ON dokumenti BEGIN
  UPDATE dokumenti SET
    d_brojn = CAST(replace(replace(replace(replace(NEW.d_broj, ' ', ''), char(9), ''), char(10), ''), char(13), '') AS NUMERIC),
    d_red = ifnull((SELECT mesto FROM registratori_mesto WHERE reg = NEW.d_reg), 0)
  WHERE d_id = NEW.d_id;
END;
-- d_verzija: every write of a header's own columns, whoever writes it, counts one up, so an
-- editor that opened a document saves only while the header is the version it read. The
-- kept columns d_brojn and d_red (which move when another register is added) do not count.
CREATE TRIGGER dokumenti_verzija AFTER UPDATE OF d_reg, d_broj, d_broj2, d_dat, d_dat2, d_val, d_datpdv, d_vre,
  d_mag, d_mag2, d_par, d_kurs, d_inoval, d_tippdv, d_uvozosn, d_uvozpdv, d_nap, d_nad, d_proc, d_real, d_file,
  d_nalgkps, d_proizvod, d_sastavnica, d_plankol, d_izrkol ON dokumenti BEGIN
  UPDATE dokumenti SET d_verzija = OLD.d_verzija + 1 WHERE d_id = NEW.d_id;
END;
-- A register added, renamed or removed moves other registers' places: their documents
-- follow (only rows whose place changes are written).
CREATE TRIGGER registratori_redosled_novi AFTER INSERT ON registratori BEGIN
  UPDATE dokumenti SET d_red = m.mesto FROM registratori_mesto m WHERE m.reg = dokumenti.d_reg AND d_red IS NOT m.mesto;
END;
CREATE TRIGGER registratori_redosled_izmena AFTER UPDATE OF r_pref ON registratori
WHEN OLD.r_pref IS NOT NEW.r_pref BEGIN
  UPDATE dokumenti SET d_red = m.mesto FROM registratori_mesto m WHERE m.reg = dokumenti.d_reg AND d_red IS NOT m.mesto;
END;
CREATE TRIGGER registratori_redosled_brisanje AFTER DELETE ON registratori BEGIN
  UPDATE dokumenti SET d_red = m.mesto FROM registratori_mesto m WHERE m.reg = dokumenti.d_reg AND d_red IS NOT m.mesto;
  -- Documents left without their register show no prefix: they come first.
  UPDATE dokumenti SET d_red = 0 WHERE d_reg = OLD.r_id AND d_red IS NOT 0;
END;

-- A goods line the walks read changed: its row in izmene_linija, whatever its article's type.
-- A write that leaves every value they read as it was writes none: a statement run over a
-- whole table costs no more than it must. No trigger builds a work table or a JSON value, so
-- none makes a write fail or wait on temporary storage.
CREATE TRIGGER ulaz_izmena_linije_novi AFTER INSERT ON ulaz BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) VALUES (1, NEW.rowid, NEW.u_art);
END;
CREATE TRIGGER ulaz_izmena_linije_brisanje AFTER DELETE ON ulaz BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) VALUES (1, OLD.rowid, OLD.u_art);
END;
-- A receiving line's price alone is marked so only on a transfer (its document's register of
-- kind P, as the walks read the kind): the walks write those. A receipt's price changed alone
-- is what someone typed, and its walk must read it again.
CREATE TRIGGER ulaz_izmena_linije_izmena AFTER UPDATE ON ulaz
WHEN OLD.rowid IS NOT NEW.rowid OR OLD.u_dok IS NOT NEW.u_dok OR OLD.u_art IS NOT NEW.u_art OR OLD.u_mag IS NOT NEW.u_mag
  OR OLD.u_dat IS NOT NEW.u_dat OR OLD.u_kol IS NOT NEW.u_kol OR OLD.u_ncena IS NOT NEW.u_ncena OR OLD.u_rab IS NOT NEW.u_rab
  OR OLD.u_tro IS NOT NEW.u_tro OR OLD.u_pcena IS NOT NEW.u_pcena
BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art, il_cena)
    SELECT 1, OLD.rowid, OLD.u_art, NEW.rowid IS OLD.rowid AND NEW.u_dok IS OLD.u_dok AND NEW.u_art IS OLD.u_art
      AND NEW.u_mag IS OLD.u_mag AND NEW.u_dat IS OLD.u_dat AND NEW.u_kol IS OLD.u_kol AND NEW.u_rab IS OLD.u_rab
      AND NEW.u_tro IS OLD.u_tro AND NEW.u_pcena IS OLD.u_pcena
      AND EXISTS (SELECT 1 FROM dokumenti JOIN registratori ON r_id = d_reg
                  WHERE d_id = NEW.u_dok AND upper(trim(r_tip)) = 'P')
    UNION ALL SELECT 1, NEW.rowid, NEW.u_art, 0 WHERE NEW.rowid IS NOT OLD.rowid OR NEW.u_art IS NOT OLD.u_art;
END;
CREATE TRIGGER izlaz_izmena_linije_novi AFTER INSERT ON izlaz BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) VALUES (0, NEW.rowid, NEW.i_art);
END;
CREATE TRIGGER izlaz_izmena_linije_brisanje AFTER DELETE ON izlaz BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) VALUES (0, OLD.rowid, OLD.i_art);
END;
CREATE TRIGGER izlaz_izmena_linije_izmena AFTER UPDATE ON izlaz
WHEN OLD.rowid IS NOT NEW.rowid OR OLD.i_dok IS NOT NEW.i_dok OR OLD.i_art IS NOT NEW.i_art OR OLD.i_mag IS NOT NEW.i_mag
  OR OLD.i_dat IS NOT NEW.i_dat OR OLD.i_kol IS NOT NEW.i_kol OR OLD.i_ncena IS NOT NEW.i_ncena OR OLD.i_rab IS NOT NEW.i_rab
  OR OLD.i_pcena IS NOT NEW.i_pcena
BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art, il_cena)
    SELECT 0, OLD.rowid, OLD.i_art, NEW.rowid IS OLD.rowid AND NEW.i_dok IS OLD.i_dok AND NEW.i_art IS OLD.i_art
      AND NEW.i_mag IS OLD.i_mag AND NEW.i_dat IS OLD.i_dat AND NEW.i_kol IS OLD.i_kol AND NEW.i_rab IS OLD.i_rab
      AND NEW.i_pcena IS OLD.i_pcena
    UNION ALL SELECT 0, NEW.rowid, NEW.i_art, 0 WHERE NEW.rowid IS NOT OLD.rowid OR NEW.i_art IS NOT OLD.i_art;
END;
-- A line that a new row's id replaces (INSERT OR REPLACE, UPDATE OR REPLACE ... SET rowid) is
-- removed without its DELETE triggers unless the writing connection has recursive triggers on:
-- the program's connections do, another tool's need not. So before a row takes an id, the line
-- holding that id is logged, as its removal would be. A REPLACE on the program's own
-- connections logs that line twice (here and at its removal): the log's readers read a line
-- named twice once, and a version only needs to change. A row inserted without an id names
-- none held (-1 here), so the program's own saves log nothing more.
CREATE TRIGGER ulaz_zamena_novi BEFORE INSERT ON ulaz
WHEN EXISTS (SELECT 1 FROM ulaz WHERE rowid = NEW.rowid) BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) SELECT 1, rowid, u_art FROM ulaz WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER ulaz_zamena_izmena BEFORE UPDATE ON ulaz
WHEN NEW.rowid IS NOT OLD.rowid AND EXISTS (SELECT 1 FROM ulaz WHERE rowid = NEW.rowid) BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) SELECT 1, rowid, u_art FROM ulaz WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER izlaz_zamena_novi BEFORE INSERT ON izlaz
WHEN EXISTS (SELECT 1 FROM izlaz WHERE rowid = NEW.rowid) BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) SELECT 0, rowid, i_art FROM izlaz WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER izlaz_zamena_izmena BEFORE UPDATE ON izlaz
WHEN NEW.rowid IS NOT OLD.rowid AND EXISTS (SELECT 1 FROM izlaz WHERE rowid = NEW.rowid) BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) SELECT 0, rowid, i_art FROM izlaz WHERE rowid = NEW.rowid;
END;
-- A document's register or time, or the document itself, while it has goods lines: a row for
-- every article (-1). One row a document, whatever its lines: a statement over many documents
-- costs about what it costs without logging. The program removes a document's lines before
-- the document and writes a new one's lines after it, so its own saves log only the lines.
CREATE TRIGGER dokumenti_izmena_svih_novi AFTER INSERT ON dokumenti
WHEN EXISTS (SELECT 1 FROM ulaz WHERE u_dok = NEW.d_id) OR EXISTS (SELECT 1 FROM izlaz WHERE i_dok = NEW.d_id) BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) VALUES (2, NEW.d_id, -1);
END;
CREATE TRIGGER dokumenti_izmena_svih_brisanje AFTER DELETE ON dokumenti
WHEN EXISTS (SELECT 1 FROM ulaz WHERE u_dok = OLD.d_id) OR EXISTS (SELECT 1 FROM izlaz WHERE i_dok = OLD.d_id) BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) VALUES (2, OLD.d_id, -1);
END;
CREATE TRIGGER dokumenti_izmena_svih_izmena AFTER UPDATE OF d_id, d_reg, d_vre ON dokumenti
WHEN (OLD.d_id IS NOT NEW.d_id OR OLD.d_reg IS NOT NEW.d_reg OR OLD.d_vre IS NOT NEW.d_vre)
  AND (EXISTS (SELECT 1 FROM ulaz WHERE u_dok = OLD.d_id) OR EXISTS (SELECT 1 FROM izlaz WHERE i_dok = OLD.d_id)
       OR OLD.d_id IS NOT NEW.d_id AND (EXISTS (SELECT 1 FROM ulaz WHERE u_dok = NEW.d_id) OR EXISTS (SELECT 1 FROM izlaz WHERE i_dok = NEW.d_id)))
BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) VALUES (2, NEW.d_id, -1);
END;
-- A register's kind or counting, or a register added or removed: a row for every article (-1).
CREATE TRIGGER registratori_izmena_svih_novi AFTER INSERT ON registratori BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) VALUES (3, NEW.r_id, -1);
END;
CREATE TRIGGER registratori_izmena_svih_brisanje AFTER DELETE ON registratori BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) VALUES (3, OLD.r_id, -1);
END;
CREATE TRIGGER registratori_izmena_svih_izmena AFTER UPDATE OF r_id, r_tip, r_kol ON registratori
WHEN OLD.r_id IS NOT NEW.r_id OR OLD.r_tip IS NOT NEW.r_tip OR OLD.r_kol IS NOT NEW.r_kol BEGIN
  INSERT INTO izmene_linija (il_tab, il_red, il_art) VALUES (3, NEW.r_id, -1);
END;

-- Indexes

CREATE INDEX ulaz_dok ON ulaz(u_dok);
CREATE INDEX izlaz_dok ON izlaz(i_dok);
CREATE INDEX usluge_dok ON usluge(u_dok);
CREATE INDEX nivelacije_dok ON nivelacije(n_dok);
CREATE INDEX kartice_dok ON kartice(k_dok);
CREATE INDEX kartice_izvod ON kartice(k_izvod);
CREATE INDEX kartice_par ON kartice(k_par, k_dat, k_vre);
CREATE INDEX stavkenaloga_nalog ON stavkenaloga(s_nalog);
CREATE INDEX stavkenaloga_konto ON stavkenaloga(s_konto);
CREATE INDEX dokplac_dok ON dokplac(d_iddok);
-- By article and warehouse, carrying the document, quantity, date and prices: the article
-- card, the moving-average walk and the stock of given articles read these without visiting
-- the table.
CREATE INDEX ulaz_kartica ON ulaz(u_art, u_mag, u_dok, u_kol, u_dat, u_ncena, u_rab, u_tro, u_pcena);
CREATE INDEX izlaz_kartica ON izlaz(i_art, i_mag, i_dok, i_kol, i_dat, i_ncena, i_rab, i_pcena);
CREATE INDEX nivelacije_art_mag ON nivelacije(n_art, n_mag);
CREATE INDEX ulaz_mag ON ulaz(u_mag);
CREATE INDEX izlaz_mag ON izlaz(i_mag);
CREATE INDEX dokumenti_reg ON dokumenti(d_reg);
CREATE INDEX dokumenti_nad ON dokumenti(d_nad);
-- A document's storno copy, by the id of the document it cancels.
CREATE INDEX dokumenti_storno ON dokumenti(d_storno);
CREATE INDEX dokumenti_par ON dokumenti(d_par);
CREATE INDEX dokumenti_dat ON dokumenti(d_dat, d_mag);
-- A period's documents of one register or one partner: the reports and books over a list of
-- registers read each register's documents of the period alone, neither its other years nor
-- the period's documents of the registers left out; a partner's report its period alone.
CREATE INDEX dokumenti_reg_dat ON dokumenti(d_reg, d_dat);
CREATE INDEX dokumenti_par_dat ON dokumenti(d_par, d_dat);
-- The tax books read a period's documents of their registers by the VAT date (a book set to
-- the document's date reads them through dokumenti_reg_dat). The second and the due date, which
-- only the SQL console can set a book to, have no index: each costs every save.
CREATE INDEX dokumenti_reg_datpdv ON dokumenti(d_reg, d_datpdv);
-- The registers window's lists in the order of their shown numbers: by register, and at a
-- family's root by prefix, then by the number's value.
CREATE INDEX dokumenti_reg_broj ON dokumenti(d_reg, d_brojn);
CREATE INDEX dokumenti_red_broj ON dokumenti(d_red, d_brojn);
-- The numbers whose value as the program reads them (val) may lie above d_brojn, which reads
-- them as CAST does: Jet's "&H"/"&O" numbers and "d" exponents, which CAST does not read; a
-- vertical tab or form feed, which CAST skips and val does not; an exponent whose digits
-- follow a tab or line break, which val does not take as one. On every other number the two
-- differ at most by rounding, so a register's next number reads d_brojn by its index and
-- only these numbers one by one (Registri::sledeciBroj keeps the same expression). Every
-- document is in it (not only these), so that ANALYZE always gives it statistics.
CREATE INDEX dokumenti_reg_posebni ON dokumenti(d_reg, (typeof(d_broj) = 'blob' OR
  d_broj GLOB '*[&dD' || char(11, 12) || ']*' OR d_broj GLOB '*[eE]*[' || char(9, 10, 13) || ']*'));
CREATE INDEX izvodi_reg ON izvodi(i_reg, i_broj);
CREATE INDEX kursnalista_val_dat ON kursnalista(kl_val, kl_dat);
CREATE INDEX kursnalista_dat ON kursnalista(kl_dat);
CREATE INDEX registratori_nad ON registratori(r_nad);
CREATE INDEX sastavniceart_sas ON sastavniceart(s_sas);
CREATE INDEX sastavnicetro_sas ON sastavnicetro(s_sas);
CREATE INDEX logpartneri_par ON logPartneri(l_par, l_dat);
CREATE INDEX artikli_vrs ON artikli(a_vrs);
CREATE INDEX partneri_tip ON partneri(p_tip);

-- Reference rows

-- Warehouse kinds: 1 prices without VAT, 2 selling prices with VAT.
INSERT INTO magtip (mt_id, mt_naziv) VALUES (1, 'Veleprodaja');
INSERT INTO magtip (mt_id, mt_naziv) VALUES (2, 'Maloprodaja');

-- VAT types. The first letter of t_tip matches the register family (U input,
-- I output). Id 0 "Nema obračuna PDV" has no row: the editors add it themselves.
INSERT INTO tippdv (t_id, t_tip, t_opis) VALUES (1, 'U', 'Nabavka sa pravom na odbitak PDV');
INSERT INTO tippdv (t_id, t_tip, t_opis) VALUES (2, 'U', 'Nabavka bez prava na odbitak PDV');
INSERT INTO tippdv (t_id, t_tip, t_opis) VALUES (3, 'U', 'Nabavka bez PDV');
INSERT INTO tippdv (t_id, t_tip, t_opis) VALUES (4, 'U', 'Uvoz');
INSERT INTO tippdv (t_id, t_tip, t_opis) VALUES (5, 'U', 'Nabavka od poljoprivrednika (PDV nadoknada)');
INSERT INTO tippdv (t_id, t_tip, t_opis) VALUES (11, 'U', 'Usluge sa pravom na odbitak (van reda 008)');
INSERT INTO tippdv (t_id, t_tip, t_opis) VALUES (6, 'I', 'Promet sa PDV');
INSERT INTO tippdv (t_id, t_tip, t_opis) VALUES (10, 'I', 'Promet sa PDV (osnovica van reda 003)');
INSERT INTO tippdv (t_id, t_tip, t_opis) VALUES (8, 'I', 'Promet oslobođen PDV sa pravom na odbitak');
INSERT INTO tippdv (t_id, t_tip, t_opis) VALUES (9, 'I', 'Promet oslobođen PDV bez prava na odbitak');

-- VAT rate classes of the tax books: the rates in force (20 and 10) and the
-- earlier ones (18 and 8), so that older documents still land in the right columns.
INSERT INTO pdvstope (p_stopa, p_porez) VALUES ('opšta', 20);
INSERT INTO pdvstope (p_stopa, p_porez) VALUES ('posebna', 10);
INSERT INTO pdvstope (p_stopa, p_porez) VALUES ('opšta', 18);
INSERT INTO pdvstope (p_stopa, p_porez) VALUES ('posebna', 8);

-- Tax rates of the fiscal device. Defaults for the usual device labels, which
-- a firm edits for its own device. The code p_sifra is the same letter as the label.
INSERT INTO porezi (p_sifra, p_iznos, p_wingsfiskal, p_metadata) VALUES ('Đ', 20, 'Đ', 'Đ');
INSERT INTO porezi (p_sifra, p_iznos, p_wingsfiskal, p_metadata) VALUES ('E', 10, 'E', 'E');
INSERT INTO porezi (p_sifra, p_iznos, p_wingsfiskal, p_metadata) VALUES ('A', 0, 'A', 'A');

-- Payment kinds with default device codes, also edited per device.
INSERT INTO placanje (p_id, p_naziv, p_wingsfiskal, p_metadata) VALUES (1, 'Gotovina', '0', '0');
INSERT INTO placanje (p_id, p_naziv, p_wingsfiskal, p_metadata) VALUES (2, 'Kartica', '1', '1');
INSERT INTO placanje (p_id, p_naziv, p_wingsfiskal, p_metadata) VALUES (3, 'Ček', '2', '2');
INSERT INTO placanje (p_id, p_naziv, p_wingsfiskal, p_metadata) VALUES (4, 'Virman', '3', '3');

-- The own firm, row 1 (the default firm id), filled in by the firm itself.
INSERT INTO firma (f_id, f_naziv, f_punnaziv, f_adresa, f_grad, f_telefon, f_racun, f_mb, f_del, f_pib, f_mail, f_web)
  VALUES (1, '', '', '', '', '', '', '', '', '', '', '');

-- Captions of the article columns. They become column aliases in queries,
-- so they must stay distinct from KOL, ALTKOL and the price-list aliases.
INSERT INTO aliasi (tabela, polje, alias) VALUES ('artikli', 'a_sif', 'ŠIFRA');
INSERT INTO aliasi (tabela, polje, alias) VALUES ('artikli', 'a_naziv', 'NAZIV');
INSERT INTO aliasi (tabela, polje, alias) VALUES ('artikli', 'a_jm', 'JM');
INSERT INTO aliasi (tabela, polje, alias) VALUES ('artikli', 'a_ajm', 'ALT_JM');
INSERT INTO aliasi (tabela, polje, alias) VALUES ('artikli', 'a_por', 'POREZ');
INSERT INTO aliasi (tabela, polje, alias) VALUES ('artikli', 'a_memo', 'NAPOMENA');
INSERT INTO aliasi (tabela, polje, alias) VALUES ('artikli', 'a_vrs', 'VRSTA');

-- The main warehouse "GM" (the default warehouse code), set up the way the
-- warehouse window sets up a new one: its selling list 1, its read-only
-- purchase list 2, and the columns z_1, c_1 and c_2 declared above.
INSERT INTO cenovnici (c_id, c_naziv, c_txt, c_readonly, c_alias)
  VALUES (1, 'Osnovni cenovnik', 'Osnovni cenovnik', 0, 'Osnovni_cenovnik');
INSERT INTO magacin (m_id, m_sif, m_naziv, m_adresa, m_grad, m_tip, m_pro, m_nab)
  VALUES (1, 'GM', 'Glavni magacin', '', '', 1, 1, 2);
INSERT INTO cenovnici (c_id, c_naziv, c_txt, c_readonly, c_alias)
  VALUES (2, 'nabavne cene Glavni magacin(1)', 'nabavne cene Glavni magacin(1)', 1, 'nabavne_cene_1');

-- A posting-order register: the register dialog cannot create one of family G.
INSERT INTO registratori (r_id, r_pref, r_naziv, r_nad, r_tip, r_kol, r_kart, r_rob, r_nap,
                          r_mag, r_mag2, r_tippdv, r_cen, r_rez, r_expand)
  VALUES (1, 'GK', 'Nalozi za knjiženje', 0, 'G', 0, 0, 0, '', 0, 0, 0, 0, 0, 0);

-- The euro, the default foreign currency. It has no rate yet: until the firm
-- enters one, documents fall back to the rate 1.
INSERT INTO valute (v_id, v_skr, v_naziv, v_zemlja, v_sif, v_kol)
  VALUES (1, 'EUR', 'Evro', 'Evropska unija', 'EUR', 1);

-- The delivery row of procesi: the first start of the program finds exactly
-- one row and treats itself as a first run. No upgrade block is contained in
-- this schema yet, so p_upgrade stays NULL and every block counts as pending.
INSERT INTO procesi (p_id, p_date, p_time, p_upgrade, p_upgradetext)
  VALUES (1, date('now', 'localtime'), time('now', 'localtime'), NULL, NULL);
