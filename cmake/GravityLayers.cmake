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
  set_property(GLOBAL APPEND PROPERTY GRAVITY_LAYERS ${library})
  foreach(tree ${library} ${library}-private)
    file(REMOVE_RECURSE ${GRAVITY_INCLUDE_ROOT}/${tree})
    file(MAKE_DIRECTORY ${GRAVITY_INCLUDE_ROOT}/${tree})
  endforeach()
  target_include_directories(${library} PUBLIC ${GRAVITY_INCLUDE_ROOT}/${library}
                             PRIVATE ${GRAVITY_INCLUDE_ROOT}/${library}-private)
endfunction()

# gravity_part(<part> <library>): an object library whose objects are compiled into <library>,
# which stays the one that others link. Its sources see <library>'s include trees, public and
# private, and a private tree of the part's own that neither <library>'s other sources nor its
# other parts see: two parts share only what <library>'s private tree holds.
function(gravity_part part library)
  add_library(${part} OBJECT)
  file(REMOVE_RECURSE ${GRAVITY_INCLUDE_ROOT}/${part}-private)
  file(MAKE_DIRECTORY ${GRAVITY_INCLUDE_ROOT}/${part}-private)
  target_include_directories(${part} PRIVATE ${GRAVITY_INCLUDE_ROOT}/${part}-private
                             ${GRAVITY_INCLUDE_ROOT}/${library}-private
                             ${GRAVITY_INCLUDE_ROOT}/${library})
  target_sources(${library} PRIVATE $<TARGET_OBJECTS:${part}>)
  set_property(TARGET ${library} APPEND PROPERTY GRAVITY_PARTS ${part})
  set_property(TARGET ${part} PROPERTY GRAVITY_HOLDER ${library})
endfunction()

# gravity_sources(<library> [PRIVATE] <file>...): files of the current folder or its subfolders
# that belong to <library> (or part). Sources (.cpp) are compiled into it; every other file is
# a header, linked into its include tree under its own folder (PRIVATE: into the tree only the
# library itself and gravity_private_headers users see).
function(gravity_sources library)
  set(tree ${library})
  if(ARGV1 STREQUAL "PRIVATE")
    set(tree ${library}-private)
    list(REMOVE_AT ARGN 0)
  endif()
  # A part's files are listed as its holder's: their objects are compiled into it.
  get_target_property(holder ${library} GRAVITY_HOLDER)
  if(NOT holder)
    set(holder ${library})
  endif()
  file(RELATIVE_PATH lists ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(file IN LISTS ARGN)
    get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "${lists}/CMakeLists.txt names ${file}, which does not exist")
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    set_property(TARGET ${holder} APPEND PROPERTY GRAVITY_FILES ${relative})
    get_filename_component(name ${path} NAME)
    get_filename_component(directory ${path} DIRECTORY)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${directory})
    if(name MATCHES "\\.cpp$")
      target_sources(${library} PRIVATE ${path})
    else()
      file(MAKE_DIRECTORY ${GRAVITY_INCLUDE_ROOT}/${tree}/${folder})
      file(CREATE_LINK ${path} ${GRAVITY_INCLUDE_ROOT}/${tree}/${folder}/${name} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# gravity_private_headers(<target> <library>): lets <target> see <library>'s private headers
# too, its parts' included (the testing library reaches into the platform's internals).
function(gravity_private_headers target library)
  get_target_property(parts ${library} GRAVITY_PARTS)
  set(trees ${library})
  if(parts)
    list(APPEND trees ${parts})
  endif()
  list(TRANSFORM trees PREPEND ${GRAVITY_INCLUDE_ROOT}/)
  list(TRANSFORM trees APPEND -private)
  target_include_directories(${target} PRIVATE ${trees})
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

# gravity_write_library_list(<file> <program>... [UNBUILT <program>...]): writes what each layer library and each of
# the programs named is built from, one line each: "<target> file <path>" for every file of the
# sources (from the project's root; headers included, a part's files under its holder's name)
# and "<target> link <target>" for every library it links itself. scripts/check-guide-libraries
# compares it with the architecture guide's table. Written at every configure, so a file a glob
# adds is listed as soon as the build sees it; left alone when nothing changed. The programs
# after UNBUILT are those this build leaves out: "<program> unbuilt" each.
function(gravity_write_library_list list_file)
  cmake_parse_arguments(PARSE_ARGV 1 list "" "" "UNBUILT")
  get_property(layers GLOBAL PROPERTY GRAVITY_LAYERS)
  set(text "")
  foreach(program IN LISTS list_UNBUILT)
    string(APPEND text "${program} unbuilt\n")
  endforeach()
  foreach(target IN LISTS layers list_UNPARSED_ARGUMENTS)
    if(target IN_LIST layers)
      get_target_property(files ${target} GRAVITY_FILES)
    else()
      get_target_property(sources ${target} SOURCES)
      get_target_property(directory ${target} SOURCE_DIR)
      set(files "")
      foreach(source IN LISTS sources)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${directory})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
        list(APPEND files ${relative})
      endforeach()
    endif()
    if(files)
      list(REMOVE_DUPLICATES files)
      list(SORT files)
      foreach(file IN LISTS files)
        string(APPEND text "${target} file ${file}\n")
      endforeach()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links)
      list(REMOVE_DUPLICATES links)
      foreach(link IN LISTS links)
        string(APPEND text "${target} link ${link}\n")
      endforeach()
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${text}" @ONLY)
endfunction()
