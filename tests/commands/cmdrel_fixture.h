// The fiscal report and drawer commands on a fake printer: a fresh link on
// an in-memory peer that answers each frame with a scripted reply, the
// payloads it received, scripted keys (some of them typed "later", after
// the warnings that drop type-ahead), and a fresh empty current directory
// for the files the readings write.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/serial.h"
#include "platform/keys.h"
#include "support/fake_printer.h"
#include "support/env_var.h"
#include "support/headless_fixture.h"
#include "support/temp_dir.h"

namespace cmd4_test {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t ACK = 0x06;
constexpr uint8_t ETX = 0x03;

// Keys as a test writes them: typed text, key words, and kLater, after
// which the keys are pressed only once the program has been waiting a long
// (virtual) while, so that no type-ahead flush can see them early.
constexpr int kLater = -1;
constexpr uint64_t kLaterMs = 3'600'000;

struct Tecla {
  Tecla(const char* t) : texto(t) {}
  Tecla(int k) : palavra(k) {}
  std::string texto;
  int palavra = 0;
};
using Teclas = std::vector<Tecla>;

inline Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

using testing_support::EnvVar;

class PrinterTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    scratch_.emplace("ecf-cmd4-");
    ASSERT_TRUE(scratch_->ok()) << scratch_->error();

    fake = &testing_support::FakePrinter::install(env.clock);
    comm::init_com();
    fake->on_frame = [this](const Bytes&) {
      Bytes r = {ACK, 0x00, 0x00};
      if (!replies.empty()) {
        r = std::move(replies.front());
        replies.pop_front();
      }
      fake->arrive_after(5, std::move(r));
    };
  }
  void TearDown() override { scratch_.reset(); }

  void press(const Teclas& teclas) {
    uint64_t at = 0;
    for (const Tecla& t : teclas) {
      if (t.palavra == kLater) {
        at = kLaterMs;
      } else if (t.palavra != 0) {
        env.keys.push(t.palavra, at);
      } else {
        for (int w : keys::typed(t.texto)) env.keys.push(w, at);
      }
    }
  }

  // The payloads of the frames the printer received, each checked for its
  // length field and checksum.
  std::vector<Bytes> payloads() const {
    std::vector<Bytes> out;
    const Bytes& w = fake->written;
    size_t i = 0;
    while (i < w.size()) {
      EXPECT_EQ(w[i], 0x02) << "frame " << out.size() << " does not start with STX";
      if (w[i] != 0x02 || i + 3 > w.size()) break;
      const size_t len = w[i + 1] + 256u * w[i + 2];
      if (len < 2 || i + 3 + len > w.size()) {
        ADD_FAILURE() << "frame " << out.size() << " is cut short";
        break;
      }
      Bytes p(w.begin() + static_cast<long>(i + 3), w.begin() + static_cast<long>(i + 1 + len));
      unsigned sum = 0;
      for (uint8_t b : p) sum += b;
      EXPECT_EQ(w[i + 1 + len], sum & 0xFF) << "checksum of frame " << out.size();
      EXPECT_EQ(w[i + 2 + len], (sum >> 8) & 0xFF) << "checksum of frame " << out.size();
      out.push_back(std::move(p));
      i += 3 + len;
    }
    return out;
  }

  static std::string read_file(const std::string& name) { return testing_support::read_file(name); }

  testing_support::FakePrinter* fake = nullptr;
  // Replies to the next frames, in order; a frame with none gets ACK 00 00.
  std::deque<Bytes> replies;
  // The viewer is a known name, whatever the machine's settings.
  EnvVar visual_{"VISUAL", "visor"};
  EnvVar editor_{"EDITOR", nullptr};

 private:
  std::optional<testing_support::TempDir> scratch_;
};

}  // namespace cmd4_test
