# The entry's window class is the program's: the desktop ties the started program's windows to
# the entry (its icon, its launch feedback) by their WM_CLASS, which Qt takes from the
# program's file name. The entry's Exec names the same program.
file(STRINGS "${ENTREE}" lignes)
set(classe "")
set(exec "")
foreach(ligne IN LISTS lignes)
  if(ligne MATCHES "^StartupWMClass=(.*)$")
    set(classe "${CMAKE_MATCH_1}")
  elseif(ligne MATCHES "^Exec=([^ ]*)")
    set(exec "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT classe STREQUAL PROGRAMME)
  message(FATAL_ERROR "StartupWMClass « ${classe} » au lieu de « ${PROGRAMME} »")
endif()
if(NOT exec STREQUAL PROGRAMME)
  message(FATAL_ERROR "Exec « ${exec} » au lieu de « ${PROGRAMME} »")
endif()
