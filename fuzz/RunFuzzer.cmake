# Runs a fuzz target for a bounded time over a fresh copy of its seed corpus.
#   cmake -DFUZZER=<exe> -DSEEDS=<folder> -DWORK=<folder> -DSECONDS=<n> [-DDICT=<file>] -P RunFuzzer.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/artifacts")
file(GLOB seeds "${SEEDS}/*")
file(COPY ${seeds} DESTINATION "${WORK}/corpus")
if(NOT MAX_LEN)
  set(MAX_LEN 8192)
endif()
set(dict_option)
if(DICT)
  set(dict_option "-dict=${DICT}")
endif()
execute_process(
  COMMAND "${FUZZER}" -max_total_time=${SECONDS} -runs=50000000 -max_len=${MAX_LEN} -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 ${dict_option} "-artifact_prefix=${WORK}/artifacts/" "${WORK}/corpus"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${status}); the failing input is in ${WORK}/artifacts")
endif()
