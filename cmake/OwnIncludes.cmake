# cmake -DLIBRARY=<name> -DFILES=<file holding the library's files>
#       [-DINCLUDE_DIRS=<file holding the directories the compiler searches for it>] -P OwnIncludes.cmake
# Fails when one of the files reaches past the library's include roots:
# - a file included by its bare name ("X.h", found beside it) that is not one of the library's own:
#   the other library of the same folder;
# - a path with ".." ("../reports/X.h"), which the compiler resolves from the file's own folder;
# - an absolute path ("/.../src/reports/X.h");
# - a header of a Qt module the library does not link, by its module folder in quotes or brackets
#   (<QtWidgets/QWidget>, found under Qt's root) or under the folders above it
#   (<qt6/QtWidgets/QWidget>, found under the system's);
# - a header named by a macro (#include NAME): what it stands for is not seen here.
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
set(directive "^[ \t]*#[ \t]*include(_next)?")
foreach(f IN LISTS files)
  get_filename_component(file ${f} NAME)
  file(STRINGS ${f} lines REGEX "${directive}([^A-Za-z0-9_]|$)")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "${directive}[ \t]*[\"<]")
      string(REGEX REPLACE "${directive}[ \t]*" "" named "${line}")
      list(APPEND faults "${file} includes a header named by the macro ${named}, whose name the check cannot see")
      continue()
    endif()
    string(REGEX REPLACE "^[^\"<]*([\"<])([^\">]+)[\">].*$" "\\2" included "${line}")
    string(REGEX REPLACE "^[^\"<]*([\"<])([^\">]+)[\">].*$" "\\1\\2" shown "${line}")
    if(shown MATCHES "^<")
      string(APPEND shown ">")
    else()
      string(APPEND shown "\"")
    endif()
    if(included MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND faults "${file} includes ${shown} by a relative path")
    elseif(included MATCHES "^/")
      list(APPEND faults "${file} includes ${shown} by an absolute path")
    elseif(included MATCHES "^(.*/)?(Qt[A-Za-z]+)/")
      set(module ${CMAKE_MATCH_2})
      if(NOT module IN_LIST qt_modules)
        if(CMAKE_MATCH_1)
          list(APPEND faults "${file} includes ${shown} by the folders above Qt's module folder, but ${LIBRARY} does not link ${module}")
        else()
          list(APPEND faults "${file} includes ${shown} by its module folder, but ${LIBRARY} does not link ${module}")
        endif()
      endif()
    elseif(shown MATCHES "^\"" AND NOT included MATCHES "/" AND NOT included IN_LIST own)
      list(APPEND faults "${file} includes ${shown}, which is not part of ${LIBRARY}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${LIBRARY} reaches past its layer:\n  ${text}\n"
    "Include a header of a library it links by its folder (\"platform/X.h\"), a Qt header by its "
    "class name (<QWidget>), each by its name and not through a macro.")
endif()
