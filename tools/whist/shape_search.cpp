// Cyclic whist base rounds for n = p + 1 players, p a prime 3 (mod 4), found
// in two phases that each check one half of the conditions.
//
// The base round lives on Z_p plus a fixed point. Translating and scaling,
// the fixed point partners 0 against the team {v, v + 1}, and every other
// table is {a, a + u} against {a + t, a + t + w}. Such a table's differences
// depend only on its shape (u, w, t), not on its position a: partners u and
// w, opponents t, t + w, t - u and t - u + w. So:
//
// 1. Shapes (simulated annealing): (p - 3) / 4 shapes and v such that the
//    partner classes 1, u_k, w_k are every difference class once, and the
//    opponent classes of all shapes plus those of v and v + 1 every class
//    twice. Such shape sets are plentiful; a run that sticks (mostly with one
//    class opposed three times and another once) starts afresh.
// 2. Positions (exact cover by dancing links, the column with the fewest
//    candidates first): a position a_k for every shape, the shape as it is
//    or mirrored (x -> -x keeps every difference class), so that the placed
//    shapes partition Z_p \ {0, v, v + 1}. Mirroring doubles every shape's
//    rows and makes placements about 2^((p - 3) / 4) times as plentiful: for
//    84 players a placement took 3 to 6 * 10^7 nodes without it (most shape
//    sets gave none in 10^8) and 2 * 10^5 to 1.3 * 10^7 with it. A shape set
//    that does not place within the node budget is dropped and the next one
//    annealed.
//
//   whist-shape-search n seconds [seed] [nodes-per-shape-set]
//
// Prints the base round as JSON, a list of tables [a, b, c, d] (team [a, b]
// against team [c, d], -1 the fixed point), or exits with 1 when time runs out.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base_round.h"

namespace {

using Clock = std::chrono::steady_clock;
using whist::difference_class;
using whist::kFixedPoint;
using whist::Table;
using whist::to_json;

int mod(int x, int p) { return ((x % p) + p) % p; }

bool is_prime(int p) {
  if (p < 2) return false;
  for (int d = 2; d * d <= p; ++d)
    if (p % d == 0) return false;
  return true;
}

// A table {a, a + u} against {a + t, a + t + w}, placed at a.
struct Shape {
  int u = 0;
  int w = 0;
  int t = 0;

  std::array<int, 4> opposed(int p) const {
    return {difference_class(t, p), difference_class(t + w, p), difference_class(t - u, p),
            difference_class(t - u + w, p)};
  }

  // The table at a; mirrored, {a, a - u} against {a - t, a - t - w}, which has the same difference classes.
  Table at(int a, bool mirrored, int p) const {
    const int sign = mirrored ? -1 : 1;
    return {mod(a, p), mod(a + sign * u, p), mod(a + sign * t, p), mod(a + sign * (t + w), p)};
  }
};

struct ShapeSet {
  int v = 0;
  std::vector<Shape> shapes;
};

struct AnnealingSchedule {
  long steps;
  double start;
  double end;
};

// Phase 1. The partner differences are kept a valid starter throughout (the
// classes 2 .. (p - 1) / 2 dealt out to the shapes' u and w, with signs), so
// the cost counts only how far the opponent classes are from twice each;
// class 0 (a table holding one element twice) must not occur at all.
class ShapeAnnealer {
 public:
  ShapeAnnealer(int p, std::mt19937_64& random) : p_(p), random_(random), count_((p - 1) / 2 + 1, 0) {
    const int shapes = (p - 3) / 4;
    std::vector<int> partners;
    for (int c = 2; c <= (p - 1) / 2; ++c) partners.push_back(c);
    std::shuffle(partners.begin(), partners.end(), random_);
    set_.shapes.resize(shapes);
    for (int k = 0; k < shapes; ++k) {
      Shape& shape = set_.shapes[k];
      shape.u = signed_class(partners[2 * k]);
      shape.w = signed_class(partners[2 * k + 1]);
      shape.t = draw(1, p - 1);
    }
    set_.v = draw(1, p - 2);
    // Every class starts 2 short of its count.
    cost_ = 4L * ((p - 1) / 2);
    for (const Shape& shape : set_.shapes)
      for (int c : shape.opposed(p_)) cost_ += adjust(c, 1);
    cost_ += adjust(difference_class(set_.v, p_), 1) + adjust(difference_class(set_.v + 1, p_), 1);
  }

