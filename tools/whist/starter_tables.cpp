// Cyclic whist base rounds found in two stages: first the teams, then the
// tables.
//
// A cyclic schedule lives on Z_m: m = n for n = 4k + 1 players (element 0
// sits out the base round) and m = n - 1 for n = 4k, with a fixed point that
// partners 0 in the base round. The teams of a base round form a starter: the
// non-zero elements are paired so that every difference class {d, -d} is a
// partner difference exactly once. Two teams at one table oppose across, so a
// table of teams {a, b} and {c, d} opposes the classes of a - c, a - d, b - c
// and b - d, and the fixed point's table opposes the classes of the two
// elements facing 0. What is left is an exact cover: pair the teams into
// tables so that every class is opposed exactly twice. A random starter has a
// few such pairings on average; the search below (the tightest column first,
// counts kept up to date as tables are taken and dropped) finds one or gives
// up after a budget of steps, and the next starter is drawn. Small budgets
// (20,000 steps) found the 68- and 80-player rounds far sooner than 200,000.
//
//   whist-starter-tables n seconds [seed] [steps-per-starter] [threads]
//
// Prints the base round as JSON, a list of tables [a, b, c, d] (team [a, b]
// against team [c, d], -1 the fixed point), or exits with 1 when time runs out.
#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base_round.h"

namespace {

using Team = std::pair<int, int>;
using whist::difference_class;
using whist::kFixedPoint;
using whist::Table;
using whist::to_json;

// A random starter: classes placed most constrained first, afresh on a dead end.
std::vector<Team> random_starter(int m, std::mt19937_64& random) {
  const int classes = (m - 1) / 2;
  for (;;) {
    std::vector<char> used(m, 0);
    used[0] = 1;
    std::vector<int> open(classes);
    for (int i = 0; i < classes; ++i) open[i] = i + 1;
    std::vector<Team> teams;
    std::vector<int> places;
    std::vector<int> best_places;
    while (!open.empty()) {
      std::size_t best = open.size();
      best_places.clear();
      for (std::size_t i = 0; i < open.size(); ++i) {
        places.clear();
        for (int x = 1; x < m; ++x)
          if (!used[x] && !used[(x + open[i]) % m]) places.push_back(x);
        if (best == open.size() || places.size() < best_places.size()) {
          best = i;
          best_places.swap(places);
          if (best_places.empty()) break;
        }
      }
      if (best_places.empty()) break;
      const int x = best_places[random() % best_places.size()];
      const int y = (x + open[best]) % m;
      used[x] = used[y] = 1;
      teams.emplace_back(x, y);
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
    }
    if (open.empty()) return teams;
  }
}

// A possible table: the columns it covers once (teams, the fixed point) and
// the classes it opposes with how often. Fixed arrays keep the search's inner
// loops in one cache line a table.
struct Candidate {
  Table table;
  int column_count = 0;
  std::array<int, 2> columns{};
  int opposed_count = 0;
  std::array<int, 4> opposed{};
  std::array<int, 4> times{};
};

class TablePairing {
 public:
  // With a fixed point, any team may face it.
  TablePairing(int m, const std::vector<Team>& teams, bool fixed_point, std::mt19937_64& random)
      : columns_(static_cast<int>(teams.size()) + (fixed_point ? 1 : 0)), classes_((m - 1) / 2) {
    const int count = static_cast<int>(teams.size());
    if (fixed_point) {
      for (int i = 0; i < count; ++i) {
        const auto [a, b] = teams[i];
        add({kFixedPoint, 0, a, b}, {i, count}, {difference_class(a, m), difference_class(b, m)});
      }
    }
    for (int i = 0; i < count; ++i) {
      for (int j = i + 1; j < count; ++j) {
        const auto [a, b] = teams[i];
        const auto [c, d] = teams[j];
        add({a, b, c, d}, {i, j},
            {difference_class(a - c, m), difference_class(a - d, m), difference_class(b - c, m),
             difference_class(b - d, m)});
      }
    }
    std::shuffle(candidates_.begin(), candidates_.end(), random);
    by_column_.assign(columns_, {});
    by_class_.assign(classes_ + 1, {});
    by_class_twice_.assign(classes_ + 1, {});
    for (int x = 0; x < static_cast<int>(candidates_.size()); ++x) {
      const Candidate& candidate = candidates_[x];
      for (int i = 0; i < candidate.column_count; ++i) by_column_[candidate.columns[i]].push_back(x);
      for (int i = 0; i < candidate.opposed_count; ++i) {
        by_class_[candidate.opposed[i]].push_back(x);
        if (candidate.times[i] == 2) by_class_twice_[candidate.opposed[i]].push_back(x);
      }
    }
    alive_.assign(candidates_.size(), 1);
    covered_.assign(columns_, 0);
    options_.assign(columns_, 0);
    need_.assign(classes_ + 1, 2);
    available_.assign(classes_ + 1, 0);
    for (const auto& x : candidates_) {
      for (int i = 0; i < x.column_count; ++i) ++options_[x.columns[i]];
      for (int i = 0; i < x.opposed_count; ++i) available_[x.opposed[i]] += x.times[i];
    }
  }

