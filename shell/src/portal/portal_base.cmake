# Reads the portal base address ("portalBase") from a JSON configuration file
# into `out_var`, and stops the build unless it is an https address without a
# trailing "/". The add-on script's `VL` and `vl_fetch` take it from here.
function(ombrel_read_portal_base config_file out_var)
  file(READ ${config_file} config_text)
  string(JSON base ERROR_VARIABLE json_error GET "${config_text}" portalBase)
  if(json_error)
    message(FATAL_ERROR "${config_file}: no portalBase (${json_error})")
  endif()
  if(NOT base MATCHES [[^https://[-A-Za-z0-9.]+(:[0-9]+)?(/[-A-Za-z0-9._~%!$&'()*+,;=:@/]*)?$]]
     OR base MATCHES [[/$]])
    message(FATAL_ERROR "${config_file}: portalBase must be an https address without a trailing \"/\" (found \"${base}\")")
  endif()
  set(${out_var} ${base} PARENT_SCOPE)
endfunction()
