// The coupon handlers on the in-memory printer: every frame the link
// writes is taken apart into its payload, and the printer answers each one
// (ACK and two clear status bytes unless the test queued another reply;
// the return code too when the payload came with FS).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "campos_test_keys.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/serial.h"
#include "support/fake_printer.h"
#include "support/headless_fixture.h"
#include "ui/console.h"

namespace cmdcfis_teste {

using Bytes = std::vector<uint8_t>;
using campos_teste::K;
using campos_teste::kAltM;
using campos_teste::kAltS;

// A text field's content as the payload carries it: s, then spaces to w.
inline std::string pad(const std::string& s, size_t w) { return s + std::string(w - s.size(), ' '); }
// Payload bytes given by their values.
inline std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

inline std::string ESC(const std::string& resto) {
  std::string p(1, '\x1B');
  p += resto;
  return p;
}

class CupomTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    fake = &testing_support::FakePrinter::install(env.clock);
    comm::init_com();
    fake->on_frame = [this](const Bytes& b) { recebe(b); };
  }
  void TearDown() override { comm::reset_link(nullptr); }

  // The payloads of the frames sent, in order.
  std::vector<std::string> payloads;
  // Replies for the next frames, in order; an empty queue answers ACK 0 0.
  std::deque<Bytes> respostas;
  // Frames whose length or checksum did not add up.
  int frames_ruins = 0;

 private:
  void recebe(const Bytes& b) {
    pendente_.insert(pendente_.end(), b.begin(), b.end());
    while (pendente_.size() >= 3) {
      if (pendente_[0] != 0x02) {
        ++frames_ruins;
        pendente_.clear();
        return;
      }
      const size_t n = static_cast<size_t>(pendente_[1] | (pendente_[2] << 8));
      if (n < 2 || pendente_.size() < 3 + n) return;
      const std::string payload(pendente_.begin() + 3, pendente_.begin() + 3 + (n - 2));
      unsigned soma = 0;
      for (unsigned char c : payload) soma += c;
      const unsigned recebida = pendente_[1 + n] | (pendente_[2 + n] << 8);
      if ((soma & 0xFFFF) != recebida) ++frames_ruins;
      pendente_.erase(pendente_.begin(), pendente_.begin() + static_cast<long>(3 + n));
      payloads.push_back(payload);
      responde(payload);
    }
  }

  void responde(const std::string& payload) {
    Bytes r;
    if (!respostas.empty()) {
      r = respostas.front();
      respostas.pop_front();
    } else {
      r = {0x06, 0x00, 0x00};
      if (!payload.empty() && payload[0] == 0x1C) r.insert(r.end(), {0x00, 0x00});
    }
    if (!r.empty()) fake->arrive_after(1, r);
  }

  Bytes pendente_;

 protected:
  testing_support::FakePrinter* fake = nullptr;
};

// One row of the payload tables: the keys typed into a handler and the
// payloads it must send (none when the operator gave up).  The one test
// that runs a row is in cmdcfis_item_test.cpp; each file instantiates its
// own rows under its own prefix.
struct CasoComando {
  const char* nome;
  void (*comando)();
  std::vector<int> digitado;
  std::vector<std::string> esperado;
};

class ComandoTest : public CupomTest, public ::testing::WithParamInterface<CasoComando> {};

inline std::string nome_do_caso(const ::testing::TestParamInfo<CasoComando>& info) {
  return info.param.nome;
}

// One row of the coupon menu's tables: the menu's mode (Menu2's tipo), the
// keys typed, ending with the Escapes that leave every menu entered, and
// the payloads sent.  The one test that runs a row is in
// cmdcfis_menu_test.cpp; each file instantiates its own rows.
struct CasoMenu {
  const char* nome;
  int tipo;
  std::vector<int> digitado;
  std::vector<std::string> esperado;
};

class MenuTest : public CupomTest, public ::testing::WithParamInterface<CasoMenu> {};

}  // namespace cmdcfis_teste