  // Anneals until the cost is 0 (the shape set is returned), the steps are
  // spent or the deadline passes.
  std::optional<ShapeSet> run(const AnnealingSchedule& schedule, Clock::time_point deadline) {
    for (long step = 0; step < schedule.steps && cost_ > 0; ++step) {
      if ((step & 4095) == 0 && Clock::now() >= deadline) return std::nullopt;
      const double temperature =
          schedule.start * std::pow(schedule.end / schedule.start, static_cast<double>(step) / schedule.steps);
      const int k = culprit();
      if (k >= 0 && draw(0, 1) == 0) {
        cost_ += resample_t(k, temperature);
        continue;
      }
      const long delta = move(k);
      if (delta > 0 && std::uniform_real_distribution<double>(0, 1)(random_) >= std::exp(-delta / temperature))
        undo();
      else
        cost_ += delta;
    }
    if (cost_ > 0) return std::nullopt;
    return set_;
  }

 private:
  int draw(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  int signed_class(int c) { return draw(0, 1) ? c : p_ - c; }

  // Counts class c once more (sign 1) or once less (sign -1); the cost's change.
  long adjust(int c, int sign) {
    const int target = c == 0 ? 0 : 2;
    const long old_gap = count_[c] - target;
    count_[c] += sign;
    const long new_gap = count_[c] - target;
    return new_gap * new_gap - old_gap * old_gap;
  }

  long count_shape(int k, int sign) {
    long delta = 0;
    for (int c : set_.shapes[k].opposed(p_)) delta += adjust(c, sign);
    return delta;
  }

  long count_v(int sign) {
    return adjust(difference_class(set_.v, p_), sign) + adjust(difference_class(set_.v + 1, p_), sign);
  }

  // Draws shape k's t afresh, every value weighed by how it changes the cost
  // (a heat-bath step: far stronger than one random value); the cost's change.
  long resample_t(int k, double temperature) {
    const long removed = count_shape(k, -1);
    Shape& shape = set_.shapes[k];
    weights_.resize(p_);
    double total = 0;
    for (int t = 1; t < p_; ++t) {
      shape.t = t;
      const long delta = count_shape(k, 1);
      count_shape(k, -1);
      total += weights_[t] = std::exp(-delta / temperature);
    }
    double pick = std::uniform_real_distribution<double>(0, total)(random_);
    shape.t = p_ - 1;
    for (int t = 1; t < p_ - 1; ++t)
      if ((pick -= weights_[t]) < 0) {
        shape.t = t;
        break;
      }
    return removed + count_shape(k, 1);
  }

  // The shape to change next, -1 for v: mostly one that opposes a class too
  // often (where the cost is), otherwise any.
  int culprit() {
    const int shapes = static_cast<int>(set_.shapes.size());
    if (draw(0, 3) == 0) return draw(-1, shapes - 1);
    culprits_.clear();
    for (int k = 0; k < shapes; ++k)
      for (int c : set_.shapes[k].opposed(p_))
        if (count_[c] > (c == 0 ? 0 : 2)) culprits_.push_back(k);
    for (int c : {difference_class(set_.v, p_), difference_class(set_.v + 1, p_)})
      if (count_[c] > (c == 0 ? 0 : 2)) culprits_.push_back(-1);
    return culprits_.empty() ? draw(-1, shapes - 1) : culprits_[draw(0, static_cast<int>(culprits_.size()) - 1)];
  }

  // One random change of v (k = -1) or of shape k's partner differences that
  // keeps the partner classes a starter; the cost's change. What it changed
  // is kept for undo().
  long move(int k) {
    const int shapes = static_cast<int>(set_.shapes.size());
    old_v_ = set_.v;
    changed_.clear();
    if (k < 0) {
      const long delta = count_v(-1);
      set_.v = draw(1, p_ - 2);
      return delta + count_v(1);
    }
    const int kind = draw(0, 3);
    const int j = kind == 0 ? k : draw(0, shapes - 1);
    long delta = uncount(k) + (j != k ? uncount(j) : 0);
    Shape& shape = set_.shapes[k];
    if (kind == 0) {
      int& partner = draw(0, 1) ? shape.u : shape.w;
      partner = p_ - partner;
    } else {
      // Trade a partner difference with another shape (or swap u and w within one).
      int& mine = draw(0, 1) ? shape.u : shape.w;
      int& theirs = draw(0, 1) ? set_.shapes[j].u : set_.shapes[j].w;
      std::swap(mine, theirs);
    }
    return delta + count_shape(k, 1) + (j != k ? count_shape(j, 1) : 0);
  }

  // Uncounts shape k before a move changes it, keeping it for undo().
  long uncount(int k) {
    changed_.emplace_back(k, set_.shapes[k]);
    return count_shape(k, -1);
  }

  void undo() {
    count_v(-1);
    set_.v = old_v_;
    count_v(1);
    for (const auto& [k, shape] : changed_) {
      count_shape(k, -1);
      set_.shapes[k] = shape;
      count_shape(k, 1);
    }
  }

  int p_;
  std::mt19937_64& random_;
  ShapeSet set_;
  std::vector<int> count_;
  long cost_ = 0;
  int old_v_ = 0;
  std::vector<double> weights_;
  std::vector<int> culprits_;
  std::vector<std::pair<int, Shape>> changed_;
};

// Phase 2: Knuth's dancing links. Columns are the shapes and the elements
// other than 0, v and v + 1, each to be covered exactly once; a row is one
// shape at one position.
class ExactCover {
 public:
  // Rows are linked in random order, so that every shape set is searched in
  // its own order.
  ExactCover(int p, const ShapeSet& set, std::mt19937_64& random) : p_(p), set_(set) {
    const int shapes = static_cast<int>(set.shapes.size());
    std::vector<int> column_of(p, -1);
    int columns = shapes;
    for (int x = 1; x < p; ++x)
      if (x != set.v && x != set.v + 1) column_of[x] = columns++;
    for (int k = 0; k < shapes; ++k) {
      for (int a = 0; a < p; ++a) {
        for (bool mirrored : {false, true}) {
          const Table table = set.shapes[k].at(a, mirrored, p);
          if (std::all_of(table.begin(), table.end(), [&](int x) { return column_of[x] >= 0; }))
            rows_.push_back({k, a, mirrored});
        }
      }
    }
    std::shuffle(rows_.begin(), rows_.end(), random);
    // Node 0 is the root, nodes 1 .. columns the column headers.
    for (int c = 0; c <= columns; ++c) new_node(c, -1);
    for (int c = 0; c <= columns; ++c) {
      left_[c] = c == 0 ? columns : c - 1;
      right_[c] = c == columns ? 0 : c + 1;
    }
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
      const Table table = table_of(rows_[row]);
      link_row(row, {rows_[row].shape, column_of[table[0]], column_of[table[1]], column_of[table[2]],
                     column_of[table[3]]});
    }
  }

