#pragma once
// A stand-in for the running application: runs worker jobs at once, keeps
// main-thread jobs until the test runs them, and has no windows.

#include <filesystem>
#include <functional>
#include <vector>

#include "pel/framework/app.hpp"

namespace pel::fw::test {

class FakeApp final : public App {
 public:
  explicit FakeApp(std::vector<Component> components = {}, std::filesystem::path dir = {})
      : components_(std::move(components)), dir_(std::move(dir)) {}

  const AppConfig& config() const override { return config_; }
  const std::filesystem::path& data_dir() const override { return dir_; }
  const std::vector<Component>& components() const override { return components_; }
  std::optional<std::string> create_window(const WindowConfig&) override { return "no windows"; }
  Window* find_window(std::string_view) override {
    ++window_lookups;
    return nullptr;
  }
  std::vector<std::string> window_labels() const override { return {}; }
  void emit_to_channel(const std::string&, const std::string&, nlohmann::json) override {}
  void post_to_main(std::function<void()> work) override { main_jobs.push_back(std::move(work)); }
  void run_on_worker(std::function<void()> work) override { work(); }
  void exit(int code) override { exit_codes.push_back(code); }
  void restart() override {}

  // Runs the main-thread jobs posted so far.
  void run_main_jobs() {
    auto jobs = std::move(main_jobs);
    main_jobs.clear();
    for (auto& job : jobs) job();
  }

  std::vector<std::function<void()>> main_jobs;
  int window_lookups = 0;
  std::vector<int> exit_codes;

 private:
  AppConfig config_;
  std::vector<Component> components_;
  std::filesystem::path dir_;
};

}  // namespace pel::fw::test
