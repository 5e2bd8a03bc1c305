// Framed windows, the backdrop, the message box and the one-level screen
// save.  Everything is drawn through the console's own window and cursor
// rules, so the frame relies on them: the shadow of a window at the screen
// edge is refused by window() and the clearing falls on the window active
// before, exactly as the dialogues have always looked.
#include "ui/newmenu.h"

#include <cstring>
#include <exception>

#include "platform/platform.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/ui_state.h"

namespace ui {

SavedScreen& tela = ui_state().tela;
Rect& lastwindow = ui_state().lastwindow;

namespace {

constexpr unsigned char kTopLeft = 0xDA;
constexpr unsigned char kTopRight = 0xBF;
constexpr unsigned char kBottomLeft = 0xC0;
constexpr unsigned char kBottomRight = 0xD9;
constexpr unsigned char kHorizontal = 0xC4;
constexpr unsigned char kVertical = 0xB3;
constexpr unsigned char kMediumShade = 0xB1;

DiscardHook& g_discard_hook = ui_state().discard_hook;

}  // namespace

void Area(int ci, int li, int cf, int lf, int cor_texto, int cor_fundo) {
  textcolor(cor_texto);
  textbackground(cor_fundo);
  window(ci, li, cf, lf);
}

void JanelaMenu(int ci, int li, int cf, int lf, int cor_texto, int cor_fundo, const char* name_win) {
  const int w = cf - ci;
  const int h = lf - li;
  const char* title = name_win ? name_win : "";
  const int len = static_cast<int>(std::strlen(title));

  // Shadow.  Past column 80 or row 25 window() refuses it and the clearing
  // lands on whatever window was active: a known look of windows drawn at
  // the right edge, kept as it is.
  window(ci + 2, li + 1, cf + 2, lf + 1);
  textcolor(BLACK);
  textbackground(BLACK);
  clrscr();

  // One row taller than the frame, so the bottom-right corner does not
  // scroll the window.  A frame on the screen's last row cannot have that
  // spare row: the taller window would be refused and the frame drawn into
  // whatever window was active, so it gets its own rows and the corner is
  // put in place without moving the cursor past it.
  const bool on_last_row = lf + 1 > platform::kRows;
  Area(ci, li, cf, on_last_row ? lf : lf + 1, cor_texto, cor_fundo);

  const int p = (w - len) / 2;
  gotoxy(1, 1);
  putch(kTopLeft);
  for (int col = 2; col <= p + 1; ++col) putch(kHorizontal);
  gotoxy(p > 0 ? p + 2 : 2, 1);
  cputs(title);
  for (int col = wherex(); col <= w && wherey() == 1; ++col) putch(kHorizontal);
  gotoxy(w + 1, 1);
  putch(kTopRight);

  for (int row = 2; row <= h; ++row) {
    gotoxy(1, row);
    putch(kVertical);
    gotoxy(w + 1, row);
    putch(kVertical);
  }

  gotoxy(1, h + 1);
  putch(kBottomLeft);
  for (int col = 2; col <= w; ++col) putch(kHorizontal);
  if (on_last_row && console().win == Rect{ci, li, cf, lf}) {
    console().cells[static_cast<size_t>((lf - 1) * platform::kCols + (cf - 1))] = {kBottomRight,
                                                                                   console().attr()};
    mark_changed();
  } else {
    gotoxy(w + 1, h + 1);
    putch(kBottomRight);
  }

  window(ci + 1, li + 1, cf - 1, lf - 1);
  clrscr();
}

void CreateWindow(int ci, int li, int cf, int lf) { JanelaMenu(ci, li, cf, lf, WHITE, CYAN, ""); }

void TelaFundo() {
  window(1, 1, platform::kCols, platform::kRows);
  textcolor(WHITE);
  textbackground(CYAN);
  // Written straight into the cells: putting 2000 glyphs through the cursor
  // would scroll the screen at its last cell.
  const uint8_t attr = console().attr();
  for (auto& c : console().cells) c = {kMediumShade, attr};
  mark_changed();
  gotoxy(1, 1);
}

void LimpaTela() {
  window(1, 1, platform::kCols, platform::kRows);
  textcolor(WHITE);
  textbackground(BLACK);
  clrscr();
}

void savescr() {
  const Console& c = console();
  tela.left = static_cast<int16_t>(c.win.left);
  tela.top = static_cast<int16_t>(c.win.top);
  tela.right = static_cast<int16_t>(c.win.right);
  tela.bottom = static_cast<int16_t>(c.win.bottom);
  tela.x = static_cast<uint16_t>(c.x);
  tela.y = static_cast<uint16_t>(c.y);
  tela.ch = c.cells;
  lastwindow = c.win;
}

void rstscr() {
  lastwindow = {tela.left, tela.top, tela.right, tela.bottom};
  window(tela.left, tela.top, tela.right, tela.bottom);
  console().cells = tela.ch;
  mark_changed();
  gotoxy(tela.x, tela.y);
}

TelaDoComando::TelaDoComando() {
  const Console& c = console();
  cells_ = c.cells;
  win_ = c.win;
  x_ = c.x;
  y_ = c.y;
  fg_ = c.fg;
  bg_ = c.bg;
  tela_ = tela;
  lastwindow_ = lastwindow;
  excecoes_ = std::uncaught_exceptions();
}

TelaDoComando::~TelaDoComando() {
  if (std::uncaught_exceptions() > excecoes_) return;
  Console& c = console();
  c.cells = cells_;
  c.win = win_;
  c.x = x_;
  c.y = y_;
  c.fg = fg_;
  c.bg = bg_;
  tela = tela_;
  lastwindow = lastwindow_;
  mark_changed();
}

void collor_default() {
  textcolor(WHITE);
  textbackground(BLUE);
}

void collor_gray() {
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
}

void set_menu_discard_hook(DiscardHook hook) { g_discard_hook = hook; }

void run_menu_discard_hook() {
  if (g_discard_hook) g_discard_hook();
}

}  // namespace ui
