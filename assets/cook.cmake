# Cooking: SVG sprites to PNG, sound recipes to WAV, and the indexes the game reads, all into
# <build>/assets (never into git). One command per file, so Ninja cooks in parallel and redoes
# only what changed. The target `cook_assets` builds it all and is part of the default build.
#
# A tree given TB_COOKED_DIR (a phone build, the web page, the sanitized tree) takes the
# content another build cooked and cooks nothing: no host tool is built or run, so a cross
# build needs none of them.
if(TB_COOKED_DIR)
  foreach(index sprites/manifest.json sounds/sounds.jsonc)
    if(NOT EXISTS ${TB_COOKED_DIR}/${index})
      message(FATAL_ERROR "TB_COOKED_DIR (${TB_COOKED_DIR}) has no ${index}: build a desktop "
                          "tree first and name its assets folder (build/<preset>/assets)")
    endif()
  endforeach()
  add_custom_target(cook_assets)
  return()
endif()

find_program(TB_RSVG_CONVERT rsvg-convert)
if(NOT TB_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert was not found; it cooks the SVG sprites into PNG. "
                      "Install Debian's librsvg2-bin (scripts/setup-deps does).")
endif()

# Optional: without it sprites stay full-colour PNGs, twice to three times larger.
find_program(TB_PNGQUANT pngquant)
if(NOT TB_PNGQUANT)
  set(TB_PNGQUANT "")
  message(STATUS "pngquant not found: sprites are cooked without palette compression")
endif()
set(tb_cook_sprite ${PROJECT_SOURCE_DIR}/tools/cook_sprite/cook_sprite.cmake)

set(tb_cooked_dir ${CMAKE_BINARY_DIR}/assets)
# Each sprite is cooked to a file of its own here, outside what ships; the atlas packer puts
# it in a page, or copies it beside the pages when it is too large for one.
set(tb_sprite_files_dir ${CMAKE_BINARY_DIR}/sprite-files)
# Sprites are drawn at 100 SVG user units per world unit, and cooked at the size they are
# drawn at on a screen 1080 pixels high: the view is 1000 units high (1.08 pixels a unit)
# and the UI canvas 723 (1.49 pixels a unit), so 1.5 keeps every outline crisp there, with
# room for the pops and grows that scale a sprite up a little. Art as wide as the screen or
# wider (backgrounds) is soft flat colour that a phone scales without loss, and is most of
# the pixels: it is cooked at 1x, and at most 2340 pixels wide (the widest phone's screen).
set(tb_sprite_zoom 1.5)
set(tb_wide_sprite_zoom 1)
set(tb_wide_sprite_units 1600)
set(tb_widest_sprite_pixels 2340)
set(tb_cooked)

