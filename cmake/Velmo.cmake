# Helpers shared by every folder: one static library per folder, one test executable per
# folder, and a few precompiled headers each reused by a whole tier of them (CI has two cores).
#
# What a cold build costs is mostly per translation unit: loading the precompiled header (some
# 130 MB) and instantiating what its headers leave pending takes about three seconds of CPU even
# for an empty file, more than most of our files cost themselves. Libraries and test executables
# are therefore compiled in batches of files (VELMO_UNITY); a folder whose files still reuse one
# another's file-local names opts out with SEPARES.

# Every executable carries the project version (read back by core/donnees).
include(${CMAKE_CURRENT_LIST_DIR}/VersionNote.cmake)
set(VELMO_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(velmo_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp)
target_link_libraries(velmo_pch PUBLIC Qt6::Core)
target_precompile_headers(velmo_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/velmo_pch.h)

# The widget tiers and the test executables parse a few more heavy headers in nearly every batch
# (the Qt widget and painting classes, GoogleTest): parsing them costs a batch some 2.4 s of CPU
# for the widget headers and 3 to 4 s for GoogleTest, loading a precompiled header that holds
# them about 1 s more than the shared one (measured: a widget test batch 6 to 8 s cheaper, a
# widget library batch 1 to 2 s). Each library and test executable is therefore given, once
# every target exists (velmo_pch_par_tiers, called by the top CMakeLists.txt), the header of its
# tier:
#   velmo_pch              the standard library and Qt Core (every other target)
#   velmo_pch_ihm          + Qt widgets and painting, for a library that links Qt6::Widgets
#   velmo_pch_tests        + GoogleTest, for a test executable
#   velmo_pch_tests_ihm    both, for a test executable that links Qt6::Widgets
# A header of its own per target would cost its 20 s of CPU each time; one for everything would
# make every core-tier batch load the widget headers for nothing.
# The compile flags of a tier's target must be those of its users (gcc refuses a header built
# with other definitions, e.g. GoogleTest's GTEST_HAS_PTHREAD): it links what they link.
function(velmo_cible_pch nom entete)
  if(NOT TARGET ${nom})
    add_library(${nom} OBJECT ${VELMO_CMAKE_DIR}/pch_dummy.cpp)
    target_link_libraries(${nom} PUBLIC ${ARGN})
    target_precompile_headers(${nom} PRIVATE ${VELMO_CMAKE_DIR}/${entete})
  endif()
endfunction()

# Whether <cible> links Qt6::Widgets, directly or through the project libraries it links.
function(velmo_lie_widgets cible resultat)
  set(a_voir ${cible})
  set(vus)
  set(trouve FALSE)
  while(a_voir)
    list(POP_FRONT a_voir t)
    if(t STREQUAL "Qt6::Widgets")
      set(trouve TRUE)
      break()
    endif()
    if(t MATCHES "[$<>]" OR NOT TARGET ${t} OR t IN_LIST vus)
      continue()
    endif()
    list(APPEND vus ${t})
    get_target_property(importee ${t} IMPORTED)
    if(importee)
      continue()
    endif()
    get_target_property(liens ${t} LINK_LIBRARIES)
    get_target_property(liens_interface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l ${liens} ${liens_interface})
      if(l AND NOT l MATCHES "-NOTFOUND$")
        list(APPEND a_voir ${l})
      endif()
    endforeach()
  endwhile()
  set(${resultat} ${trouve} PARENT_SCOPE)
endfunction()

# Gives each library and test executable the precompiled header of its tier (see above). Called
# once by the top CMakeLists.txt after every folder is added, before the warning flags are set.
function(velmo_pch_par_tiers)
  get_property(bibliotheques GLOBAL PROPERTY VELMO_PCH_BIBLIOTHEQUES)
  get_property(tests GLOBAL PROPERTY VELMO_PCH_TESTS)
  foreach(cible ${bibliotheques} ${tests})
    velmo_lie_widgets(${cible} widgets)
    if(cible IN_LIST tests)
      if(widgets)
        velmo_cible_pch(velmo_pch_tests_ihm velmo_pch_tests_ihm.h Qt6::Widgets GTest::gtest)
        set(pch velmo_pch_tests_ihm)
      else()
        velmo_cible_pch(velmo_pch_tests velmo_pch_tests.h Qt6::Core GTest::gtest)
        set(pch velmo_pch_tests)
      endif()
    elseif(widgets)
      velmo_cible_pch(velmo_pch_ihm velmo_pch_ihm.h Qt6::Widgets)
      set(pch velmo_pch_ihm)
    else()
      set(pch velmo_pch)
    endif()
    target_precompile_headers(${cible} REUSE_FROM ${pch})
  endforeach()
endfunction()

# Compiles the files of <cible> in batches of <taille> (see the top of this file). Only the first
# file of a batch is the "main file": types in anonymous namespaces of the others would be warned
# about as if they came from a header.
function(velmo_par_lots cible taille)
  if(VELMO_UNITY)
    set_target_properties(${cible} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${taille})
    target_compile_options(${cible} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# velmo_library(<name> [RECURSE] [SEPARES] [DEPS <targets>...])
# Builds every .cpp of the calling folder (not its sub-folders that have their own library).
# RECURSE builds those of its sub-folders too: a library grouped into sub-folders by concern.
# SEPARES compiles each file on its own (see velmo_par_lots).
function(velmo_library name)
  cmake_parse_arguments(ARG "RECURSE;SEPARES" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY VELMO_PCH_BIBLIOTHEQUES ${name})
  if(NOT ARG_SEPARES)
    velmo_par_lots(${name} 8)
  endif()
endfunction()

# velmo_tests(<name> DEPS <targets>... [SEPARES] [PAR_TEST] [VERROU <resource>])
# One GoogleTest executable of every .cpp of the calling folder. SEPARES compiles each file on its
# own, for a folder whose files still reuse one another's file-local names. ctest runs each test
# suite in a process of its own (VELMO_TESTS_PAR_SUITE); PAR_TEST runs each test in a process of
# its own, for a folder whose tests each need a fresh process.
function(velmo_tests name)
  cmake_parse_arguments(ARG "SEPARES;PAR_TEST" "VERROU" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} velmo_testsupport GTest::gtest GTest::gmock)
  set_property(GLOBAL APPEND PROPERTY VELMO_PCH_TESTS ${name})
  # Test files repeat the same heavy headers (GoogleTest, Qt widgets, the units under test):
  # compiling ten of them as one saves most of that parsing on CI's two cores (a test batch costs
  # far more in those headers than in its own files). A file whose helpers bear the same names as
  # another's of its folder keeps them in a namespace of its own: a batch is one unit.
  if(NOT ARG_SEPARES)
    velmo_par_lots(${name} 10)
  endif()
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  # VERROU names a resource the folder's tests hold one at a time (ctest runs each test in a
  # process of its own, in parallel otherwise).
  set(verrou)
  if(ARG_VERROU)
    set(verrou RESOURCE_LOCK ${ARG_VERROU})
  endif()
  # The display (none) comes from the test main: an environment list here would be flattened with
  # the other properties, and its second entry read as a property name, losing the labels and
  # the lock after it.
  if(VELMO_TESTS_PAR_SUITE AND NOT ARG_PAR_TEST)
    velmo_tests_par_suite(${name} PROPERTIES LABELS ${name} ${verrou})
  else()
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "${name}."
      PROPERTIES LABELS ${name} ${verrou})
  endif()
