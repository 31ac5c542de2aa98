# Product settings of secure boot, supplied with the build: the three trusted public keys,
# the version prefix and production marker of the product, and the key material of the
# secure data record. Override any of them on the cmake command line (-DNAME=value) or
# in a product's initial cache file. The keys default to empty: a build without product
# keys trusts no image at all.

set(VORN_SECBOOT_MASS_PRODUCTION_MODULUS "" CACHE STRING "Mass-production public key: modulus, hex, 65 bytes with a leading zero")
set(VORN_SECBOOT_MASS_PRODUCTION_EXPONENT "010001" CACHE STRING "Mass-production public key: exponent, hex, 3 bytes")
set(VORN_SECBOOT_DEVELOPMENT_MODULUS "" CACHE STRING "Development public key: modulus, hex")
set(VORN_SECBOOT_DEVELOPMENT_EXPONENT "010001" CACHE STRING "Development public key: exponent, hex")
set(VORN_SECBOOT_FUTURE_MODULUS "" CACHE STRING "Future public key: modulus, hex")
set(VORN_SECBOOT_FUTURE_EXPONENT "010001" CACHE STRING "Future public key: exponent, hex")
set(VORN_SECBOOT_VERSION_PREFIX "VORNSBV1" CACHE STRING "The 8-character text that opens every signed version block")
set(VORN_SECBOOT_PRODUCTION_MARKER "4D5031" CACHE STRING "The factory's 3-byte production marker, hex")
set(VORN_SECDATA_KEY_TEXT
    "Vorn secure data key text. Each product sets its own secret text of exactly one hundred and one chars"
    CACHE STRING "The 101-character fixed text of the secure data key")
set(VORN_SECDATA_KEY_FILLER "A5" CACHE STRING "Filler byte of the secure data key, hex")
set(VORN_SECDATA_RECORD_MAGIC "5EC0DA7A" CACHE STRING "Magic word of the secure data record, hex")

# "0102AB" -> "0x01,0x02,0xAB," and its byte count.
function(vorn_hex_bytes hex out_list out_count)
  string(LENGTH "${hex}" chars)
  math(EXPR odd "${chars} % 2")
  if(odd OR NOT hex MATCHES "^[0-9A-Fa-f]*$")
    message(FATAL_ERROR "secure boot settings: '${hex}' is not a string of hex bytes")
  endif()
  string(REGEX REPLACE "([0-9A-Fa-f][0-9A-Fa-f])" "0x\\1," list "${hex}")
  math(EXPR count "${chars} / 2")
  set(${out_list} "${list}" PARENT_SCOPE)
  set(${out_count} ${count} PARENT_SCOPE)
endfunction()

foreach(key MASS_PRODUCTION DEVELOPMENT FUTURE)
  foreach(part MODULUS EXPONENT)
    vorn_hex_bytes("${VORN_SECBOOT_${key}_${part}}" SECBOOT_${key}_${part}_BYTES SECBOOT_${key}_${part}_SIZE)
  endforeach()
endforeach()
vorn_hex_bytes("${VORN_SECBOOT_PRODUCTION_MARKER}" SECBOOT_PRODUCTION_MARKER_BYTES marker_size)
vorn_hex_bytes("${VORN_SECDATA_KEY_FILLER}" filler_list filler_size)
set(SECDATA_KEY_FILLER "0x${VORN_SECDATA_KEY_FILLER}")
string(LENGTH "${VORN_SECBOOT_VERSION_PREFIX}" prefix_size)
string(LENGTH "${VORN_SECDATA_KEY_TEXT}" text_size)
if(NOT marker_size EQUAL 3 OR NOT filler_size EQUAL 1 OR NOT prefix_size EQUAL 8 OR NOT text_size EQUAL 101)
  message(FATAL_ERROR "secure boot settings: the marker takes 3 bytes, the filler 1, the prefix 8 characters and the key text 101")
endif()
set(SECDATA_RECORD_MAGIC "0x${VORN_SECDATA_RECORD_MAGIC}u")

configure_file(${CMAKE_CURRENT_LIST_DIR}/src/secure_boot/SysSecBootSettings.cpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/SysSecBootSettings.cpp @ONLY)
