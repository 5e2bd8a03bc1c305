/*
 * Builds raw serial settings on top of those found, and compares two sets on chosen flags and both
 * speeds.
 */
#include "platform/line_settings.h"

namespace platform {

struct termios line_settings(const struct termios& found, speed_t speed) {
  struct termios t = found;
  cfmakeraw(&t);
  // With HUPCL off, the last close does not drop the modem lines.
  t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  // cfmakeraw leaves IXOFF, IXANY and INPCK as found.
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  return t;
}

bool settings_hold(const struct termios& want, const struct termios& got) {
  constexpr tcflag_t kCflag = CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD;
  constexpr tcflag_t kIflag = IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP;
  constexpr tcflag_t kLflag = ICANON | ECHO | ISIG | IEXTEN;
  // OPOST must be off in `got` whatever `want` holds; HUPCL, VMIN and VTIME are not compared.
  return (want.c_cflag & kCflag) == (got.c_cflag & kCflag) &&
         (want.c_iflag & kIflag) == (got.c_iflag & kIflag) &&
         (want.c_lflag & kLflag) == (got.c_lflag & kLflag) && (got.c_oflag & OPOST) == 0 &&
         cfgetispeed(&got) == cfgetispeed(&want) && cfgetospeed(&got) == cfgetospeed(&want);
}

}  // namespace platform
