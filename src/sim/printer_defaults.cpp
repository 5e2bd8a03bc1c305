#include "sim/printer_data.h"

namespace sim {

PrinterData default_printer(bool mfd) {
  PrinterData d;
  d.serial = mfd ? "SM0310000123456" : "SO0210000065432";
  d.mfd_serial = mfd ? "MD0310000123456" : "";
  d.model_name = mfd ? "ECF-SIM MFD IMPRESSORA FISCAL COM MFD" : "ECF-SIM IMPRESSORA FISCAL";
  d.firmware = mfd ? 30100 : 20400;
  d.cnpj = "12.345.678/0001-95";
  d.ie = "123.456.789.110";
  d.im = "1234567";
  // The header as an owner programs it: line feeds between its lines and
  // two-byte control sequences (ESC E, ESC F: bold on and off) around the
  // trade name.
  d.header = std::string("\x1B" "E") + "PADARIA BOM P\xC7O LTDA" +  // "PÃO"
             "\x1B" "F" + "\n" + "Rua das Ac\xA0" "cias, 100 - Centro\n" +  // "Acácias"
             "S\xC6o Paulo - SP\n";                                   // "São"
  d.currency = "R$";
  d.currency_singular = "Real";
  d.currency_plural = "Reais";
  d.ecf_number = 1;
  d.store = 1;
  d.cro = 1;
  d.minutes_on = 5321;
  d.minutes_printing = 312;
  d.rounding = false;

  // Rate codes 01 to 04: three ICMS rates and one service (ISS) rate.
  d.rates = {{1800, false}, {1200, false}, {700, false}, {500, true}};

  d.forms.resize(4);
  d.forms[0].name = "Dinheiro";
  d.forms[1].name = "Cheque";
  d.forms[2].name = "Ticket";
  d.forms[3].name = "Cartao";
  d.forms[3].tef = true;

  d.nf[0].name = "Recebimento";
  d.nf[1].name = "Conta de Luz";
  d.nf[2].name = "Taxa de Entrega";
  d.nf[kNfTotals - 2].name = "Sangria";
  d.nf[kNfTotals - 1].name = "Suprimento";

  d.reports[0].name = "Relatorio Geral";
  d.reports[1].name = "Fechamento Caixa";

  d.deps[0].name = "Geral";
  d.deps[1].name = "Mercearia";
  d.deps[2].name = "Bebidas";
  d.deps[3].name = "Padaria";
  return d;
}

}  // namespace sim
