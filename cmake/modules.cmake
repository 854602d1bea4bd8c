# x_module(<name> [FOLDERS] [DEPS dep...] [LIBS lib...] [PRIVATE_LIBS lib...])
# One static library per module: its sources are src/<name>/*.cc, its
# headers inc/<name>/. Every module sees the whole inc/ tree. FOLDERS: the
# module's sources also stand in subfolders of src/<name>/ (one a concern),
# which its private headers are named from. LIBS are passed on to every
# module above; PRIVATE_LIBS are linked but their headers stay the
# module's own, so the modules above see only our wrapper headers.
function(x_module name)
  cmake_parse_arguments(M "FOLDERS" "" "DEPS;LIBS;PRIVATE_LIBS;INCLUDES" ${ARGN})
  if(M_FOLDERS)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cc)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cc)
  endif()
  string(REPLACE "/" "_" target ${name})
  if(NOT srcs)
    if(M_PRIVATE_LIBS)
      message(FATAL_ERROR "x_module(${name}): a module of headers only has no private libraries")
    endif()
    # A module of headers only.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/inc ${M_INCLUDES})
    target_link_libraries(${target} INTERFACE ${M_DEPS} ${M_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/inc ${M_INCLUDES})
  target_link_libraries(${target} PUBLIC ${M_DEPS} ${M_LIBS})
  if(M_PRIVATE_LIBS)
    target_link_libraries(${target} PRIVATE ${M_PRIVATE_LIBS})
  endif()
  if(M_FOLDERS)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/${name})
  endif()
endfunction()

# x_folder_layers(<module> <folder>...): the folders of a FOLDERS module
# from the bottom up. A file of a folder includes only headers of its own
# folder and of those below it; scripts/check-layers.sh checks that, and
# that every folder of the module has its place here. The build itself
# needs nothing from it.
function(x_folder_layers name)
  foreach(folder ${ARGN})
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${name}/${folder})
      message(FATAL_ERROR "x_folder_layers(${name}): there is no folder src/${name}/${folder}")
    endif()
  endforeach()
endfunction()

# Test code is built for a short build, not for speed: it is most of the
# compile time and runs little of its own, while the product libraries it
# calls keep the build type's optimisation. These options come after the
# build type's flags, so their -O level is the one that counts; a test
# program whose own code runs long can add -Og after its x_test line.
# Their debug information is line tables only (-g1): a failing test's
# backtrace still names every function, file and line, at a good part less
# compile time than full variable descriptions.
set(X_TEST_COMPILE_OPTIONS -O0 -g1)

# The test programs are built in batches of sources (unity build): each
# batch parses the test framework and the engine headers once and emits
# their inline code once, which is most of a test file's compile time.
# Sources of one batch share a translation unit, so their file-local names
# must differ; X_UNITY_TESTS=OFF builds them one by one.
option(X_UNITY_TESTS "Build the test programs in batches of sources" ON)
set(X_UNITY_TESTS_BATCH 8 CACHE STRING "Sources per batch of a test program's unity build")
function(x_test_unity target)
  if(X_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES
        UNITY_BUILD ON
        UNITY_BUILD_BATCH_SIZE ${X_UNITY_TESTS_BATCH})
    # A test fixture in an anonymous namespace is right in a test file; in
    # a batch the file is an included one, which the compiler warns about.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# x_test_library(<target> SOURCES src... [DEPS dep...])
# A static library of test fixtures that several test programs link. Its
# sources (relative to tests/) are left out of their module's test program,
# which links the library like every other one.
function(x_test_library target)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  set(srcs)
  foreach(src ${L_SOURCES})
    list(APPEND srcs ${CMAKE_SOURCE_DIR}/tests/${src})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY X_TEST_LIBRARY_SOURCES ${srcs})
  add_library(${target} STATIC ${srcs})
  target_link_libraries(${target} PUBLIC ${L_DEPS} xtestsupport)
  target_compile_options(${target} PRIVATE ${X_TEST_COMPILE_OPTIONS})
  target_compile_definitions(${target} PRIVATE
      X_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
      X_HOME_DIR="${X_HOME_DIR}")
  x_test_unity(${target})
endfunction()

# x_test(<module> [DEPS dep...] [WORKDIR folder])
# All tests/<module>/*.cc (but the sources of test libraries) form one
# GoogleTest program; every test is one CTest entry. The tests run in the
# build folder, or in a folder of their own below it (WORKDIR) when they
# check that nothing was written where they started.
function(x_test name)
  cmake_parse_arguments(T "" "WORKDIR" "DEPS" ${ARGN})
  set(workdir ${CMAKE_BINARY_DIR})
  if(T_WORKDIR)
    set(workdir ${CMAKE_BINARY_DIR}/${T_WORKDIR})
    file(MAKE_DIRECTORY ${workdir})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cc)
  get_property(shared GLOBAL PROPERTY X_TEST_LIBRARY_SOURCES)
  if(shared)
    list(REMOVE_ITEM srcs ${shared})
  endif()
  string(REPLACE "/" "_" target test_${name})
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_compile_options(${target} PRIVATE ${X_TEST_COMPILE_OPTIONS})
  x_test_unity(${target})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${T_DEPS} xtestsupport GTest::gtest GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
      X_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
      X_HOME_DIR="${X_HOME_DIR}")
  gtest_discover_tests(${target}
      TEST_PREFIX "${name}/"
      WORKING_DIRECTORY ${workdir}
      PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=offscreen"
      DISCOVERY_TIMEOUT 60)
endfunction()
