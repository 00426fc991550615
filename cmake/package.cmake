# cpack -G DEB turns the installation into a Debian package that installs
# under /usr: /usr/bin/<program>, /usr/56xx/etc/<program>, the manual pages,
# completion and documents.
set(CPACK_PACKAGE_NAME vsx56xx)
set(CPACK_PACKAGE_VERSION ${VSX_RELEASE})
set(CPACK_PACKAGE_VENDOR Telvane)
set(CPACK_PACKAGE_CONTACT "Telvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Wavebench: assembler, linker and tools for the VSX-56xx DSPs")
set(CPACK_PACKAGE_DESCRIPTION "The VSX-56xx toolchain: the assembler driver kasm with kmac and kcore, the linker klink, the system builder kbuild and the fraction converter fixconv.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
include(CPack)
