# Module targets, and programs that register exactly the modules they link.
#
# ragdoll_module(<target> DIR <folder> [REGISTER <function>] [USES <modules>...]
#                [PUBLIC_LIBS <libs>...] [PRIVATE_LIBS <libs>...])
#
# A module is every .cpp under its folder (a glob, so new files build without CMake edits). A
# folder that does not exist yet, or holds no .cpp, gives an interface target, so modules that
# link it still configure. USES lists the modules it may include and link; the include_directions
# test reads the same rows, so a row here is the whole truth about a module's direction.
# REGISTER names the function in <folder>/Registration.cpp that registers the module's component
# types and loaders; programs call it (through RegisterLinkedModules) once that file exists.

set(RAGDOLL_MODULES "")

function(ragdoll_module name)
  cmake_parse_arguments(M "" "DIR;REGISTER" "USES;PUBLIC_LIBS;PRIVATE_LIBS;CONTRACT" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${M_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_compile_options(${name} PRIVATE ${RAGDOLL_WARNINGS})
    target_link_libraries(${name} PUBLIC ${M_USES} ${M_PUBLIC_LIBS} PRIVATE ${M_PRIVATE_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${M_USES} ${M_PUBLIC_LIBS})
  endif()
  set(registration "")
  if(M_REGISTER AND EXISTS ${CMAKE_SOURCE_DIR}/${M_DIR}/Registration.cpp)
    set(registration ${M_REGISTER})
  endif()
  set_property(GLOBAL PROPERTY RAGDOLL_MODULE_USES_${name} "${M_USES}")
  set_property(GLOBAL PROPERTY RAGDOLL_MODULE_REGISTER_${name} "${registration}")
  set_property(GLOBAL APPEND PROPERTY RAGDOLL_MODULES ${name})
endfunction()

# The modules `roots` need, themselves included.
function(ragdoll_module_closure out)
  set(pending ${ARGN})
  set(seen "")
  while(pending)
    list(POP_FRONT pending m)
    if(m IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${m})
    get_property(uses GLOBAL PROPERTY RAGDOLL_MODULE_USES_${m})
    list(APPEND pending ${uses})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Links `target` with `modules` (ALL for every module) and gives it RegisterLinkedModules(),
# which registers each linked module in table order, lower modules first.
function(ragdoll_program target)
  cmake_parse_arguments(P "" "" "MODULES" ${ARGN})
  get_property(all GLOBAL PROPERTY RAGDOLL_MODULES)
  if("ALL" IN_LIST P_MODULES)
    set(P_MODULES ${all})
  endif()
  ragdoll_module_closure(linked ${P_MODULES})
  set(declarations "")
  set(calls "")
  foreach(m ${all})
    if(NOT m IN_LIST linked)
      continue()
    endif()
    get_property(fn GLOBAL PROPERTY RAGDOLL_MODULE_REGISTER_${m})
    if(NOT fn)
      continue()
    endif()
    string(REGEX MATCH "^(.*)::([^:]+)$" qualified "${fn}")
    if(qualified)
      string(APPEND declarations "namespace ${CMAKE_MATCH_1} { void ${CMAKE_MATCH_2}(); }\n")
    else()
      string(APPEND declarations "void ${fn}();\n")
    endif()
    string(APPEND calls "    ${fn}();\n")
  endforeach()
  set(file ${CMAKE_BINARY_DIR}/registration/${target}.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT
    "// Written by the build (cmake/RagdollModules.cmake): the modules this program links.\n#include \"engine/reflect/ModuleRegistration.h\"\n\n${declarations}\nvoid RegisterLinkedModules() {\n${calls}}\n")
  target_sources(${target} PRIVATE ${file})
  target_link_libraries(${target} PRIVATE ${P_MODULES})
endfunction()
