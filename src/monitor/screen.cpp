#include "monitor/screen.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/cp850.h"
#include "ui/colors.h"
#include "ui/console.h"

namespace monitor {

namespace {

std::string fit(std::string s, std::size_t w) {
  if (s.size() > w) s.resize(w);
  s.append(w - s.size(), ' ');
  return s;
}

// A decoded line without its "TX " / "RX " head: the columns say which.
std::string body(const std::string& line) {
  if (line.size() > 3 && (line.compare(0, 3, "TX ") == 0 || line.compare(0, 3, "RX ") == 0))
    return line.substr(3);
  return line;
}

const char* kind_text(protocol::FieldKind k) {
  using protocol::FieldKind;
  switch (k) {
    case FieldKind::Text: return "texto";
    case FieldKind::Digits: return "digitos";
    case FieldKind::Amount: return "valor";
    case FieldKind::Date: return "data";
    case FieldKind::Time: return "hora";
    case FieldKind::DateTime: return "data e hora";
    case FieldKind::Flag: return "opcao";
    case FieldKind::Byte: return "byte";
    case FieldKind::Bytes: return "bytes";
  }
  return "bytes";
}

void hex_lines(std::vector<std::string>& out, const std::vector<uint8_t>& b) {
  for (std::size_t off = 0; off < b.size(); off += 16) {
    char head[32];
    std::snprintf(head, sizeof head, "  %04zX  ", off);
    std::string hex = head, chars;
    for (std::size_t k = off; k < off + 16; ++k) {
      if (k < b.size()) {
        char h[4];
        std::snprintf(h, sizeof h, "%02X ", b[k]);
        hex += h;
        chars += (b[k] >= 0x20 && b[k] < 0x7F) ? static_cast<char>(b[k]) : '.';
      } else {
        hex += "   ";
      }
    }
    out.push_back(hex + "|" + chars + "|");
  }
}

// Long decoded lines are folded to the screen's width.
void folded(std::vector<std::string>& out, const std::string& s, const std::string& indent) {
  constexpr std::size_t kWidth = 78;
  std::size_t at = 0;
  bool first = true;
  while (at < s.size() || first) {
    const std::string lead = first ? "" : indent;
    const std::size_t w = kWidth - lead.size();
    out.push_back(lead + s.substr(at, w));
    at += w;
    first = false;
  }
}

void put_row(int row, const std::string& text, int fg, int bg) {
  ui::gotoxy(1, row);
  ui::textcolor(fg);
  ui::textbackground(bg);
  const std::string t = fit(text, 80);
  // The last cell of the last row is written without moving the cursor
  // past it (which would scroll the window).
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (row == 25 && i == t.size() - 1) {
      platform::Cell& c = ui::console().cells[static_cast<std::size_t>((row - 1) * 80 + 79)];
      c.ch = static_cast<uint8_t>(t[i]);
      c.attr = static_cast<uint8_t>((bg << 4) | fg);
      ui::mark_changed();
      break;
    }
    ui::putglyph(static_cast<unsigned char>(t[i]));
  }
}

}  // namespace

std::string clock_text(int64_t wall_us, bool with_ms) {
  const std::time_t secs = static_cast<std::time_t>(wall_us / 1000000);
  char buf[32];
  // Main thread only: std::localtime's static buffer is not shared.
  std::strftime(buf, sizeof buf, "%H:%M:%S", std::localtime(&secs));
  std::string s = buf;
  if (with_ms) {
    char ms[8];
    std::snprintf(ms, sizeof ms, ".%03d", static_cast<int>((wall_us / 1000) % 1000));
    s += ms;
  }
  return s;
}

std::string list_row(const Exchange& x) {
  std::string s = clock_text(x.at_us, false) + " ";
  if (!x.note.empty()) return fit(s + "*** " + x.note, 80);
  constexpr std::size_t kLeft = 42;
  std::string left = x.has_frame ? x.frame_line : std::string("(resposta sem quadro)");
  if (x.has_frame && x.frame.type == protocol::Record::Type::Stray)
    left = (x.frame.dir == protocol::Dir::Tx ? "PDV " : "IMPR ") + body(left);
  else
    left = body(left);
  std::string right = x.has_reply ? body(x.reply_line) : std::string();
  if (x.has_frame && x.frame.type != protocol::Record::Type::Stray && !x.has_reply) right = "...";
  return fit(s + fit(left, kLeft) + " " + right, 80);
}

std::string ports_line(const LineState& s) {
  // A long path keeps its end, where the device's name is.
  auto port = [](const std::string& p, bool up) {
    std::string t = p.size() > 24 ? "..." + p.substr(p.size() - 21) : p;
    return t + (up ? " [ok]" : " [AUSENTE]");
  };
  return fit(" PDV " + port(s.pos_path, s.up[0]) + "  <->  IMPR " + port(s.printer_path, s.up[1]), 80);
}

std::string foot_line(const ExchangeList& list, const LineState& s) {
  const ListCounts& c = list.counts();
  char buf[200];
  std::snprintf(buf, sizeof buf, " PDV>IMPR %llu B  IMPR>PDV %llu B  quadros %llu  recusas %llu  erros %llu",
                static_cast<unsigned long long>(s.bytes[0]), static_cast<unsigned long long>(s.bytes[1]),
                static_cast<unsigned long long>(c.frames), static_cast<unsigned long long>(c.refusals),
                static_cast<unsigned long long>(c.errors));
  std::string out = buf;
  if (s.lost) out += "  perdidos " + std::to_string(s.lost);
  if (s.dropped) out += "  nao vistos " + std::to_string(s.dropped);
  return fit(out, 80);
}

