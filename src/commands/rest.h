// The restaurant commands: tables kept in the printer's memory (sales per
// table, the table check, joins and transfers, the conference coupon, the
// table's fiscal coupon and its fractional closing), and the three text
// answers saved to "relmesas.txt", "cardapio.txt" and "rvmesa.txt".
//
// The printer holds every table; the program only types the parameters,
// sends one payload (built in commands/rest_payloads.h) and shows the
// status.  Escape in any amount or text field abandons the command: no
// record that was only half typed is ever sent.
#pragma once

namespace cmd {

// The restaurant menu (demonstration menu entry 9), until Escape.  Each
// letter key runs the entry whose label shows it.
void Rest();
// Its "Recebe Informacoes" sub-menu.
void Ret_info();

void RegistraVenda();
void CancelaVenda();
void TransferenciaItens();
void ConferenciaMesa();
void JuntaTransfereMesa();
void CupomFiscalR();
void RelatorioMesasAberto();
void ImprimeCardapio();
void CancelaCupomR();
void ComprovanteNF();
void AbreCCM();
void FechaCCM();
void FechaFrac();

void RecebeMemoriaLivre();
void RelMesasAbertoSerial();
void CardapioPelaSerial();
void RecebeRegMesa();

// The files the text answers go to.
extern const char kRelMesas[];
extern const char kCardapio[];
extern const char kRvMesa[];

}  // namespace cmd
