# Runs EXE's headless mode twice on SCRIPT with no display, into WORK/a and WORK/b, and fails unless both runs
# wrote the same screenshots with the same bytes.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
# The app starts from a configuration of its own and an empty data folder on each run.
file(WRITE ${WORK}/direra.env "SECURE_SETTINGS_KEY=000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f\n")
foreach(run a b)
  file(REMOVE_RECURSE ${WORK}/${run} ${WORK}/${run}-data)
  execute_process(COMMAND ${EXE} --headless --script ${SCRIPT} --out ${WORK}/${run}
                          direraEnvFile=${WORK}/direra.env direraDataDir=${WORK}/${run}-data
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${rc}: ${err}")
  endif()
endforeach()
file(GLOB shots RELATIVE ${WORK}/a ${WORK}/a/*.png)
file(GLOB again RELATIVE ${WORK}/b ${WORK}/b/*.png)
if(NOT shots OR NOT shots STREQUAL again)
  message(FATAL_ERROR "the runs wrote different screenshots: [${shots}] and [${again}]")
endif()
foreach(shot ${shots})
  file(SHA256 ${WORK}/a/${shot} first)
  file(SHA256 ${WORK}/b/${shot} second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "${shot} differs between two runs")
  endif()
endforeach()