# Sprites.
set(tb_sprites_src ${CMAKE_CURRENT_SOURCE_DIR}/sprites)
file(GLOB_RECURSE tb_svgs CONFIGURE_DEPENDS RELATIVE ${tb_sprites_src} ${tb_sprites_src}/*.svg)
set(tb_svg_paths)
foreach(rel IN LISTS tb_svgs)
  string(REGEX REPLACE "\\.svg$" ".png" png_rel ${rel})
  set(png ${tb_sprite_files_dir}/sprites/${png_rel})
  get_filename_component(png_dir ${png} DIRECTORY)
  file(READ ${tb_sprites_src}/${rel} svg_head LIMIT 1024)
  set(zoom ${tb_sprite_zoom})
  if(svg_head MATCHES "<svg[^>]*[ \t\r\n]width=\"([0-9]+)" AND
     CMAKE_MATCH_1 GREATER_EQUAL tb_wide_sprite_units)
    set(zoom ${tb_wide_sprite_zoom})
    if(CMAKE_MATCH_1 GREATER tb_widest_sprite_pixels)
      # Thousandths, as CMake's arithmetic is whole numbers: 2340 / 2720 is 0.860.
      math(EXPR milli "${tb_widest_sprite_pixels} * 1000 / ${CMAKE_MATCH_1}")
      string(LENGTH "${milli}" digits)
      if(digits LESS 3)
        string(PREPEND milli "0")
      endif()
      set(zoom "0.${milli}")
    endif()
  endif()
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
    COMMAND ${CMAKE_COMMAND} -DRSVG=${TB_RSVG_CONVERT} -DPNGQUANT=${TB_PNGQUANT} -DZOOM=${zoom}
            -DSVG=${tb_sprites_src}/${rel} -DPNG=${png} -P ${tb_cook_sprite}
    DEPENDS ${tb_sprites_src}/${rel} ${tb_cook_sprite}
    COMMENT "Cooking sprite ${rel}"
    VERBATIM)
  list(APPEND tb_cooked ${png})
  list(APPEND tb_svg_paths ${tb_sprites_src}/${rel})
endforeach()

set(tb_manifest ${tb_cooked_dir}/sprites/manifest.json)
set(tb_manifest_script ${PROJECT_SOURCE_DIR}/tools/sprite_manifest/sprite_manifest.cmake)
add_custom_command(
  OUTPUT ${tb_manifest}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${tb_cooked_dir}/sprites
  COMMAND ${CMAKE_COMMAND} -DSPRITES=${tb_sprites_src} -DOUT=${tb_manifest}
          -DZOOM=${tb_sprite_zoom} -P ${tb_manifest_script}
  DEPENDS ${tb_svg_paths} ${tb_manifest_script}
  COMMENT "Writing the sprite manifest"
  VERBATIM)
list(APPEND tb_cooked ${tb_manifest})

# Atlas pages: every sprite packed once, into its scene's pages, the shared pages or the
# pages of what code draws, with the index that maps a sprite's name to its page and
# rectangle. Redone when a sprite or any scene changes.
file(GLOB_RECURSE tb_scene_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenes/*.jsonc)
set(tb_atlas_index ${tb_cooked_dir}/sprites/atlas.json)
add_custom_command(
  OUTPUT ${tb_atlas_index}
  COMMAND atlas_pack ${CMAKE_CURRENT_SOURCE_DIR}/scenes ${tb_sprite_files_dir}
          ${tb_cooked_dir}/sprites ${TB_PNGQUANT}
  DEPENDS atlas_pack ${tb_manifest} ${tb_scene_files}
          ${tb_cooked}
  COMMENT "Packing each scene's sprites into atlas pages"
  VERBATIM)
list(APPEND tb_cooked ${tb_atlas_index})

# The music and the long loops are cooked as Ogg Vorbis, a tenth of their WAV size (the
# short effects stay WAV: small already, and ready without decoding). Optional: without
# oggenc every sound stays WAV, as the game reads either.
find_program(TB_OGGENC oggenc)
if(NOT TB_OGGENC)
  message(STATUS "oggenc not found: the music and loops are cooked as WAV")
endif()

# Sounds: every recipe in assets/sounds but the index.
set(tb_sound_files)
set(tb_sounds_src ${CMAKE_CURRENT_SOURCE_DIR}/sounds)
file(GLOB tb_recipes CONFIGURE_DEPENDS ${tb_sounds_src}/*.jsonc)
list(REMOVE_ITEM tb_recipes ${tb_sounds_src}/sounds.jsonc)
foreach(recipe IN LISTS tb_recipes)
  get_filename_component(name ${recipe} NAME_WE)
  set(wav ${tb_cooked_dir}/sounds/${name}.wav)
  file(READ ${recipe} recipe_text)
  if(TB_OGGENC AND recipe_text MATCHES "\"loop\"[ \t]*:[ \t]*true")
    # Quality 4 (about 64 kbit/s at this rate) keeps the soft tunes clean.
    set(ogg ${tb_cooked_dir}/sounds/${name}.ogg)
    set(rendered ${CMAKE_CURRENT_BINARY_DIR}/sounds/${name}.wav)
    add_custom_command(
      OUTPUT ${ogg}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${tb_cooked_dir}/sounds
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/sounds
      COMMAND sound_synth ${recipe} ${rendered}
      COMMAND ${TB_OGGENC} --quiet -q 4 -o ${ogg} ${rendered}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${wav}
      DEPENDS ${recipe} sound_synth
      COMMENT "Synthesising sound ${name} (Ogg Vorbis)"
      VERBATIM)
    list(APPEND tb_cooked ${ogg})
    list(APPEND tb_sound_files ${ogg})
    continue()
  endif()
  add_custom_command(
    OUTPUT ${wav}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tb_cooked_dir}/sounds
    COMMAND sound_synth ${recipe} ${wav}
    DEPENDS ${recipe} sound_synth
    COMMENT "Synthesising sound ${name}"
    VERBATIM)
  list(APPEND tb_cooked ${wav})
  list(APPEND tb_sound_files ${wav})
endforeach()

# Their levels, measured once here so the game's start does not decode and measure each
# sound (src/platform/audio/cooked_levels.h).
set(tb_sound_levels ${tb_cooked_dir}/sounds/levels.txt)
add_custom_command(
  OUTPUT ${tb_sound_levels}
  COMMAND sound_levels ${tb_sound_levels} ${tb_sound_files}
  DEPENDS sound_levels ${tb_sound_files}
  COMMENT "Measuring the sounds' levels"
  VERBATIM)
list(APPEND tb_cooked ${tb_sound_levels})

set(tb_sound_index ${tb_cooked_dir}/sounds/sounds.jsonc)
add_custom_command(
  OUTPUT ${tb_sound_index}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${tb_cooked_dir}/sounds
  COMMAND ${CMAKE_COMMAND} -E copy ${tb_sounds_src}/sounds.jsonc ${tb_sound_index}
  DEPENDS ${tb_sounds_src}/sounds.jsonc
  COMMENT "Copying the sound index"
  VERBATIM)
list(APPEND tb_cooked ${tb_sound_index})

add_custom_target(cook_assets ALL DEPENDS ${tb_cooked})
