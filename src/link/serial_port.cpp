// The port table, opening and closing, the modem lines and the port list.
//
// Each of COM1..COM4 is a device path where the PC had an I/O address.
// A port that cannot be opened is refused with a message that names the
// path and the reason; the link then runs with no device, its waits show
// their window and the printer check offers its menu.
#include <string>

#include "link/dump.h"
#include "link/link.h"
#include "link/trace.h"
#include "platform/cp850.h"
#include "platform/platform.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/menu_table.h"
#include "ui/newmenu.h"
#include "ui/sai.h"

namespace comm {

namespace {

std::string reason_text(const platform::SerialError& e) {
  using F = platform::SerialFault;
  switch (e.fault) {
    case F::absent: return "porta sem dispositivo";
    case F::no_device: return "dispositivo inexistente";
    case F::not_a_tty: return "não é uma porta serial"_cp;
    case F::no_permission: return "sem permissão de acesso"_cp;
    case F::busy: return "em uso por outro programa";
    case F::bad_settings: return "não aceita 9600 8N1"_cp;
    case F::none:
    case F::other: break;
  }
  return e.detail.empty() ? std::string("erro ao abrir") : e.detail;
}

// The refusal as the operator sees it: the port and its path on one line,
// the reason on the next.
std::string refusal(const std::string& path, const platform::SerialError& e) {
  const std::string port = "COM" + std::to_string(link().s.which_com + 1);
  return port + " " + (path.empty() ? std::string("(sem caminho)") : path) + "\r\n" +
         reason_text(e);
}

}  // namespace

void set_port_path(int index, const std::string& path) {
  if (index < 0 || index > 3) return;
  LinkState& s = link().s;
  s.configured[index] = path;
  s.com_info[index].path = path;
}

bool open_port(bool reset, std::string& why) {
  Link& L = link();
  L.device->close();
  trace::drain();
  {
    std::lock_guard<std::mutex> g(L.mu);
    if (reset) {
      L.s.ptr_ins = 0;
      L.s.ptr_ret = 0;
    }
    L.s.rts = true;
  }
  if (reset) {
    L.s.ptr_tx = 0;
    // The ring holds nothing of the last frame's reply any more.
    L.s.old_ptr_rx = 0;
    L.s.taken_since_frame = 0;
  }
  L.s.dtr = true;

  const std::string& path = L.s.com_info[L.s.which_com].path;
  platform::SerialError err;
  bool ok = false;
  if (path.empty())
    err.fault = platform::SerialFault::absent;
  else
    ok = L.device->open(path, L, err);
  if (!ok) {
    why = refusal(path, err);
    return false;
  }
  // Opening raised both lines; the ring may still hold enough unread
  // bytes (a reopen keeps them) for RTS to stay low.
  std::lock_guard<std::mutex> g(L.mu);
  if (L.pending_locked() > kRtsOffAbove) {
    L.s.rts = false;
    L.device->set_rts(false);
  }
  return true;
}

bool open_com() {
  std::string why;
  if (open_port(true, why)) return true;
  // Drawn over whatever is on the screen, without a save of its own: the
  // abort opens COM1 from inside a wait window, whose saved screen must
  // survive.  The key that closes the box is taken here, so that it is not
  // read as the answer to the next menu.
  ui::MsgBox(why.c_str());
  ui::bioskey2(0);
  return false;
}

void close_com() {
  trace::drain();
  link().device->close();
}

void init_com() {
  Link& L = link();
  for (int i = 0; i < 4; ++i) L.s.com_info[i].path = L.s.configured[i];
  L.s.which_com = 0;
  close_com();
  open_com();
  // The link's part in the menus, which ui/ may not call itself.
  ui::set_menu_discard_hook(&trash_data_rx);
  ui::set_menu_f1_hook(&DUMP_SCREEN);
  ui::set_menu_after_choice_hook(&trash_data_rx);
  if (!L.s.exit_registered) {
    L.s.exit_registered = true;
    platform::at_exit([] {
      close_com();
      link().s.exit_registered = false;
    });
  }
}

void set_com(int com) {
  if (com < 0 || com > 3) sai();
  close_com();
  link().s.which_com = static_cast<uint8_t>(com);
  open_com();
}

void RTS(int on) {
  Link& L = link();
  std::lock_guard<std::mutex> g(L.mu);
  L.s.rts = on != 0;
  L.device->set_rts(on != 0);
}

void DTR(int on) {
  Link& L = link();
  L.s.dtr = on != 0;
  L.device->set_dtr(on != 0);
}

// The UART's OUT2 gated its interrupt line; a tty device has nothing of the
// kind, so the calls of the system stay and do nothing.
void OUT2(int) {}

bool rts_state() {
  Link& L = link();
  std::lock_guard<std::mutex> g(L.mu);
  return L.s.rts;
}

bool dtr_state() { return link().s.dtr; }

void list_ports(std::string& out, const std::string& dev_root) {
  for (const auto& p : platform::list_serial_ports(dev_root)) {
    out += p.path;
    if (!p.target.empty()) out += " -> " + p.target;
    out += "\n";
  }
}

void list_ports(std::string& out) { list_ports(out, "/dev"); }

}  // namespace comm
