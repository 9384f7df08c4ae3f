# Writes the man page of one program from its own --help and --version, compressed as Debian
# keeps them. Run as: cmake -DPROGRAM=... -DNAME=... -DSUMMARY=... -DOUTPUT=... -P ManPage.cmake
find_program(HELP2MAN help2man REQUIRED)
get_filename_component(page ${OUTPUT} NAME_WLE)
get_filename_component(folder ${OUTPUT} DIRECTORY)
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1
                        --name=${SUMMARY} --output=${folder}/${page} ${PROGRAM}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man ${PROGRAM} failed")
endif()
execute_process(COMMAND gzip -9nf ${folder}/${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${folder}/${page} failed")
endif()
