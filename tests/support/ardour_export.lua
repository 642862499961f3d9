-- The end of an ardour_render.lua (tests/lv2, tests/vst3), loaded through dofile from
-- $VELTRAN_ARDOUR_EXPORT (tests/support/ardour.sh sets it): exports the session's first four
-- seconds into WORK/export/NAME.wav, prints "rendered: NAME", closes the session and quits.
return function(session, work, name, rate)
  local export = session:simple_export()
  export:set_name(name)
  export:set_folder(work .. "/export")
  export:set_range(0, 4 * rate)
  -- "WAV @ session-rate", one of Ardour's own presets: 16-bit, not normalised.
  assert(export:set_preset("75969a1c-3133-4694-864b-a1fa50e43348"), "no WAV export preset")
  assert(export:run_export(), "the export of " .. name .. " failed")
  print("rendered: " .. name)
  close_session()
  quit()
end
