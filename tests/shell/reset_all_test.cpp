// One reset for the whole program's state: what a case left in any
// subsystem (screen and keyboard, link, variable images, detail-tape
// parameters, local settings) is gone for the next.  A subsystem whose
// object does not register its reset would keep it here.
#include "platform/reset_all.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "info/cmdinfo_mfd.h"
#include "info/cmdinfo_records.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/serial.h"
#include "shell/cadastro.h"
#include "support/headless_fixture.h"
#include "tape/fita_parfit.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace {

// Compares the raw bytes of the object, so padding counts as well as fields. It suits types whose
// cleared state is zero bytes throughout; a member whose empty state holds a pointer would fail
// it.
template <typename T>
bool all_zero(const T& v) {
  const auto* b = reinterpret_cast<const unsigned char*>(&v);
  for (size_t i = 0; i < sizeof v; ++i)
    if (b[i] != 0) return false;
  return true;
}

class ResetAll : public testing_support::HeadlessTest {};

TEST_F(ResetAll, GivesEverySubsystemTheStateTheProgramStartsWith) {
  // Every value set here differs from what is expected after the reset, so a subsystem left out of
  // it shows up below.
  ui::modo_getch = 2;
  ui::Erro = 1;
  ui::window(10, 10, 20, 12);
  ui::cputs("x");
  ui::savescr();
  comm::set_port_path(0, "/nowhere/ttyX");
  comm::com_info[0].path = "/nowhere/ttyX";
  comm::flgabort = 1;
  comm::protocolFull = 1;
  comm::Answ = 0x15;
  comm::which_com = 3;
  info::info.serie[0] = '7';
  info::fp.descr[0][0] = 'D';
  // A late element is marked, and all_zero later covers the whole array, so a reset that clears
  // just the first entries fails.
  info::rcb[49].CNF[0] = 1;
  info::dep[19].descricao[0] = 'Q';
  info::info_completa = true;
  info::infoMFD.COO[0] = 9;
  info::infoMFD_completa = true;
  tape::guarda(tape::p.al[0], tape::kLarguraAliquota, "1800T");
  tape::p.trunc = 1;
  shell::cfg.horverao = '1';
  std::memcpy(shell::bdados[0].codigo, "0001", 4);
  shell::livre = 7;

  platform::reset_all();

  EXPECT_EQ(ui::modo_getch, 0);
  EXPECT_EQ(ui::Erro, 0);
  EXPECT_EQ(ui::console().win, ui::Rect{});
  EXPECT_FALSE(env.shows("x"));
  EXPECT_EQ(ui::tela.ch[0], platform::Cell{});
  EXPECT_EQ(comm::flgabort, 0);
  EXPECT_EQ(comm::protocolFull, 0);
  EXPECT_EQ(comm::Answ, 0);
  EXPECT_EQ(comm::which_com, 0);
  EXPECT_EQ(comm::com_info[0].path, "/dev/ttyS0") << "the configured path starts over too";
  EXPECT_TRUE(all_zero(info::info));
  EXPECT_TRUE(all_zero(info::fp));
  EXPECT_TRUE(all_zero(info::rcb));
  EXPECT_TRUE(all_zero(info::dep));
  EXPECT_FALSE(info::info_completa);
  EXPECT_TRUE(all_zero(info::infoMFD));
  EXPECT_FALSE(info::infoMFD_completa);
  EXPECT_TRUE(all_zero(tape::p));
  EXPECT_EQ(shell::cfg.horverao, ' ') << "settings start as blanks, as new files give";
  // The shell's records start over as spaces, not zero bytes, so all_zero cannot check them. The
  // string is built with a length of 4 because the comparison covers exactly the four bytes
  // overwritten above.
  EXPECT_EQ(std::string(shell::bdados[0].codigo, 4), "    ");
  EXPECT_EQ(shell::livre, 0);
}

}  // namespace