  // The base round, or nothing when the shapes cannot be placed within the
  // node budget or before the deadline.
  std::optional<std::vector<Table>> solve(long nodes, Clock::time_point deadline) {
    nodes_left_ = nodes;
    deadline_ = deadline;
    if (!search()) return std::nullopt;
    std::vector<Table> tables{{kFixedPoint, 0, set_.v, set_.v + 1}};
    for (int row : chosen_) tables.push_back(table_of(rows_[row]));
    return tables;
  }

  long nodes_visited() const { return visited_; }

 private:
  struct Row {
    int shape;
    int position;
    bool mirrored;
  };

  Table table_of(const Row& row) const { return set_.shapes[row.shape].at(row.position, row.mirrored, p_); }

  int new_node(int column, int row) {
    left_.push_back(0);
    right_.push_back(0);
    const int node = static_cast<int>(up_.size());
    up_.push_back(node);
    down_.push_back(node);
    column_.push_back(column);
    row_.push_back(row);
    size_.push_back(0);
    return node;
  }

  // Appends a row's nodes to the foot of its columns' lists.
  void link_row(int row, const std::array<int, 5>& columns) {
    int first = -1;
    for (int c : columns) {
      const int node = new_node(c + 1, row);
      up_[node] = up_[c + 1];
      down_[node] = c + 1;
      down_[up_[c + 1]] = node;
      up_[c + 1] = node;
      ++size_[c + 1];
      if (first < 0) {
        first = node;
        left_[node] = right_[node] = node;
      } else {
        left_[node] = left_[first];
        right_[node] = first;
        right_[left_[first]] = node;
        left_[first] = node;
      }
    }
  }

