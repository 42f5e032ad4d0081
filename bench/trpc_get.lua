-- wrk script: one batched procedure GET, as the web client sends it.
--   TANKORA_TOKEN       bearer token (from POST /auth/v1/tokens; valid 60 s)
--   TANKORA_PROCEDURES  comma-joined procedure paths (default "me.get")
--   TANKORA_INPUT       every call's input as JSON (default {})
-- The input map holds the input once per call position: {"0":{},"1":{}}.
-- Refused calls (401, 4xx, 5xx) show in wrk's "Non-2xx or 3xx responses"
-- line; the scripts check one answer before measuring.

local token = os.getenv("TANKORA_TOKEN")
local procedures = os.getenv("TANKORA_PROCEDURES") or "me.get"
local call_input = os.getenv("TANKORA_INPUT") or "{}"

local function uri_component(text)
  return (text:gsub("[^%w%-_%.!~%*'%(%)]", function(c)
    return string.format("%%%02X", string.byte(c))
  end))
end

local calls = {}
local position = 0
for _ in procedures:gmatch("[^,]+") do
  table.insert(calls, string.format('"%d":%s', position, call_input))
  position = position + 1
end
local input = "{" .. table.concat(calls, ",") .. "}"

wrk.method = "GET"
wrk.path = "/trpc/" .. procedures .. "?batch=1&input=" .. uri_component(input)
if token and token ~= "" then
  wrk.headers["Authorization"] = "Bearer " .. token
end
