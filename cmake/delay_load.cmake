# lumo::shell32 and its like: Windows libraries that are loaded at their first use, so that a page
# that needs none of them costs its browser none of them. common/delay_load.cpp does the loading.
set(LUMO_DELAY_LOADED
    comctl32 crypt32 imagehlp ole32 psapi shell32 shlwapi urlmon version wininet wintrust ws2_32)

set(directory ${PROJECT_BINARY_DIR}/delay_load)
foreach(name IN LISTS LUMO_DELAY_LOADED)
  # The delay library offers every function that the compiler's own import library does.
  if(NOT EXISTS ${directory}/${name}.def)
    find_library(import_library ${name} REQUIRED NO_CACHE)
    execute_process(COMMAND ${CMAKE_NM} ${import_library}
                    OUTPUT_VARIABLE symbols ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
    unset(import_library)
    string(REGEX MATCHALL " I __imp_[A-Za-z0-9_]+" functions "${symbols}")
    list(TRANSFORM functions REPLACE " I __imp_" "")
    list(REMOVE_DUPLICATES functions)
    list(JOIN functions "\n" functions)
    file(WRITE ${directory}/${name}.def "LIBRARY ${name}.dll\nEXPORTS\n${functions}\n")
  endif()

  add_custom_command(
    OUTPUT ${directory}/lib${name}.a
    COMMAND ${CMAKE_DLLTOOL} --input-def ${name}.def --output-delaylib lib${name}.a
    DEPENDS ${directory}/${name}.def
    WORKING_DIRECTORY ${directory})
  add_custom_target(delay_load_${name} DEPENDS ${directory}/lib${name}.a)

  add_library(lumo::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(lumo::${name} PROPERTIES IMPORTED_LOCATION ${directory}/lib${name}.a)
  add_dependencies(lumo::${name} delay_load_${name})
endforeach()
