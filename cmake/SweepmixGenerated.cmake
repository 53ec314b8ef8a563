# Headers written at configure time: the one version (from project()), the application id, and
# where the helper programs are installed relative to bin/. Any target that links sweepmix_generated sees them as
# <sweepmix/version.h> and <sweepmix/install_dirs.h>.
include(GNUInstallDirs)

# The reverse-DNS id of the desktop entry, MIME package, icon and metainfo.
set(SWEEPMIX_APP_ID org.sweepmix.SweepMix)

set(SWEEPMIX_HELPER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/sweepmix)
file(RELATIVE_PATH SWEEPMIX_HELPER_DIR_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBEXECDIR}/sweepmix)

set(sweepmix_generated_dir ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${sweepmix_generated_dir}/sweepmix/version.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/install_dirs.h.in
               ${sweepmix_generated_dir}/sweepmix/install_dirs.h @ONLY)
add_library(sweepmix_generated INTERFACE)
target_include_directories(sweepmix_generated INTERFACE ${sweepmix_generated_dir})
