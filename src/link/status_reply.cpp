// take_status: the status bytes and, under the new protocol, the return
// code of an acknowledged reply, for the readers that take them themselves.
#include <cstdio>

#include "link/control_bytes.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/serial.h"

namespace comm {

StatusReply take_status(unsigned tout) {
  LinkState& s = link().s;
  StatusReply r;
  // An abort while the frame went out or the first reply byte was awaited
  // leaves Answ at 0.
  if (s.flgabort) {
    r.reply = Reply::Aborted;
    return r;
  }
  if (s.Answ == NAK) {
    r.reply = Reply::Refused;
    return r;
  }
  if (s.Answ != ACK) {
    r.reply = Reply::Unanswered;
    return r;
  }
  const auto st1 = static_cast<uint8_t>(getdado(tout));
  if (s.flgabort) {
    r.reply = Reply::Aborted;
    return r;
  }
  const auto st2 = static_cast<uint8_t>(getdado(tout));
  if (s.flgabort) {
    r.reply = Reply::Aborted;
    return r;
  }
  r.st1 = st1;
  r.st2 = st2;
  if (s.protocolFull) {
    const unsigned low = getdado(tout);
    if (s.flgabort) {
      r.reply = Reply::Aborted;
      return r;
    }
    const unsigned high = getdado(tout);
    if (s.flgabort) {
      r.reply = Reply::Aborted;
      return r;
    }
    r.has_code = true;
    r.code = static_cast<uint16_t>(low + 256 * high);
  }
  r.reply = Reply::Acknowledged;
  return r;
}

std::string describe(const StatusReply& r) {
  switch (r.reply) {
    case Reply::Refused:
      return "NAK";
    case Reply::Unanswered:
      return "sem resposta";
    case Reply::Aborted:
      return "abortado";
    case Reply::Acknowledged:
      break;
  }
  if (r.has_code && r.code != 0) {
    if (r.code < kFiscalErrorCount) return FiscalErrors[r.code];
    char buf[48];
    std::snprintf(buf, sizeof buf, "RETORNO_DESCONHECIDO (%u)", unsigned{r.code});
    return buf;
  }
  if (r.st2 != 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "ST1 %02X ST2 %02X", unsigned{r.st1}, unsigned{r.st2});
    return buf;
  }
  return {};
}

}  // namespace comm
