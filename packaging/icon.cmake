# Builds the app icon from the game's own art: the loading scene's cupcake friend on a round
# sky tile, 512 x 512 user units. Run as: cmake -DART=cupcake.svg -DOUT=icon.svg -P icon.cmake
# The art's own <svg> element becomes a group scaled into the tile, so the icon follows the
# art whenever the cupcake is repainted.
file(READ ${ART} art)
if(NOT art MATCHES "<svg[^>]* width=\"([0-9.]+)\" height=\"([0-9.]+)\"")
  message(FATAL_ERROR "${ART}: no width and height on its <svg> element")
endif()
set(w ${CMAKE_MATCH_1})
set(h ${CMAKE_MATCH_2})
# The cupcake fills 78 % of the tile's height, centred.
math(EXPR scale_milli "400 * 1000 / ${h}")
math(EXPR x "(512 * 1000 - ${w} * ${scale_milli}) / 2000")
math(EXPR y "(512 * 1000 - ${h} * ${scale_milli}) / 2000")
string(REGEX REPLACE "<svg[^>]*>" "" body "${art}")
string(REPLACE "</svg>" "" body "${body}")
math(EXPR s_int "${scale_milli} / 1000")
math(EXPR s_frac "${scale_milli} % 1000")
string(LENGTH "${s_frac}" len)
while(len LESS 3)
  string(PREPEND s_frac "0")
  string(LENGTH "${s_frac}" len)
endwhile()
file(WRITE ${OUT} "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">
  <rect x=\"24\" y=\"24\" width=\"464\" height=\"464\" rx=\"120\" fill=\"#BFE6FA\" stroke=\"#5B3A29\" stroke-width=\"14\"/>
  <ellipse cx=\"256\" cy=\"446\" rx=\"150\" ry=\"22\" fill=\"#7EC8F2\"/>
  <g transform=\"translate(${x} ${y}) scale(${s_int}.${s_frac})\">${body}</g>
</svg>
")
