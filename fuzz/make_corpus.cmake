# Seeds every fuzz target's corpus from the generated demo folder (cmake -P, with DEMO
# and OUT set). The corpus is rebuilt with the demo; only the seeds of fuzz/seeds, for
# inputs the demo has no files of or none small enough to explore, are committed.
function(seed target)
  file(MAKE_DIRECTORY ${OUT}/${target})
  foreach(pattern ${ARGN})
    file(GLOB files ${pattern})
    foreach(f ${files})
      get_filename_component(name ${f} NAME)
      file(COPY_FILE ${f} ${OUT}/${target}/${name} ONLY_IF_DIFFERENT)
    endforeach()
  endforeach()
endfunction()

set(R ${DEMO}/routes/demo)
seed(fuzz_track ${R}/route1.trk ${R}/route2.trk)
seed(fuzz_speeds ${R}/speeds1.dat ${R}/speeds2.dat)
seed(fuzz_objects ${R}/objects.ref)
seed(fuzz_map ${R}/route1.map)
seed(fuzz_traffic ${DEMO}/Data/traffic.ref)
seed(fuzz_signals ${R}/svetofor1.dat ${R}/svetofor2.dat)
seed(fuzz_scenario ${R}/scenaries/*.scn)
seed(fuzz_settings ${DEMO}/Settings*.ini)
seed(fuzz_language ${DEMO}/lang/*)
# Small seeds of each notation: a whole unit's table (40 KB and more) makes every run slow.
seed(fuzz_circuit ${SOURCE}/fuzz/seeds/circuit_*.txt ${SOURCE}/fuzz/seeds/sheets_*.dat)
seed(fuzz_mvm ${R}/models/*.mvm ${DEMO}/Data/global/*.mvm)
# The demo's JPEG is baseline; the codings the engine refuses (progressive,
# arithmetic-coded) and a CMYK one are kept here.
seed(fuzz_picture ${R}/textures/*.bmp ${DEMO}/Data/global/*.tga ${DEMO}/Data/*.bmp
     ${DEMO}/Data/loc/*.jpg ${SOURCE}/fuzz/seeds/fuzz_picture/*)
seed(fuzz_wav ${DEMO}/Data/sound/*.wav)
seed(fuzz_font ${DEMO}/Data/*.mvf)
# One small sheet file; the units' laid-out sheets run to 145 KB.
seed(fuzz_sheets ${SOURCE}/fuzz/seeds/sheets_*.dat)
# The network and the receiver have no files in the demo: their seeds are kept here.
seed(fuzz_net ${SOURCE}/fuzz/seeds/fuzz_net/*)
seed(fuzz_receiver ${SOURCE}/fuzz/seeds/fuzz_receiver/*)
# No saved state comes with the demo: one saved mid-run, one with a trouble line left
# empty and one cut short.
file(MAKE_DIRECTORY ${OUT}/fuzz_saved_state)
file(WRITE ${OUT}/fuzz_saved_state/saved.sc1
     "\r\n8\t10\t30\r\n20\r\n2\r\n40\r\n1\t1234.56\r\n3\r\n-12.34\r\n-17\r\n0\r\n\r\n9\r\n")
file(WRITE ${OUT}/fuzz_saved_state/saved.sc2
     "\r\n23\t59\t59\r\n60\r\n3\r\n0\r\n0\t0.00\r\n-1\r\n0.50\r\n0\r\n")
file(WRITE ${OUT}/fuzz_saved_state/short "passenger.scn\r\n8\t5\t0\r\n12\r\n")