std::vector<std::string> detail_lines(const Exchange& x) {
  std::vector<std::string> out;
  out.push_back("Hora " + clock_text(x.at_us, true) +
                (x.number ? "   troca " + std::to_string(x.number) : std::string()));
  if (!x.note.empty()) {
    out.push_back(x.note);
    return out;
  }
  if (x.has_frame) {
    out.push_back("");
    folded(out, x.frame_line, "   ");
    const protocol::DecodedFrame& f = x.frame.frame;
    if (f.spec) {
      std::string m = "   menu: ";
      m += f.spec->menu;
      m += "   rotina: ";
      m += f.spec->handler;
      out.push_back(m);
    }
    if (f.new_protocol) out.push_back("   protocolo novo (FS): a resposta traz o codigo de retorno");
    for (const protocol::Field& fl : f.fields) {
      char head[96];
      std::snprintf(head, sizeof head, "   %-18s %-10s pos %3zu larg %3zu  ", fl.name, kind_text(fl.kind),
                    fl.offset, fl.width);
      folded(out, head + fl.value + (fl.partial ? "  (cortado)" : ""), "      ");
    }
    out.push_back("");
    out.push_back("Bytes do PDV para a impressora: " + std::to_string(x.frame_bytes) +
                  (x.frame.dir == protocol::Dir::Rx ? " (vindos da impressora)" : ""));
    hex_lines(out, x.frame.bytes);
    if (x.frame.bytes.size() < x.frame_bytes) out.push_back("  ...");
  }
  if (x.has_reply) {
    const protocol::DecodedReply& d = x.reply.reply;
    out.push_back("");
    folded(out, x.reply_line, "   ");
    if (d.has_status) {
      char st[64];
      std::snprintf(st, sizeof st, "   ST1 %02X  ST2 %02X", d.st1, d.st2);
      out.push_back(st);
      for (const char* t : d.status_texts) out.push_back(std::string("     ") + t);
    }
    if (d.has_code) {
      std::string code = "   codigo de retorno " + std::to_string(d.code);
      if (d.code_name) code += std::string(" ") + d.code_name;
      out.push_back(code);
    }
    char ms[64];
    std::snprintf(ms, sizeof ms, "   tempo de resposta %.1f ms", static_cast<double>(d.elapsed_us) / 1000.0);
    out.push_back(ms);
    out.push_back("");
    out.push_back("Bytes da impressora para o PDV: " + std::to_string(x.reply_bytes));
    hex_lines(out, x.reply.bytes);
    if (x.reply.bytes.size() < x.reply_bytes) out.push_back("  ...");
  }
  return out;
}

void draw_list(const ExchangeList& list, const LineState& s) {
  ui::window(1, 1, 80, 25);
  std::string title = s.passive ? " Monitor ECF (escuta: nada e enviado)" : " Monitor ECF";
  if (list.paused()) title += "   PAUSA (+" + std::to_string(list.unseen()) + " novas)";
  if (list.problems_only()) title += "   SO ERROS";
  put_row(1, title, ui::WHITE, ui::CYAN);
  put_row(2, "Hora     Comando (PDV)                              Resposta (impressora)", ui::YELLOW,
          ui::BLUE);
  const std::vector<uint64_t> ids = list.page();
  const bool sel = list.has_selection();
  const uint64_t chosen = sel ? list.selected() : 0;
  for (int r = 0; r < kListRows; ++r) {
    const int row = kListTop + r;
    if (r >= static_cast<int>(ids.size())) {
      put_row(row, "", ui::LIGHTGRAY, ui::BLUE);
      continue;
    }
    const Exchange* x = list.find(ids[static_cast<std::size_t>(r)]);
    if (!x) continue;
    const bool bad = x->problem();
    const bool here = sel && ids[static_cast<std::size_t>(r)] == chosen;
    if (here)
      put_row(row, list_row(*x), bad ? ui::RED : ui::BLACK, ui::LIGHTGRAY);
    else
      put_row(row, list_row(*x), bad ? ui::LIGHTRED : ui::WHITE, ui::BLUE);
  }
  put_row(22, ports_line(s), s.up[0] && s.up[1] ? ui::BLACK : ui::RED, ui::CYAN);
  put_row(23, foot_line(list, s), ui::BLACK, ui::CYAN);
  put_row(24, " Setas PgUp PgDn Home End: historico   Enter: abre   P: pausa   E: so erros", ui::WHITE,
          ui::BLUE);
  put_row(25, " Esc/Q: sai (o repasse nunca pausa)", ui::WHITE, ui::BLUE);
  ui::gotoxy(1, 25);
}

void draw_detail(const std::vector<std::string>& lines, int& top) {
  ui::window(1, 1, 80, 25);
  const int n = static_cast<int>(lines.size());
  top = std::clamp(top, 0, std::max(0, n - kDetailRows));
  put_row(1, " Monitor ECF - troca aberta", ui::WHITE, ui::CYAN);
  for (int r = 0; r < kDetailRows + 2; ++r) {
    const int i = top + r;
    put_row(2 + r, i < n && r < kDetailRows ? " " + lines[static_cast<std::size_t>(i)] : std::string(),
            ui::WHITE, ui::BLUE);
  }
  put_row(25, " Setas PgUp PgDn: rola   Esc/Enter: volta a lista   Q: sai", ui::BLACK, ui::CYAN);
  ui::gotoxy(1, 25);
}

}  // namespace monitor
