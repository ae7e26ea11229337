# Component types register themselves at static initialisation, so every
# library that holds components is an OBJECT library: its object files are
# linked whole into each program and no registration is dropped by the linker.
# Object files are only linked into direct consumers, hence this helper.
function(tb_link target)
  foreach(lib IN LISTS ARGN)
    if(NOT TARGET ${lib})
      continue()
    endif()
    target_link_libraries(${target} PRIVATE ${lib})
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "OBJECT_LIBRARY")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
    endif()
  endforeach()
endfunction()

# Adds every .cpp below the given folders (relative to the current source dir).
function(tb_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Leaves the note beside a program of the build tree that tells it where the game's content
# is: scenes from the repository, images and sounds from this build (or TB_COOKED_DIR, for a
# tree that cooks nothing). Installing copies the program alone, so an installed game finds
# its content relative to itself instead.
function(tb_content_note target)
  set(cooked ${PROJECT_BINARY_DIR}/assets)
  if(TB_COOKED_DIR)
    set(cooked ${TB_COOKED_DIR})
  endif()
  file(GENERATE OUTPUT $<TARGET_FILE_DIR:${target}>/content-folders.txt
       CONTENT "source=${PROJECT_SOURCE_DIR}/assets\ncooked=${cooked}\n")
endfunction()
