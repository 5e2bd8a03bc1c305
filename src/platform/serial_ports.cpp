// The serial devices a user can give to --com1: found by looking at the
// directory only.  Nothing is opened, since opening a port reprograms it
// (and on some adapters resets whatever hangs on it).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "platform/serial_device.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// ttyS2 before ttyS10.  The number is compared as digits (fewer
// significant digits first), so that a name with more digits than a long
// holds is sorted rather than thrown at.
bool natural_less(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s) {
    size_t i = s.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
    size_t first = i;
    while (first + 1 < s.size() && s[first] == '0') ++first;
    const std::string digits = s.substr(first);
    return std::make_tuple(s.substr(0, i), digits.size(), digits);
  };
  return split(a) < split(b);
}

bool is_numbered(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string link_target(const fs::path& link) {
  std::error_code ec;
  const fs::path resolved = fs::canonical(link, ec);
  if (!ec) return resolved.string();
  // A dangling link still tells where it meant to go.
  const fs::path to = fs::read_symlink(link, ec);
  if (ec) return {};
  return (to.is_absolute() ? to : (link.parent_path() / to)).lexically_normal().string();
}

void add_links(const fs::path& dir, std::vector<SerialPortEntry>& out) {
  std::vector<SerialPortEntry> found;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    found.push_back({it->path().string(), link_target(it->path())});
  std::sort(found.begin(), found.end(),
            [](const SerialPortEntry& a, const SerialPortEntry& b) { return a.path < b.path; });
  out.insert(out.end(), found.begin(), found.end());
}

}  // namespace

std::vector<SerialPortEntry> list_serial_ports(const std::string& dev_root) {
  std::vector<SerialPortEntry> out;
  const fs::path root(dev_root);
  add_links(root / "serial" / "by-id", out);
  add_links(root / "serial" / "by-path", out);

  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (is_numbered(name, "ttyS") || is_numbered(name, "ttyUSB") || is_numbered(name, "ttyACM"))
      names.push_back(name);
  }
  for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM"}) {
    std::vector<std::string> group;
    for (const auto& n : names)
      if (is_numbered(n, prefix)) group.push_back(n);
    std::sort(group.begin(), group.end(), natural_less);
    for (const auto& n : group) out.push_back({(root / n).string(), {}});
  }
  return out;
}

}  // namespace platform
