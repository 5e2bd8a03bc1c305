// The simulated printer for an end-to-end test, with the console's own link
// on its pty: a fresh directory holding the printer's paper, the simulator
// serving, COM1 opened on it.  Built after the test has installed its
// backends (opening the port may show a message); undone in reverse.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "link/link.h"
#include "link/serial.h"
#include "sim/simulator.h"
#include "support/scratch.h"

namespace e2e {

class SimSession {
 public:
  explicit SimSession(sim::Options o = {}) {
    if (!scratch_.ok()) {
      error_ = scratch_.error();
      return;
    }
    o.paper_file = (dir() / "paper.txt").string();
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
  }
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  const std::filesystem::path& dir() const { return scratch_.path(); }

  // What the printer has printed so far.
  std::string paper() const { return read(dir() / "paper.txt"); }

  static std::string read(const std::filesystem::path& p) { return testing_support::read_file(p); }

 private:
  testing_support::ScratchDir scratch_{"ecf-e2e-"};
  std::unique_ptr<sim::Simulator> sim_;
  std::string error_;
  bool ok_ = false;
};

}  // namespace e2e
