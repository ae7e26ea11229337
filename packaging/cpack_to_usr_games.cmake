# Run by CPack after it installed into its staging folder and before it packs: in the .deb the
# program goes to /usr/games, as Debian's games do; ../lib/games/tinybakery and ../share/tinybakery
# are the same folders from there. The archive keeps bin/.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(NOT file MATCHES "/usr/bin/tinybakery$")
    continue()
  endif()
  get_filename_component(bin ${file} DIRECTORY)
  get_filename_component(usr ${bin} DIRECTORY)
  file(MAKE_DIRECTORY ${usr}/games)
  file(RENAME ${file} ${usr}/games/tinybakery)
  file(REMOVE_RECURSE ${bin})
endforeach()
