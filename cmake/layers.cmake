# lumo_add_layer(<name> SOURCES <file>... [LINKS <target>...])
# One folder of shipped code, as the static library lumo::<name>. Its warnings stay its own: what
# links it gets only lumo_interface.
function(lumo_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  add_library(lumo_${name} STATIC ${arg_SOURCES})
  add_library(lumo::${name} ALIAS lumo_${name})
  target_link_libraries(lumo_${name}
    PUBLIC lumo_interface ${arg_LINKS} PRIVATE lumo_options lumo_release_options)
  lumo_lint(lumo_${name})
endfunction()

add_custom_target(lint)

# clang-tidy cannot find MinGW's C++ headers by itself.
set(LUMO_TIDY_ARGUMENTS --extra-arg=--target=x86_64-w64-mingw32)
foreach(directory IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  if(directory MATCHES "/c\\+\\+")
    list(APPEND LUMO_TIDY_ARGUMENTS --extra-arg=-isystem${directory})
  endif()
endforeach()

# lumo_lint(<target>)
# Adds the target's C++ files to the "lint" target. A file is checked again when it is recompiled.
function(lumo_lint target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  foreach(source IN LISTS sources)
    set(object ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/${source}.obj)
    add_custom_command(
      OUTPUT ${object}.linted
      COMMAND clang-tidy --quiet -p ${PROJECT_BINARY_DIR} ${LUMO_TIDY_ARGUMENTS}
              --extra-arg=-fno-caret-diagnostics ${CMAKE_CURRENT_SOURCE_DIR}/${source}
      COMMAND ${CMAKE_COMMAND} -E touch ${object}.linted
      DEPENDS ${object} ${PROJECT_SOURCE_DIR}/.clang-tidy
      COMMENT "Linting ${source}")
    list(APPEND stamps ${object}.linted)
  endforeach()
  add_custom_target(lint_${target} DEPENDS ${stamps})
  add_dependencies(lint lint_${target})
endfunction()
