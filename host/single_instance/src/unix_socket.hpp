#pragma once
// Addresses of Unix-domain sockets named by a path.

#include <sys/un.h>

#include <cstring>
#include <filesystem>

namespace pel::single_instance {

// False when `path` is too long for a socket address.
inline bool socket_address(const std::filesystem::path& path, sockaddr_un& address) {
  const std::string& text = path.native();
  if (text.size() >= sizeof(address.sun_path)) return false;
  address = {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace pel::single_instance
