# The libFuzzer targets, built with clang in a build folder of their own and
# run for a bounded time each (OMBREL_FUZZ_SECONDS, 30 by default).
cd "$ROOT"
dir="$ROOT/build-fuzz"
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$dir" -G Ninja -DOMBREL_FUZZ=ON -DOMBREL_BENCH=OFF \
    -DOMBREL_FUZZ_SECONDS="${OMBREL_FUZZ_SECONDS:-30}" >/dev/null || exit 1
fi
cmake --build "$dir" --target fuzz_bundle_lookup fuzz_portal_page_input fuzz_portal_answer_head asset_path_fuzzer -j "$jobs" >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; exit 1; }
exec ctest --test-dir "$dir" -L '^fuzz$' --output-on-failure
