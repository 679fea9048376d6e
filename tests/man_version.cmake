# The manual page PAGE says it documents quibbet VERSION on its .TH line.
file(STRINGS "${PAGE}" th REGEX "^\\.TH ")
if(NOT th MATCHES "\"quibbet ${VERSION}\"")
  message(FATAL_ERROR "${PAGE}: '${th}' does not name quibbet ${VERSION}")
endif()
