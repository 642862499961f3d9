-- Ardour without its GUI (ardour7-lua) on the Dummy backend: finds Veltran's VST3 bundle on
-- VST3_PATH (indexed beforehand by ardour-vst3-scanner, as Ardour's own scan does), puts it on a
-- stereo track after Ardour's noise generator, and exports four seconds of it into
-- $VELTRAN_ARDOUR_WORK/export/$VELTRAN_ARDOUR_RENDER.wav with the controls of that render:
-- "bypassed", "makeup" (12 dB of makeup) or "compressed" (the same makeup, compressed hard).
-- The key's renders put Ardour's sine generator on the track instead (440 Hz, -40 dBFS) and a
-- second track with a 1 kHz sine at 0 dBFS, kept out of the mix, into Veltran's sidechain
-- (Route:add_sidechain, the sidechain's ports connected to the second track's outputs):
-- "keyed" (Key External) and "internal" (Key Internal), both RMS, -30 dB, 10:1, 100 ms each way.
-- One export per session and process (Ardour 7.3 corrupts its heap now and then on a second).
-- Prints "plugin: NAME UID CATEGORY VENDOR", each control as "control: INDEX NAME", and
-- "rendered: NAME"; any failure raises an error and ardour7-lua exits non-zero.
local work = assert(os.getenv("VELTRAN_ARDOUR_WORK"), "VELTRAN_ARDOUR_WORK is not set")
local name = assert(os.getenv("VELTRAN_ARDOUR_RENDER"), "VELTRAN_ARDOUR_RENDER is not set")
local rate = 44100
local export_and_quit = dofile(assert(os.getenv("VELTRAN_ARDOUR_EXPORT"), "VELTRAN_ARDOUR_EXPORT is not set"))

assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no Dummy backend")
local session = assert(create_session(work .. "/session-" .. name, "veltran", rate), "no session")

for info in ARDOUR.LuaAPI.list_plugins():iter() do
  if info.type == ARDOUR.PluginType.VST3 then
    print("plugin: " .. info.name .. " " .. info.unique_id .. " " .. info.category .. " " .. info.creator)
  end
end
local plugin = ARDOUR.LuaAPI.new_plugin(session, "Veltran", ARDOUR.PluginType.VST3, "")
assert(not plugin:isnil(), "Veltran is not on VST3_PATH")
local loaded = plugin:to_insert():plugin(0)
for i = 0, loaded:parameter_count() - 1 do
  print("control: " .. i .. " " .. loaded:parameter_label(i))
end

local function newTrack(trackName)
  return session:new_audio_track(2, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order,
                                 ARDOUR.TrackMode.Normal, true):front()
end
local function sineOn(route, hz, db)
  local sine = ARDOUR.LuaAPI.new_luaproc(session, "SinGen")
  assert(not sine:isnil(), "no sine generator")
  assert(route:add_processor_by_index(sine, 0, nil, true) == 0, "the sine generator was not added")
  assert(ARDOUR.LuaAPI.set_processor_param(sine, 0, hz) and ARDOUR.LuaAPI.set_processor_param(sine, 1, db),
         "the sine generator's controls")
end
local keyed = name == "keyed" or name == "internal"
local track = newTrack("Veltran")
if keyed then
  sineOn(track, 440, -40)
else
  local noise = ARDOUR.LuaAPI.new_luaproc(session, "ACE Noise")
  assert(not noise:isnil(), "no noise generator")
  assert(track:add_processor_by_index(noise, 0, nil, true) == 0, "the noise generator was not added")
end
assert(track:add_processor_by_index(plugin, 1, nil, true) == 0, "Veltran was not added")
if keyed then
  local keyTrack = newTrack("Key")
  sineOn(keyTrack, 1000, 0)
  keyTrack:output():disconnect_all(nil)
  assert(track:add_sidechain(plugin), "no sidechain for Veltran")
  local sidechain = plugin:to_insert():sidechain_input()
  assert(not sidechain:isnil() and sidechain:n_ports():n_audio() == 2, "the sidechain has not two ports")
  for c = 0, 1 do
    assert(sidechain:audio(c):connect(keyTrack:output():audio(c):name()) == 0, "the sidechain's port " .. c)
  end
  print("sidechain: " .. sidechain:audio(0):name() .. " " .. sidechain:audio(1):name())
end

-- The controls in the host's order, in plain units: bypass, threshold (dB), ratio (the real
-- ratio), attack (ms), release (ms), makeup (dB), mode, meter mode. Through the controls, as
-- Ardour's own sliders set them: set_processor_param refuses every threshold, since the range
-- runs from 0 dB at the normalised 0 down to -60 dB at 1 and Ardour expects lower below upper.
local renders = {
  bypassed = {[0] = 1},
  makeup = {[5] = 12},
  compressed = {[1] = -40, [2] = 10, [3] = 1, [5] = 12},
}
local keyIndex
for i = 0, loaded:parameter_count() - 1 do
  if loaded:parameter_label(i) == "Key" then keyIndex = i end
end
if keyed then
  assert(keyIndex, "no Key control")
  local shared = {[0] = 0, [1] = -30, [2] = 10, [3] = 100, [4] = 100, [5] = 0, [6] = 0}
  renders.keyed, renders.internal = {[keyIndex] = 1}, {[keyIndex] = 0}
  for which, value in pairs(shared) do
    renders.keyed[which], renders.internal[which] = value, value
  end
end
local controls = assert(renders[name], "no render named " .. name)
local insert = plugin:to_insert()
for which, value in pairs(controls) do
  local control = insert:to_automatable():automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, which), false)
  assert(not control:isnil(), "no control " .. which)
  control:set_value(value, PBD.GroupControlDisposition.NoGroup)
  print("set: " .. which .. " " .. value .. " reads " .. control:get_value())
end
export_and_quit(session, work, name, rate)
