// One coupon, from its opening to the end of its closing, as the operator
// types it in the coupon menu: two items (one with a discount on the item,
// at a tax substitution), a 10 % discount on the total, 20,00 in cash with
// a text, the promotional message; and what the printer's paper shows of
// it.  The end-to-end case types it into the console's own code, the
// terminal case into the real console in tmux.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// One command of the menu: its keys, the menu choice first, until the
// command is sent.  A key is a text typed as it stands, or "Enter", or
// "M-s" (Alt+S, which ends a free text).
struct CouponCommand {
  const char* what;
  std::vector<std::string> keys;
};

inline const std::vector<CouponCommand>& coupon_commands() {
  static const std::vector<CouponCommand> commands = {
      {"open, without the consumer's CPF", {"0", "0"}},
      {"item 1: 2 x 3,50 at the first programmed rate",
       {"1", "7891234567890", "Banana prata", "Enter", "01", "2", "Enter", "350", "Enter", "p", "Enter"}},
      {"item 2: 1 x 12,50 with 0,50 off, tax substitution",
       {"1", "0000000000002", "Cafe torrado", "Enter", "ff", "1", "Enter", "1250", "Enter", "v", "50",
        "Enter"}},
      {"closing with a 10 % discount: 19,00 - 1,90", {"4", "dp1000", "Enter"}},
      {"20,00 in cash, with a text", {"5", "01", "2000", "Enter", "Pago no caixa 3", "M-s"}},
      {"the end, with the promotional message", {"6", "Volte sempre!", "M-s"}},
  };
  return commands;
}

// What the paper shows of it, each somewhere.
inline const std::vector<std::string>& coupon_paper_lines() {
  static const std::vector<std::string> lines = {
      "CUPOM FISCAL", "7891234567890 Banana prata", "0000000000002 Cafe torrado", "DESCONTO", "17,10",
      "Dinheiro",     "20,00",                      "Pago no caixa 3",            "2,90",     "Volte sempre!",
      "CCF:"};
  return lines;
}

}  // namespace testing_support
