# What an installation holds beside the programs in 56xx/etc/ and their
# launchers in bin/ (src/launcher): the library and include folders the
# tools look in, a manual page and bash completion for each program, the
# licence and the user guide, and the CMake package for DSP projects.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VSX_RELEASE 6.1)

install(DIRECTORY DESTINATION 56xx/lib)
install(DIRECTORY DESTINATION 56xx/include)

set(VSX_DOCUMENTED_PROGRAMS kasm kmac kcore klink kbuild fixconv)
foreach(program IN LISTS VSX_DOCUMENTED_PROGRAMS)
  install(FILES ${PROJECT_SOURCE_DIR}/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # One completion file serves every program; bash-completion loads it by
  # the name of the command being completed.
  install(FILES ${PROJECT_SOURCE_DIR}/contrib/bash-completion/vsx56xx
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# find_package(VSX56xx) finds the package in share/cmake/VSX56xx, of the
# installation or of the stage.
set(package_dir ${VSX_STAGE}/share/cmake/VSX56xx)
configure_file(${PROJECT_SOURCE_DIR}/cmake/VSX56xxConfig.cmake ${package_dir}/VSX56xxConfig.cmake COPYONLY)
write_basic_package_version_file(${package_dir}/VSX56xxConfigVersion.cmake
  VERSION ${VSX_RELEASE} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${package_dir}/VSX56xxConfig.cmake ${package_dir}/VSX56xxConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_DATADIR}/cmake/VSX56xx)
