#!/bin/sh
# Installs the build into a fresh prefix and builds the Unix example
# against the installed tree alone, through its pkg-config file; the
# QLCLIENT32 one is checked to compile a program as well.
set -eu
build=$1 source=$2 cc=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig" PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046
"$cc" -Wall -Werror -o "$prefix/unix_make_call" "$source/examples/unix_make_call.c" \
  $(pkg-config --cflags --libs libqlclient)
# The program's libraries resolve from the prefix, not the build tree.
ldd "$prefix/unix_make_call" | grep -q "libqlclient.so => $prefix/"
ldd "$prefix/unix_make_call" | grep -q "libqltli.so => $prefix/"
printf '#include <quillon/qlclient.h>\n#include <quillon/csta_api.h>\nint main(void) { return acsFlushEventQueue(0) == 0 ? 0 : 1; }\n' > "$prefix/any.c"
# shellcheck disable=SC2046
"$cc" -Wall -Werror -o "$prefix/any" "$prefix/any.c" $(pkg-config --cflags --libs libqlclient32)
ldd "$prefix/any" | grep -q "libqlwin32.so => $prefix/"
