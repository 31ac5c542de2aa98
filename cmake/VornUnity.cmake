# Unity builds: each target's sources compile in batches of 24, one file including the next,
# so that the headers they share (GoogleTest, the platform's headers, nlohmann json) are
# parsed, instantiated and code-generated once per batch instead of once per file. Under the
# sanitizers that halves the CPU of a target's compile, which is most of what a fresh tree's
# build costs (sixteen rather than eight took a further tenth off). A test program's files
# compile in batches of 32: their headers and GoogleTest's templates are the same in every
# file, and fourteen batches of 17 to 32 test files took 128.8 s of CPU against 145.5 s in
# batches of sixteen (the libraries' own files share less). Libraries went from sixteen to 24
# on 5 January, once the file-scope names two files of a batch defined had names of their own
# or one shared definition: the 50 targets whose batches changed, compiled cold side by side in
# both forms, took 397.9 s of CPU in 127 batches against 419.2 s in 180. Test programs in
# batches of 64 gained little more (the four that compiled: 46.0 s against 42.6 s), and six
# of ten failed on names their files share. Names at file scope (an anonymous namespace's
# constants and helpers, a `using namespace`) are shared by the files of a batch: give
# file-local helpers names of their own, or share one definition from a header.
# -DVORN_UNITY_BUILD=OFF compiles file by file (an editor's single-file rebuild).
option(VORN_UNITY_BUILD "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${VORN_UNITY_BUILD})
set(VORN_UNITY_BATCH_SIZE 24 CACHE STRING "Files per unity batch")
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VORN_UNITY_BATCH_SIZE})
set(VORN_TEST_UNITY_BATCH_SIZE 32 CACHE STRING "Files per unity batch of a test program")
if(VORN_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC takes every file a batch includes for a header, and warns of each class of a file
  # whose member's type is in the file's anonymous namespace, which is where it belongs.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# Targets that must compile file by file: libraries whose objects a program replaces one
# by one with its own (a test's fake flash layer or card supply, a benchmark's allocator,
# a boot stage's own memory statistics), since a batch object would bring the replaced
# definitions back.
set(VORN_UNITY_NEVER boot_core boot_drivers boot_ftl yx_port_allocator)

# Files that still define a file-scope name another file of their batch defines too (most
# often a test's constants); each compiles alone until its names are its own. Listed per
# target, as paths from the top of the tree.
set(VORN_UNITY_ALONE
  FKwd
    platform/kwd/src/host/write_faults.cpp

  boot_ftl_tests
    boot/ftl/tests/stl_meta_reclaim_test.cpp

  boot_fs
    boot/fs/api/qtl4_api_ioctl.cpp
    boot/fs/api/qtl4_api_volume.cpp
    boot/fs/dev/qtl4_pdev.cpp
    boot/fs/dev/qtl4_storage.cpp
    boot/fs/fat/qfat_addon_dec.cpp
    boot/fs/fat/qfat_addon_hpa_io.cpp
    boot/fs/fat/qfat_addon_log_recovery.cpp
    boot/fs/fat/qfat_addon_log_write.cpp
    boot/fs/fat/qfat_addon_xattr.cpp
    boot/fs/fat/qfat_addon_xde.cpp
    boot/fs/fat/qfat_parvo_node.cpp
    boot/fs/pil/qtl4_pdev_mmc_moslan_plus.cpp
    boot/fs/vfs/base/rz_misc.cpp

  gostra_engine
    store/engine/src/gostra_util.cpp

  gostra_shell
    store/shell/src/gostra_form_base.cpp

  orvane_tests
    music/tests/genres_form_test.cpp
    music/tests/my_album_form_test.cpp

  office_wordproc_tests
    office/wordproc/tests/table_engine_borders_test.cpp

  office_painter
    office/engine/painter/src/find_word.cpp
    office/engine/painter/src/page_bitmap_ext.cpp
    office/engine/painter/src/page_composition.cpp
    office/engine/painter/src/page_geometry.cpp
    office/engine/painter/src/page_pixmap_draw.cpp
    office/engine/painter/src/painter_life.cpp
    office/engine/painter/src/region_zoom.cpp
    office/engine/painter/src/screen_buffers.cpp

  office_painter_tests
    office/engine/painter/tests/painter_fixture.cpp
    office/engine/painter/tests/painter_life_test.cpp
    office/engine/painter/tests/picture_page_test.cpp
    office/engine/painter/tests/text_lines_test.cpp

  yx_accounts
    pushengine/accounts/src/client_task.cpp
    pushengine/accounts/src/client_task_processor.cpp

  yx_accounts_tests
    pushengine/accounts/tests/client_settings_test.cpp

  yx_sync_tests
    pushengine/sync/tests/transactional_store_test.cpp

  yx_transport
    pushengine/transport/src/blob_builder.cpp
    pushengine/transport/src/delivery_records.cpp
    pushengine/transport/src/multiplexer.cpp
    pushengine/transport/src/multiplexer_input.cpp
    pushengine/transport/src/multiplexer_timeouts.cpp
    pushengine/transport/src/provisioning_content_handler.cpp
    pushengine/transport/src/simple_data_transfer_service.cpp
    pushengine/transport/src/transport_profile.cpp
    pushengine/transport/src/unattended_delivery_manager.cpp)

function(vorn_unity_exclusions)
  foreach(target ${VORN_UNITY_NEVER})
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  endforeach()
  set(target "")
  foreach(entry ${VORN_UNITY_ALONE})
    if(entry MATCHES "/")
      if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${entry})
        message(FATAL_ERROR "VornUnity.cmake lists ${entry}, which is no longer in the tree")
      endif()
      if(TARGET ${target})
        set_source_files_properties(${PROJECT_SOURCE_DIR}/${entry} TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    else()
      set(target ${entry})
    endif()
  endforeach()
endfunction()
