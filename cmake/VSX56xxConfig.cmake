# Builds DSP programs for the VSX-56xx with the tools of this installation.
#
#   find_package(VSX56xx 6.1 REQUIRED)
#
#   vsx_architecture(<name> <file.sys>)
#       kbuild: <name>.ach from the system description.
#   vsx_add_module(<target> SOURCES <file.dsp>... [DEFINES <name[=value]>...]
#                  [INCLUDES <dir>...] [LISTING])
#       kasm on each source: its .obj, .cde and .int (and .lst with LISTING).
#       Quoted #include files are looked for beside the source first.
#   vsx_add_library(<name> <module target>...)
#       <name>.a from the modules, in the order given, made by klib.
#   vsx_add_image(<name> ARCH <architecture> MODULES <module target>...
#                 [LIBRARIES <library target>...] [MAP] [SYMBOLS]
#                 [OPTIONS <klink option>...] [INIT_FILES <file>...])
#       klink: <name>.exe, with MAP <name>.map, with SYMBOLS <name>.sym and
#       <name>.fsl. ARCH is a vsx_architecture name or an .ach file.
#       INIT_FILES are the buffer initialisation files the modules name;
#       they are copied beside the image, where klink reads them.
#
# Every output lands in the current binary directory: a module target's
# files in <target>/. The commands write dependency files (kasm -MD,
# klink --dependency-file=), so that Ninja and Makefiles rebuild what a
# changed header or library touches.
include_guard(GLOBAL)

