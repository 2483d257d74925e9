# Unity builds: the files of one folder compile as one file (up to VREL_UNITY_BATCH at a time), since most
# of a file's compile time goes to the headers and templates it shares with its neighbours, and a Qt
# file also loads a large precompiled header. Groups stay within a folder, so adding a file regroups
# only its own folder, and the names that the files of one folder keep to themselves (anonymous
# namespaces, statics, aliases) must differ within that folder: a same name of another signature
# would not fail to compile but overload the neighbour's. tests/core/UnityNamesTest.cpp reads every grouped
# folder and fails on such a pair.
set(VREL_UNITY_BATCH 64 CACHE STRING "Most files of one folder compiled as one in a unity build (1: each apart)")

# vrel_unity_by_folder(target)
function(vrel_unity_by_folder target)
  if(VREL_UNITY_BATCH LESS_EQUAL 1)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  set(folders)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(folder ${src} DIRECTORY)
    file(RELATIVE_PATH folder ${base} ${folder})
    string(MAKE_C_IDENTIFIER "top/${folder}" key)
    list(APPEND folders ${key})
    list(APPEND files_${key} ${src})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(key IN LISTS folders)
    # A folder's files split into even groups rather than full ones and a small remainder.
    list(LENGTH files_${key} count)
    math(EXPR groups "(${count} + ${VREL_UNITY_BATCH} - 1) / ${VREL_UNITY_BATCH}")
    set(i 0)
    foreach(src IN LISTS files_${key})
      math(EXPR group "${i} * ${groups} / ${count}")
      set_property(SOURCE ${src} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP "${key}_${group}")
      math(EXPR i "${i} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC takes every file of a group but the generated one for a header, and warns that a fixture in an
  # anonymous namespace may be defined twice; a group is still one translation unit, so it cannot be.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
