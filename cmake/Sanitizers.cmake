if(MAGISTRAL_SANITIZE AND MAGISTRAL_TSAN)
  message(FATAL_ERROR "ASan/UBSan and TSan cannot be combined")
endif()
if(MAGISTRAL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Programs start many hundred times in the test run: without position independence
  # the loader has no relocations to apply to them (a fifth of a sanitised start).
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
if(MAGISTRAL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
