# cmake -DLIBRARY=<name> -DFILES=<file holding the library's files>
#       [-DINCLUDE_DIRS=<file holding the directories the compiler searches for it>] -P OwnIncludes.cmake
# Fails when one of the files reaches past the library's include roots:
# - a file included by its bare name ("X.h", found beside it) that is not one of the library's own:
#   the other library of the same folder;
# - a path with ".." ("../reports/X.h"), which the compiler resolves from the file's own folder;
# - a header of a Qt module the library does not link (<QtWidgets/QWidget>), found under Qt's root.
cmake_minimum_required(VERSION 3.25)
file(READ ${FILES} files)
# A Qt module is linked where its folder (".../qt6/QtGui") is searched.
set(qt_modules)
if(INCLUDE_DIRS)
  file(READ ${INCLUDE_DIRS} dirs)
  foreach(d IN LISTS dirs)
    get_filename_component(leaf "${d}" NAME)
    if(leaf MATCHES "^Qt[A-Za-z]+$")
      list(APPEND qt_modules ${leaf})
    endif()
  endforeach()
endif()
set(own)
foreach(f IN LISTS files)
  get_filename_component(file ${f} NAME)
  list(APPEND own ${file})
endforeach()
set(faults)
foreach(f IN LISTS files)
  get_filename_component(file ${f} NAME)
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]+)[\">].*$" "\\1" included "${line}")
    if(included MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND faults "${file} includes \"${included}\" by a relative path")
    elseif(line MATCHES "\"" AND NOT included MATCHES "/" AND NOT included IN_LIST own)
      list(APPEND faults "${file} includes \"${included}\", which is not part of ${LIBRARY}")
    elseif(line MATCHES "<" AND included MATCHES "^(Qt[A-Za-z]+)/")
      if(NOT CMAKE_MATCH_1 IN_LIST qt_modules)
        list(APPEND faults "${file} includes <${included}>, but ${LIBRARY} does not link ${CMAKE_MATCH_1}")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${LIBRARY} reaches past its layer:\n  ${text}\n"
    "Include a header of a library it links by its folder (\"platform/X.h\"), a Qt header by its "
    "class name (<QWidget>).")
endif()
