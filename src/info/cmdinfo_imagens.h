// The variable images in one object: the last reading of an older printer
// (cmdinfo_records.h) and of a printer with a detail-tape memory
// (cmdinfo_mfd.h), each with whether it ran to its end.  The rest of the
// program reaches them through the system's names (`info`, `fp`, `rcb`,
// `dep`, `info_completa`, `infoMFD`, `infoMFD_completa`), which are bound to
// these fields (the rule is in cmdinfo_records.h).  Main thread only.
#pragma once

#include "info/cmdinfo_mfd.h"
#include "info/cmdinfo_records.h"

namespace info {

struct Imagens {
  Info info{};
  formapgto fp{};
  receb rcb[50]{};
  departamento dep[20]{};
  bool info_completa = false;
  InfoMFD infoMFD{};
  bool infoMFD_completa = false;
};

// Made on first use, zero; registered with platform::reset_all.
Imagens& imagens();

}  // namespace info