  std::optional<std::vector<Table>> solve(long steps) {
    steps_left_ = steps;
    if (!search()) return std::nullopt;
    std::vector<Table> tables;
    for (int x : chosen_) tables.push_back(candidates_[x].table);
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) {
      return (a[0] == kFixedPoint) > (b[0] == kFixedPoint);
    });
    return tables;
  }

 private:
  void add(Table table, std::vector<int> columns, std::vector<int> classes) {
    std::sort(classes.begin(), classes.end());
    Candidate candidate{table};
    for (int column : columns) candidate.columns[candidate.column_count++] = column;
    for (int c : classes) {
      const int last = candidate.opposed_count - 1;
      if (last >= 0 && candidate.opposed[last] == c) {
        if (++candidate.times[last] > 2) return;
      } else {
        candidate.opposed[candidate.opposed_count] = c;
        candidate.times[candidate.opposed_count++] = 1;
      }
    }
    candidates_.push_back(candidate);
  }

  void count(int x, int sign) {
    const Candidate& candidate = candidates_[x];
    for (int i = 0; i < candidate.column_count; ++i) options_[candidate.columns[i]] += sign;
    for (int i = 0; i < candidate.opposed_count; ++i) available_[candidate.opposed[i]] += sign * candidate.times[i];
  }

  void kill(int x) {
    alive_[x] = 0;
    trail_.push_back(x);
    count(x, -1);
  }

  void revive_to(std::size_t mark) {
    while (trail_.size() > mark) {
      const int x = trail_.back();
      trail_.pop_back();
      alive_[x] = 1;
      count(x, 1);
    }
  }

  // Takes x: its columns are covered, tables sharing them and tables that
  // would oppose a class too often are dropped.
  void take(int x) {
    chosen_.push_back(x);
    kill(x);
    const Candidate& candidate = candidates_[x];
    for (int i = 0; i < candidate.column_count; ++i) {
      covered_[candidate.columns[i]] = 1;
      for (int y : by_column_[candidate.columns[i]])
        if (alive_[y]) kill(y);
    }
    for (int i = 0; i < candidate.opposed_count; ++i) {
      const int c = candidate.opposed[i];
      need_[c] -= candidate.times[i];
      // With one opposition left only the tables opposing the class twice are too many.
      for (int y : need_[c] == 0 ? by_class_[c] : by_class_twice_[c])
        if (alive_[y]) kill(y);
    }
  }

  void untake(int x) {
    chosen_.pop_back();
    const Candidate& candidate = candidates_[x];
    for (int i = 0; i < candidate.column_count; ++i) covered_[candidate.columns[i]] = 0;
    for (int i = 0; i < candidate.opposed_count; ++i) need_[candidate.opposed[i]] += candidate.times[i];
  }

  bool search() {
    if (--steps_left_ < 0) return false;
    int best_column = -1;
    int best_class = -1;
    int best_ways = INT32_MAX;
    for (int column = 0; column < columns_; ++column) {
      if (covered_[column]) continue;
      if (options_[column] < best_ways) best_column = column, best_class = -1, best_ways = options_[column];
    }
    for (int c = 1; c <= classes_; ++c) {
      if (need_[c] == 0) continue;
      const int ways = available_[c] - need_[c] + 1;
      if (ways < best_ways) best_column = -1, best_class = c, best_ways = ways;
    }
    if (best_column < 0 && best_class < 0) return true;
    if (best_ways <= 0) return false;
    const std::size_t mark = trail_.size();
    if (best_column >= 0) {
      // Every table covering the column in turn, listed first: taking one changes which are alive.
      std::vector<int> options;
      for (int x : by_column_[best_column])
        if (alive_[x]) options.push_back(x);
      for (int x : options) {
        take(x);
        if (search()) return true;
        untake(x);
        revive_to(mark);
        if (steps_left_ < 0) return false;
      }
      return false;
    }
    // A class: its first possible table is taken, or else ruled out.
    int first = -1;
    for (int x : by_class_[best_class])
      if (alive_[x]) {
        first = x;
        break;
      }
    take(first);
    if (search()) return true;
    untake(first);
    revive_to(mark);
    if (steps_left_ < 0) return false;
    kill(first);
    if (search()) return true;
    revive_to(mark);
    return false;
  }

  int columns_;
  int classes_;
  std::vector<Candidate> candidates_;
  std::vector<std::vector<int>> by_column_;
  std::vector<std::vector<int>> by_class_;
  std::vector<std::vector<int>> by_class_twice_;
  std::vector<char> alive_;
  std::vector<char> covered_;
  std::vector<int> options_;
  std::vector<int> need_;
  std::vector<int> available_;
  std::vector<int> trail_;
  std::vector<int> chosen_;
  long steps_left_ = 0;
};