  void cover(int c) {
    right_[left_[c]] = right_[c];
    left_[right_[c]] = left_[c];
    for (int i = down_[c]; i != c; i = down_[i]) {
      for (int j = right_[i]; j != i; j = right_[j]) {
        up_[down_[j]] = up_[j];
        down_[up_[j]] = down_[j];
        --size_[column_[j]];
      }
    }
  }

  void uncover(int c) {
    for (int i = up_[c]; i != c; i = up_[i]) {
      for (int j = left_[i]; j != i; j = left_[j]) {
        ++size_[column_[j]];
        up_[down_[j]] = j;
        down_[up_[j]] = j;
      }
    }
    right_[left_[c]] = c;
    left_[right_[c]] = c;
  }

  bool search() {
    if (right_[0] == 0) return true;
    ++visited_;
    if (--nodes_left_ < 0) return false;
    if ((nodes_left_ & 1023) == 0 && Clock::now() >= deadline_) {
      nodes_left_ = -1;
      return false;
    }
    int best = right_[0];
    for (int c = right_[best]; c != 0; c = right_[c])
      if (size_[c] < size_[best]) best = c;
    if (size_[best] == 0) return false;
    cover(best);
    for (int r = down_[best]; r != best; r = down_[r]) {
      chosen_.push_back(row_[r]);
      for (int j = right_[r]; j != r; j = right_[j]) cover(column_[j]);
      const bool found = search();
      for (int j = left_[r]; j != r; j = left_[j]) uncover(column_[j]);
      if (found) return true;
      chosen_.pop_back();
      if (nodes_left_ < 0) break;
    }
    uncover(best);
    return false;
  }

  int p_;
  const ShapeSet& set_;
  std::vector<Row> rows_;
  std::vector<int> left_, right_, up_, down_, column_, row_, size_;
  std::vector<int> chosen_;
  long nodes_left_ = 0;
  long visited_ = 0;
  Clock::time_point deadline_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: whist-shape-search n seconds [seed] [nodes-per-shape-set]\n");
    return 2;
  }
  const int n = std::atoi(argv[1]);
  const double seconds = std::atof(argv[2]);
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : static_cast<std::uint64_t>(n);
  const long nodes = argc > 4 ? std::atol(argv[4]) : 20000000;
  const int p = n - 1;
  if (!is_prime(p) || p % 4 != 3) {
    std::fprintf(stderr, "the shape search needs n - 1 to be a prime 3 (mod 4), not %d\n", p);
    return 2;
  }
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::mt19937_64 random(seed);
  long shape_sets = 0;
  long nodes_spent = 0;
  // Long enough for the largest counts; a run that stalls starts afresh.
  const AnnealingSchedule schedule{20L * p * p, 1.0, 0.2};
  while (Clock::now() < deadline) {
    ShapeAnnealer annealer(p, random);
    const auto shapes = annealer.run(schedule, deadline);
    if (!shapes) continue;
    ++shape_sets;
    ExactCover cover(p, *shapes, random);
    const auto tables = cover.solve(nodes, deadline);
    nodes_spent += cover.nodes_visited();
    if (tables) {
      std::printf("%s\n", to_json(*tables).c_str());
      std::fprintf(stderr, "%d: found on shape set %ld after %ld exact-cover nodes\n", n, shape_sets, nodes_spent);
      return 0;
    }
  }
  std::fprintf(stderr, "%d: no base round in %g s (%ld shape sets, %ld exact-cover nodes)\n", n, seconds, shape_sets,
               nodes_spent);
  return 1;
}
