# The bare programs run from this executable itself; Kablam is the one
# built beside it.
add_dependencies(click_latency_bench Kablam)
