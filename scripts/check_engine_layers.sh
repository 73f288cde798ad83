#!/bin/sh
# check_engine_layers.sh SOURCE_DIR OBJECT_DIR [READER_OBJECT_DIR...]
# The layers under the application: fails when a file of src/engine includes a layer above
# it, when a file of src/archives includes the application or the faces, when the engine's
# compiled objects (OBJECT_DIR, the engine's .o files) hold a mutable namespace-scope or
# static variable, that is any symbol in a data or BSS section (constants go to read-only
# sections and are not listed), or when the objects of an archive reader that keeps its state
# per operation (each READER_OBJECT_DIR) hold one.
set -u
SOURCE_DIR=$1
OBJECT_DIR=$2
shift 2
status=0

upward=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(shell|treatment|explorer|archives|split|setup)/|"platform/host\.h"' \
  "$SOURCE_DIR"/src/engine/*.h "$SOURCE_DIR"/src/engine/*.cpp)
if [ -n "$upward" ]; then
  echo "src/engine includes a layer above it:"
  echo "$upward"
  status=1
fi

upward=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(shell|treatment|explorer|split|setup)/' \
  "$SOURCE_DIR"/src/archives)
if [ -n "$upward" ]; then
  echo "src/archives includes a layer above it:"
  echo "$upward"
  status=1
fi

objects=$(find "$OBJECT_DIR" -name '*.o' -o -name '*.obj')
if [ -z "$objects" ]; then
  echo "no engine objects under $OBJECT_DIR"
  exit 1
fi
# nm types: b/B BSS, d/D data, u unique global (an inline or template static); typeinfo,
# vtables and personality references are weak read-only objects (V) and pass.
mutable=$(nm -C $objects 2>/dev/null | grep -E '^[0-9a-fA-F]* [bBdDu] ' | grep -v ' __odr_asan' |
  grep -v '\.L' | grep -v ' ___asan_gen_')
if [ -n "$mutable" ]; then
  echo "src/engine holds mutable variables outside its objects:"
  echo "$mutable"
  status=1
fi
# A reader's texts are namespace-scope pointers to constants, which the compiler may put in
# .data.rel.ro (shown by nm as data): the sections tell them apart. Objects in .data, .bss
# and their named or thread-local variants are mutable; the exception tables' references
# (DW.ref) and the sanitizer's own records are not the reader's.
for reader_dir in "$@"; do
  reader_objects=$(find "$reader_dir" -name '*.o' -o -name '*.obj')
  if [ -z "$reader_objects" ]; then
    echo "no reader objects under $reader_dir"
    exit 1
  fi
  mutable=$(objdump -t $reader_objects 2>/dev/null |
    grep -E ' O \.(data|bss|tdata|tbss)(\.[^ ]*)?[[:space:]]' | grep -v ' O \.data\.rel\.ro' |
    grep -v ' DW\.ref\.' | grep -v '__odr_asan' | grep -v '___asan_gen_' |
    grep -v '\.L')
  if [ -n "$mutable" ]; then
    echo "$reader_dir holds mutable variables outside its operations:"
    echo "$mutable"
    status=1
  fi
done
[ "$status" = 0 ] && echo "layers: engine and archives include nothing above them;" \
  "the engine and the per-operation readers hold no mutable static variable"
exit "$status"
