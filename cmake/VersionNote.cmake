# Linux executables have no version resource: every executable the build produces carries the
# project version in an ELF note instead (owner "Velmo", type 1), whose descriptor is the 52-byte
# fixed version block of the original (signature 0xFEEF04BD, file and product versions as two
# 32-bit halves each). core/donnees reads it back (VersionFichier, VersionProgramme).
# The note is assembled once at configure time and added to every link; its file name holds the
# version, so a new version changes the link command and relinks every executable.
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    set(_velmo_v_${part} 0)
  else()
    set(_velmo_v_${part} ${PROJECT_VERSION_${part}})
  endif()
endforeach()
set(_velmo_v "${_velmo_v_MAJOR}.${_velmo_v_MINOR}.${_velmo_v_PATCH}.${_velmo_v_TWEAK}")
math(EXPR _velmo_ms "(${_velmo_v_MAJOR} << 16) | ${_velmo_v_MINOR}" OUTPUT_FORMAT HEXADECIMAL)
math(EXPR _velmo_ls "(${_velmo_v_PATCH} << 16) | ${_velmo_v_TWEAK}" OUTPUT_FORMAT HEXADECIMAL)
set(_velmo_note_dir ${CMAKE_BINARY_DIR}/version-note)
set(_velmo_note_src ${_velmo_note_dir}/velmo_version_${_velmo_v}.S)
set(_velmo_note_obj ${_velmo_note_dir}/velmo_version_${_velmo_v}.o)
file(MAKE_DIRECTORY ${_velmo_note_dir})
file(WRITE ${_velmo_note_src}.tmp
"  .section .note.velmo.version,\"a\",@note
  .balign 4
  .long 6
  .long 52
  .long 1
  .asciz \"Velmo\"
  .balign 4
  .long 0xFEEF04BD
  .long 0x00010000
  .long ${_velmo_ms}
  .long ${_velmo_ls}
  .long ${_velmo_ms}
  .long ${_velmo_ls}
  .long 0x3F
  .long 0
  .long 0
  .long 1
  .long 0
  .long 0
  .long 0
  .section .note.GNU-stack,\"\",@progbits
")
file(COPY_FILE ${_velmo_note_src}.tmp ${_velmo_note_src} ONLY_IF_DIFFERENT)
if(NOT EXISTS ${_velmo_note_obj} OR ${_velmo_note_src} IS_NEWER_THAN ${_velmo_note_obj})
  execute_process(COMMAND ${CMAKE_C_COMPILER} -c ${_velmo_note_src} -o ${_velmo_note_obj}
                  RESULT_VARIABLE _velmo_rc)
  if(NOT _velmo_rc EQUAL 0)
    message(FATAL_ERROR "cannot assemble the version note ${_velmo_note_src}")
  endif()
endif()
add_link_options(${_velmo_note_obj})
