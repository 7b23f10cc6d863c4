# Images that ship (the setup program, the product's programs and libraries,
# the libraries the setup program carries) leave the build without debug
# sections or symbols. Their debug information is kept beside the build in
# ${CMAKE_BINARY_DIR}/debug/<file>.debug, and the image names that file in a
# .gnu_debuglink section, so a crash address can still be resolved:
#
#   i686-w64-mingw32-addr2line -f -C -e out/win32/debug/GlimmoraInstall.exe.debug ADDRESS
#
#   glimmora_shipping_image(TARGET)
#
# Release builds compile with -g for this (see the top-level CMakeLists.txt);
# in other builds the step is the same and the debug file is merely smaller.
#
# In optimised builds the image is also linked through cmake/leanlink.py, so
# that --gc-sections can drop the functions nothing reaches (GNU ld otherwise
# keeps every function that has an unwind-table entry).
include_guard(GLOBAL)

find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(GLIMMORA_DEBUG_DIR ${CMAKE_BINARY_DIR}/debug)
file(MAKE_DIRECTORY ${GLIMMORA_DEBUG_DIR})

function(glimmora_shipping_image target)
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
    set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK
      "${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/leanlink.py")
  endif()
  set(image $<TARGET_FILE:${target}>)
  set(debug ${GLIMMORA_DEBUG_DIR}/$<TARGET_FILE_NAME:${target}>.debug)
  # The link records the debug file's checksum, so it is added once that
  # file is complete, and after the strip, which would drop it again.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${image} ${debug}
    COMMAND ${CMAKE_STRIP} --strip-all ${image}
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${debug} ${image}
    VERBATIM)
endfunction()
