# Cooks one SVG sprite into a PNG: rsvg-convert renders it at ZOOM, then pngquant (when
# present) turns it into a palette image. The art is flat colour with soft outlines, where a
# 256-colour palette looks the same and is about a third of the size; an image that would
# lose too much, or not get smaller, keeps its full-colour pixels.
#
#   cmake -DRSVG=<rsvg-convert> [-DPNGQUANT=<pngquant>] -DZOOM=<n> -DSVG=<svg> -DPNG=<png>
#         -P cook_sprite.cmake
foreach(var RSVG ZOOM SVG PNG)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "cook_sprite: -D${var}=... is required")
  endif()
endforeach()

set(rendered ${PNG}.full.png)
execute_process(COMMAND ${RSVG} -z ${ZOOM} -o ${rendered} ${SVG} RESULT_VARIABLE rendering)
if(NOT rendering EQUAL 0)
  file(REMOVE ${rendered})
  message(FATAL_ERROR "${SVG}: rsvg-convert could not render it")
endif()

set(kept_full TRUE)
if(PNGQUANT)
  # Exit 98: not smaller; 99: below the quality floor. Both keep the full-colour image.
  execute_process(COMMAND ${PNGQUANT} --quality=85-100 --speed 3 --skip-if-larger --force
                          --output ${PNG} ${rendered}
                  RESULT_VARIABLE quantising)
  if(quantising EQUAL 0)
    set(kept_full FALSE)
  elseif(NOT quantising EQUAL 98 AND NOT quantising EQUAL 99)
    message(WARNING "${SVG}: pngquant failed (${quantising}); keeping the full-colour image")
  endif()
endif()
if(kept_full)
  file(RENAME ${rendered} ${PNG})
else()
  file(REMOVE ${rendered})
endif()
