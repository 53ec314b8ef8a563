# What the Windows cross build takes from the host: the header-only CLI11 and nlohmann-json from
# their Debian packages, seen through a folder of their own so that no other host header reaches
# the target, and GoogleTest compiled for the target from Debian's googletest source package.
set(sweepmix_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${sweepmix_host_headers})
foreach(dir CLI nlohmann)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${sweepmix_host_headers}/${dir} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${sweepmix_host_headers})

# UTF-16 entry points of the system (CreateFileW, ...) without the ANSI ones by mistake.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

if(SWEEPMIX_TESTS)
  set(sweepmix_googletest /usr/src/googletest)
  if(NOT EXISTS ${sweepmix_googletest}/CMakeLists.txt)
    message(FATAL_ERROR "${sweepmix_googletest} is missing: run scripts/deps.sh (googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${sweepmix_googletest} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # googletest names its targets GTest::gtest and GTest::gmock itself.
endif()

# What the tests need of POSIX, on Windows; files are opened in binary mode by default, as on
# POSIX, so that fixtures written with fopen or streams keep their bytes.
set(SWEEPMIX_TEST_COMPAT ${PROJECT_SOURCE_DIR}/testsupport/testmain/windows_compat.h)
set(SWEEPMIX_BINARY_MODE /usr/x86_64-w64-mingw32/lib/binmode.o)
# Test files that capture output with open_memstream, which Windows lacks; what they check
# runs on Linux.
set(SWEEPMIX_POSIX_ONLY_TESTS batch_test.cpp messages_test.cpp export_csv_test.cpp interrupt_test.cpp)
