# The trio as people use it. Run with -DGEN=, -DFAST=, -DBRUTE= (the three
# programs) and -DWORK= (a work folder, made anew).
#   1. the generator writes 3.in; it becomes 7.in; the fast solver writes 7.out;
#   2. the same file cut to its first three turns (header m = 3) goes to both
#      solvers as 7.in and 1.in, and their count lists are compared.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run program)
  execute_process(COMMAND "${program}" WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} failed with status ${rc}")
  endif()
  set(stdout "${out}" PARENT_SCOPE)
endfunction()

run("${GEN}")
configure_file("${WORK}/3.in" "${WORK}/7.in" COPYONLY)
run("${FAST}")
file(READ "${WORK}/7.out" all)
message("score file ${WORK}/3.in, all turns: fast solver's count list (7.out)")
message("  ${all}")

# The generator writes the header on the first line and one turn per line.
file(STRINGS "${WORK}/3.in" lines)
list(GET lines 0 header)
string(REGEX REPLACE "^([^ ]+) [^ ]+ " "\\1 3 " header "${header}")
list(SUBLIST lines 1 3 turns)
list(JOIN turns "\n" body)
file(WRITE "${WORK}/7.in" "${header}\n${body}\n")
configure_file("${WORK}/7.in" "${WORK}/1.in" COPYONLY)
run("${FAST}")
file(READ "${WORK}/7.out" fast)
run("${BRUTE}")
set(brute "${stdout}")
if(fast STREQUAL brute)
  message("first three turns (header m = 3): fast and brute-force solvers agree")
  message("  ${fast}")
else()
  message("first three turns (header m = 3): the solvers DISAGREE")
  message("  fast:        ${fast}")
  message("  brute-force: ${brute}")
  message(FATAL_ERROR "count lists differ")
endif()
