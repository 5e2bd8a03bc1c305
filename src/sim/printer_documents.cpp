// The commands of the non-fiscal vouchers, dispatched before the printer's
// main table: a few commands of that table (the report's close, its text)
// act differently while one of these documents is open.
#include "sim/printer.h"

namespace sim {

bool Printer::run_documents(uint8_t cmd, std::string_view a, Outcome& o) {
  switch (cmd) {
    case 20:  // a report's text: not inside an unlinked voucher
      if (doc_ != Doc::nf_voucher) return false;
      o = {rc_nonfiscal_open, {}, false, {}};
      return true;
    case 21:  // closes a report or a linked voucher
      if (doc_ == Doc::linked_voucher) {
        o = close_linked_voucher();
      } else if (doc_ == Doc::nf_voucher) {
        o = {rc_nonfiscal_open, {}, false, {}};
      } else {
        return false;
      }
      return true;
    case 74: o = move_payment(a); return true;
    case 77: o = voucher_open(a); return true;
    case 78: o = voucher_register(a); return true;
    case 79: o = voucher_start_closing(a); return true;
    case 81: o = voucher_cancel(a); return true;
    case 91: o = linked_voucher_copy(false); return true;
    case 92: o = linked_voucher_copy(true); return true;
    case 102: o = reverse_linked_voucher(a); return true;
    case 107: o = step_subtotal(voucher_steps()); return true;
    case 108: o = step_subtotal_adjust(voucher_steps(), a); return true;
    case 109: o = step_cancel_subtotal_adjust(voucher_steps(), a); return true;
    case 110: o = step_totalize(voucher_steps()); return true;
    case 116: o = voucher_cancel_item(a); return true;
    case 117: o = step_item_adjust(voucher_steps(), a); return true;
    case 118: o = step_cancel_item_adjust(voucher_steps(), a); return true;
    default: return false;
  }
}

}  // namespace sim
