# Writes the man page of one program from its own --help and --version, with the sections of
# INCLUDE (a help2man include file: environment, files, examples, see also), compressed as
# Debian keeps them. The help's "Exit status:" list becomes the EXIT STATUS section.
# Run as: cmake -DPROGRAM=... -DSUMMARY=... -DINCLUDE=... -DOUTPUT=... -P ManPage.cmake
find_program(HELP2MAN help2man REQUIRED)
get_filename_component(page ${OUTPUT} NAME_WLE)
get_filename_component(folder ${OUTPUT} DIRECTORY)
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1
                        --name=${SUMMARY} --include=${INCLUDE} --output=${folder}/${page}
                        ${PROGRAM}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man ${PROGRAM} failed")
endif()
file(READ ${folder}/${page} roff)
set(exit_heading ".SS \"Exit status:\"")
string(FIND "${roff}" "${exit_heading}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} --help has no \"Exit status:\" list")
endif()
string(REPLACE "${exit_heading}" ".SH \"EXIT STATUS\"" roff "${roff}")
file(WRITE ${folder}/${page} "${roff}")
execute_process(COMMAND gzip -9nf ${folder}/${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${folder}/${page} failed")
endif()
