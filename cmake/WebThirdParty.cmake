# The libraries the web build links, compiled to WebAssembly from Debian's own source packages
# (scripts/web-sources.sh fetches and unpacks them into <build>/third_party/src, by package
# version): SQLite, FreeType, libplist and stb_image (pictures decoded in the page). Each
# becomes a target named as the desktop build's (SQLite::SQLite3, PkgConfig::PLIST) or of its
# own (quill_freetype, quill_stb), compiled once into the build tree; a new package version
# lands in a folder of its own and is compiled afresh.
set(QUILL_WEB_PACKAGES sqlite3 freetype libplist libstb)
execute_process(
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-sources.sh ${CMAKE_BINARY_DIR} ${QUILL_WEB_PACKAGES}
  OUTPUT_VARIABLE fetched RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the web build's source packages could not be fetched (see above)")
endif()
string(REPLACE "\n" ";" fetched "${fetched}")
foreach(line ${fetched})
  string(REPLACE " " ";" fields "${line}")
  list(GET fields 0 package)
  list(GET fields 1 version)
  list(GET fields 2 dir)
  set(QUILL_WEB_${package}_DIR ${dir})
  set(QUILL_WEB_${package}_VERSION ${version})
  message(STATUS "web build: ${package} ${version} from Debian's source package")
endforeach()

# Third-party code is compiled as it comes: its warnings are not ours.
function(quill_third_party name)
  target_compile_options(${name} PRIVATE -w)
  target_include_directories(${name} SYSTEM PUBLIC ${ARGN})
endfunction()

# SQLite: its one-file form is made from the source tree by SQLite's own makefile (a native
# build step with tclsh), once per version. No WAL: its index lives in shared memory, which the
# browser's file system has not; the stores keep their rollback journal.
set(sqlite_gen ${CMAKE_BINARY_DIR}/third_party/gen/sqlite3-${QUILL_WEB_sqlite3_VERSION})
if(NOT EXISTS ${sqlite_gen}/sqlite3.c)
  file(MAKE_DIRECTORY ${sqlite_gen})
  execute_process(COMMAND env -u CC -u CXX ${QUILL_WEB_sqlite3_DIR}/configure
      --disable-tcl --disable-readline --disable-threadsafe
    WORKING_DIRECTORY ${sqlite_gen} OUTPUT_QUIET RESULT_VARIABLE status)
  if(status EQUAL 0)
    execute_process(COMMAND make sqlite3.c WORKING_DIRECTORY ${sqlite_gen} OUTPUT_QUIET
      RESULT_VARIABLE status)
  endif()
  if(NOT status EQUAL 0 OR NOT EXISTS ${sqlite_gen}/sqlite3.c)
    file(REMOVE ${sqlite_gen}/sqlite3.c)
    message(FATAL_ERROR "SQLite's one-file source could not be made in ${sqlite_gen} "
      "(it needs tclsh: apt-get install tcl)")
  endif()
endif()
add_library(quill_sqlite3 STATIC ${sqlite_gen}/sqlite3.c)
target_compile_definitions(quill_sqlite3 PRIVATE SQLITE_OMIT_WAL SQLITE_THREADSAFE=0
  SQLITE_OMIT_LOAD_EXTENSION SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED)
quill_third_party(quill_sqlite3 ${sqlite_gen})
add_library(SQLite::SQLite3 ALIAS quill_sqlite3)

# libplist: the C library only (its C++ wrapper is not used).
set(plist ${QUILL_WEB_libplist_DIR})
add_library(quill_plist STATIC
  ${plist}/src/plist.c ${plist}/src/bplist.c ${plist}/src/xplist.c ${plist}/src/base64.c
  ${plist}/src/bytearray.c ${plist}/src/hashtable.c ${plist}/src/ptrarray.c
  ${plist}/src/time64.c ${plist}/libcnary/node.c ${plist}/libcnary/node_list.c)
target_include_directories(quill_plist PRIVATE ${plist}/src ${plist}/libcnary/include)
target_compile_definitions(quill_plist PRIVATE HAVE_MEMMEM HAVE_STRPTIME HAVE_TM_TM_GMTOFF
  HAVE_TM_TM_ZONE HAVE_LOCALTIME_R HAVE_GMTIME_R _GNU_SOURCE)
quill_third_party(quill_plist ${plist}/include)
add_library(PkgConfig::PLIST ALIAS quill_plist)

# FreeType with what TrueType fonts need: the TrueType driver, its tables, the smooth
# rasteriser, the glyph names and its own inflate for WOFF fonts; no PNG glyphs, no HarfBuzz.
set(ft ${QUILL_WEB_freetype_DIR})
set(ft_config ${CMAKE_BINARY_DIR}/third_party/gen/freetype-config)
file(WRITE ${ft_config}/quill_ftmodule.h.in
  "FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )\n"
  "FT_USE_MODULE( FT_Module_Class, sfnt_module_class )\n"
  "FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )\n"
  "FT_USE_MODULE( FT_Module_Class, psnames_module_class )\n")
configure_file(${ft_config}/quill_ftmodule.h.in ${ft_config}/quill_ftmodule.h COPYONLY)
add_library(quill_freetype STATIC
  ${ft}/src/base/ftsystem.c ${ft}/src/base/ftinit.c ${ft}/src/base/ftdebug.c
  ${ft}/src/base/ftbase.c ${ft}/src/base/ftbitmap.c ${ft}/src/base/ftglyph.c
  ${ft}/src/base/ftbbox.c ${ft}/src/base/ftmm.c ${ft}/src/truetype/truetype.c
  ${ft}/src/sfnt/sfnt.c ${ft}/src/smooth/smooth.c ${ft}/src/psnames/psnames.c
  ${ft}/src/gzip/ftgzip.c)
target_compile_definitions(quill_freetype PRIVATE FT2_BUILD_LIBRARY
  "FT_CONFIG_MODULES_H=<quill_ftmodule.h>")
target_include_directories(quill_freetype PRIVATE ${ft_config})
quill_third_party(quill_freetype ${ft}/include)

# stb_image: one header, compiled into the web backend's picture decoder.
add_library(quill_stb INTERFACE)
target_include_directories(quill_stb SYSTEM INTERFACE ${QUILL_WEB_libstb_DIR})
