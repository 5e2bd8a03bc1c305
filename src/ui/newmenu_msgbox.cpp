// The message box, sized to its text.  A reason from the system (a
// /dev/serial/by-id path and its error) can be far wider than the classic
// box: drawn there it ran over the frame and the button.
#include <algorithm>

#include "platform/platform.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace ui {

namespace {

constexpr int kBlack = 0;
constexpr int kLightGrey = 7;

// The classic box: frame at columns 25..55, rows 11..20; text from the
// inner column 7, row 3; the button at inner column 14, row 7.
constexpr int kLeft = 25, kTop = 11, kWidth = 31, kInnerHeight = 8;
constexpr int kTextCol = 7, kTextRow = 3, kOkCol = 14;
constexpr size_t kClassicText = kWidth - 2 - (kTextCol - 1) - 1;  // 23 characters
constexpr size_t kClassicLines = 3;
// The widest box leaves the shadow (2 columns) on the screen: frame from
// column 1 to 78, so a line has 78 - 2 - 6 - 2 = 68 characters.
constexpr size_t kMaxText = platform::kCols - 2 - 2 - (kTextCol - 1) - 2;
// The shadow's row stays on the screen too.
constexpr int kMaxLines = platform::kRows - 1 - 2 - 5;

// One line cut to `width`: after the last "/" that fits, else at the last
// blank, else hard.
void wrap(std::string line, size_t width, std::vector<std::string>& out) {
  while (line.size() > width) {
    size_t cut = line.rfind('/', width - 1);
    size_t next = cut == std::string::npos ? cut : cut + 1;
    if (cut == std::string::npos || cut == 0) {
      cut = line.rfind(' ', width);
      next = cut == std::string::npos || cut == 0 ? std::string::npos : cut + 1;
      if (next == std::string::npos) cut = next = width;
    } else {
      cut = next;  // the slash stays at the end of the line
    }
    out.push_back(line.substr(0, cut));
    line.erase(0, next);
  }
  out.push_back(line);
}

}  // namespace

std::vector<std::string> msgbox_lines(const std::string& msg, size_t width) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (;;) {
    size_t end = msg.find('\n', at);
    std::string line = msg.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The callers indented their later lines by hand to meet the first one
    // at the text column; every line is placed there now.
    const size_t first = line.find_first_not_of(' ');
    line.erase(0, first == std::string::npos ? line.size() : first);
    wrap(line, width, lines);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

void MsgBox(const char* msg) {
  std::vector<std::string> lines = msgbox_lines(msg ? msg : "", kMaxText);
  if (lines.size() > size_t(kMaxLines)) lines.resize(size_t(kMaxLines));
  size_t longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, l.size());

  const bool classic = longest <= kClassicText && lines.size() <= kClassicLines;
  const int n = static_cast<int>(lines.size());
  const int width = classic ? kWidth : std::max(kWidth, static_cast<int>(longest) + 2 + (kTextCol - 1) + 2);
  const int inner_height = classic ? kInnerHeight : std::max(kInnerHeight, n + 5);
  const int left = classic ? kLeft : (platform::kCols - 2 - width) / 2 + 1;
  // Lowest frame row: the shadow's row below it stays on the screen.
  const int top = std::min(kTop, platform::kRows - 1 - (inner_height + 2) + 1);
  CreateWindow(left, top, left + width - 1, top + inner_height + 1);
  for (int i = 0; i < n; ++i) {
    gotoxy(kTextCol, kTextRow + i);
    cputs(lines[static_cast<size_t>(i)].c_str());
  }
  // The button on a line of its own, one blank line below the text.
  const int ok_row = std::max(kTextRow + 4, kTextRow + n + 1);
  gotoxy(classic ? kOkCol : (width - 2 - 6) / 2 + 1, ok_row);
  textcolor(kBlack);
  textbackground(kLightGrey);
  cputs("  Ok  ");
  // The key is the caller's: wait until one is there, but do not take it.
  // The second byte of an extended key already read counts as waiting.
  if (console().pending_scan >= 0) return;
  flush();
  platform::current().keyboard->wait_key(-1);
}

}  // namespace ui
