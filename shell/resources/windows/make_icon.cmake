# cmake -DCONVERT=… -DPACK=… -DSOURCE=app-icon.png -DOUT=dir -P make_icon.cmake
# Scales the application icon to the six sizes of the icon group (RGBA PNGs)
# and packs them into OUT/icon.ico.
set(sizes 16 24 32 48 64 256)
if(EXISTS ${SOURCE})
  set(input ${SOURCE})
else()
  # The frontend folder has no application icon yet: a plain dark tile keeps
  # the resources buildable.
  message(NOTICE "make_icon: ${SOURCE} not found; using a plain placeholder")
  set(input ${OUT}/placeholder.png)
  execute_process(COMMAND ${CONVERT} -size 512x512 "xc:#2c2c30" PNG32:${input} COMMAND_ERROR_IS_FATAL ANY)
endif()
set(pngs)
foreach(size ${sizes})
  set(png ${OUT}/icon-${size}.png)
  execute_process(
    COMMAND ${CONVERT} ${input} -background none -resize ${size}x${size}! -strip PNG32:${png}
    COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND pngs ${png})
endforeach()
execute_process(COMMAND ${PACK} ${OUT}/icon.ico ${pngs} COMMAND_ERROR_IS_FATAL ANY)
