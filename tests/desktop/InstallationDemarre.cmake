# Installs the build into a fresh prefix under the test's own folder, then starts the installed
# program offscreen by its desktop entry's command, with HOME, the XDG folders and the machine root
# in that folder too, until it reports its first painted frame (its start-up measurement hook
# prints the line and ends). Under root (CI) it starts it once more as an ordinary user
# ("nobody", through setpriv), on a machine whose data folder belongs to root as a fresh system's
# /var/lib does: the program keeps its data in the user's own folder and says so, never refusing
# to start.
file(REMOVE_RECURSE "${DOSSIER}")
file(MAKE_DIRECTORY "${DOSSIER}/prefixe")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${CONSTRUCTION}" --prefix "${DOSSIER}/prefixe"
                RESULT_VARIABLE code OUTPUT_VARIABLE journal ERROR_VARIABLE journal)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "l'installation échoue : ${journal}")
endif()
set(programme "${DOSSIER}/prefixe/bin/${PROGRAMME}")
if(NOT EXISTS "${programme}")
  message(FATAL_ERROR "le programme n'est pas installé : ${programme}")
endif()
# The machine's data folder is made open to its users by the system at boot or at the package's
# installation, from the entry the install ships.
set(tmpfiles "${DOSSIER}/prefixe/lib/tmpfiles.d/velmo.conf")
file(STRINGS "${tmpfiles}" entrees REGEX "^d ")
if(NOT entrees STREQUAL "d /var/lib/Velmo 1777 root root -")
  message(FATAL_ERROR "entrée tmpfiles.d : « ${entrees} »")
endif()
file(STRINGS "${DOSSIER}/prefixe/share/applications/velmo-console-hebergement-orlance.desktop"
     exec REGEX "^Exec=")
string(REGEX REPLACE "^Exec=" "" commande "${exec}")
separate_arguments(commande UNIX_COMMAND "${commande}")

# Starts the desktop entry's command with its folders under ARACINE; ASORTIE and AERREURS get
# its standard output and errors.
function(demarrer ARACINE APREFIXE_COMMANDE ASORTIE AERREURS)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "HOME=${ARACINE}/home"
            "XDG_CONFIG_HOME=${ARACINE}/home/.config" "XDG_DATA_HOME=${ARACINE}/home/.local/share"
            "XDG_CACHE_HOME=${ARACINE}/home/.cache" "XDG_STATE_HOME=${ARACINE}/home/.local/state"
            "XDG_RUNTIME_DIR=${ARACINE}/run" "TMPDIR=${ARACINE}/tmp"
            "VELMO_MACHINE_ROOT=${ARACINE}/machine" "PATH=${DOSSIER}/prefixe/bin:$ENV{PATH}"
            "GSETTINGS_BACKEND=memory" "VELMO_DNS_SERVEUR=aucun" "QT_QPA_PLATFORM=offscreen"
            "VELMO_MESURE_DEMARRAGE=1" ${APREFIXE_COMMANDE} ${commande}
    WORKING_DIRECTORY "${ARACINE}"
    TIMEOUT 120
    RESULT_VARIABLE code OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs)
  if(NOT sortie MATCHES "identification affich")
    message(FATAL_ERROR "pas de première image (code ${code}) : ${sortie}\n${erreurs}")
  endif()
  set(${ASORTIE} "${sortie}" PARENT_SCOPE)
  set(${AERREURS} "${erreurs}" PARENT_SCOPE)
endfunction()

function(dossiers ARACINE)
  foreach(d home/.config home/.local/share home/.cache home/.local/state run tmp machine)
    file(MAKE_DIRECTORY "${ARACINE}/${d}")
  endforeach()
endfunction()

set(proprietaire "${DOSSIER}/proprietaire")
dossiers("${proprietaire}")
demarrer("${proprietaire}" "" sortie erreurs)

execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT uid STREQUAL "0")
  return()
endif()
find_program(SETPRIV setpriv REQUIRED)
set(utilisateur "${DOSSIER}/utilisateur")
dossiers("${utilisateur}")
# The machine as a fresh system has it: /var/lib, /etc and /run belong to root; the shared
# memory folder where the machine-wide locks live is open to every user.
file(MAKE_DIRECTORY "${utilisateur}/machine/var/lib" "${utilisateur}/machine/etc"
     "${utilisateur}/machine/run")
execute_process(COMMAND chmod 1777 "${utilisateur}/machine/run")
foreach(d home run tmp)
  execute_process(COMMAND chown -R nobody:nogroup "${utilisateur}/${d}")
endforeach()
execute_process(COMMAND chmod 0700 "${utilisateur}/run")
# The prefix is read by the user: the folders above it are open to reading on CI.
demarrer("${utilisateur}" "${SETPRIV};--reuid=nobody;--regid=nogroup;--clear-groups;--inh-caps=-all;--"
         sortie erreurs)
if(NOT erreurs MATCHES "ne peut pas être écrit")
  message(FATAL_ERROR "pas de ligne de trace pour le dossier de la machine : ${erreurs}")
endif()
file(GLOB_RECURSE ecrits "${utilisateur}/machine/var/lib/*")
if(ecrits)
  message(FATAL_ERROR "écrit dans le dossier de la machine : ${ecrits}")
endif()
if(NOT IS_DIRECTORY "${utilisateur}/home/.local/share/Velmo/DOZOREVIZAQO")
  message(FATAL_ERROR "pas de dossier de données chez l'utilisateur : ${erreurs}")
endif()
