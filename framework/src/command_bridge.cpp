/*
 * Carries a command call from a page to a component's handler and the result back to the promise
 * that waits for it. The page script sends the call as JSON text in a DOM event, the bridge world
 * adds the key and posts it on, and receive() checks ids, key and shape before it queues the call
 * for a worker. There dispatch() asks the command check first and then runs the handler, and
 * answer() goes back to the main thread to settle the promise by id. The stop flag is tested at
 * each of these hand-overs, because a call may sit in a queue while the application begins to end.
 */
#include "command_bridge.hpp"

#include <glib.h>

#include <cstdio>

#include "pel/framework/log.hpp"

namespace pel::fw {
namespace {

constexpr std::string_view kOrigin = "pel_framework::bridge";

// The page's half: `window.__PEL_INTERNALS__`. It holds no key; it hands each
// call as JSON text to the bridge world through a DOM event. The built-ins it
// needs are taken before any page script can replace them.
constexpr const char* kPageScript = R"JS((function () {
  const stringify = JSON.stringify;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const CallEvent = CustomEvent;
  const callTarget = document;
  const freeze = Object.freeze;
  const defineProperty = Object.defineProperty;
  // Ids start at random, so an answer to a call of an earlier page in this
  // web view (one that reloaded while the call ran) finds no call here.
  let nextId = crypto.getRandomValues(new Uint32Array(1))[0] + 1;
  const pending = new Map();
  const channels = new Map();

  function base64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  function payloadOf(args) {
    if (args instanceof ArrayBuffer) return { bytes: base64(new Uint8Array(args)) };
    if (ArrayBuffer.isView(args)) {
      return { bytes: base64(new Uint8Array(args.buffer, args.byteOffset, args.byteLength)) };
    }
    return { json: args === undefined ? {} : args };
  }

  function headersOf(options) {
    const out = {};
    if (options && options.headers) {
      new Headers(options.headers).forEach((value, name) => { out[name] = value; });
    }
    return out;
  }

  class Channel {
    constructor(onmessage) {
      this.id = nextId++;
      this.onmessage = onmessage || (() => {});
      channels.set(this.id, this);
    }
    toJSON() { return '__CHANNEL__:' + this.id; }
  }

  // Which of the two halves starts first is not fixed: calls wait until the
  // bridge world has said it listens, which it does when it starts and when
  // this half asks.
  let worldReady = false;
  const waiting = [];
  const send = (text) => dispatch.call(callTarget, new CallEvent('@EVENT@', { detail: text }));
  callTarget.addEventListener('@EVENT@-ready', () => {
    if (worldReady) return;
    worldReady = true;
    for (const text of waiting.splice(0)) send(text);
  });
  dispatch.call(callTarget, new CallEvent('@EVENT@-hello'));

  function invoke(cmd, args, options) {
    return new Promise((resolve, reject) => {
      const callback = nextId++;
      const error = nextId++;
      const entry = { resolve, reject, callback, error };
      pending.set(callback, entry);
      pending.set(error, entry);
      const text = stringify({ cmd, callback, error, payload: payloadOf(args), headers: headersOf(options) });
      if (worldReady) send(text); else waiting.push(text);
    });
  }

  function settle(id, value) {
    const entry = pending.get(id);
    if (!entry) return;
    pending.delete(entry.callback);
    pending.delete(entry.error);
    if (id === entry.callback) entry.resolve(value); else entry.reject(value);
  }

  function deliver(channelId, message) {
    const channel = channels.get(channelId);
    if (channel) channel.onmessage(message);
  }

  defineProperty(window, '__PEL_INTERNALS__', { value: freeze({ invoke, Channel, settle, deliver }) });
})();)JS";

// The bridge world's half: the only holder of the key and the only code that
// can reach the message handler. Page scripts share no object with it.
constexpr const char* kWorldScript = R"JS((function () {
  const KEY = "@KEY@";
  const handler = window.webkit.messageHandlers.@HANDLER@;
  document.addEventListener('@EVENT@', (event) => {
    if (typeof event.detail !== 'string') return;
    let request;
    try { request = JSON.parse(event.detail); } catch (e) { return; }
    if (request === null || typeof request !== 'object' || Array.isArray(request)) return;
    request.key = KEY;
    handler.postMessage(JSON.stringify(request));
  });
  const ready = () => document.dispatchEvent(new CustomEvent('@EVENT@-ready'));
  document.addEventListener('@EVENT@-hello', ready);
  ready();
})();)JS";

