# SDL2 and SDL2_ttf built for the browser by tools/web/deps.sh, whose folder
# ZW_WEB_DEPS names: imported under the names pkg-config gives them in the
# Linux build, so that the targets linking them need no change.
set(ZW_WEB_DEPS "" CACHE PATH "Folder printed by tools/web/deps.sh")
if(NOT EXISTS "${ZW_WEB_DEPS}/complete")
  message(FATAL_ERROR "ZW_WEB_DEPS must name the folder tools/web/deps.sh printed")
endif()

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${ZW_WEB_DEPS}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${ZW_WEB_DEPS}/lib/libSDL2.a)
# SDL's audio calls these JavaScript helpers: they must be kept in the program.
# (Named in a file: CMake mangles a '$' in a link option.)
target_link_options(PkgConfig::SDL2 INTERFACE
                    "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/sdl-js-functions.txt")

add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE ${ZW_WEB_DEPS}/lib/libSDL2_ttf.a ${ZW_WEB_DEPS}/lib/libfreetype.a
                                                    PkgConfig::SDL2)
target_include_directories(PkgConfig::SDL2_TTF INTERFACE ${ZW_WEB_DEPS}/include/freetype2)

# Every object of a program with threads is built for shared memory.
add_compile_options(-pthread)
add_link_options(-pthread)
