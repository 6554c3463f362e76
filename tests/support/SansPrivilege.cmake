# Runs PROGRAMME (with the arguments ARGUMENTS, a list) as an ordinary user: under root, as
# "nobody" through setpriv, with a home, runtime and temporary folder of its own under DOSSIER;
# otherwise as the user running the tests already is. CI runs as root, where every folder is
# writable: what an ordinary user meets is only seen this way. Fails when the program does.
file(REMOVE_RECURSE "${DOSSIER}")
foreach(d home home/.config home/.local/share home/.cache home/.local/state run tmp)
  file(MAKE_DIRECTORY "${DOSSIER}/${d}")
endforeach()
set(commande "${PROGRAMME}" ${ARGUMENTS})
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  find_program(SETPRIV setpriv REQUIRED)
  execute_process(COMMAND chown -R nobody "${DOSSIER}" RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "chown nobody ${DOSSIER} : ${code}")
  endif()
  execute_process(COMMAND chmod 0700 "${DOSSIER}/run")
  set(commande "${SETPRIV}" --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all --
               ${commande})
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "HOME=${DOSSIER}/home" "XDG_CONFIG_HOME=${DOSSIER}/home/.config"
          "XDG_DATA_HOME=${DOSSIER}/home/.local/share" "XDG_CACHE_HOME=${DOSSIER}/home/.cache"
          "XDG_STATE_HOME=${DOSSIER}/home/.local/state" "XDG_RUNTIME_DIR=${DOSSIER}/run"
          "TMPDIR=${DOSSIER}/tmp" ${commande}
  WORKING_DIRECTORY "${DOSSIER}"
  TIMEOUT 600
  RESULT_VARIABLE code OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "sans privilège (uid ${uid}), code ${code} :\n${sortie}\n${erreurs}")
endif()
message(STATUS "${sortie}")
