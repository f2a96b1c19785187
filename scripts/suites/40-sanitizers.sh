# The core tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a build folder of their own (only the core targets are built).
cd "$ROOT"
dir="$ROOT/build-asan"
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$dir" -G Ninja -DOMBREL_SANITIZE=ON -DOMBREL_BENCH=OFF >/dev/null || exit 1
fi
cmake --build "$dir" --target ombrel_core_tests -j "$jobs" >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; exit 1; }
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec ctest --test-dir "$dir" -L '^core$' --output-on-failure -j "$jobs"
