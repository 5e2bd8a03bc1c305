// A "FITA.INI" as the DOS program writes it: the record's 367 raw bytes,
// no header.  Three rates (the second an ISS), three items and one
// totalizer name; the rounding byte says "Arredonda" when asked.
#pragma once

#include <string>

namespace testing_support {

inline std::string fita_ini_sample(bool arredonda = false) {
  std::string f(367, '\0');
  f.replace(0, 5, "18000");
  f.replace(6, 5, "05001");
  f.replace(12, 5, "12000");
  f.replace(96, 5, "Arroz");
  f.replace(126, 6, "Feijao");
  f.replace(156, 8, "Macarrao");
  f.replace(186, 12, "Conta de Luz");
  if (arredonda) f[366] = 1;
  return f;
}

}  // namespace testing_support
