# cmake -D CONFIG=<file> -P check_portal_base.cmake: the build-time check of
# the portal base address, on its own.
include(${CMAKE_CURRENT_LIST_DIR}/../../src/portal/portal_base.cmake)
ombrel_read_portal_base(${CONFIG} base)
message(STATUS "portalBase ${base}")
