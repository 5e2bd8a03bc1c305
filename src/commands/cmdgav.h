// The cash drawer and authentication menu: open the drawer, read its
// sensor, authenticate a document, load an authentication mark.
#pragma once

#include <cstdint>

namespace cmd {

void Menu7();

// Reads and shows the drawer sensor.
void Sgaveta();

// Loads one of the sample authentication marks.
void CharAutenticacao();

// Authenticates with extra line feeds and an additional text line.
void AutenticaComLinhaAdicional();

// The sample marks: 18 dot columns each.
constexpr int kNumCharAut = 5;
extern const uint8_t kCharAutenticacao[kNumCharAut][18];

}  // namespace cmd
