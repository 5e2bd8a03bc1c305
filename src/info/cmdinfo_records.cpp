// The variable image of older printers.
#include "info/cmdinfo_records.h"

namespace info {

Info info{};
formapgto fp{};
receb rcb[50]{};
departamento dep[20]{};
bool info_completa = false;

void reset_info() {
  info = Info{};
  fp = formapgto{};
  for (receb& r : rcb) r = receb{};
  for (departamento& d : dep) d = departamento{};
  info_completa = false;
}

}  // namespace info
