/*
 * Runs an update from the question to the endpoints up to the started installer. check asks the
 * configured endpoints in turn and answers an Update if the release counts as newer; download
 * fetches and verifies its package; install verifies again, stages the file, starts it and asks
 * the host to exit. The Update carries the headers, timeout and proxy of the check, so the
 * download can repeat them. The Updater's methods here are const and keep no progress between
 * calls.
 */
#include "pel/updater/updater.hpp"

#include <variant>

#include "pel/context/log.hpp"
#include "pel/updater/error.hpp"
#include "pel/updater/installer.hpp"
#include "pel/updater/manifest.hpp"
#include "pel/updater/minisign.hpp"

namespace pel::updater {
namespace {

using pel::context::LogLevel;

constexpr const char* kUserAgent = "pel-updater/" PEL_UPDATER_VERSION;

void log(LogLevel level, const std::string& message) { pel::context::log(level, "updater", message); }

bool is_https(std::string_view url) { return url.starts_with("https://"); }

// A check's own failure is logged where it arises, once; the command answers it without a second line.
UpdateError logged_error(const std::string& text) {
  // Returns the error instead of throwing it, so the throw stays visible at the call site.
  log(LogLevel::Error, text);
  return UpdateError(text);
}

// The caller's headers, then `Accept` (unless given) and the User-Agent.
Headers request_headers(Headers headers, const char* accept) {
  // The defaults are added only where the caller has set no such header, so a caller's own Accept
  // or User-Agent wins.
  if (!has_header(headers, "Accept")) headers.emplace_back("Accept", accept);
  if (!has_header(headers, "User-Agent")) headers.emplace_back("User-Agent", kUserAgent);
  return headers;
}

struct NoContent {};
struct Failed {
  // Empty when the endpoint answered with a bad status. check then keeps the message of an earlier
  // failure, if there was one.
  std::optional<std::string> error;
};
using EndpointAnswer = std::variant<ReleaseManifest, NoContent, Failed>;

// Failures of the request or the parsing become a Failed answer instead of an exception, so that
// check can go on to the next endpoint.
EndpointAnswer ask_endpoint(const HttpRequest& request) {
  log(LogLevel::Debug, "checking for updates " + request.url);
  HttpResponse response;
  try {
    response = http_get(request);
  } catch (const UpdateError& e) {
    // A machine without network meets this at every start: worth a warning, not an error.
    log(LogLevel::Warn, std::string("failed to check for updates: ") + e.what());
    return Failed{e.what()};
  }
  // 204 has to be tested before the range below, which would count it as a success and try to
  // parse an empty body.
  if (response.status == 204) {
    log(LogLevel::Debug, "update endpoint returned 204 No Content");
    return NoContent{};
  }
  if (response.status < 200 || response.status >= 300) {
    log(LogLevel::Error, "update endpoint did not respond with a successful status code");
    return Failed{};
  }
  const std::string body(response.body.begin(), response.body.end());
  log(LogLevel::Debug, "update response: " + body);
  try {
    ReleaseManifest manifest = ReleaseManifest::parse(body);
    log(LogLevel::Debug, "parsed release response " + manifest.raw.dump());
    return manifest;
  } catch (const UpdateError& e) {
    log(LogLevel::Error, std::string("failed to deserialize update response: ") + e.what());
    return Failed{e.what()};
  }
}

}  // namespace

Updater::Updater(UpdaterSettings settings, UpdaterEnvironment environment)
    : settings_(std::move(settings)), env_(std::move(environment)) {}

bool Updater::is_newer(const SemVer& version) const {
  const auto order = version <=> env_.current_version;
  // With downgrades allowed, any different version counts, older ones included. An equal version
  // never does.
  return settings_.allow_downgrades ? order != 0 : order > 0;
}

std::optional<Update> Updater::check(const CheckOptions& options) const {
  if (settings_.endpoints.empty()) throw logged_error("Updater does not have any endpoints set.");
  // A target given by the caller replaces the whole key list, so there is no fallback from it. The
  // endpoint placeholders are still filled from env_.target.
  const std::vector<std::string> keys =
      options.target ? std::vector<std::string>{*options.target} : platform_keys(env_.target);
  const std::string current = env_.current_version.text();
  std::vector<std::string> urls;
  // All addresses are filled and checked before the first request, so one insecure endpoint stops
  // the check even if an earlier one would have answered.
  for (const std::string& endpoint : settings_.endpoints) {
    urls.push_back(fill_endpoint(endpoint, env_.target, current));
    if (!is_https(urls.back()) && !settings_.dangerous_insecure_transport_protocol)
      throw logged_error("The configured updater endpoint must use a secure protocol like `https`.");
  }
  if (options.proxy) log(LogLevel::Debug, "using proxy " + *options.proxy);

  std::optional<std::string> last_error;
  std::optional<ReleaseManifest> manifest;
  for (const std::string& url : urls) {
    EndpointAnswer answer = ask_endpoint({
        .url = url,
        .headers = request_headers(options.headers, "application/json"),
        .timeout = options.timeout,
        .proxy = options.proxy,
        .accept_invalid_certs = settings_.dangerous_accept_invalid_certs,
        .accept_invalid_hostnames = settings_.dangerous_accept_invalid_hostnames,
        .allow_insecure_redirects = settings_.dangerous_insecure_transport_protocol,
    });
    // An endpoint that reports no update settles the question, and the remaining ones are not
    // asked. Only a failure moves on to the next.
    if (std::holds_alternative<NoContent>(answer)) return std::nullopt;
    if (auto* failed = std::get_if<Failed>(&answer)) {
      if (failed->error) last_error = failed->error;
      continue;
    }
    manifest = std::move(std::get<ReleaseManifest>(answer));
    break;
  }
  // A plain UpdateError, because ask_endpoint has already logged each failure. The text is the
  // last one recorded.
  if (!manifest) throw UpdateError(last_error.value_or("Could not fetch a valid release JSON from the remote"));
  // Decided before the platform is looked up, so a host that is up to date gets no error for a
  // release that lacks its platform.
  if (!is_newer(manifest->version)) return std::nullopt;

  PlatformEntry entry;
  try {
    entry = select_platform(*manifest, keys, options.target.has_value());
  } catch (const UpdateError& e) {
    throw logged_error(e.what());
  }
  return Update{
      .current_version = current,
      .version = manifest->version_text,
      .date = manifest->pub_date,
      .body = manifest->notes,
      .raw_json = manifest->raw,
      .download_url = entry.url,
      .signature = entry.signature,
      .headers = options.headers,
      .timeout = options.timeout,
      .proxy = options.proxy,
  };
}

void Updater::verify(const Update& update, std::span<const std::uint8_t> package) const {
  // The announced version comes from the unsigned manifest, which is why verify_release compares
  // it with the one in the signed comment.
  verify_release(package, {.pubkey = settings_.pubkey,
                           .signature = update.signature,
                           .announced_version = update.version,
                           .require_signed_version = settings_.require_signed_version});
}

std::vector<std::uint8_t> Updater::download(const Update& update, const DownloadOptions& options,
                                            const ProgressCallback& on_event) const {
  if (!is_https(update.download_url))
    log(LogLevel::Warn, "the update download URL " + update.download_url + " does not use the `https` protocol");
  // These are the caller's headers from the check, without the defaults added there, so the
  // download can ask for application/octet-stream. The headers of this call are appended after
  // them.
  Headers headers = update.headers;
  headers.insert(headers.end(), options.headers.begin(), options.headers.end());
  // The callbacks capture on_event by reference, which is fine because the observer is used only
  // during the request below.
  const BodyObserver observer{
      .started = [&](std::optional<std::uint64_t> length) {
        on_event(DownloadEvent::started(length));
      },
      .chunk = [&](std::size_t length) {
        on_event(DownloadEvent::progress(length));
      },
  };
  HttpResponse response = http_get(
      {
          .url = update.download_url,
          .headers = request_headers(std::move(headers), "application/octet-stream"),
          .timeout = options.timeout ? options.timeout : update.timeout,
          .proxy = update.proxy,
          .accept_invalid_certs = settings_.dangerous_accept_invalid_certs,
          .accept_invalid_hostnames = settings_.dangerous_accept_invalid_hostnames,
          .allow_insecure_redirects = true,
      },
      &observer);
  if (response.status < 200 || response.status >= 300)
    throw UpdateError("Download request failed with status: " + std::to_string(response.status));
  // Sent when the body is complete but not yet verified, so a listener that sees it may still get
  // an error from this call.
  on_event(DownloadEvent::finished());
  verify(update, response.body);
  // A member of a local object is not moved implicitly, so without std::move the whole package
  // would be copied.
  return std::move(response.body);
}

void Updater::install(const Update& update, std::span<const std::uint8_t> package, bool restart) const {
  // The package may come from the caller rather than straight from download, so it is verified
  // here even if that has been done before.
  verify(update, package);
  const StagedInstaller staged = stage_installer(package, env_.product_name, update.version);
  const auto args = installer_arguments(settings_.install_mode, restart, env_.current_args,
                                        settings_.installer_args);
  // A failed start throws, so the exit request below is reached only once the installer process
  // has been created.
  start_process(plan_launch(staged, args, find_default_opener()));
  if (env_.request_exit) env_.request_exit(0);
}

void Updater::download_and_install(const Update& update, const DownloadOptions& options,
                                   const ProgressCallback& on_event, bool restart) const {
  // Returns only a verified package; an exception from it means that nothing is staged or started.
  const std::vector<std::uint8_t> package = download(update, options, on_event);
  install(update, package, restart);
}

}  // namespace pel::updater
