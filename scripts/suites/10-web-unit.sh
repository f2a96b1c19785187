# Unit tests of the page's logic, in a time zone with daylight-saving changes.
cd "$ROOT"
shopt -s nullglob
files=(web/test/*.test.mjs)
[ ${#files[@]} -eq 0 ] && { echo "no unit tests yet"; exit 0; }
TZ=Europe/Berlin exec node --test --test-reporter=spec "${files[@]}"
