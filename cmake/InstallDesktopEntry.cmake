# Run by `cmake --install`: installs the desktop entry with Exec naming the
# installed program by its full path, so links open in it also when the prefix's
# bin folder is not on PATH. The prefix is the one chosen at install time.
# In: CORV_DESKTOP_IN (the entry's template), CORV_DESKTOP_WORK (a folder for the
# entry as installed).
set(program "${CMAKE_INSTALL_PREFIX}/bin/corvintale")

# Exec's own quoting: a path with a reserved character stands in double quotes,
# inside which " ` $ and \ take a backslash; a literal % is written %%. The key's
# value is then a string, whose backslashes are doubled once more.
set(exec "${program}")
if(exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")

set(CORV_EXEC "${exec}")
configure_file("${CORV_DESKTOP_IN}" "${CORV_DESKTOP_WORK}/corvintale.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${CORV_DESKTOP_WORK}/corvintale.desktop")