endfunction()

# velmo_tests_par_suite(<target> PROPERTIES <property> <value>...)
# Registers one CTest test per test suite of <target> (see VelmoSuitesGTest.cmake), named
# <target>.<suite>, or <target>.<suite>.<test> for a suite of one test. The list is written when
# the executable is linked, as gtest_discover_tests does.
function(velmo_tests_par_suite cible)
  cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
  set(fichier "${CMAKE_CURRENT_BINARY_DIR}/${cible}_suites.cmake")
  add_custom_command(
    TARGET ${cible} POST_BUILD
    BYPRODUCTS "${fichier}"
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${cible}>"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "TEST_PREFIX=${cible}."
            -D "TEST_PROPERTIES=${ARG_PROPERTIES}"
            -D "TEST_DISCOVERY_TIMEOUT=60"
            -D "CTEST_FILE=${fichier}"
            -P "${VELMO_CMAKE_DIR}/VelmoSuitesGTest.cmake"
    VERBATIM)
  set(inclusion "${CMAKE_CURRENT_BINARY_DIR}/${cible}_suites_include.cmake")
  file(WRITE "${inclusion}"
    "if(EXISTS \"${fichier}\")\n"
    "  include(\"${fichier}\")\n"
    "else()\n"
    "  add_test(${cible}_NOT_BUILT ${cible}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${inclusion}")
endfunction()

# velmo_erreurs_avertissements(<dir>)
# Adds -Werror to every compiled target defined in <dir> and below (imported targets are not).
function(velmo_erreurs_avertissements dir)
  get_property(cibles DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(cible ${cibles})
    get_target_property(type ${cible} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_compile_options(${cible} PRIVATE -Werror)
    endif()
  endforeach()
  get_property(sous_dossiers DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sous ${sous_dossiers})
    velmo_erreurs_avertissements(${sous})
  endforeach()
endfunction()

# Adds every sub-folder of the calling folder that has a CMakeLists.txt (one library each).
function(velmo_subdirectories)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
