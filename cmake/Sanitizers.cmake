if(MAGISTRAL_SANITIZE AND MAGISTRAL_TSAN)
  message(FATAL_ERROR "ASan/UBSan and TSan cannot be combined")
endif()
# gcc's `undefined` leaves out float-cast-overflow (a real too large for its integer), in
# what it checks and in what halts: it is named on its own in both.
if(MAGISTRAL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # Programs start many hundred times in the test run: without position independence
  # the loader has no relocations to apply to them (a fifth of a sanitised start).
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
if(MAGISTRAL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
