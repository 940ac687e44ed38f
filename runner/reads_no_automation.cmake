# Fails when the program given as PROGRAM holds the name of a setting that
# would make it act on its own at start (connect, write a picture, print
# probes). Reading an environment variable needs its name in the binary, so
# its absence shows the program cannot read it. A text the program does print
# is looked for too, so an unreadable file cannot pass.
#   cmake -DPROGRAM=path -P reads_no_automation.cmake
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "${PROGRAM} does not exist")
endif()
file(STRINGS "${PROGRAM}" known REGEX "the user interface could not be loaded")
if(NOT known)
  message(FATAL_ERROR "${PROGRAM}: its own error text was not found; is it the program?")
endif()
foreach(name VESK_STUDIO_SNAPSHOT VESK_STUDIO_PROBE VESK_STUDIO_CONNECT_PORT vesk-probe)
  file(STRINGS "${PROGRAM}" found REGEX "${name}")
  if(found)
    message(FATAL_ERROR "${PROGRAM} holds \"${name}\": it may act on its own at start")
  endif()
endforeach()
