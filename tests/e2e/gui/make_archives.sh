#!/usr/bin/env bash
# Makes the explorer scenarios' archives with the peer tools, in the scenario's folder:
#   sample.tar, sample.zip, sample.arj: top.txt, docs/readme.txt, docs/notes.doc and
#   docs/sub/deep.txt (GNU tar, Info-ZIP zip, arj); many.tar: 60 small files at its root;
#   add1.txt, add2.txt, add3.txt to drop on an archive; dropped.tar.xz: sample.tar by xz. With
#   a second argument "big" also big.zip: big.txt of about 40 MB, long enough to extract for
#   its progress to show.
set -eu
work=$1
tree="$work/tree"
mkdir -p "$tree/docs/sub" "$work/many"
printf 'top of the tree\n' >"$tree/top.txt"
printf 'read me first\n' >"$tree/docs/readme.txt"
printf 'notes\n' >"$tree/docs/notes.doc"
printf 'deep inside\n' >"$tree/docs/sub/deep.txt"
(cd "$tree" && tar -cf ../sample.tar top.txt docs)
xz -c "$work/sample.tar" >"$work/dropped.tar.xz"
(cd "$tree" && zip -qr ../sample.zip top.txt docs)
(cd "$tree" && arj a -r -y ../sample.arj '*' >/dev/null)
for i in $(seq -w 1 60); do printf 'file %s\n' "$i" >"$work/many/f$i.txt"; done
(cd "$work/many" && tar -cf ../many.tar -- *.txt)
for i in 1 2 3; do printf 'added %s\n' "$i" >"$work/add$i.txt"; done
if [ "${2:-}" = big ]; then
  mkdir -p "$work/bigtree"
  seq 1 5000000 >"$work/bigtree/big.txt"
  (cd "$work/bigtree" && zip -q ../big.zip big.txt)
fi
