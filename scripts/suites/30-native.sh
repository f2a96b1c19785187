# The C++ tests, under a virtual display for those that open windows.
cd "$ROOT"
exec xvfb-run -a -s '-screen 0 1920x1080x24' ctest --test-dir build --output-on-failure -j "$(nproc)"
