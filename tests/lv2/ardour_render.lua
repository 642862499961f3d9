-- Ardour without its GUI (ardour7-lua) on the Dummy backend: finds Veltran on LV2_PATH, puts it on
-- a stereo track after Ardour's own noise generator, and exports four seconds of it into
-- $VELTRAN_ARDOUR_WORK/export/$VELTRAN_ARDOUR_RENDER.wav, with the controls of that render:
-- "bypassed", "makeup" (12 dB of makeup) or "compressed" (the same makeup, compressed hard).
-- One export per session and process: Ardour 7.3 corrupts its heap now and then on a second
-- export in the same session, with or without this plug-in. Prints "plugin: NAME URI" and
-- "rendered: NAME"; any failure raises an error and ardour7-lua exits non-zero.
local work = assert(os.getenv("VELTRAN_ARDOUR_WORK"), "VELTRAN_ARDOUR_WORK is not set")
local name = assert(os.getenv("VELTRAN_ARDOUR_RENDER"), "VELTRAN_ARDOUR_RENDER is not set")
local rate = 44100
local export_and_quit = dofile(assert(os.getenv("VELTRAN_ARDOUR_EXPORT"), "VELTRAN_ARDOUR_EXPORT is not set"))

assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no Dummy backend")
local session = assert(create_session(work .. "/session-" .. name, "veltran", rate), "no session")

local plugin = ARDOUR.LuaAPI.new_plugin(session, "urn:halvo:veltran", ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "Veltran (urn:halvo:veltran) is not on LV2_PATH")
local info = plugin:to_insert():plugin(0):get_info()
print("plugin: " .. info.name .. " " .. info.unique_id)

local tracks = session:new_audio_track(2, 2, nil, 1, "Veltran", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
local noise = ARDOUR.LuaAPI.new_luaproc(session, "ACE Noise")
assert(not noise:isnil(), "no noise generator")
assert(track:add_processor_by_index(noise, 0, nil, true) == 0, "the noise generator was not added")
assert(track:add_processor_by_index(plugin, 1, nil, true) == 0, "Veltran was not added")

-- Ardour numbers a plug-in's control inputs from 0 in port order: bypass, threshold, ratio,
-- attack, release, makeup, mode, meter mode.
local renders = {
  bypassed = {[0] = 1},
  makeup = {[5] = 12},
  compressed = {[1] = -40, [2] = 11, [3] = 1, [5] = 12},
}
local controls = assert(renders[name], "no render named " .. name)
for which, value in pairs(controls) do
  assert(ARDOUR.LuaAPI.set_processor_param(plugin, which, value), "control " .. which .. " not set")
end
export_and_quit(session, work, name, rate)
