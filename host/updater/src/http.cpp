/*
 * Performs one blocking GET per call and gathers the whole body in memory. http_get configures a
 * libcurl handle and hands it a Transfer, which on_body fills block by block while telling the
 * observer about successful responses. Transport failures throw, whereas an HTTP error status is
 * returned like any other response.
 */
#include "pel/updater/http.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include <curl/curl.h>

#include "pel/updater/error.hpp"

namespace pel::updater {
namespace {

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// Lives on http_get's stack and reaches on_body through CURLOPT_WRITEDATA.
struct Transfer {
  CURL* curl = nullptr;
  const BodyObserver* observer = nullptr;
  HttpResponse response;
  bool successful = false;  // known at the first block
  bool started = false;
};

long status_of(CURL* curl) {
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

bool is_success(long status) { return status >= 200 && status < 300; }

void notify_started(Transfer& transfer) {
  // Set even without an observer, so the first-block work is not repeated.
  transfer.started = true;
  if (!transfer.observer || !transfer.observer->started) return;
  // libcurl reports -1 for an unknown length, which becomes nullopt; 0 is passed on as a real
  // length.
  curl_off_t length = -1;
  curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  transfer.observer->started(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  if (!transfer.started) {
    // The headers precede the body, so the status is already available at the first block.
    transfer.successful = is_success(status_of(transfer.curl));
    if (transfer.successful) notify_started(transfer);
    else transfer.started = true;
  }
  // An error response's body is kept too, but the observer hears nothing of it.
  transfer.response.body.insert(transfer.response.body.end(), data, data + length);
  if (transfer.successful && transfer.observer && transfer.observer->chunk)
    transfer.observer->chunk(length);
  // Any other count would make libcurl abort the transfer with a write error.
  return length;
}

// Line breaks would let a header value start further headers of its own.
void check_header(const std::string& name, const std::string& value) {
  // A colon in the name would shift the point where the value begins.
  if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
      value.find_first_of("\r\n") != std::string::npos)
    throw UpdateError("invalid HTTP header " + name);
}

HeaderList header_list(const Headers& headers) {
  // Every header is checked before the list exists, so a throw here has nothing to free.
  for (const auto& [name, value] : headers) check_header(name, value);
  curl_slist* list = nullptr;
  for (const auto& [name, value] : headers) {
    // "Name;" sends a header with an empty value; "Name:" would remove it.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    // libcurl copies the string, so `line` may go out of scope.
    list = curl_slist_append(list, line.c_str());
  }
  return HeaderList(list, curl_slist_free_all);
}

}  // namespace

bool has_header(const Headers& headers, std::string_view name) {
  const auto same = [name](const auto& header) {
    // The four-iterator form also compares lengths, so a mere prefix does not match. The casts
    // matter because tolower is undefined for negative char values.
    return std::equal(header.first.begin(), header.first.end(), name.begin(), name.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
  };
  return std::any_of(headers.begin(), headers.end(), same);
}

HttpResponse http_get(const HttpRequest& request, const BodyObserver* observer) {
  // Built on the first call and kept until the program exits, so libcurl's global setup runs once.
  static CurlGlobal global;
  EasyHandle curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw UpdateError("failed to start an HTTP request");
  const HeaderList headers = header_list(request.headers);
  char error[CURL_ERROR_SIZE] = {};
  Transfer transfer;
  transfer.curl = curl.get();
  transfer.observer = observer;

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // This limits redirects only; the first address may be plain http either way.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, request.allow_insecure_redirects ? "http,https" : "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, request.accept_invalid_certs ? 0L : 1L);
  // 2 demands that the certificate match the host name. This is separate from the chain check
  // above, so either can be relaxed alone.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, request.accept_invalid_hostnames ? 0L : 2L);
  // The limit covers the whole transfer, body included; libcurl takes 0 as no limit.
  if (request.timeout) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout->count()));
  if (request.proxy) curl_easy_setopt(c, CURLOPT_PROXY, request.proxy->c_str());

  // A 404 still counts as CURLE_OK. The buffer starts zeroed, so an empty first byte means libcurl
  // left no detail and the generic text is used.
  if (const CURLcode code = curl_easy_perform(c); code != CURLE_OK)
    throw UpdateError(error[0] ? error : curl_easy_strerror(code));
  transfer.response.status = status_of(c);
  // With an empty body on_body may never run, so a 204, for example, is announced here.
  if (!transfer.started && is_success(transfer.response.status)) notify_started(transfer);
  return std::move(transfer.response);
}

}  // namespace pel::updater
