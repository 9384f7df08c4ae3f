# Writes one page of the user guide as HTML from its Markdown, its links to the other pages made
# links to their HTML. Run as: cmake -DINPUT=... -DOUTPUT=... -P GuidePage.cmake
find_program(CMARK cmark-gfm REQUIRED)
file(READ ${INPUT} markdown)
string(REGEX REPLACE "\\]\\(([A-Za-z0-9_-]+)\\.md" "](\\1.html" markdown "${markdown}")
string(REGEX MATCH "^# ([^\n]*)" heading "${markdown}")
set(title "${CMAKE_MATCH_1}")
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(WRITE ${OUTPUT}.md "${markdown}")
execute_process(COMMAND ${CMARK} --extension table --extension autolink ${OUTPUT}.md
                OUTPUT_VARIABLE body RESULT_VARIABLE status)
file(REMOVE ${OUTPUT}.md)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmark-gfm ${INPUT} failed")
endif()
# Light or dark as the desktop is, in the reader's own font.
file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<meta name=\"color-scheme\" content=\"light dark\">
<title>${title}</title>
<style>
body { max-width: 50em; margin: 1em auto; padding: 0 1em; line-height: 1.45; font-family: sans-serif; }
table { border-collapse: collapse; }
th, td { border: 1px solid #8888; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
code { font-size: 95%; }
img { max-width: 100%; }
</style>
</head>
<body>
${body}</body>
</html>
")
