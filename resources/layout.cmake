# Copies the shipped program files into the program folder DST. resources/ is the
# program's own and is refreshed; dat/ and skins/ files are copied only where missing,
# so a user's settings, places and store are never overwritten.
file(MAKE_DIRECTORY ${DST}/dat ${DST}/skins ${DST}/resources)
file(GLOB_RECURSE own RELATIVE ${SRC}/program ${SRC}/program/resources/*)
foreach(f ${own})
  configure_file(${SRC}/program/${f} ${DST}/${f} COPYONLY)
endforeach()
file(GLOB_RECURSE user RELATIVE ${SRC}/program ${SRC}/program/dat/* ${SRC}/program/skins/*)
foreach(f ${user})
  if(NOT EXISTS ${DST}/${f})
    configure_file(${SRC}/program/${f} ${DST}/${f} COPYONLY)
  endif()
endforeach()
