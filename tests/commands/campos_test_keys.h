// Keys as the command tests write them: pieces of typed text mixed with
// special key words, e.g. K({"ab", keys::kBackspace, "c", keys::kEnter}).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace campos_teste {

constexpr int kAltS = 0x1F00;
constexpr int kAltM = 0x3200;

struct Peca {
  Peca(const char* t) : texto(t) {}
  Peca(const std::string& t) : texto(t) {}
  Peca(int k) : tecla(k) {}
  std::string texto;
  int tecla = 0;
};

inline std::vector<int> K(std::initializer_list<Peca> pecas) {
  std::vector<int> v;
  for (const Peca& p : pecas) {
    if (p.tecla != 0) {
      v.push_back(p.tecla);
    } else {
      for (int w : keys::typed(p.texto)) v.push_back(w);
    }
  }
  return v;
}

}  // namespace campos_teste
