#!/usr/bin/env bash
# Fails when a symbol is defined (exported) by more than one of the program's shared libraries, which would
# give a registry or a static two copies in one process. Usage: check-symbols.sh PROGRAM_FOLDER
set -euo pipefail
folder=${1:?program folder}
shopt -s nullglob
libraries=("$folder"/lib*.so)
[ ${#libraries[@]} -gt 0 ] || { echo "check-symbols: no libraries in $folder" >&2; exit 1; }
twice=$(for lib in "${libraries[@]}"; do
            nm -D --defined-only "$lib" | awk -v lib="$(basename "$lib")" '$2 ~ /^[TDBR]$/ { print $3 "\t" lib }'
        done | sort | awk -F'\t' '$1 == prev { print prev "\t" prevLib "\t" $2 } { prev = $1; prevLib = $2 }' \
        | grep -v -E '^(_init|_fini|_edata|_end|__bss_start|_ZN[0-9]+QPrivateSignalC|_ZTI|_ZTS|_ZTV|qt_)' || true)
if [ -n "$twice" ]; then
    echo "check-symbols: defined in more than one library:" >&2
    echo "$twice" | head -40 >&2
    exit 1
fi
echo "check-symbols: ${#libraries[@]} libraries, no symbol defined twice"
