// The simulated printer for an end-to-end test, with the console's own link
// on its pty: a fresh directory holding the printer's paper, the simulator
// serving, COM1 opened on it.  Built after the test has installed its
// backends (opening the port may show a message); undone in reverse.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "link/link.h"
#include "link/serial.h"
#include "sim/simulator.h"

namespace e2e {

class SimSession {
 public:
  explicit SimSession(sim::Options o = {}) {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() / ("ecf-e2e-" + std::to_string(std::random_device{}()));
    if (!fs::create_directory(dir_)) {
      error_ = "cannot create " + dir_.string();
      return;
    }
    o.paper_file = (dir_ / "paper.txt").string();
    sim_ = std::make_unique<sim::Simulator>(o);
    if (!sim_->start(error_)) return;
    comm::reset_link(nullptr);
    comm::set_port_path(0, sim_->slave_path());
    comm::init_com();
    ok_ = true;
  }
  ~SimSession() {
    comm::reset_link(nullptr);
    if (sim_) sim_->stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  const std::filesystem::path& dir() const { return dir_; }

  // What the printer has printed so far.
  std::string paper() const { return read(dir_ / "paper.txt"); }

  static std::string read(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<sim::Simulator> sim_;
  std::string error_;
  bool ok_ = false;
};

}  // namespace e2e
