// "banco.txt" is a file of fixed 74-byte lines that the operator edits by
// hand, so nothing in it is trusted: a record is read by its offset, stops
// at the first line end, and only its printable bytes reach the screen.
#include "shell/geralog.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <filesystem>
#include <system_error>

#include "platform/local_file.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace shell {

namespace {

constexpr const char* kItemsFile = "banco.txt";

// Reads record i: the bytes from offset i x 74 up to the first CR or LF, at
// most one record; every byte it does not supply, and every control byte,
// becomes a blank, so each field is exactly its width of printable text.
item_de_venda read_record(std::FILE* f, long i) {
  char raw[kItemRecordSize];
  size_t got = 0;
  if (std::fseek(f, i * kItemRecordSize, SEEK_SET) == 0) got = std::fread(raw, 1, sizeof raw, f);
  item_de_venda r;
  char* out = reinterpret_cast<char*>(&r);
  std::memset(out, ' ', sizeof r);
  for (size_t k = 0; k < got && k < sizeof r; ++k) {
    const auto b = static_cast<unsigned char>(raw[k]);
    if (b == '\r' || b == '\n') break;
    if (b >= 0x20 && b != 0x7F) out[k] = static_cast<char>(b);
  }
  return r;
}

// Writes exactly `tam` characters of a field.
void print2(const char* str, int tam) {
  for (int k = 0; k < tam; ++k) ui::putch(static_cast<unsigned char>(str[k]));
}

// One key press from the live keyboard, an extended key taken whole.
void wait_key() {
  (void)ui::EsperaTeclaDireta();
}

}  // namespace

long Filelength() {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(kItemsFile, ec)) return 0;
  const auto size = std::filesystem::file_size(kItemsFile, ec);
  if (ec) return 0;
  return static_cast<long>(size / kItemRecordSize);
}

void LeBdItens() {
  // A missing file lists nothing, at once; anything else that cannot be
  // read as a file (a directory, a FIFO, a device) is said, naming it.
  platform::LocalFile lf = platform::open_local_file(kItemsFile, platform::FileAccess::Read);
  if (lf.f == nullptr) {
    if (lf.missing) return;
    ui::savescr();
    const std::string msg = std::string("Nao foi possivel abrir\r\n") + kItemsFile + ":\r\n" + lf.reason;
    ui::MsgBox(msg.c_str());
    wait_key();
    ui::rstscr();
    return;
  }
  std::FILE* f = lf.f;
  long n = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) n = std::ftell(f) / kItemRecordSize;
  if (n <= 0) {
    std::fclose(f);
    return;
  }
  for (long i = 0; i < n; ++i) {
    if (i % kItemsPerPage == 0) {
      wait_key();
      ui::CreateWindow(1, 1, 80, 24);
    }
    const item_de_venda r = read_record(f, i);
    ui::cprintf("%1.4ld ", i);
    print2(r.codigo, sizeof r.codigo);
    ui::putch(' ');
    print2(r.descricao, sizeof r.descricao);
    ui::putch(' ');
    print2(r.aliquota, sizeof r.aliquota);
    ui::putch(' ');
    print2(r.quantidade, sizeof r.quantidade);
    ui::putch(' ');
    print2(r.vlr_unit, sizeof r.vlr_unit);
    ui::putch(' ');
    print2(r.desc_valor, sizeof r.desc_valor);
    ui::cputs("\r\n");
  }
  std::fclose(f);
}

}  // namespace shell
