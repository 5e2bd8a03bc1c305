// --list-ports: what a user can give to --com1, found in the directory.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "link/serial.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

TEST(ListPorts, NamesTheSerialDevicesAndWhereTheLinksPoint) {
  const testing_support::ScratchDir scratch("ecf-dev-");
  ASSERT_TRUE(scratch.ok()) << scratch.error();
  const fs::path root = scratch.path();
  fs::create_directories(root / "serial" / "by-id");
  fs::create_directories(root / "serial" / "by-path");
  // ttyS10 is created before ttyS2 to tell numeric order from text order, and the 21-digit suffix
  // is too large for a 64-bit integer. The last four names must not be listed: ttySX and ttyUSB,
  // for instance, lack a number after the prefix.
  for (const char* n : {"ttyS0", "ttyS1", "ttyS10", "ttyS2", "ttyS123456789012345678901",
                        "ttyUSB0", "ttyACM0", "tty1", "null", "ttySX", "ttyUSB"})
    std::ofstream(root / n) << "";
  fs::create_symlink("../../ttyUSB0", root / "serial" / "by-id" / "usb-Adapter_123-if00-port0");
  fs::create_symlink("../../ttyUSB0", root / "serial" / "by-path" / "pci-0000:00:14.0-usb-0:2:1.0");
  // No ttyUSB9 exists, so this link dangles; it must still be listed, with the path it would lead
  // to.
  fs::create_symlink("../../ttyUSB9", root / "serial" / "by-id" / "usb-Gone-if00");

  std::string out;
  comm::list_ports(out, root.string());
  // Existing targets are expected in canonical form, which differs from the root as given if the
  // scratch path itself passes through a symlink.
  const std::string r = fs::canonical(root).string();
  const std::string d = root.string();
  // Links come first, by-id before by-path, then plain devices as ttyS, ttyUSB, ttyACM, with ttyS2
  // ahead of ttyS10.
  const std::string want = d + "/serial/by-id/usb-Adapter_123-if00-port0 -> " + r + "/ttyUSB0\n" +
                           d + "/serial/by-id/usb-Gone-if00 -> " + d + "/ttyUSB9\n" +
                           d + "/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0 -> " + r + "/ttyUSB0\n" +
                           d + "/ttyS0\n" + d + "/ttyS1\n" + d + "/ttyS2\n" + d + "/ttyS10\n" +
                           d + "/ttyS123456789012345678901\n" +
                           d + "/ttyUSB0\n" + d + "/ttyACM0\n";
  EXPECT_EQ(out, want);
}

TEST(ListPorts, NothingThereGivesAnEmptyList) {
  std::string out;
  // A missing root must neither throw nor add text to the output.
  comm::list_ports(out, "/nonexistent-dev-root");
  EXPECT_EQ(out, "");
}

}  // namespace
