# Installs the build into a fresh prefix under the test's own folder, then starts the installed
# program offscreen, with HOME, the XDG folders and the machine root in that folder too, until it
# reports its first painted frame (its start-up measurement hook prints the line and ends).
file(REMOVE_RECURSE "${DOSSIER}")
file(MAKE_DIRECTORY "${DOSSIER}/prefixe" "${DOSSIER}/home/.config" "${DOSSIER}/home/.local/share"
     "${DOSSIER}/home/.cache" "${DOSSIER}/home/.local/state" "${DOSSIER}/run" "${DOSSIER}/tmp"
     "${DOSSIER}/machine")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${CONSTRUCTION}" --prefix "${DOSSIER}/prefixe"
                RESULT_VARIABLE code OUTPUT_VARIABLE journal ERROR_VARIABLE journal)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "l'installation échoue : ${journal}")
endif()
set(programme "${DOSSIER}/prefixe/bin/${PROGRAMME}")
if(NOT EXISTS "${programme}")
  message(FATAL_ERROR "le programme n'est pas installé : ${programme}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "HOME=${DOSSIER}/home" "XDG_CONFIG_HOME=${DOSSIER}/home/.config"
          "XDG_DATA_HOME=${DOSSIER}/home/.local/share" "XDG_CACHE_HOME=${DOSSIER}/home/.cache"
          "XDG_STATE_HOME=${DOSSIER}/home/.local/state" "XDG_RUNTIME_DIR=${DOSSIER}/run"
          "TMPDIR=${DOSSIER}/tmp" "VELMO_MACHINE_ROOT=${DOSSIER}/machine"
          "GSETTINGS_BACKEND=memory" "VELMO_DNS_SERVEUR=aucun" "QT_QPA_PLATFORM=offscreen"
          "VELMO_MESURE_DEMARRAGE=1" "${programme}"
  WORKING_DIRECTORY "${DOSSIER}"
  TIMEOUT 120
  RESULT_VARIABLE code OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs)
if(NOT sortie MATCHES "identification affich")
  message(FATAL_ERROR "pas de première image (code ${code}) : ${sortie}\n${erreurs}")
endif()