// Goes into both scripts, which must agree on it or the two halves never hear each other. With the
// suffixes in the scripts it names three events: "pel-invoke", "pel-invoke-ready" and
// "pel-invoke-hello".
constexpr std::string_view kCallEvent = "pel-invoke";

// Replaces each occurrence of `marker`, so "@EVENT@-ready" becomes "pel-invoke-ready". The search
// goes on behind the inserted value, so a value that contains the marker is not expanded again. An
// empty marker would match forever.
std::string with(std::string text, std::string_view marker, std::string_view value) {
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) {
    text.replace(at, marker.size(), value);
  }
  return text;
}

nlohmann::json parse_message(std::string_view message) {
  // The last argument turns exceptions off: bad JSON gives a discarded value. That and any
  // non-object become null, which a real request cannot be, so the caller needs a single test.
  nlohmann::json request = nlohmann::json::parse(message, nullptr, false);
  if (request.is_discarded() || !request.is_object()) return nullptr;
  return request;
}

// Gathers the differences of all bytes instead of stopping at the first, so for keys of equal
// length the time taken does not tell where they part. A key that is absent arrives here as null
// and fails the string test.
bool same_key(const std::string& expected, const nlohmann::json& given) {
  if (!given.is_string()) return false;
  const auto& text = given.get_ref<const std::string&>();
  if (text.size() != expected.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < text.size(); ++i) diff |= text[i] ^ expected[i];
  return diff == 0;
}

// Fractions and strings such as 1.5 or "7" are refused, so the later reads as int64 meet only
// integers.
bool valid_id(const nlohmann::json& id) { return id.is_number_integer(); }

// The result is always set, even for empty text: an empty vector still counts as a raw body,
// unlike a call that has none. GLib allocates the buffer, hence the copy and the g_free.
std::optional<std::vector<std::uint8_t>> decode_base64(const std::string& text) {
  gsize length = 0;
  guchar* data = g_base64_decode(text.c_str(), &length);
  std::vector<std::uint8_t> bytes(data, data + length);
  g_free(data);
  return bytes;
}

// Fills the call from the request; gives a failure text for a malformed one.
std::optional<std::string> read_call(const nlohmann::json& request, Invocation& call) {
  // value() throws on anything but an object, which parse_message has ruled out. It returns a
  // copy, kept alive by the reference.
  const auto& cmd = request.value("cmd", nlohmann::json());
  if (!cmd.is_string()) return "invalid invoke request: missing command name";
  call.command = cmd.get<std::string>();
  const auto& payload = request.value("payload", nlohmann::json::object());
  if (!payload.is_object()) return "invalid invoke request: payload is not an object";
  // Raw bytes win over "json" if both are present. The arguments are then null rather than an
  // empty object, so a command that looks for named arguments finds none.
  if (payload.contains("bytes") && payload["bytes"].is_string()) {
    call.body = decode_base64(payload["bytes"].get<std::string>());
    call.args = nullptr;
  } else {
    call.args = payload.value("json", nlohmann::json::object());
  }
  const nlohmann::json headers = request.value("headers", nlohmann::json::object());
  if (!headers.is_object()) return "invalid invoke request: headers is not an object";
  for (const auto& [name, value] : headers.items()) {
    // Headers with a value other than a string are skipped without failing the call.
    if (value.is_string()) call.headers[name] = value.get<std::string>();
  }
  return std::nullopt;
}

}  // namespace

std::string bridge_page_script() { return with(kPageScript, "@EVENT@", kCallEvent); }

// The key goes in last, so its text is not searched for the other markers. It is inserted
// unescaped into a double-quoted literal and must hold no quote, backslash or line break; the
// alphabet of z85_encode has none of them.
std::string bridge_world_script(const std::string& invoke_key) {
  return with(with(with(kWorldScript, "@EVENT@", kCallEvent), "@HANDLER@", kInvokeHandler), "@KEY@",
              invoke_key);
}

// Takes the command names of each component once, for the command check. Nothing changes the map
// afterwards, so workers read it without a lock; a component added later would be missing from it.
CommandBridge::CommandBridge(App& app, std::string invoke_key, CommandCheck check)
    : app_(app), key_(std::move(invoke_key)), check_(std::move(check)) {
  for (const auto& component : app_.components()) {
    auto& commands = registered_[component.name];
    for (const auto& [name, handler] : component.commands) commands.insert(name);
  }
}

