# Helpers that keep each area's CMakeLists to a few lines.

# _direra_sources(OUT DIRS dir... [EXCLUDE dir...]): every .cpp under DIRS (recursively), none under EXCLUDE.
function(_direra_sources out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DIRS;EXCLUDE")
  set(srcs)
  foreach(dir ${arg_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(dir ${arg_EXCLUDE})
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" escaped "${dir}")
    list(FILTER srcs EXCLUDE REGEX "^${escaped}/")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# direra_area(NAME DIR [DEPS ...] [ALSO DIR ...] [EXCLUDE DIR ...]): a static library of every .cpp under DIR and
# the ALSO folders (recursively), leaving out the EXCLUDE folders (areas of their own). Dependencies come first.
# An area without sources yet is an interface library, so dependents link the same way.
function(direra_area name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ALSO;EXCLUDE")
  _direra_sources(srcs DIRS ${dir} ${arg_ALSO} EXCLUDE ${arg_EXCLUDE})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${arg_UNPARSED_ARGUMENTS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${arg_UNPARSED_ARGUMENTS})
  endif()
endfunction()

# direra_tests(NAME DIR [LIBS ...] [EXCLUDE DIR ...]): one GoogleTest executable of every .cpp under DIR but the
# EXCLUDE folders, registered with CTest.
function(direra_tests name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  _direra_sources(srcs DIRS ${dir} EXCLUDE ${arg_EXCLUDE})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE test_support ${arg_UNPARSED_ARGUMENTS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# direra_bench(NAME SOURCE [LIBS ...])
function(direra_bench name src)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark_main)
endfunction()
