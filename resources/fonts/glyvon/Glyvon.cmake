# The icon font Glyvon, built from its sources at build time and compiled into a library as
# a Qt resource.
#
# velmo_police_glyvon(<target>) builds the font with Debian's python3-fonttools and
# python3-booleanoperations (the builder, its table of sources and its drawings are in this
# folder; the source fonts are those of the Debian packages named in scripts/install-deps.sh)
# and adds it to <target> as the raw-data resource "Glyvon" (":/RCDATA/Glyvon", as
# platform/base/Ressources.h finds resources by type and name).

set(VELMO_GLYVON_DIR ${CMAKE_CURRENT_LIST_DIR})

function(velmo_police_glyvon target)
  # Debian's fontTools is installed for the system interpreter, which a user's own Python
  # earlier in PATH may not see.
  find_program(VELMO_PYTHON3_SYSTEME NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(NOT VELMO_PYTHON3_SYSTEME)
    find_program(VELMO_PYTHON3_SYSTEME NAMES python3 REQUIRED)
  endif()
  execute_process(COMMAND ${VELMO_PYTHON3_SYSTEME} -c "import fontTools, booleanOperations"
                  RESULT_VARIABLE sans_modules OUTPUT_QUIET ERROR_QUIET)
  if(sans_modules)
    message(FATAL_ERROR "The icon font needs python3-fonttools and python3-booleanoperations: "
                        "run scripts/install-deps.sh")
  endif()

  set(sortie ${CMAKE_CURRENT_BINARY_DIR}/glyvon/Glyvon)
  file(GLOB dessins CONFIGURE_DEPENDS ${VELMO_GLYVON_DIR}/dessins/*.svg)
  add_custom_command(
    OUTPUT ${sortie}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/glyvon
    COMMAND ${VELMO_PYTHON3_SYSTEME} ${VELMO_GLYVON_DIR}/construire_glyvon.py
            --table ${VELMO_GLYVON_DIR}/glyphes.tsv --dessins ${VELMO_GLYVON_DIR}/dessins
            --sortie ${sortie}
    DEPENDS ${VELMO_GLYVON_DIR}/construire_glyvon.py ${VELMO_GLYVON_DIR}/glyphes.tsv ${dessins}
    COMMENT "Building the icon font Glyvon"
    VERBATIM)
  set_source_files_properties(${sortie} PROPERTIES QT_RESOURCE_ALIAS Glyvon GENERATED TRUE)
  # Stored as it is: the program registers the font from its own read-only data, with no copy
  # made at start (a compressed resource would have to be unpacked into memory first).
  qt_add_resources(${target} glyvon PREFIX "/RCDATA" OPTIONS --no-compress FILES ${sortie})
endfunction()