// Draws starters and pairs their teams until one thread finds a base round,
// or time runs out; every thread has its own random sequence.
struct Race {
  int m;
  bool fixed_point;
  long steps;
  std::chrono::steady_clock::time_point deadline;
  std::atomic<bool> done{false};
  std::atomic<long> starters{0};
  std::mutex mutex;
  std::optional<std::vector<Table>> found;

  void run(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    while (!done && std::chrono::steady_clock::now() < deadline) {
      ++starters;
      TablePairing pairing(m, random_starter(m, random), fixed_point, random);
      if (auto tables = pairing.solve(steps)) finish(std::move(tables));
    }
  }

  void finish(std::optional<std::vector<Table>> tables) {
    const std::lock_guard lock(mutex);
    if (!found) found = std::move(tables);
    done = true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: whist-starter-tables n seconds [seed] [steps-per-starter] [threads]\n");
    return 2;
  }
  const int n = std::atoi(argv[1]);
  const double seconds = std::atof(argv[2]);
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : static_cast<std::uint64_t>(n);
  const long steps = argc > 4 ? std::atol(argv[4]) : 20000;
  const int threads = argc > 5 ? std::atoi(argv[5]) : 1;
  if (n < 4 || (n % 4 != 0 && n % 4 != 1)) {
    std::fprintf(stderr, "a whist schedule needs 4k or 4k + 1 players, not %d\n", n);
    return 2;
  }
  Race race;
  race.fixed_point = n % 4 == 0;
  race.m = race.fixed_point ? n - 1 : n;
  race.steps = steps;
  race.deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  std::vector<std::thread> workers;
  for (int i = 0; i < std::max(1, threads); ++i) workers.emplace_back([&race, seed, i] { race.run(seed + 1000003ULL * i); });
  for (auto& worker : workers) worker.join();
  if (!race.found) {
    std::fprintf(stderr, "%d: no base round in %g s (%ld starters)\n", n, seconds, race.starters.load());
    return 1;
  }
  std::printf("%s\n", to_json(*race.found).c_str());
  std::fprintf(stderr, "%d: found after %ld starters\n", n, race.starters.load());
  return 0;
}
