# The bare programs run from this executable itself; Kablam is the one
# built beside it.
add_dependencies(click_latency_bench Kablam)

# `bench`: the click bench in a Wine virtual desktop of its own (a test
# environment is started for it unless one is in the environment), with
# idle processor time read from Linux. Prints figures, fails nothing.
add_custom_target(bench
    COMMAND ${PROJECT_SOURCE_DIR}/bench/click_latency_bench.sh $<TARGET_FILE_DIR:click_latency_bench>
    DEPENDS click_latency_bench Kablam Pling kablam_skins
    USES_TERMINAL
    VERBATIM)
