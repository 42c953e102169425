#!/usr/bin/env python3
"""What keeping track of changed goods lines costs a save's statements.

Builds a file from each schema given (as the program makes a new firm: its schema.sql), on the
program's settings (WAL, synchronous=NORMAL, recursive triggers), and times 2,000 saves of ten
goods lines each: half new documents (the header, then its lines), half documents saved again
as the program saves one (its lines removed, the header written, the lines written anew), each
save one transaction. The same saves on the same schema without the triggers and tables that
track changed lines give the base; each schema's figure is its time over that base.

    python3 bench/izmene_linija_bench.py src/data/schema.sql [other-schema.sql ...]

Each configuration runs --krugova times, interleaved; the least and the median are reported.
"""
import argparse
import os
import re
import sqlite3
import statistics
import tempfile
import time

# The objects that track changes of what the purchase-price walks read, in any version.
PRACENJE = re.compile(r"(_promena_|_izmena_linije_|_zamena_|_izmena_svih_|^promene_artikala$|^izmene_linija)")


def napravi(putanja, schema, bez_pracenja):
    db = sqlite3.connect(putanja, isolation_level=None)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("PRAGMA synchronous=NORMAL")
    db.execute("PRAGMA recursive_triggers=ON")
    db.executescript("BEGIN;" + schema + ";COMMIT;")
    if bez_pracenja:
        for vrsta, ime in db.execute("SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'index', 'table') "
                                     "ORDER BY type = 'table'").fetchall():
            if PRACENJE.search(ime):
                db.execute(f'DROP {vrsta.upper()} IF EXISTS "{ime}"')
    db.execute("INSERT INTO registratori (r_pref, r_naziv, r_tip, r_kol) VALUES ('U', 'Prijem', 'U', 1), "
               "('I', 'Izdavanje', 'I', 1)")
    return db


def snimanja(db, broj, linija):
    """Processor seconds (the process's own, user and system: steady beside other work on the
    machine) that broj saves of linija lines each take."""
    ulaz = ("INSERT INTO ulaz (u_dok, u_art, u_mag, u_dat, u_kol, u_ncena, u_rab, u_tro, u_pcena) "
            "VALUES (?, ?, 1, '2024-03-01', ?, 10, 0, 0, 12)")
    izlaz = ("INSERT INTO izlaz (i_dok, i_art, i_mag, i_dat, i_kol, i_ncena, i_pcena, i_rab) "
             "VALUES (?, ?, 1, '2024-03-01', ?, 10, 15, 0)")
    dokumenti = []
    pocetak = time.process_time()
    for n in range(broj):
        prijem = n % 2 == 0
        db.execute("BEGIN IMMEDIATE")
        if n % 4 < 2 or not dokumenti:
            dok = db.execute("INSERT INTO dokumenti (d_reg, d_broj, d_dat, d_vre, d_mag) VALUES (?, ?, '2024-03-01', "
                             "'10:00:00', 1)", (1 if prijem else 2, str(n))).lastrowid
            dokumenti.append((dok, prijem))
        else:
            dok, prijem = dokumenti[(n * 7) % len(dokumenti)]
            db.execute("DELETE FROM ulaz WHERE u_dok = ?" if prijem else "DELETE FROM izlaz WHERE i_dok = ?", (dok,))
            db.execute("UPDATE dokumenti SET d_nap = ? WHERE d_id = ?", (str(n), dok))
        for i in range(linija):
            db.execute(ulaz if prijem else izlaz, (dok, 1 + (n * linija + i) % 500, 1 + i))
        db.execute("COMMIT")
    return time.process_time() - pocetak


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("seme", nargs="+", help="schema files")
    a.add_argument("--snimanja", type=int, default=2000)
    a.add_argument("--linija", type=int, default=10)
    a.add_argument("--krugova", type=int, default=5)
    arg = a.parse_args()
    konfiguracije = [("bez praćenja", arg.seme[0], True)] + [(s, s, False) for s in arg.seme]
    vremena = {ime: [] for ime, _, _ in konfiguracije}
    with tempfile.TemporaryDirectory() as folder:
        for krug in range(arg.krugova):
            for ime, sema, bez in konfiguracije:
                putanja = os.path.join(folder, f"k{krug}-{len(vremena[ime])}-{abs(hash(ime))}.db")
                with open(sema, encoding="utf-8") as f:
                    db = napravi(putanja, f.read(), bez)
                vremena[ime].append(snimanja(db, arg.snimanja, arg.linija))
                db.close()
    print(f"{arg.snimanja} snimanja po {arg.linija} stavki, {arg.krugova} krugova (SQLite {sqlite3.sqlite_version}); "
          "vreme procesora")
    for naziv, mera in (("najmanje", min), ("medijana", statistics.median)):
        osnova = mera(vremena[konfiguracije[0][0]])
        print(f" {naziv}:")
        for ime, _, _ in konfiguracije:
            m = mera(vremena[ime])
            print(f"  {ime}: {m * 1000:.0f} ms ({m / arg.snimanja * 1e6:.0f} µs po snimanju), "
                  f"{(m / osnova - 1) * 100:+.1f} % prema osnovi")


if __name__ == "__main__":
    main()