get_filename_component(VSX56XX_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

foreach(_vsx56xx_tool IN ITEMS kbuild kasm klink)
  string(TOUPPER ${_vsx56xx_tool} _vsx56xx_upper)
  find_program(VSX56XX_${_vsx56xx_upper} ${_vsx56xx_tool} PATHS ${VSX56XX_PREFIX}/bin NO_DEFAULT_PATH)
  if(NOT VSX56XX_${_vsx56xx_upper})
    set(VSX56xx_FOUND FALSE)
    set(VSX56xx_NOT_FOUND_MESSAGE "${VSX56XX_PREFIX}/bin/${_vsx56xx_tool} is missing")
    return()
  endif()
endforeach()
find_program(VSX56XX_KLIB klib PATHS ${VSX56XX_PREFIX}/bin NO_DEFAULT_PATH)


# A path as the commands name it: relative to the binary directory they run in.
function(_vsx56xx_relative out path)
  file(RELATIVE_PATH relative ${CMAKE_CURRENT_BINARY_DIR} ${path})
  set(${out} ${relative} PARENT_SCOPE)
endfunction()

function(vsx_architecture name description)
  get_filename_component(description ${description} ABSOLUTE)
  set(ach ${CMAKE_CURRENT_BINARY_DIR}/${name}.ach)
  # kbuild writes the architecture beside the description it reads.
  add_custom_command(OUTPUT ${ach}
    COMMAND ${CMAKE_COMMAND} -E copy ${description} ${name}.sys
    COMMAND ${VSX56XX_KBUILD} ${name}
    DEPENDS ${description}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "kbuild ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${ach})
  set_target_properties(${name} PROPERTIES VSX_ARCHITECTURE_FILE ${ach})
endfunction()

function(vsx_add_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "LISTING" "" "SOURCES;DEFINES;INCLUDES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vsx_add_module(${target}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "vsx_add_module(${target}): SOURCES names no source")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  file(MAKE_DIRECTORY ${dir})
  set(switches)
  if(arg_LISTING)
    list(APPEND switches -l)
  endif()
  foreach(define IN LISTS arg_DEFINES)
    list(APPEND switches -D${define})
  endforeach()
  set(includes)
  foreach(include IN LISTS arg_INCLUDES)
    get_filename_component(include ${include} ABSOLUTE)
    list(APPEND includes ${include})
  endforeach()

  set(bases)
  set(outputs)
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    get_filename_component(base ${source} NAME_WE)
    get_filename_component(source_dir ${source} DIRECTORY)
    if(${dir}/${base} IN_LIST bases)
      message(FATAL_ERROR "vsx_add_module(${target}): two sources named ${base}")
    endif()
    list(APPEND bases ${dir}/${base})
    set(products ${dir}/${base}.obj ${dir}/${base}.cde ${dir}/${base}.int)
    if(arg_LISTING)
      list(APPEND products ${dir}/${base}.lst)
    endif()
    list(APPEND outputs ${products})

    # With -o, kasm names its intermediates after the output, so the
    # source tree is only read; the source's own folder comes first in the
    # include list (one -UI switch, directories separated by ";").
    set(search ${source_dir} ${includes})
    list(JOIN search "$<SEMICOLON>" search)
    add_custom_command(OUTPUT ${products}
      COMMAND ${VSX56XX_KASM} ${switches} -MD -MF ${target}/${base}.d -UI${search}
              -o ${target}/${base} ${source}
      DEPENDS ${source}
      DEPFILE ${dir}/${base}.d
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      COMMENT "kasm ${target}/${base}"
      VERBATIM)
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  set_target_properties(${target} PROPERTIES VSX_MODULES "${bases}" VSX_MODULE_FILES "${outputs}")
endfunction()

# The module bases and files of a list of module targets, in order.
function(_vsx56xx_modules caller bases_out files_out)
  set(bases)
  set(files)
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "${caller}: ${target} is no vsx_add_module target")
    endif()
    get_target_property(target_bases ${target} VSX_MODULES)
    get_target_property(target_files ${target} VSX_MODULE_FILES)
    if(NOT target_bases)
      message(FATAL_ERROR "${caller}: ${target} is no vsx_add_module target")
    endif()
    list(APPEND bases ${target_bases})
    list(APPEND files ${target_files})
  endforeach()
  set(${bases_out} ${bases} PARENT_SCOPE)
  set(${files_out} ${files} PARENT_SCOPE)
endfunction()

function(vsx_add_library name)
  if(NOT ARGN)
    message(FATAL_ERROR "vsx_add_library(${name}): no module targets")
  endif()
  _vsx56xx_modules("vsx_add_library(${name})" bases files ${ARGN})
  set(library ${CMAKE_CURRENT_BINARY_DIR}/${name}.a)
  set(members)
  foreach(base IN LISTS bases)
    _vsx56xx_relative(member ${base})
    list(APPEND members ${member})
  endforeach()
  if(NOT VSX56XX_KLIB)
    message(FATAL_ERROR "vsx_add_library(${name}): no librarian: klib is not installed in "
                        "${VSX56XX_PREFIX}/bin")
  endif()
  add_custom_command(OUTPUT ${library}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${name}.a
    COMMAND ${VSX56XX_KLIB} -c ${name}.a ${members}
    DEPENDS ${files} ${ARGN}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "library ${name}.a"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${library})
  set_target_properties(${name} PROPERTIES VSX_LIBRARY_FILE ${library})
endfunction()

function(vsx_add_image name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "MAP;SYMBOLS" "ARCH" "MODULES;LIBRARIES;OPTIONS;INIT_FILES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vsx_add_image(${name}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_ARCH)
    message(FATAL_ERROR "vsx_add_image(${name}): ARCH <architecture> is missing")
  endif()
  if(NOT arg_MODULES)
    message(FATAL_ERROR "vsx_add_image(${name}): MODULES names no module target")
  endif()

  set(depends)
  if(TARGET ${arg_ARCH})
    get_target_property(ach ${arg_ARCH} VSX_ARCHITECTURE_FILE)
    if(NOT ach)
      message(FATAL_ERROR "vsx_add_image(${name}): ARCH ${arg_ARCH} is no vsx_architecture target")
    endif()
    list(APPEND depends ${arg_ARCH})
  else()
    get_filename_component(ach ${arg_ARCH} ABSOLUTE)
  endif()
  list(APPEND depends ${ach})
  _vsx56xx_relative(ach_name ${ach})

  _vsx56xx_modules("vsx_add_image(${name})" bases files ${arg_MODULES})
  list(APPEND depends ${files} ${arg_MODULES})
  set(objects)
  foreach(base IN LISTS bases)
    _vsx56xx_relative(object ${base})
    list(APPEND objects ${object})
  endforeach()

  set(link_options -a ${ach_name})
  if(arg_LIBRARIES)
    list(APPEND link_options -user)
    foreach(library_target IN LISTS arg_LIBRARIES)
      if(NOT TARGET ${library_target})
        message(FATAL_ERROR "vsx_add_image(${name}): ${library_target} is no vsx_add_library target")
      endif()
      get_target_property(library ${library_target} VSX_LIBRARY_FILE)
      if(NOT library)
        message(FATAL_ERROR "vsx_add_image(${name}): ${library_target} is no vsx_add_library target")
      endif()
      _vsx56xx_relative(library_name ${library})
      list(APPEND link_options ${library_name})
      list(APPEND depends ${library_target} ${library})
    endforeach()
  endif()
  list(APPEND link_options -e ${name} ${arg_OPTIONS})

  set(outputs ${CMAKE_CURRENT_BINARY_DIR}/${name}.exe)
  if(arg_SYMBOLS)
    list(APPEND link_options -g)
    list(APPEND outputs ${CMAKE_CURRENT_BINARY_DIR}/${name}.sym ${CMAKE_CURRENT_BINARY_DIR}/${name}.fsl)
  endif()
  if(arg_MAP)
    list(APPEND link_options -x)
    list(APPEND outputs ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  endif()
  list(APPEND link_options --dependency-file=${name}.exe.d)
  set(depfile_option DEPFILE ${CMAKE_CURRENT_BINARY_DIR}/${name}.exe.d)

  set(copies)
  foreach(file IN LISTS arg_INIT_FILES)
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${file} ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND depends ${file})
  endforeach()

  add_custom_command(OUTPUT ${outputs}
    ${copies}
    COMMAND ${VSX56XX_KLINK} ${objects} ${link_options}
    DEPENDS ${depends}
    ${depfile_option}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "klink ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${outputs})
endfunction()
