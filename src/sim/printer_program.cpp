// Programming commands, and the answer to a
// command the simulator does not know.
#include "sim/printer.h"

namespace sim {

namespace {

Outcome refuse(uint16_t rc, bool text = false) { return {rc, {}, text, {}}; }

}  // namespace

Outcome Printer::add_rate(std::string_view a) {
  uint64_t bps = 0;
  if (a.size() != 5) return refuse(rc_param_count);
  if (!parse_digits(a.substr(0, 4), bps) || (a[4] != '0' && a[4] != '1')) return refuse(rc_param_type);
  if (doc_ != Doc::none) return refuse(doc_ == Doc::coupon ? rc_coupon_open : rc_nonfiscal_open);
  // Rates change what the day's totalizers mean, so they are taken only
  // before the day's first document.
  if (!d_.movement.empty()) return refuse(rc_movement_today);
  if (d_.rates.size() >= kTaxed) return refuse(rc_rates_full);
  d_.rates.push_back({unsigned(bps), a[4] == '1'});
  touch();
  return {};
}

Outcome Printer::program_form(std::string_view a) {
  if (a.size() != 16 && a.size() != 17) return refuse(rc_param_count);
  if (a.size() == 17 && a[16] != '0' && a[16] != '1') return refuse(rc_param_type);
  if (doc_ == Doc::coupon) return refuse(rc_coupon_open);
  std::string name(trim(a.substr(0, 16)));
  if (name.empty()) return refuse(rc_param_type);
  for (const PaymentForm& f : d_.forms)
    if (upper(trim(f.name)) == upper(name)) return refuse(rc_form_name_taken);
  if (d_.forms.size() >= kMaxForms) return refuse(rc_forms_full);
  PaymentForm f;
  f.name = name;
  f.tef = a.size() == 17 && a[16] == '1';
  d_.forms.push_back(f);
  Outcome o;
  std::string n = zero_pad(d_.forms.size(), 2);  // the number the form got
  o.data.assign(n.begin(), n.end());
  touch();
  return o;
}

Outcome Printer::program_forms(std::string_view a) {
  // Forms 02 onwards, 16 characters each, or 17 with a TEF flag after each.
  size_t w = a.size() % 16 == 0 ? 16 : a.size() % 17 == 0 ? 17 : 0;
  if (w == 0 || a.size() / w > kMaxForms - 1) return refuse(rc_param_count);
  if (doc_ != Doc::none) return refuse(doc_ == Doc::coupon ? rc_coupon_open : rc_nonfiscal_open);
  if (!d_.movement.empty()) return refuse(rc_movement_today);
  std::vector<PaymentForm> forms(d_.forms.begin(), d_.forms.begin() + (d_.forms.empty() ? 0 : 1));
  for (size_t at = 0; at < a.size(); at += w) {
    PaymentForm f;
    f.name = std::string(trim(a.substr(at, 16)));
    f.tef = w == 17 && a[at + 16] == '1';
    if (f.name.empty()) return refuse(rc_param_type);
    forms.push_back(f);
  }
  d_.forms = std::move(forms);
  touch();
  return {};
}

Outcome Printer::program(uint8_t cmd, std::string_view a) {
  auto idle = [&]() -> uint16_t {
    if (doc_ == Doc::coupon) return rc_coupon_open;
    if (doc_ != Doc::none) return rc_nonfiscal_open;
    return rc_ok;
  };
  uint64_t n = 0;
  switch (cmd) {
    case 1:  // currency symbol
      if (a.size() != 2) return refuse(rc_param_count);
      if (uint16_t rc = idle()) return refuse(rc);
      if (!d_.movement.empty()) return refuse(rc_movement_today);
      d_.currency = std::string(a);
      break;
    case 18:  // daylight-saving time on or off
      if (uint16_t rc = idle()) return refuse(rc);
      if (!d_.movement.empty()) return refuse(rc_summer_only_after_z);
      d_.summer = !d_.summer;
      break;
    case 39:  // truncation or rounding
      if (a.size() != 1) return refuse(rc_param_count);
      if (a[0] != '0' && a[0] != '1') return refuse(rc_param_type);
      if (!d_.movement.empty()) return refuse(rc_movement_today);
      d_.rounding = a[0] == '1';
      break;
    case 40:  // name of a non-fiscal totalizer
      // The code ("01" or "#1") and a name of up to 19.
      if (a.size() < 3 || a.size() > 21) return refuse(rc_param_count);
      if (!totalizer_code(a.substr(0, 2), n) || n < 1 || n > kNfTotals - 2) return refuse(rc_param_type);
      if (!d_.movement.empty()) return refuse(rc_movement_today);
      d_.nf[n - 1].name = std::string(trim(a.substr(2)));
      break;
    case 58:  // currency name, singular
      if (a.size() != 19) return refuse(rc_param_count);
      d_.currency_singular = std::string(trim(a));
      break;
    case 59:  // currency name, plural
      if (a.size() != 22) return refuse(rc_param_count);
      d_.currency_plural = std::string(trim(a));
      break;
    case 60: case 61: case 75: case 124:  // one binary byte each
      if (a.size() != 1) return refuse(rc_param_count);
      if (cmd == 124 && (a[0] < 1 || a[0] > 3)) return refuse(rc_param_type);
      (cmd == 60 ? d_.line_spacing : cmd == 61 ? d_.coupon_spacing : cmd == 75 ? d_.cheque_time
                                                                               : d_.needle_force) =
          uint8_t(a[0]);
      break;
    case 64:  // authentication character, 18 dot columns
      if (a.size() != 18) return refuse(rc_param_count);
      break;
    case 65:  // department name
      if (a.size() != 12) return refuse(rc_param_count);
      if (!parse_digits(a.substr(0, 2), n) || n < 1 || n > kDepartments) return refuse(rc_param_type);
      d_.deps[n - 1].name = std::string(trim(a.substr(2)));
      break;
    case 70:  // reset a printer in error: this one never is
      return {};
    case 82:  // management report name
      if (a.size() < 2 || a.size() > 19) return refuse(rc_param_count);
      if (!parse_digits(a.substr(0, 2), n) || n < 1 || n > kReports) return refuse(rc_param_type);
      d_.reports[n - 1].name = std::string(trim(a.substr(2)));
      break;
    case 121:  // partial cut
      if (a.size() != 1) return refuse(rc_param_count);
      if (a[0] != '0' && a[0] != '1') return refuse(rc_param_type);
      d_.partial_cut = a[0] == '1';
      break;
    default:
      return refuse(rc_invalid_command);  // "Comando Inexistente", never silence
  }
  touch();
  return {};
}

}  // namespace sim
