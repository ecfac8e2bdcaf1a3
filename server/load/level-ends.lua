-- wrk's script for the load test: each request is a random player's level end (the cloud copy
-- with a result in it) or that player's look at the friends' best on a level, half and half.
-- tokens.lua (made by players.js) is loaded first.
dofile(os.getenv("QUILL_LOAD_TOKENS"))

local function levels(wpm)
  local stage = {}
  for l = 0, 11 do stage[#stage + 1] = (l == 4) and ("3,1," .. wpm) or "0,0,0.00" end
  local all = {}
  for s = 0, 6 do all[#all + 1] = table.concat(stage, ";") end
  return table.concat(all, ":")
end

local stages = {}
for s = 0, 6 do stages[#stages + 1] = "0,1,0.00,12" end
local stagesText = table.concat(stages, ";")

request = function()
  local token = tokens[math.random(#tokens)]
  local headers = {
    ["X-Parse-Application-Id"] = "quillmoor",
    ["Content-Type"] = "application/json",
    ["X-Parse-Session-Token"] = token,
  }
  if math.random() < 0.5 then
    local wpm = string.format("%d.00", math.random(20, 120))
    local body = '{"copy":{"stars":"21","stages":"' .. stagesText .. '","levels":"' ..
      levels(wpm) .. '","powerups":"1,15.00,1"}}'
    return wrk.format("POST", "/parse/functions/saveProgress", headers, body)
  end
  local body = '{"stage":' .. math.random(0, 6) .. ',"level":4}'
  return wrk.format("POST", "/parse/functions/levelResults", headers, body)
end

local failed = 0
response = function(status)
  if status ~= 200 then failed = failed + 1 end
end

done = function(summary, latency)
  io.write(string.format("requests %d in %.1f s: %.0f a second, %d errors\n", summary.requests,
    summary.duration / 1e6, summary.requests / (summary.duration / 1e6),
    summary.errors.status + summary.errors.connect + summary.errors.read + summary.errors.timeout))
  io.write(string.format("latency p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000))
end
