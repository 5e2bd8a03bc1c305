// The detail-tape script against a scripted printer on the in-memory link.
//
// The printer answers the full reading's register reads with their exact
// lengths (the flags, the intervention byte, the movement date, the rate
// count and the printer type as the case says) and every other command
// with ACK and clear status, or with the refusal the case asks for.  The
// payloads after the full reading are the script's own commands.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands/campos_test_keys.h"
#include "info/cmdinfo_records.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/serial.h"
#include "platform/keys.h"
#include "support/fake_printer.h"
#include "platform/reset_all.h"
#include "support/headless_fixture.h"
#include "support/temp_dir.h"
#include "tape/fita_parfit.h"

namespace roteiro_teste {

using Bytes = std::vector<uint8_t>;

inline std::string ESC(const std::string& resto) { return "\x1B" + resto; }
inline std::string Pad(std::string s, size_t w) {
  s.resize(w, ' ');
  return s;
}

template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Reply lengths of the registers (ESC "#" n) and of the plain reads.
inline const std::map<int, int>& registros() {
  static const std::map<int, int> m = {
      {0, 15},  {1, 2},     {2, 33},  {3, 9},   {4, 7},   {5, 7},    {6, 3},   {7, 3},
      {8, 2},   {9, 2},     {10, 2},  {11, 2},  {12, 2},  {13, 186}, {14, 2},  {15, 2},
      {16, 2},  {17, 1},    {18, 2},  {19, 2},  {20, 1},  {21, 1},   {22, 7},  {23, 6},
      {24, 18}, {25, 171},  {26, 6},  {27, 3},  {28, 1},  {29, 2},   {30, 7},  {31, 3},
      {32, 1925}, {33, 1550}, {34, 600}, {253, 3}};
  return m;
}
inline const std::map<int, int>& leituras() {
  static const std::map<int, int> m = {{26, 33}, {27, 219}, {29, 7}};
  return m;
}

// The printer's state as the full reading finds it.
struct Estado {
  uint8_t flags = 0;        // register 17
  uint8_t flag_it = 0x55;   // register 20
  uint8_t datamov = 0;      // first byte of register 27
  uint8_t alipro = 0;       // first byte of plain read 26
  uint8_t tipo = 1;         // first byte of register 253: 0 ticket printer
};

class RoteiroTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    fake = &testing_support::FakePrinter::install(env.clock);
    comm::init_com();
    fake->on_frame = [this](const Bytes& b) { recebe(b); };
  }
  void TearDown() override { platform::reset_all(); }

  // Keys, each one later than anything the printer does before it, so that
  // the script's discarding of type-ahead never takes them.
  void teclas(const std::vector<int>& ks) {
    for (int k : ks) {
      proxima_ += 100'000'000;
      env.keys.push(k, proxima_);
    }
  }

  // The script's own commands: the payloads after the full reading, with
  // the lead byte (ESC or FS) checked and put back as ESC.
  std::vector<std::string> comandos() const {
    std::vector<std::string> r;
    for (size_t i = fim_leitura; i < payloads.size(); ++i) {
      std::string s = payloads[i];
      EXPECT_EQ(static_cast<uint8_t>(s[0]), comm::protocolFull ? 0x1C : 0x1B) << i;
      s[0] = 0x1B;
      r.push_back(s);
    }
    return r;
  }

  Estado estado;
  std::vector<std::string> payloads;
  size_t fim_leitura = 0;  // payloads up to here were the full reading
  std::set<std::string> recusados;   // payloads (with ESC) answered with ST2 bit 0
  std::set<std::string> sem_codigo;  // under the new protocol: ST clear, return code 7
  std::string nak_uma_vez;           // answered NAK the first time only
  testing_support::FakePrinter* fake = nullptr;

 private:
  void recebe(const Bytes& b) {
    pendente_.insert(pendente_.end(), b.begin(), b.end());
    while (pendente_.size() >= 3) {
      const size_t n = static_cast<size_t>(pendente_[1] | (pendente_[2] << 8));
      if (pendente_.size() < 3 + n) return;
      const std::string payload(pendente_.begin() + 3, pendente_.begin() + 3 + (n - 2));
      pendente_.erase(pendente_.begin(), pendente_.begin() + static_cast<long>(3 + n));
      payloads.push_back(payload);
      responde(payload);
    }
  }

  void responde(const std::string& payload) {
    std::string esc = payload;
    esc[0] = 0x1B;
    Bytes r{0x06};
    const uint8_t cmd = static_cast<uint8_t>(payload[1]);
    bool leitura = false;
    if (cmd == '#' && payload.size() == 3) {
      const int reg = static_cast<uint8_t>(payload[2]);
      Bytes d(static_cast<size_t>(registros().at(reg)), 0);
      if (reg == 17 && !d.empty()) d[0] = estado.flags;
      if (reg == 20 && !d.empty()) d[0] = estado.flag_it;
      if (reg == 27 && !d.empty()) d[0] = estado.datamov;
      if (reg == 253) d = {estado.tipo, 1, 1};
      r.insert(r.end(), d.begin(), d.end());
      leitura = true;
      // The last read of the full reading.
      if (reg == 34) fim_leitura = payloads.size();
    } else if (payload.size() == 2 && leituras().count(cmd)) {
      Bytes d(static_cast<size_t>(leituras().at(cmd)), 0);
      if (cmd == 26 && !d.empty()) d[0] = estado.alipro;
      r.insert(r.end(), d.begin(), d.end());
      leitura = true;
    }
    if (!leitura && esc == nak_uma_vez) {
      nak_uma_vez.clear();
      fake->arrive_after(1, {0x15});
      return;
    }
    const bool recusa = !leitura && recusados.count(esc);
    r.push_back(0x00);
    r.push_back(recusa ? 0x01 : 0x00);
    if (payload[0] == 0x1C) {
      r.push_back(!leitura && sem_codigo.count(esc) ? 0x07 : 0x00);
      r.push_back(0x00);
    }
    fake->arrive_after(1, r);
  }

  Bytes pendente_;
  uint64_t proxima_ = 0;
};

}  // namespace roteiro_teste
