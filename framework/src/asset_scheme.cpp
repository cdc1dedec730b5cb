/*
 * Answers the web view's requests for the asset scheme. Each request first goes to the optional
 * in-memory lookup, and a hit is finished within the same callback. A miss runs the provider on a
 * worker, then posts the answer back so that WebKit objects are only used on the main thread. Both
 * paths meet in one function that builds the WebKit response and differ only in who owns the body
 * bytes.
 */
#include "asset_scheme.hpp"

#include <cstring>
#include <string>
#include <vector>

namespace pel::fw {
namespace {

struct SchemeState {
  App* app;
  AssetSources sources;
};

// `body` holds the response's bytes and is released by WebKit with them.
void finish(WebKitURISchemeRequest* request, const AssetResponse& response, GBytes* body) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* answer =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (!response.media_type.empty()) {
    // Set both ways: WebKit uses the response's type, pages see the header.
    webkit_uri_scheme_response_set_content_type(answer, response.media_type.c_str());
    soup_message_headers_replace(headers, "Content-Type", response.media_type.c_str());
  }
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // The response takes over `headers`, so they are not released here, unlike the three references
  // dropped below.
  webkit_uri_scheme_response_set_http_headers(answer, headers);
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
  g_object_unref(stream);
  g_bytes_unref(body);
}

void finish_owned(WebKitURISchemeRequest* request, AssetResponse response) {
  // Moving the vector to the heap keeps its buffer without a copy; the free function deletes it
  // once the last reference to the bytes is gone.
  auto* body = new std::vector<std::uint8_t>(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(),
      [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
  finish(request, response, bytes);
}

// The bytes stay where they are; the stream keeps the answer alive while WebKit reads them.
void finish_ready(WebKitURISchemeRequest* request, const ReadyAsset& ready) {
  auto* held = new ReadyAsset(ready);
  GBytes* bytes = g_bytes_new_with_free_func(
      ready->body.data(), ready->body.size(), [](gpointer p) { delete static_cast<ReadyAsset*>(p); }, held);
  finish(request, *ready, bytes);
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<SchemeState*>(data);
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  if (state->sources.ready) {
    if (const ReadyAsset ready = state->sources.ready(uri)) {
      finish_ready(request, ready);
      return;
    }
  }
  // WebKit's callback returns before the answer exists, so this reference keeps the request alive
  // until the posted work has finished it and drops it.
  g_object_ref(request);
  state->app->run_on_worker([state, request, uri = std::move(uri)] {
    AssetResponse response;
    try {
      response = state->sources.provider(uri, kAssetOrigin);
    } catch (const std::exception& e) {
      // An exception still has to finish the request: one saying "not found" gives status 500 with
      // a 9-byte text body, and the CORS header lets the page read it.
      response = {500, "text/plain", {{"Access-Control-Allow-Origin", std::string(kAssetOrigin)}},
                  std::vector<std::uint8_t>(e.what(), e.what() + std::strlen(e.what()))};
    }
    // `mutable` lets the body be moved out of the capture instead of copied.
    state->app->post_to_main([request, response = std::move(response)]() mutable {
      finish_owned(request, std::move(response));
      g_object_unref(request);
    });
  });
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, App& app, AssetSources sources) {
  const std::string scheme(kAssetScheme);
  // Lives as long as the web context, which is the life of the process.
  auto* state = new SchemeState{&app, std::move(sources)};
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, state,
                                         [](gpointer p) { delete static_cast<SchemeState*>(p); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace pel::fw
