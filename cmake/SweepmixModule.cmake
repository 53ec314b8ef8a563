# sweepmix_module(<name> [QT_TESTS] [DEPS libs...] [TEST_DEPS libs...])
# One static library per folder: src/*.cpp, public headers in include/<name>/, tests in tests/*.cpp.
# Tests see the folder's src/ so they can reach internal headers. QT_TESTS: the tests run with a
# QApplication on Qt's offscreen platform (testsupport/qtmain). Either main gives each test process
# a temporary directory of its own (testsupport/testmain).
function(sweepmix_module name)
  cmake_parse_arguments(M "QT_TESTS" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  if(SWEEPMIX_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(WIN32)
      # Tests built on what only POSIX has (see cmake/SweepmixWindows.cmake).
      foreach(posix_only ${SWEEPMIX_POSIX_ONLY_TESTS})
        list(FILTER tests EXCLUDE REGEX "/${posix_only}$")
      endforeach()
    endif()
    if(tests)
      add_executable(${name}_tests ${tests})
      target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
      if(M_QT_TESTS)
        set(test_main qt_test_main)
      else()
        set(test_main test_main)
      endif()
      target_link_libraries(${name}_tests PRIVATE ${name} ${M_TEST_DEPS} ${test_main} GTest::gmock)
      if(WIN32)
        target_compile_options(${name}_tests PRIVATE -include ${SWEEPMIX_TEST_COMPAT})
        target_link_libraries(${name}_tests PRIVATE ${SWEEPMIX_BINARY_MODE})
      endif()
      # Under Wine the directory goes by a name of its own: Wine keeps its server's files in
      # TMPDIR, and a test given another TMPDIR would start a server of its own, in seconds.
      set(test_tmpdir TMPDIR)
      if(WIN32)
        set(test_tmpdir SWEEPMIX_TEST_TMPDIR)
      endif()
      gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 120
                           PROPERTIES ENVIRONMENT "${test_tmpdir}=${CMAKE_BINARY_DIR}/testtmp")
    endif()
  endif()
endfunction()
