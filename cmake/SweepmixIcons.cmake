# sweepmix_icon_pngs(<var>): the PNG sizes of the icon, drawn from packaging/icons/sweepmix.svg
# at build time by rsvg-convert (Debian librsvg2-bin) into build/icons/hicolor, laid out as the
# icon theme wants them. Sets <var> to the files; call it in the folder of a target that uses them.
set(SWEEPMIX_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/icons/sweepmix.svg)
set(SWEEPMIX_ICON_SIZES 48 256)
set(SWEEPMIX_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

function(sweepmix_icon_pngs var)
  find_program(SWEEPMIX_RSVG_CONVERT rsvg-convert REQUIRED)
  set(files)
  foreach(size ${SWEEPMIX_ICON_SIZES})
    set(png ${SWEEPMIX_ICON_DIR}/hicolor/${size}x${size}/apps/${SWEEPMIX_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${SWEEPMIX_ICON_DIR}/hicolor/${size}x${size}/apps
                       COMMAND ${SWEEPMIX_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${SWEEPMIX_ICON_SVG}
                       DEPENDS ${SWEEPMIX_ICON_SVG}
                       COMMENT "Drawing the ${size} px icon")
    list(APPEND files ${png})
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()
