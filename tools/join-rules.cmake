# Joins the rule-script files of content/rules/, in the order content/rules/ORDER lists them, into
# content/qor.js, the one library the script assembly loads:  cmake -P tools/join-rules.cmake
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(rules ${root}/content/rules)
file(STRINGS ${rules}/ORDER files)
set(text "// Veldrakon rule scripts, joined from content/rules/ by tools/join-rules.cmake: edit those files.\n")
foreach(file ${files})
    file(READ ${rules}/${file} part)
    string(APPEND text "\n// ==== ${file} ====\n" "${part}")
endforeach()
file(WRITE ${root}/content/qor.js "${text}")
