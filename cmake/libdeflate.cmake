# libdeflate_static: libdeflate for MinGW, compiled from Debian's source
# package of the very version the host packer links (libdeflate-dev), so
# that the Linux and the Windows packer write the same bytes. Debian builds
# libdeflate for Linux only. tools/deps/debian-source.sh fetches and checks
# the source once into out/deps/ (`./run deps` does it too); none of it is
# kept in this repository.
if(TARGET libdeflate_static)
  return()
endif()

execute_process(COMMAND dpkg-query -W "-f=\${Version}" libdeflate-dev
  OUTPUT_VARIABLE libdeflate_version RESULT_VARIABLE missing ERROR_QUIET)
if(missing OR libdeflate_version STREQUAL "")
  message(FATAL_ERROR "libdeflate-dev is not installed; ./run deps installs it")
endif()
string(REGEX REPLACE "^[0-9]+:" "" libdeflate_upstream "${libdeflate_version}")
string(REGEX REPLACE "-[^-]*$" "" libdeflate_upstream "${libdeflate_upstream}")

set(libdeflate_deps ${PROJECT_SOURCE_DIR}/out/deps)
set(libdeflate_dir ${libdeflate_deps}/libdeflate-${libdeflate_upstream})
execute_process(
  COMMAND ${PROJECT_SOURCE_DIR}/tools/deps/debian-source.sh libdeflate ${libdeflate_version} ${libdeflate_deps}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Debian's source of libdeflate ${libdeflate_version} could not be had (see above)")
endif()

# The library's own sources: the x86 feature detection, no programs, no
# other architectures.
file(GLOB libdeflate_sources ${libdeflate_dir}/lib/*.c ${libdeflate_dir}/lib/x86/*.c)
add_library(libdeflate_static STATIC ${libdeflate_sources})
target_include_directories(libdeflate_static SYSTEM PUBLIC ${libdeflate_dir})
# Compiled as its Makefile builds it: C99, freestanding, optimised for
# speed (the packer's build time is its compression); without this
# project's warnings, which are for its own code.
set_target_properties(libdeflate_static PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF)
target_compile_options(libdeflate_static PRIVATE -O2 -fomit-frame-pointer -ffreestanding -w)
target_compile_definitions(libdeflate_static PRIVATE _ANSI_SOURCE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${libdeflate_dir}/.glimmora-source)
