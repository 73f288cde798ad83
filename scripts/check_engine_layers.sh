#!/bin/sh
# check_engine_layers.sh SOURCE_DIR ENGINE_OBJECTS APP_OBJECTS ARCHIVES_OBJECTS...
# The layers, each checked and reported on its own:
#   engine    no file of src/engine includes a layer above it, and the engine's objects
#             (ENGINE_OBJECTS, a folder of .o files) hold no mutable variable;
#   archives  no file of src/archives includes the application or the faces, the
#             archive readers' objects (ARCHIVES_OBJECTS, folders or .o files) hold none,
#             and no text of theirs is a sentence for the user: they report codes, which
#             the application words;
#   app       the application's folders, in the order shell > explorer > treatment > split >
#             common: no file includes a folder to its left (the faces, *_win32.* and
#             main_*.cpp, may include any), and the application's objects (APP_OBJECTS, the
#             non-GUI ones) hold no mutable variable.
# A mutable variable is a namespace-scope or static object in a writable section (.data,
# .bss, the thread-local .tdata and .tbss, common), inline and template statics (unique
# globals) included. Read-only sections pass, .data.rel.ro included: it is written only while
# the program is loaded (an inline constexpr text lands there).
set -u
SOURCE_DIR=$1
ENGINE_OBJECTS=$2
APP_OBJECTS=$3
shift 3
status=0

# upward LAYER PATTERN FILES...: the include lines of FILES whose quoted path starts with
# PATTERN (an extended regular expression).
upward() {
  layer=$1
  pattern=$2
  shift 2
  found=$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$pattern" "$@")
  if [ -n "$found" ]; then
    echo "$layer: includes a layer above it:"
    echo "$found"
    return 1
  fi
  echo "$layer: includes nothing above it"
}

# mutable LAYER OBJECTS...: the mutable variables of the objects, by section.
mutable() {
  layer=$1
  shift
  objects=$(find "$@" -name '*.o' -o -name '*.obj')
  if [ -z "$objects" ]; then
    echo "$layer: no objects under $*"
    return 1
  fi
  # nm's System V format: name|value|class|type|size|line|section. The sanitizers' own
  # globals and the personality routine's reference (set once at load) are not ours.
  found=$(nm -f sysv $objects 2>/dev/null | awk -F'|' '
    NF >= 7 {
      name = $1; class = $3; section = $7
      gsub(/[[:space:]]/, "", name); gsub(/[[:space:]]/, "", class)
      gsub(/[[:space:]]/, "", section)
      if (class == "U" || name ~ /^(__odr_asan|___asan_gen_|\.L|DW\.ref\.)/) next
      if (section ~ /^\.data\.rel\.ro/) read_only = 1
      else read_only = section !~ /^(\.data|\.bss|\.tdata|\.tbss|\*COM\*)/
      if (!read_only) print section "  " name
    }' | sort -u)
  if [ -n "$found" ]; then
    echo "$layer: mutable variables in its objects:"
    echo "$found" | c++filt
    return 1
  fi
  places=$(for place in "$@"; do basename "$place"; done | tr '\n' ' ')
  echo "$layer: no mutable variable in the objects of: $places"
}

# sentences LAYER FILES...: the string literals of FILES (comments aside) that hold two words
# with blanks between them, as any sentence does; the formats of the listing columns, names
# and magic numbers hold none.
sentences() {
  layer=$1
  shift
  found=$(awk '{
      line = $0
      sub(/\/\/.*/, "", line)
      if (line ~ /"[^"]*[A-Za-z][A-Za-z]+ +[A-Za-z][A-Za-z]+[^"]*"/) print FILENAME ":" FNR ": " $0
    }' "$@")
  if [ -n "$found" ]; then
    echo "$layer: words a text for the user (the application words its codes):"
    printf '%s\n' "$found"
    return 1
  fi
  echo "$layer: words no text for the user"
}

upward engine '((shell|treatment|explorer|archives|split|setup)/|platform/host\.h")' \
  "$SOURCE_DIR"/src/engine/*.h "$SOURCE_DIR"/src/engine/*.cpp || status=1
mutable engine "$ENGINE_OBJECTS" || status=1

upward archives '(shell|treatment|explorer|split|setup)/' \
  $(find "$SOURCE_DIR"/src/archives -name '*.h' -o -name '*.cpp') || status=1
mutable archives "$@" || status=1
sentences archives $(find "$SOURCE_DIR"/src/archives -name '*.h' -o -name '*.cpp') || status=1

# The files of an application folder that are not the faces'.
app_files() {
  find "$SOURCE_DIR/src/$1" \( -name '*.h' -o -name '*.cpp' \) ! -name '*_win32.*' \
    ! -name 'main_*.cpp'
}
upward common '(shell|explorer|treatment|split)/' $(app_files common) || status=1
upward split '(shell|explorer|treatment)/' $(app_files split) || status=1
upward treatment '(shell|explorer)/' $(app_files treatment) || status=1
upward explorer 'shell/' $(app_files explorer) || status=1
mutable app "$APP_OBJECTS" || status=1

exit "$status"
