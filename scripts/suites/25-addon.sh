# The desktop add-on script in Debian's chromium, on the tests' own pages on loopback.
cd "$ROOT"
shopt -s nullglob
files=(shell/tests/addon/*.test.mjs)
[ ${#files[@]} -eq 0 ] && { echo "no add-on tests yet"; exit 0; }
exec node --test --test-reporter=spec --test-concurrency=2 "${files[@]}"
