# SDL2, OpenGL ES 2 and OpenAL for the native programs, each as one target whichever way it
# comes, the first that applies winning:
#   1. a target the including project made (a phone build adds SDL and OpenAL Soft from
#      source: SDL2::SDL2 or SDL2, OpenAL::OpenAL or OpenAL, GLESv2);
#   2. the library's own CMake package (SDL2Config.cmake, OpenAL Soft's OpenALConfig.cmake);
#   3. pkg-config, where there is one (sdl2, glesv2, openal);
#   4. CMake's own search (FindOpenAL) or a plain library and header search (the NDK's
#      libGLESv2 and GLES2/gl2.h).
# The results are the targets tb::sdl2, tb::gles2 and tb::openal.

find_package(PkgConfig QUIET)

function(tb_alias_first out)
  foreach(candidate IN LISTS ARGN)
    if(TARGET ${candidate})
      add_library(${out} INTERFACE IMPORTED GLOBAL)
      target_link_libraries(${out} INTERFACE ${candidate})
      return()
    endif()
  endforeach()
endfunction()

# Links a library found by a plain search: its file and the folder of its header.
function(tb_plain_library out library header)
  find_library(TB_${library}_LIBRARY ${library})
  find_path(TB_${library}_INCLUDE_DIR ${header})
  if(TB_${library}_LIBRARY AND TB_${library}_INCLUDE_DIR)
    add_library(${out} INTERFACE IMPORTED GLOBAL)
    target_link_libraries(${out} INTERFACE ${TB_${library}_LIBRARY})
    target_include_directories(${out} SYSTEM INTERFACE ${TB_${library}_INCLUDE_DIR})
  endif()
endfunction()

# SDL2.
if(NOT TARGET tb::sdl2)
  tb_alias_first(tb::sdl2 SDL2::SDL2 SDL2)
endif()
if(NOT TARGET tb::sdl2)
  find_package(SDL2 CONFIG QUIET)
  tb_alias_first(tb::sdl2 SDL2::SDL2 SDL2)
endif()
if(NOT TARGET tb::sdl2 AND PkgConfig_FOUND)
  pkg_check_modules(TB_PC_SDL2 QUIET IMPORTED_TARGET sdl2)
  tb_alias_first(tb::sdl2 PkgConfig::TB_PC_SDL2)
endif()
if(NOT TARGET tb::sdl2)
  message(FATAL_ERROR "SDL2 was not found: give its CMake package (SDL2_DIR), add its source "
                      "before this project, or install it (Debian: libsdl2-dev)")
endif()

# OpenGL ES 2.
if(NOT TARGET tb::gles2)
  tb_alias_first(tb::gles2 GLESv2)
endif()
if(NOT TARGET tb::gles2 AND PkgConfig_FOUND)
  pkg_check_modules(TB_PC_GLESV2 QUIET IMPORTED_TARGET glesv2)
  tb_alias_first(tb::gles2 PkgConfig::TB_PC_GLESV2)
endif()
if(NOT TARGET tb::gles2)
  tb_plain_library(tb::gles2 GLESv2 GLES2/gl2.h)
endif()
if(NOT TARGET tb::gles2)
  message(FATAL_ERROR "OpenGL ES 2 was not found (libGLESv2 and GLES2/gl2.h; "
                      "Debian: libgles-dev)")
endif()

# OpenAL.
if(NOT TARGET tb::openal)
  tb_alias_first(tb::openal OpenAL::OpenAL OpenAL)
endif()
if(NOT TARGET tb::openal)
  find_package(OpenAL CONFIG QUIET)
  tb_alias_first(tb::openal OpenAL::OpenAL OpenAL)
endif()
if(NOT TARGET tb::openal AND PkgConfig_FOUND)
  pkg_check_modules(TB_PC_OPENAL QUIET IMPORTED_TARGET openal)
  tb_alias_first(tb::openal PkgConfig::TB_PC_OPENAL)
endif()
if(NOT TARGET tb::openal)
  # CMake's module points at the AL folder itself; the code includes <AL/al.h>.
  find_package(OpenAL MODULE QUIET)
  if(OPENAL_FOUND)
    get_filename_component(tb_al_parent ${OPENAL_INCLUDE_DIR} DIRECTORY)
    add_library(tb::openal INTERFACE IMPORTED GLOBAL)
    target_link_libraries(tb::openal INTERFACE ${OPENAL_LIBRARY})
    target_include_directories(tb::openal SYSTEM INTERFACE ${tb_al_parent} ${OPENAL_INCLUDE_DIR})
  endif()
endif()
if(NOT TARGET tb::openal)
  message(FATAL_ERROR "OpenAL was not found: give OpenAL Soft's CMake package (OpenAL_DIR), "
                      "add its source before this project, or install it (Debian: libopenal-dev)")
endif()
