#!/bin/sh
# The names a shared object defines for others, against the list it must
# export: nothing missing, nothing more (no helper, no layer, no name of
# the C library's own such as strcasecmp).
set -eu
library=$1 expected=$2
actual=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
if [ "$actual" != "$(sort "$expected")" ]; then
  echo "exports of $library differ from $expected:"
  printf '%s\n' "$actual" | diff "$expected" - || true
  exit 1
fi
