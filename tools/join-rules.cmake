# Joins the rule-script files of content/rules/, in the order content/rules/ORDER lists them, into the one
# library the script assembly loads. The build writes it into the program's folder:
#   cmake -DOUT=<program folder>/qor.js -P tools/join-rules.cmake
if(NOT OUT)
    message(FATAL_ERROR "join-rules: name the library to write with -DOUT=<file>")
endif()
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(rules ${root}/content/rules)
file(STRINGS ${rules}/ORDER files)
set(text "// Veldrakon rule scripts, joined from content/rules/ by tools/join-rules.cmake: edit those files.\n")
foreach(file ${files})
    file(READ ${rules}/${file} part)
    string(APPEND text "\n// ==== ${file} ====\n" "${part}")
endforeach()
file(WRITE ${OUT} "${text}")
