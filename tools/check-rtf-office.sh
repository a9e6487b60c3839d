#!/bin/sh
# Opens the program's RTF in an office suite and checks what it reads there. The note that the RTF tests
# round-trip (headings, footnote, raised and lowered text, highlights, nested numbered and lettered lists,
# bullets, a right-to-left paragraph, a table, a picture, a page break) is written by the test program,
# converted to HTML by LibreOffice's writer, and the HTML is searched for each of them.
#
# It also has the office suite save the note as RTF of its own and reads that with the program, so both
# directions are checked. Slow (the office suite starts for each run), so it is not part of the test run.
# It needs the office suite, which `make run` does not:  apt-get install -y libreoffice-writer-nogui
# Run from the source folder:  tools/check-rtf-office.sh [build folder, default build]
# Exit status 0 when everything was found; the HTML is kept and its folder printed.
set -eu

build=${1:-build}
if ! command -v soffice >/dev/null 2>&1; then
    echo "soffice not found: apt-get install -y libreoffice-writer-nogui" >&2
    exit 2
fi

cmake --build "$build" -j3 --target ui_tests >/dev/null
out=$(mktemp -d /tmp/rtf-office.XXXXXX)
RTF_OFFICE_CHECK_FILE="$out/note.rtf" QT_QPA_PLATFORM=offscreen "$build/tests/ui_tests" \
    --gtest_also_run_disabled_tests --gtest_filter='RtfWriterTest.DISABLED_WriteOfficeNoteForTheOfficeCheck' \
    >"$out/test.log" 2>&1 || { cat "$out/test.log" >&2; exit 1; }

# A profile of its own, so that no user's office settings change or get in the way.
soffice --headless -env:UserInstallation="file://$out/profile" --convert-to html --outdir "$out" \
    "$out/note.rtf" >"$out/soffice.log" 2>&1
html="$out/note.html"
if [ ! -s "$html" ]; then
    cat "$out/soffice.log" >&2
    exit 1
fi

# One line per element, for the patterns below and for the reader of the result.
# A list item or cell stays on the line of its paragraph.
tr '\n\t' '  ' <"$html" | sed 's/<font[^>]*>//g; s/<\/font>//g' |
    sed 's/<\(h[1-6]\|p\|li\|ol\|ul\|\/ol\|\/ul\|table\|\/table\|tr\|td\|div\)[ >]/\n&/g' |
    sed 's/  */ /g' | awk '/^<(li|td)[^>]*> *$/ { held = held $0; next } { print held $0; held = "" }' \
    >"$out/lines.html"

failed=0
check() {
    if grep -Eq "$2" "$out/lines.html"; then
        echo "found:   $1"
    else
        echo "MISSING: $1"
        failed=1
    fi
}
# The second pattern on the line after the first's.
check_next() {
    if grep -EA1 "$2" "$out/lines.html" | tail -n 1 | grep -Eq "$3"; then
        echo "found:   $1"
    else
        echo "MISSING: $1"
        failed=1
    fi
}
check "heading 1" '<h1[^>]*>.*The Sunken Keep'
check "heading 2" '<h2[^>]*>.*Rooms'
check "numbered list" '<ol>'
check_next "lettered list nested in its first item" '<li>.*Gate' '<ol type="a">'
check_next "lettered list nested in its second item" '<li>.*Hall' '<ol type="a">'
check "lettered items" '<li>.*Portcullis'
check "bullet list" '<ul>'
check "table" '<table'
check "cell text" '<td.*Ogre'
check "cell background" 'bgcolor="#c8dcff"'
check "picture" '<img src="[^"]+"'
check "footnote mark" 'sdfootnote1anc'
check "footnote text" 'Twice a day'
check "lowered text" '<sub>'
check "raised text" '<sup>'
check "highlight" 'background: #ffff00'
check "right-to-left paragraph" 'dir="rtl"'
check "page break" 'page-break-before: always'
img=$(sed -n 's/.*<img src="\([^"]*\)".*/\1/p' "$out/lines.html" | head -n 1)
if [ -n "$img" ] && [ -s "$out/$img" ]; then
    echo "found:   picture file $img"
else
    echo "MISSING: picture file"
    failed=1
fi

# The other way: the office suite saves the note as RTF of its own, and the program's reader reads it.
mkdir -p "$out/office"
soffice --headless -env:UserInstallation="file://$out/profile" --convert-to rtf --outdir "$out/office" \
    "$out/note.rtf" >>"$out/soffice.log" 2>&1
RTF_OFFICE_CHECK_FILE="$out/office/note.rtf" QT_QPA_PLATFORM=offscreen "$build/tests/ui_tests" \
    --gtest_also_run_disabled_tests --gtest_filter='RtfReaderTest.DISABLED_ReadOfficeSuiteRtfForTheOfficeCheck' \
    2>/dev/null | grep -v '^\[\|^Note:' >"$out/read-back.txt" || true
read_back() {
    if grep -Eq "$2" "$out/read-back.txt"; then
        echo "read back: $1"
    else
        echo "MISSING when read back: $1"
        failed=1
    fi
}
read_back "heading" 'heading=1'
read_back "numbered list" 'list=-4 item=1$'
read_back "lettered list in it" 'list=-5 item=1 level=1 suffix=\)'
read_back "bullet list" 'list=-1 item=0'
read_back "table" '^table 2x2'
read_back "cell" 'cell 1,1 middle background=#c8dcff paragraph centre'
read_back "picture" 'image 4x4'
read_back "footnote" 'footnote=1$'
read_back "lowered text" 'raise=-'
read_back "right-to-left paragraph" ' rtl$'
read_back "page break" 'page-break'

echo
echo "The lists as the office suite read them:"
grep -E '^<(/?ol|/?ul|li)' "$out/lines.html" | sed 's/<p[^>]*>//; s/<\/p>//; s/<\/\?span[^>]*>//g' | head -n 20
echo
echo "HTML in $out"
exit $failed
