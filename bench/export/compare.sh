#!/usr/bin/env bash
# Exports the same CSV rows with Tavrin and, when it is installed, with
# glabels-3-batch (Debian package glabels, installed by hand: it is a peer for
# this comparison, not a dependency), and prints both rates side by side.
# The label: 50 x 25 mm, a text bound to column "name" above a Code 39
# barcode bound to column "code". Each program runs as a whole process
# without a display; peak memory from /usr/bin/time -v.
#
# Usage: bench/export/compare.sh [ROWS...]     (default: 1000)
# Needs the build (bench_export and Tavrin in $TAVRIN_BUILD_DIR, default ./build).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TAVRIN_BUILD_DIR:-$root/build}
bench="$build/bench/bench_export"
[ -x "$bench" ] || { echo "compare.sh: $bench is missing; build first (scripts/build)" >&2; exit 1; }
[ $# -gt 0 ] || set -- 1000

dir=$(mktemp -d /tmp/tavrin-export-compare.XXXXXX)
trap 'rm -rf "$dir"' EXIT

# The same label for glabels: one label per sheet of the label's size.
# (Objects need their transformation matrix written out, or they are not drawn.)
glabels_document() {
  local identity='a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"'
  cat <<EOF
<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Bench" part="50x25" size="Other" width="50mm" height="25mm" description="50 x 25 mm">
    <Label-rectangle id="0" width="50mm" height="25mm" round="0mm" x_waste="0mm" y_waste="0mm">
      <Layout nx="1" ny="1" x0="0mm" y0="0mm" dx="50mm" dy="25mm"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text x="5mm" y="1mm" w="40mm" h="5mm" justify="Left" valign="Top" auto_shrink="False" $identity>
      <Span font_family="DejaVu Sans" font_size="9" font_weight="Regular" font_italic="False" color="0x000000ff"><Field name="name"/></Span>
    </Object-text>
    <Object-barcode x="5mm" y="8mm" w="40mm" h="12mm" backend="built-in" style="Code39" text="True" checksum="False" field="code" color="0x000000ff" $identity/>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="$1"/>
</Glabels-document>
EOF
}

# seconds peak-MB pages, or "failed"
run_glabels() {
  local rows=$1 pdf="$dir/glabels-$1.pdf" start end
  glabels_document "$dir/rows-$rows.csv" > "$dir/bench-$rows.glabels"
  start=$(date +%s.%N)
  if ! env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -v -o "$dir/glabels.time" \
       glabels-3-batch -o "$pdf" "$dir/bench-$rows.glabels" >"$dir/glabels.log" 2>&1; then
    echo failed; return
  fi
  end=$(date +%s.%N)
  local peak pages
  peak=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$dir/glabels.time")
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}') $peak $pages"
}

printf '%-8s %-10s %10s %12s %10s %8s\n' program rows seconds labels/s "peak MB" pages
for rows in "$@"; do
  "$bench" prepare "$dir" "$rows"
  # bench_export prints: tavrin N=... S s R labels/s ... peak P MB pages N ...
  read -r seconds rate peak pages < <("$bench" run "$dir" "$rows" |
    awk '{for (i = 1; i <= NF; i++) { if ($i == "s") s = $(i-1); if ($i == "labels/s") r = $(i-1);
          if ($i == "peak") p = $(i+1); if ($i == "pages") n = $(i+1) } } END {print s, r, p, n}')
  printf '%-8s %-10s %10.3f %12.0f %10s %8s\n' Tavrin "$rows" "$seconds" "$rate" "$peak" "$pages"
  if command -v glabels-3-batch >/dev/null; then
    result=$(run_glabels "$rows")
    if [ "$result" = failed ]; then
      printf '%-8s %-10s %s\n' gLabels "$rows" "failed: $(tail -1 "$dir/glabels.log")"
    else
      read -r gseconds gpeak gpages <<<"$result"
      printf '%-8s %-10s %10.3f %12.0f %10s %8s\n' gLabels "$rows" "$gseconds" "$(awk -v n="$rows" -v s="$gseconds" 'BEGIN {print n / s}')" "$gpeak" "$gpages"
    fi
  else
    printf '%-8s %-10s %s\n' gLabels "$rows" "not installed (apt-get install glabels)"
  fi
done
