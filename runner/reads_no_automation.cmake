# Fails when the program given as PROGRAM holds the name of a setting that
# would make it act on its own at start (connect, write a picture, print
# probes). Reading an environment variable needs its name in the binary, so
# its absence shows the program cannot read it. A text the program does print
# is looked for too, so an unreadable file cannot pass.
#   cmake -DPROGRAM=path -P reads_no_automation.cmake
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "${PROGRAM} does not exist")
endif()
set(forbidden VESK_STUDIO_SNAPSHOT VESK_STUDIO_PROBE VESK_STUDIO_CONNECT_PORT vesk-probe)
set(own "the user interface could not be loaded")
list(JOIN forbidden "|" pattern)
# One pass over the binary: its printable strings that hold any of the names.
file(STRINGS "${PROGRAM}" found REGEX "${pattern}|${own}")
set(seen_own FALSE)
foreach(line IN LISTS found)
  if(line MATCHES "${own}")
    set(seen_own TRUE)
  endif()
  foreach(name ${forbidden})
    string(FIND "${line}" "${name}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${PROGRAM} holds \"${name}\": it may act on its own at start")
    endif()
  endforeach()
endforeach()
if(NOT seen_own)
  message(FATAL_ERROR "${PROGRAM}: its own error text was not found; is it the program?")
endif()
