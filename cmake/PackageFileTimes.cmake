# Run by cpack before it packs: every file and folder it is about to pack
# takes CPACK_TORV_FILE_TIME (seconds since 1970), so that the packages do
# not depend on when they were built.
if(NOT CPACK_TORV_FILE_TIME)
  message(WARNING "No time for the packaged files: they keep the times of the build")
  return()
endif()
execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec touch -h -d @${CPACK_TORV_FILE_TIME} {} +
                COMMAND_ERROR_IS_FATAL ANY)
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_TORV_FILE_TIME})
