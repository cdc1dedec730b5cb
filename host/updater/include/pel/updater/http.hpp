#pragma once
// HTTP GET through libcurl, certificates checked against the system trust store.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pel::updater {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Whether `headers` holds `name`, compared without regard to case.
bool has_header(const Headers& headers, std::string_view name);

struct HttpRequest {
  std::string url;
  Headers headers;
  std::optional<std::chrono::milliseconds> timeout;
  std::optional<std::string> proxy;
  bool accept_invalid_certs = false;
  bool accept_invalid_hostnames = false;
  // Redirects may lead to plain http only when this is set.
  bool allow_insecure_redirects = false;
};

// Sees a successful response's body as it arrives: `started` once with the
// Content-Length (when the server sent one), then `chunk` for every block.
struct BodyObserver {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::size_t length)> chunk;
};

struct HttpResponse {
  long status = 0;
  std::vector<std::uint8_t> body;
};

// Throws UpdateError with the transport library's text when no response arrives.
HttpResponse http_get(const HttpRequest& request, const BodyObserver* observer = nullptr);

}  // namespace pel::updater
