#pragma once
// The primary instance's end of the hand-over: a listening socket served on
// the default GLib main context, so messages are taken between the event
// loop's other work and never block it.

#include <glib.h>

#include <filesystem>
#include <map>
#include <memory>

#include "pel/single_instance/single_instance.hpp"
#include "unique_fd.hpp"

namespace pel::single_instance {

class Listener {
 public:
  // Listens on `socket_path`, replacing whatever an ended instance left
  // there; only the holder of the lock may do so. Throws std::system_error.
  Listener(std::filesystem::path socket_path, HandOverCallback on_hand_over);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

 private:
  struct Connection;

  static gboolean on_incoming(gint fd, GIOCondition condition, gpointer listener);
  static gboolean on_readable(gint fd, GIOCondition condition, gpointer connection);
  static gboolean on_stalled(gpointer connection);

  void accept_pending();
  gboolean take_frame(Connection* connection);
  void drop(Connection* connection);

  std::filesystem::path path_;
  HandOverCallback on_hand_over_;
  UniqueFd socket_;
  guint watch_ = 0;
  std::map<Connection*, std::unique_ptr<Connection>> connections_;
};

}  // namespace pel::single_instance
