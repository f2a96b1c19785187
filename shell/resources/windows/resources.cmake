# Makes the Windows resources from shell/config/app.json and the application
# icon of the frontend folder. Included where they are needed (a Windows build
# compiles ombrel.rc into the executable; on Linux a test compiles it with
# MinGW's windres). Defines OMBREL_WINDOWS_RC and OMBREL_WINDOWS_ICO and the
# target ombrel_windows_icon.
set(_res_dir ${PROJECT_SOURCE_DIR}/shell/resources/windows)
set(_out ${CMAKE_CURRENT_BINARY_DIR}/windows-resources)
file(READ ${PROJECT_SOURCE_DIR}/shell/config/app.json _app)
string(JSON OMBREL_RC_PRODUCT GET "${_app}" identity productName)
string(JSON OMBREL_RC_VERSION GET "${_app}" identity version)
string(JSON OMBREL_RC_COMPANY GET "${_app}" package authors)
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)" _ "${OMBREL_RC_VERSION}")
set(OMBREL_RC_VERSION_COMMAS "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3}")
set(OMBREL_RC_ICON ${_out}/icon.ico)
set(OMBREL_RC_MANIFEST ${_res_dir}/ombrel.manifest)
configure_file(${_res_dir}/ombrel.rc.in ${_out}/ombrel.rc @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/shell/config/app.json)

find_program(OMBREL_CONVERT NAMES convert REQUIRED)
add_custom_command(
  OUTPUT ${OMBREL_RC_ICON}
  COMMAND ${CMAKE_COMMAND}
    -DCONVERT=${OMBREL_CONVERT}
    -DPACK=$<TARGET_FILE:ombrel_ico>
    -DSOURCE=${OMBREL_DIST_DIR}/assets/appicons/ombrel-deadlines-512.png
    -DOUT=${_out}
    -P ${_res_dir}/make_icon.cmake
  DEPENDS ombrel_ico ${_res_dir}/make_icon.cmake ${OMBREL_WEB_DIST_STAMP}
  COMMENT "Making the Windows icon group"
  VERBATIM)
add_custom_target(ombrel_windows_icon DEPENDS ${OMBREL_RC_ICON})
add_dependencies(ombrel_windows_icon web_dist)
set(OMBREL_WINDOWS_RC ${_out}/ombrel.rc)
set(OMBREL_WINDOWS_ICO ${OMBREL_RC_ICON})
