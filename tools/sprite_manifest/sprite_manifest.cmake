# Writes the sprite manifest: every sprite's name (its path below the sprites folder, without
# ".svg") with its logical size [width, height], the width and height of its SVG in user units. The art is
# drawn at 100 user units to one world unit, and cooked at a zoom for crisp phone screens.
#
#   cmake -DSPRITES=<folder of SVGs> -DOUT=<manifest.json> -DZOOM=<n> -P sprite_manifest.cmake
foreach(var SPRITES OUT ZOOM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "sprite_manifest: -D${var}=... is required")
  endif()
endforeach()

file(GLOB_RECURSE svgs RELATIVE ${SPRITES} ${SPRITES}/*.svg)
list(SORT svgs)
set(entries)
foreach(rel IN LISTS svgs)
  string(REGEX REPLACE "\\.svg$" "" name "${rel}")
  # The name is a key in scene files and a file name on every platform: keep it plain.
  if(NOT name MATCHES "^[a-z0-9_]+(/[a-z0-9_]+)*$")
    message(FATAL_ERROR "${SPRITES}/${rel}: sprite names are snake_case (a-z, 0-9, _)")
  endif()
  file(READ ${SPRITES}/${rel} text)
  string(REGEX MATCH "<svg[ \t\r\n][^>]*>" root "${text}")
  if(NOT root)
    message(FATAL_ERROR "${SPRITES}/${rel}: no <svg> element")
  endif()
  foreach(dim width height)
    if(root MATCHES "[ \t\r\n]${dim}=\"([0-9]+(\\.[0-9]+)?)(px)?\"")
      set(${dim} ${CMAKE_MATCH_1})
    else()
      message(FATAL_ERROR "${SPRITES}/${rel}: the <svg> element needs ${dim}=\"N\" "
                          "in user units (100 = one world unit; no mm, % or em)")
    endif()
  endforeach()
  list(APPEND entries "  \"${name}\": [${width}, ${height}]")
endforeach()

string(JOIN ",\n" body ${entries})
# Image name -> [width, height] in logical pixels (the images themselves are ZOOM times larger).
file(WRITE ${OUT} "{\n${body}\n}\n")
