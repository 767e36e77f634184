# The layer libraries and their include trees.
#
# Every layer library compiles with an include tree of its own in the build folder: symbolic
# links to that library's headers only, under their folder names. A source spells a header
# the same way everywhere ("core/mass.h"), but a header of a library it does not link is not
# in any tree it sees, so a wrong dependency stops the build with "No such file".
set(GRAVITY_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# gravity_layer(<library>): a static library with an empty include tree, published to the
# libraries and programs that link it. The tree is made anew at each configure, so a header
# moved to another library leaves no link behind.
function(gravity_layer library)
  add_library(${library} STATIC)
  foreach(tree ${library} ${library}-private)
    file(REMOVE_RECURSE ${GRAVITY_INCLUDE_ROOT}/${tree})
    file(MAKE_DIRECTORY ${GRAVITY_INCLUDE_ROOT}/${tree})
  endforeach()
  target_include_directories(${library} PUBLIC ${GRAVITY_INCLUDE_ROOT}/${library}
                             PRIVATE ${GRAVITY_INCLUDE_ROOT}/${library}-private)
endfunction()

# gravity_sources(<library> [PRIVATE] <file>...): files of the current folder that belong to
# <library>. Sources (.cpp) are compiled into it; every other file is a header, linked into
# its include tree (PRIVATE: into the tree only the library itself and gravity_private_headers
# users see).
function(gravity_sources library)
  set(tree ${library})
  if(ARGV1 STREQUAL "PRIVATE")
    set(tree ${library}-private)
    list(REMOVE_AT ARGN 0)
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(file IN LISTS ARGN)
    get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "${folder}/CMakeLists.txt names ${file}, which does not exist")
    endif()
    get_filename_component(name ${path} NAME)
    if(name MATCHES "\\.cpp$")
      target_sources(${library} PRIVATE ${path})
    else()
      file(MAKE_DIRECTORY ${GRAVITY_INCLUDE_ROOT}/${tree}/${folder})
      file(CREATE_LINK ${path} ${GRAVITY_INCLUDE_ROOT}/${tree}/${folder}/${name} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# gravity_private_headers(<target> <library>): lets <target> see <library>'s private headers
# too (the testing library reaches into the platform's internals).
function(gravity_private_headers target library)
  target_include_directories(${target} PRIVATE ${GRAVITY_INCLUDE_ROOT}/${library}-private)
endfunction()

# gravity_folder_includes(<target> <folder>...): lets a test, benchmark or fuzz program
# include the headers of its own source folders ("tests/app/app_window_fixture.h").
function(gravity_folder_includes target)
  set(tree ${GRAVITY_INCLUDE_ROOT}/folders-${target})
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  foreach(folder IN LISTS ARGN)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${tree}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${tree})
endfunction()
