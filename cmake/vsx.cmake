# vsx_subsystem(<lib> [DEPENDS libs...]): every .cpp of the current folder but
# main.cpp forms the library <lib>, so tests and fuzzers drive it in-process.
function(vsx_subsystem lib)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${lib} STATIC ${sources})
  target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${lib} PUBLIC ${ARG_DEPENDS})
endfunction()

# vsx_program(<name> <lib>): the thin program around a subsystem library,
# built into the stage and installed beside its siblings.
function(vsx_program name lib)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(${name} PRIVATE ${lib})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VSX_TOOL_DIR})
  vsx_static_program(${name})
  install(TARGETS ${name} RUNTIME DESTINATION 56xx/etc)
  set_property(GLOBAL APPEND PROPERTY VSX_PROGRAMS ${name})
endfunction()

# vsx_static_program(<target>): a build starts the programs many times (kasm
# runs two more for every source), and loading the shared C and C++ runtimes
# costs each start about as much as a small link: the optimised programs are
# linked statically. They need no name service, locale or plug-in, which is
# what a static C library cannot give them.
function(vsx_static_program target)
  if(VSX_STATIC AND NOT VSX_SANITIZE AND NOT VSX_FUZZ)
    target_link_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-static>)
  endif()
endfunction()
