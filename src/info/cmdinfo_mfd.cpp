// The MFD reading: 43 reads into infoMFD, then its pages.
#include "info/cmdinfo_mfd.h"

#include "info/cmdinfo_mfd_passos.h"

namespace info {

InfoMFD infoMFD{};
bool infoMFD_completa = false;

}  // namespace info
