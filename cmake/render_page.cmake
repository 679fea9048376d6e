# A manual page as plain text for Windows users, with the line ends of a
# Windows text file. Run with -DPAGE= (the troff page), -DTEXT= (the text
# file to write) and -DGROFF= or -DMANDOC= (the formatter found, if any;
# without one the text is the page's troff source).
if(GROFF)
  # ASCII only, no overstriking for bold and underline.
  execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${PAGE} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
elseif(MANDOC)
  execute_process(COMMAND ${MANDOC} -man -Tascii ${PAGE} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  string(ASCII 8 backspace)
  string(REGEX REPLACE ".${backspace}" "" text "${text}")  # its overstriking
else()
  file(READ ${PAGE} text)
  set(rc 0)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PAGE}: the formatter failed with status ${rc}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
