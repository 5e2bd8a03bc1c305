// The variable images, and the system's names for their fields.
#include "info/cmdinfo_imagens.h"

#include "platform/reset_all.h"

namespace info {

Imagens& imagens() {
  static Imagens the_images;
  static const bool registered = (platform::on_reset_all(&reset_info), true);
  (void)registered;
  return the_images;
}

Info& info = imagens().info;
formapgto& fp = imagens().fp;
receb (&rcb)[50] = imagens().rcb;
departamento (&dep)[20] = imagens().dep;
bool& info_completa = imagens().info_completa;
InfoMFD& infoMFD = imagens().infoMFD;
bool& infoMFD_completa = imagens().infoMFD_completa;

void reset_info() { imagens() = Imagens{}; }

}  // namespace info
