# cmake -DSTAGE=DIR -DFILES=NAME|SOURCE|... -DSTRIP=STRIP -P stage.cmake
# Lays out the Windows edition's folder afresh: each NAME made from its
# SOURCE, text files with Windows line ends, the program stripped.

file(REMOVE_RECURSE "${STAGE}")
string(REPLACE "|" ";" entries "${FILES}")
while(entries)
  list(POP_FRONT entries name source)
  set(target "${STAGE}/${name}")
  get_filename_component(folder "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  if(name MATCHES "\\.txt$")
    # Notepad before Windows 10 shows a file with bare line feeds as one line.
    file(READ "${source}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE "${target}" "${text}")
  elseif(name MATCHES "\\.exe$")
    execute_process(COMMAND "${STRIP}" -o "${target}" "${source}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cannot strip ${source}")
    endif()
  else()
    file(COPY_FILE "${source}" "${target}")
  endif()
endwhile()
