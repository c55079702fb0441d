set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_SHARED_LIBRARY_PREFIX "")

# CMake would link every common Windows library to everything. Each target names its own instead.
set(CMAKE_C_STANDARD_LIBRARIES "")
set(CMAKE_CXX_STANDARD_LIBRARIES "")

# Nothing that we build needs a DLL of the compiler's.
add_link_options(-static)

# What code that includes the toolkit's headers must have, the public one among them.
add_library(lumo_interface INTERFACE)
target_compile_definitions(lumo_interface INTERFACE UNICODE _UNICODE)

# The options of all our own code, which a consumer of the toolkit doesn't get.
add_library(lumo_options INTERFACE)
target_link_libraries(lumo_options INTERFACE lumo_interface)
target_include_directories(lumo_options INTERFACE
  ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
target_compile_definitions(lumo_options INTERFACE
  NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00 _GLIBCXX_ASSERTIONS)
target_compile_options(lumo_options INTERFACE
  "$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra;-Wshadow;-Wconversion;-Werror>")
target_link_options(lumo_options INTERFACE
  LINKER:--dynamicbase,--nxcompat,--high-entropy-va,--no-insert-timestamp)

# The further options of the code that ships. It waits for disks and servers, never for the processor,
# so it is optimised for size.
add_library(lumo_release_options INTERFACE)
target_compile_options(lumo_release_options INTERFACE
  "$<$<COMPILE_LANGUAGE:C,CXX>:-Os;-fstack-protector-strong;-D_FORTIFY_SOURCE=2>")
target_link_options(lumo_release_options INTERFACE -fstack-protector-strong)