void CommandBridge::receive(const std::string& window_label, const std::string& page_url,
                            std::string_view message) {
  if (stopped_) return;
  const nlohmann::json request = parse_message(message);
  // The ids come first because without them no promise can be named, not even to report a failure.
  if (request.is_null() || !valid_id(request.value("callback", nlohmann::json())) ||
      !valid_id(request.value("error", nlohmann::json()))) {
    return;  // nothing to answer
  }
  // A wrong key gets no answer at all, so the caller's promise stays pending. The test stands
  // before read_call, whose failures are answered.
  if (!same_key(key_, request.value("key", nlohmann::json()))) {
    std::fprintf(stderr, "invoke key of a host command request did not match; request dropped\n");
    return;
  }
  const auto callback = request["callback"].get<std::int64_t>();
  const auto error = request["error"].get<std::int64_t>();
  // Shared because the worker runs after this function has returned. The task also holds `this`,
  // so the bridge must outlive the queued calls.
  auto call = std::make_shared<Invocation>();
  call->window_label = window_label;
  call->page_url = page_url;
  if (auto malformed = read_call(request, *call)) {
    answer(window_label, error, *malformed);
    return;
  }
  app_.run_on_worker([this, call, callback, error] {
    if (stopped_) return;  // queued while the application began to end
    const CommandResult result = dispatch(*call);
    // Both ids belong to one promise, and the chosen one decides its outcome. With callback 8 and
    // error 9, a failure settles 9, which rejects the promise and forgets both ids.
    answer(call->window_label, result.ok ? callback : error, result.value);
  });
}

// Runs on a worker. The check comes before the lookup, so a refused command gets the check's text
// whether or not it exists. With no check set, every command is refused.
CommandResult CommandBridge::dispatch(const Invocation& call) const {
  const CallSite site{call.command, call.window_label, call.page_url};
  if (!check_) return CommandResult::failure("Command " + call.command + " not allowed by ACL");
  if (auto refusal = check_(site, registered_)) return CommandResult::failure(*refusal);

  constexpr std::string_view prefix = "plugin:";
  const std::string_view name = call.command;
  if (!name.starts_with(prefix)) return CommandResult::failure("Command " + call.command + " not found");
  // "plugin:window|set_focus" gives the component "window" and the command "set_focus". Without a
  // bar the command name is empty, and a further bar ends it: "a|b|c" runs "b" of "a". The views
  // point into call.command, which outlives them.
  const std::string_view rest = name.substr(prefix.size());
  const auto bar = rest.find('|');
  const std::string_view component_name = rest.substr(0, bar);
  std::string_view command_name = bar == std::string_view::npos ? "" : rest.substr(bar + 1);
  command_name = command_name.substr(0, command_name.find('|'));
  for (const auto& component : app_.components()) {
    if (component.name != component_name) continue;
    auto handler = component.commands.find(command_name);
    if (handler == component.commands.end()) {
      return CommandResult::failure("Command " + std::string(command_name) + " not found");
    }
    // A CommandError is an expected refusal and goes only to the page. Other exceptions are logged
    // as well, and both end as a failure result, so the promise is still settled.
    try {
      return handler->second(app_, call);
    } catch (const CommandError& e) {
      return CommandResult::failure(e.what());
    } catch (const std::exception& e) {
      log(LogLevel::Error, kOrigin, call.command + " failed: " + e.what());
      return CommandResult::failure(e.what());
    }
  }
  return CommandResult::failure("plugin " + std::string(component_name) + " not found");
}

// Called from a worker for results and from receive() for malformed requests, so it does not touch
// the window itself but posts to the main thread.
void CommandBridge::answer(const std::string& window_label, std::int64_t id,
                           const nlohmann::json& value) {
  if (stopped_) return;
  // The value is pasted into the script as JSON. Invalid UTF-8 in it is replaced, since the
  // default handling would throw here and leave the promise pending.
  std::string script = "window.__PEL_INTERNALS__.settle(" + std::to_string(id) + ", " +
                       value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ");";
  app_.post_to_main([this, window_label, script = std::move(script)] {
    if (stopped_) return;  // posted just before the application began to end
    // Looked up by label only now, because the window may have closed while the command ran; the
    // answer is then dropped.
    if (Window* window = app_.find_window(window_label)) run_page_script(*window, script);
  });
}

void CommandBridge::stop_calls() { stopped_ = true; }

void run_page_script(Window& window, const std::string& script) {
  // The null world name selects the page's own script world, where `__PEL_INTERNALS__` lives. With
  // no callback given, the script's result and errors go unnoticed.
  webkit_web_view_evaluate_javascript(window.web_view(), script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

}  // namespace pel::fw
