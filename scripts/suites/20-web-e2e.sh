# End-to-end tests of the page in Debian's chromium against shell/dist on loopback.
cd "$ROOT"
shopt -s nullglob
files=(web/e2e/*.e2e.mjs)
TZ=Europe/Berlin exec node --test --test-reporter=spec --test-concurrency=4 "${files[@]}"
