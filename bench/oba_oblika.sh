#!/bin/sh
# Runs benchmarks on the shapes of the firm: many articles (20,000 articles, 200,000
# documents, about 2 million lines) and few busy articles (30 articles, 200,000 documents,
# about 400,000 lines from four tills); on request also few busy articles in a large catalogue
# (the same traffic on 20 articles among 20,000, the others without a line). Each bench runs
# once per shape on the whole firm and
# once on a quarter of it (a quarter of the documents and lines, the same articles); after
# its two outputs a table sets each figure on the whole firm beside the same on the quarter
# (the goal: at most 5 times, a report that grows with the rows it reads).
#
#   bench/oba_oblika.sh [build folder] [bench names...]
#
# With no names: the report, book, save, walk and window benches. RAVO_BENCH_DOKUMENATA and
# RAVO_BENCH_STAVKI_MNOGO / RAVO_BENCH_STAVKI_MALO / RAVO_BENCH_STAVKI_KATALOG set a smaller
# whole firm (a quick run), RAVO_BENCH_ARTIKALA_KATALOG a smaller catalogue (20,000);
# RAVO_BENCH_OBLICI the shapes to run ("mnogo malo", the default; "malo" alone runs the busy
# firm only, so the shapes can run beside each other; "mnogo malo katalog" all three). The
# quarter's output is printed too, before the table.
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
benches=${*:-"izvestaji_zaliha izvestaji_dokumenata knjige izvestaji_partnera konta snimanje prenos setnja zalihe izvestaji registri dokument pos meni partneri sastavnice izvodi nalozi kursevi konzola novi"}
dok=${RAVO_BENCH_DOKUMENATA:-200000}
izlaz=$(mktemp -d)
trap 'rm -rf "$izlaz"' EXIT

# The figures of a bench's output (a line "name   N ms   golo ...") by name.
figure() {
    sed -n 's/^\(.*[^ ]\) \{1,\}\([0-9.]\{1,\}\) ms   golo.*/\1\t\2/p' "$1"
}

for oblik in ${RAVO_BENCH_OBLICI:-mnogo malo}; do
    case $oblik in
        malo) st=${RAVO_BENCH_STAVKI_MALO:-400000}; art=30 ;;
        katalog) st=${RAVO_BENCH_STAVKI_KATALOG:-400000}; art=${RAVO_BENCH_ARTIKALA_KATALOG:-20000} ;;
        mnogo) st=${RAVO_BENCH_STAVKI_MNOGO:-2000000}; art=20000 ;;
        *) echo "== nepoznat oblik $oblik (mnogo, malo, katalog)"; continue ;;
    esac
    for b in $benches; do
        prog="$build/bench/ravo_${b}_bench"
        [ -x "$prog" ] || { echo "== $b: nema programa $prog"; continue; }
        echo "=================== $b, oblik $oblik: cela firma ($dok dokumenata, $st stavki, $art artikala)"
        RAVO_BENCH_OBLIK=$oblik "$prog" "$dok" "$st" "$art" | tee "$izlaz/cela" || true
        echo "------------------- $b, oblik $oblik: cetvrtina firme"
        RAVO_BENCH_OBLIK=$oblik "$prog" $((dok / 4)) $((st / 4)) "$art" 2>&1 | tee "$izlaz/cetvrtina" || true
        echo "------------------- $b, oblik $oblik: cela firma / cetvrtina (cilj <= 5)"
        figure "$izlaz/cetvrtina" > "$izlaz/c.tsv"
        figure "$izlaz/cela" | while IFS="$(printf '\t')" read -r naziv ms; do
            cetvrt=$(awk -F'\t' -v n="$naziv" '$1 == n { print $2; exit }' "$izlaz/c.tsv")
            [ -n "$cetvrt" ] || continue
            awk -v n="$naziv" -v a="$ms" -v b="$cetvrt" \
                'BEGIN { printf "%-58s %9.2f ms   cetvrtina %9.2f ms   odnos %5.2f (cilj <= 5)\n", n, a, b, (b > 0 ? a / b : 0) }'
        done
    done
done
