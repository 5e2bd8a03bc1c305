// The command table.  Each row is one command (or one layout of it) as the
// console's handlers and scripts build it: names first, then the fields in
// payload order after the lead byte and the command byte.
#include "protocol/commands.h"

#include "platform/cp850.h"

namespace protocol {

namespace {

using K = FieldKind;
using R = ReplyData;

// Shorthands for the rows below; each gives one field.
constexpr FieldSpec T(const char* n, uint16_t w) { return {n, K::Text, w}; }
constexpr FieldSpec Open(const char* n, uint16_t w) { return {n, K::Text, w, 0, false, true}; }
constexpr FieldSpec Rest(const char* n) { return {n, K::Text}; }
constexpr FieldSpec D(const char* n, uint16_t w) { return {n, K::Digits, w}; }
constexpr FieldSpec A(const char* n, uint16_t w, uint8_t dec) { return {n, K::Amount, w, dec}; }
constexpr FieldSpec F(const char* n) { return {n, K::Flag, 1}; }
constexpr FieldSpec B(const char* n) { return {n, K::Byte, 1}; }
constexpr FieldSpec Bytes(const char* n, uint16_t w) { return {n, K::Bytes, w}; }
constexpr FieldSpec Z(const char* n) { return {n, K::Text, 0, 0, true}; }

// The consumer window's four open fields.  Each is padded to its width
// when a later one was typed, and the payload ends after the last one
// typed: every field keeps its place.
constexpr FieldSpec kConsumidor[] = {Open("CPF", 29), Open("nome", 30), Open("endereco", 40),
                                     Open("endereco2", 40)};

constexpr FieldSpec kReducao[] = {{"data_hora", K::DateTime, 12}};
constexpr FieldSpec kAliquota[] = {A("aliquota", 4, 2), F("iss")};
constexpr FieldSpec kLeitMem[] = {D("inicio", 6), D("fim", 6), F("tipo")};
constexpr FieldSpec kItemP[] = {T("codigo", 13),  T("descricao", 29),     T("aliquota", 2),
                                A("qtde", 4, 0),  A("unitario", 8, 2),    A("desconto_pct", 4, 2)};
constexpr FieldSpec kItemV[] = {T("codigo", 13),  T("descricao", 29),     T("aliquota", 2),
                                A("qtde", 4, 0),  A("unitario", 8, 2),    A("desconto", 8, 2)};
constexpr FieldSpec kItem2P[] = {T("codigo", 13), T("descricao", 29),     T("aliquota", 2),
                                 A("qtde", 7, 3), A("unitario", 8, 3),    A("desconto_pct", 4, 2)};
constexpr FieldSpec kItem2V[] = {T("codigo", 13), T("descricao", 29),     T("aliquota", 2),
                                 A("qtde", 7, 3), A("unitario", 8, 3),    A("desconto", 8, 2)};
constexpr FieldSpec kMfDump[] = {T("memoria", 2)};
constexpr FieldSpec kMfDump2[] = {T("memoria", 2), F("tamanho")};
constexpr FieldSpec kAutentica[] = {D("avanco", 2), Rest("linha")};
constexpr FieldSpec kTexto[] = {Rest("texto")};
constexpr FieldSpec kGaveta[] = {B("tempo")};
// One payment form or up to nine, each name (16) then its amount (14),
// padded up to the last one given.
constexpr FieldSpec kReceb[] = {
    T("tipo", 2),        A("valor", 14, 2),    Open("forma", 16),   {"valor1", K::Amount, 14, 2, false, true},
    Open("forma2", 16),  A("valor2", 14, 2),   Open("forma3", 16),  A("valor3", 14, 2),
    Open("forma4", 16),  A("valor4", 14, 2),   Open("forma5", 16),  A("valor5", 14, 2),
    Open("forma6", 16),  A("valor6", 14, 2),   Open("forma7", 16),  A("valor7", 14, 2),
    Open("forma8", 16),  A("valor8", 14, 2),   Open("forma9", 16),  A("valor9", 14, 2)};
constexpr FieldSpec kItemNum4[] = {D("item", 4)};
constexpr FieldSpec kFechaPct[] = {F("acr_desc"), A("percentual", 4, 2)};
constexpr FieldSpec kFechaVal[] = {F("acr_desc"), A("valor", 14, 2)};
constexpr FieldSpec kFecha2Pct[] = {F("tipo"), A("acrescimo", 4, 2), A("desconto", 4, 2)};
constexpr FieldSpec kFecha2Val[] = {F("tipo"), A("acrescimo", 14, 2), A("desconto", 14, 2)};
constexpr FieldSpec kEncerra[] = {{"mensagem", K::Text, 0, 0, false, false, nullptr, "\x0A\xFF"},
                                  Bytes("fim", 2)};
constexpr FieldSpec kRegistro[] = {B("registro")};
constexpr FieldSpec kBilhete[] = {F("canhoto"),          F("valor_pago"),       F("enfatiza"),
                                  T("de", 40),           T("para", 40),         T("linha", 40),
                                  T("prefixo", 40),      T("agente", 40),       T("agencia", 40),
                                  {"embarque", K::DateTime, 12},                D("poltrona", 2),
                                  D("plataforma", 3),    D("tipo", 1),          Open("uf", 2),
                                  Open("RG", 29),        Open("nome", 30),      Open("endereco", 40),
                                  Open("endereco2", 40)};
constexpr FieldSpec kTrunca[] = {F("arredonda")};
constexpr FieldSpec kNomeia[] = {T("totalizador", 2), Open("nome", 19)};
constexpr FieldSpec kSpacing[] = {B("espaco")};
constexpr FieldSpec kAcrescimoIOF[] = {F("sub"), A("acrescimo", 10, 2)};
constexpr FieldSpec kUnidade[] = {F("sub"), T("unidade", 2)};
constexpr FieldSpec kDescricao200[] = {F("sub"), Rest("descricao")};
constexpr FieldSpec kSub[] = {F("sub")};
constexpr FieldSpec kSuperVenda[] = {T("st", 2),          A("unitario", 9, 3), A("qtde", 7, 3),
                                     A("desconto", 10, 2), A("acrescimo", 10, 2), D("depto", 2),
                                     D("dummy", 20),      T("unidade", 2),     Z("codigo"),
                                     Z("descricao")};
constexpr FieldSpec kCharAut[] = {Bytes("padrao", 18)};
constexpr FieldSpec kNomeiaDepto[] = {T("dp", 2), T("descricao", 10)};
constexpr FieldSpec kComprovante[] = {Open("forma", 16),    A("valor", 14, 2),      A("coo", 6, 0),
                                      Open("CPF", 29),      Open("nome", 30),       Open("endereco", 40),
                                      Open("endereco2", 40)};
constexpr FieldSpec kForma16[] = {T("forma", 16)};
constexpr FieldSpec kPrgForma[] = {T("nome", 16), F("tef")};
constexpr FieldSpec kForma[] = {T("forma", 2), A("valor", 14, 2), Rest("texto")};
constexpr FieldSpec kNomes[] = {Rest("nomes")};
constexpr FieldSpec kEstorno[] = {T("de", 16), T("para", 16), A("valor", 14, 2)};
constexpr FieldSpec kEfetuaNF[] = {A("totalizador", 2, 0), A("valor", 14, 2)};
constexpr FieldSpec kNomeiaRel[] = {A("relatorio", 2, 0), Rest("nome")};
constexpr FieldSpec kRelatorio[] = {A("relatorio", 2, 0)};
constexpr FieldSpec kParcelada[] = {A("forma", 2, 0), A("valor", 14, 2), A("parcelas", 2, 0),
                                    Rest("texto")};
constexpr FieldSpec kItemAdjP[] = {F("acr_desc"), A("item", 3, 0), A("percentual", 4, 2)};
constexpr FieldSpec kItemAdjV[] = {F("acr_desc"), A("item", 3, 0), A("valor", 8, 2)};
constexpr FieldSpec kAcrDesc[] = {F("acr_desc")};
constexpr FieldSpec kAcrDescItem[] = {F("acr_desc"), A("item", 3, 0)};
constexpr FieldSpec kCorte[] = {F("habilita")};
constexpr FieldSpec kForca[] = {B("forca")};
constexpr FieldSpec kMoeda[] = {T("simbolo", 2)};

// The cheque record after the command (and, for some mechanisms, a type
// byte): amount, payee, city, date, then the 13 raw coordinates and the
// optional message with its zero terminator.
#define ECF_CHEQUE_FIELDS                                                                       \
  A("valor", 14, 2), T("favorecido", 45), T("localidade", 27), D("dia", 2), D("mes", 2),       \
      D("ano", 4), B("valor_x"), B("ext1_x"), B("ext2_x"), B("fav_x"), B("local_x"), B("dia_x"), \
      B("mes_x"), B("ano_x"), B("valor_y"), B("ext1_y"), B("ext2_y"), B("fav_y"), B("local_y"),  \
      Z("opcional")
constexpr FieldSpec kCheque[] = {ECF_CHEQUE_FIELDS};
constexpr FieldSpec kChequeTipo[] = {F("tipo"), ECF_CHEQUE_FIELDS};
constexpr FieldSpec kChequeTq6000[] = {B("verso"), B("avanco"), ECF_CHEQUE_FIELDS};
#undef ECF_CHEQUE_FIELDS
constexpr FieldSpec kMoedaSingular[] = {T("nome", 19)};
constexpr FieldSpec kMoedaPlural[] = {T("nome", 22)};
constexpr FieldSpec kTempo[] = {B("tempo")};
constexpr FieldSpec kEndosso[] = {B("verso"), B("avanco"), Rest("mensagem")};
constexpr FieldSpec kRam[] = {T("area", 3), Bytes("endereco", 4)};

// The table sale record of the restaurant commands, after "P" and the
// sub-command.
#define ECF_RESTAURANTE_FIELDS                                                            \
  F("sub"), D("mesa", 4), A("vlr_unit", 8, 2), F("flgad"), A("acr_desc", 8, 2),          \
      A("qtde", 6, 3), D("codigo", 14), T("descricao", 17), T("aliquota", 2)
constexpr FieldSpec kRestVenda[] = {ECF_RESTAURANTE_FIELDS};
constexpr FieldSpec kRestTransf[] = {ECF_RESTAURANTE_FIELDS, D("mesa2", 4)};
#undef ECF_RESTAURANTE_FIELDS
constexpr FieldSpec kRestMesa[] = {F("sub"), D("mesa", 4)};
constexpr FieldSpec kRestConfPct[] = {F("sub"), D("mesa", 4), F("acr_desc"), A("percentual", 4, 2)};
constexpr FieldSpec kRestConfVal[] = {F("sub"), D("mesa", 4), F("acr_desc"), A("valor", 14, 2)};
constexpr FieldSpec kRestJunta[] = {F("sub"), D("origem", 4), D("destino", 4)};
constexpr FieldSpec kRestCupom[] = {F("sub"), D("mesa", 4), T("CGC_CPF", 29)};
constexpr FieldSpec kRestRelatorio[] = {F("sub"), F("completo")};
constexpr FieldSpec kRestFechaCCM[] = {F("sub"), F("acr_desc"), A("valor", 14, 2)};
// The count, then that many amounts (14) and, when given, a CGC/CPF (29)
// for each coupon from the second on.
constexpr FieldSpec kRestFrac[] = {F("sub"), A("cupons", 2, 0),
                                   {"valor", K::Amount, 14, 2, false, false, nullptr, nullptr, 1, 0},
                                   {"CGC_CPF", K::Text, 29, 0, false, false, nullptr, nullptr, 1, -1}};
constexpr FieldSpec kComprovanteNF[] = {T("forma", 16), A("valor", 14, 2), A("coo", 6, 0)};

constexpr CommandSpec kTable[] = {
    {0x00, -1, 2, "AbreFis2", "Abre Cupom Fiscal"},
    {0x00, -1, -1, "AbreFis2", "Abre Cupom Fiscal", R::None, 0, kConsumidor},
    {0x01, -1, -1, "Moeda", "Programa Símbolo da Moeda Corrente"_cp, R::None, 0, kMoeda},
    {0x05, -1, -1, "Reducao", "Emite Reducao Z", R::None, 0, kReducao},
    {0x06, -1, -1, "LeituraX", "Emite Leitura X"},
    {0x07, -1, -1, "Aliquota", "Adiciona Alíquota Tributaria"_cp, R::None, 0, kAliquota},
    {0x08, -1, -1, "LeitMem", "Emite Leitura da Memoria Fiscal", R::None, 0, kLeitMem},
    {0x09, -1, 66, "Item", "Vende Item", R::None, 0, kItemV},
    {0x09, -1, -1, "Item", "Vende Item", R::None, 0, kItemP},
    {0x0B, 'M', 5, "LeDadosMF", "Leitura dos Dados da Memoria Fiscal", R::Fixed, 524288, kMfDump2},
    {0x0B, 'M', -1, "LeDadosMF", "Leitura dos Dados da Memoria Fiscal", R::Fixed, 32768, kMfDump},
    {0x0D, -1, -1, "CancelaUltimoItem", "Cancela Último item Vendido"_cp},
    {0x0E, -1, -1, "CancelaCupomFiscal", "Cancela último cupom emitido"_cp, R::None, 0, kConsumidor},
    {0x10, -1, -1, "Autentica", "Autentica", R::None, 0, kAutentica},
    {0x12, -1, -1, "HorarioVerao", "Ativa/Desativa o Horário de Verão"_cp},
    {0x13, -1, -1, "RecebeStatus", "Recebe Status da Impressora Fiscal"},
    {0x14, -1, -1, "Naofiscal", "Relatorio Nao Sujeito ao ICMS", R::None, 0, kTexto},
    {0x15, -1, -1, "FechaNaoFiscal", "Fecha Relatorio Nao Sujeito ao ICMS"},
    {0x16, -1, -1, "AcionaGaveta", "Aciona Gaveta", R::None, 0, kGaveta},
    {0x17, -1, -1, "Sgaveta", "Recebe Status da Gaveta", R::Fixed, 1},
    {0x19, -1, -1, "Receb", "Recebimento Nao Sujeito ao ICMS", R::None, 0, kReceb},
    {0x1A, -1, -1, "Rec_Aliq", "Recebe Alíquotas Programadas"_cp, R::Fixed, 33},
    {0x1B, -1, -1, "RecTp", "Recebe Totalizadores Parciais", R::Fixed, 219},
    {0x1D, -1, -1, "RecSubtot", "Recebe Subtotal", R::Fixed, 7},
    {0x1E, -1, -1, "RecSeq", "Recebe Numero Sequencial do cupom", R::Fixed, 3},
    {0x1F, -1, -1, "CancitNum", "Cancela Qualquer Item Vendido", R::None, 0, kItemNum4},
    {0x20, -1, 7, "FechacomForma", "Abre Fechamento com formas de Pagamento", R::None, 0, kFechaPct},
    {0x20, -1, 17, "FechacomForma", "Abre Fechamento com formas de Pagamento", R::None, 0, kFechaVal},
    {0x20, -1, 11, "FechacomForma2", "INICIA FECHAMENTO COM ACRESCIMO E DESCONTO", R::None, 0,
     kFecha2Pct},
    {0x20, -1, -1, "FechacomForma2", "INICIA FECHAMENTO COM ACRESCIMO E DESCONTO", R::None, 0,
     kFecha2Val},
    {0x22, -1, -1, "EncerraFech", "Fecha Formas de Pagamento", R::None, 0, kEncerra},
    {0x23, -1, -1, "Menu6b", "Recebe Variaveis (ESC 23)", R::Register, 0, kRegistro},
    {0x25, -1, -1, "Bilhete", "Abre Bilhete de Passagem", R::None, 0, kBilhete},
    {0x27, -1, -1, "Trunca", "Programa Truncamento/Arredondamento", R::None, 0, kTrunca},
    {0x28, -1, -1, "Nomeia", "Nomeia TP não sujeito"_cp, R::None, 0, kNomeia},
    {0x38, -1, 69, "Item2", "Vende Item com 3 casas na quantidade", R::None, 0, kItem2V},
    {0x38, -1, -1, "Item2", "Vende Item com 3 casas na quantidade", R::None, 0, kItem2P},
    {0x3C, -1, -1, "Linesp", "Programa Line Spacing", R::None, 0, kSpacing},
    {0x3D, -1, -1, "Cupesp", "Programa Cupom Spacing", R::None, 0, kSpacing},
    {0x3E, '2', -1, "AcrescimoIOF", "Acrescimo Financeiro", R::None, 0, kAcrescimoIOF},
    {0x3E, '3', -1, "UnidadeMed", "Unidade de Medida", R::None, 0, kUnidade},
    {0x3E, '4', -1, "DescricaoItem200", "Descricao de Item com ate 200 Caracteres", R::None, 0,
     kDescricao200},
    {0x3E, '7', -1, "mapares", "Recebe Dados da ultima Reducao", R::Fixed, 308, kSub},
    {0x3F, -1, -1, "SuperVenda", "Venda de Item com departamento", R::None, 0, kSuperVenda},
    {0x40, -1, -1, "CharAutenticacao", "Caracter de Autenticacao", R::None, 0, kCharAut},
    {0x41, -1, -1, "NomeiaDepto", "Nomeia Departamento", R::None, 0, kNomeiaDepto},
    {0x42, -1, 38, "ComprovanteNF", "Comprovante NF Vinculado posterior", R::None, 0, kComprovanteNF},
    {0x42, -1, 18, "AbreCompNaoFiscalVinc", "ABRE VINCULADO IMEDIATAMENTE APOS", R::None, 0, kForma16},
    {0x42, -1, -1, "AbreCompNaoFiscalVinc2", "Abre Comprovante Nao Fiscal Vinculado", R::None, 0,
     kComprovante},
    {0x43, -1, -1, "UsaCompNaofiscalVinc", "Usa Comprovante Nao Fiscal Vinculado", R::None, 0, kTexto},
    {0x45, -1, -1, "LeitxSerial", "Emite Leitura X pela serial", R::Text},
    {0x46, -1, -1, "ResetaImpressora", "Reseta Impressora em Erro"},
    {0x47, -1, -1, "PrgFormas", "Programa Formas de Pagamento", R::None, 0, kPrgForma},
    {0x48, -1, -1, "Forma", "Efetua Forma de Pagamento", R::None, 0, kForma},
    {0x49, -1, -1, "PrgNFormas", "Programa N formas de Pagamento", R::None, 0, kNomes},
    {0x4A, -1, -1, "Estorno", "Estorno de Formas de Pagamento", R::None, 0, kEstorno},
    {0x4D, -1, -1, "AbreNaoFis", "ABRE COMPROVANTE NAO FISCAL", R::None, 0, kConsumidor},
    {0x4E, -1, -1, "EfetuaNaoFis", "EFETUA COMPROVANTE NAO FISCAL", R::None, 0, kEfetuaNF},
    {0x4F, -1, 7, "IniciaFechamentoNF", "INICIA FECHAMENTO DE NAO FISCAL", R::None, 0, kFechaPct},
    {0x4F, -1, 17, "IniciaFechamentoNF", "INICIA FECHAMENTO DE NAO FISCAL", R::None, 0, kFechaVal},
    {0x4F, -1, 11, "IniciaFechamentoNF", "INICIA FECHAMENTO DE NAO FISCAL", R::None, 0, kFecha2Pct},
    {0x4F, -1, -1, "IniciaFechamentoNF", "INICIA FECHAMENTO DE NAO FISCAL", R::None, 0, kFecha2Val},
    {0x51, -1, -1, "CancelaComprovanteNF", "CANCELA COMPROVANTE NAO FISCAL", R::None, 0, kConsumidor},
    {0x52, -1, -1, "NomeiaRelatorioGerencial", "NOMEIA RELATORIO GERENCIAL", R::None, 0, kNomeiaRel},
    {0x53, -1, -1, "AbreRelatorioGerencial", "ABRE RELATORIO GERENCIAL", R::None, 0, kRelatorio},
    {0x55, -1, -1, "CupomAdicional", "EMITE CUPOM ADICIONAL"},
    {0x57, -1, -1, "RecTp2", "Recebe Totalizadores Parciais Completo", R::Fixed, 436},
    {0x5A, -1, -1, "FormaParcelada", "EFETUA FORMA DE PAGAMENTO COM PARCELAS", R::None, 0, kParcelada},
    {0x5B, -1, -1, "SegundaViaVinculado", "IMPRIME SEGUNDA VIA DO VINCULADO"},
    {0x5C, -1, -1, "ReimprimeVinculado", "REIMPRIME VINCULADO"},
    {0x5D, -1, 14, "AcresDescItemPosterior", "ACRESCIMO OU DESCONTO EM ITEM POSTERIOR", R::None, 0,
     kItemAdjV},
    {0x5D, -1, -1, "AcresDescItemPosterior", "ACRESCIMO OU DESCONTO EM ITEM POSTERIOR", R::None, 0,
     kItemAdjP},
    {0x5F, -1, -1, "ChecaIntegrMFCompleta", "VERIFICA A INTEGRIDADE DA MF COMPLETA", R::Fixed, 30},
    {0x66, -1, -1, "EstornoDeCDC", "ESTORNO DE VINCULADO", R::None, 0, kConsumidor},
    {0x67, -1, -1, "SubtotalizaCupomFiscal", "SUBTOTALIZA CUPOM FISCAL"},
    {0x68, -1, 7, "AcrescimoDescontoEmSubtotal", "ACRESCIMO/DESCONTO EM SUBTOTAL", R::None, 0,
     kFechaPct},
    {0x68, -1, -1, "AcrescimoDescontoEmSubtotal", "ACRESCIMO/DESCONTO EM SUBTOTAL", R::None, 0,
     kFechaVal},
    {0x69, -1, -1, "CancelaAcrescimoDescontoEmSubtot", "CANCELA ACRESCIMO/DESCONTO EM SUBTOTAL",
     R::None, 0, kAcrDesc},
    {0x6A, -1, -1, "TotalizaCupomFiscal", "TOTALIZA CUPOM FISCAL"},
    {0x6B, -1, -1, "SubtotalizaComprovanteNaoFiscal", "SUBTOTALIZA COMPROVANTE NAO FISCAL"},
    {0x6C, -1, 7, "AcrescimoDescontoEmSubtotalDeCNF", "ACRESCIMO/DESCONTO EM SUBTOTAL DE CNF",
     R::None, 0, kFechaPct},
    {0x6C, -1, -1, "AcrescimoDescontoEmSubtotalDeCNF", "ACRESCIMO/DESCONTO EM SUBTOTAL DE CNF",
     R::None, 0, kFechaVal},
    {0x6D, -1, -1, "CancelaAcrDescEmSubtotalDeCNF", "CANCELA ACRESCIMO/DESCONTO EM SUBTOTAL DE CNF",
     R::None, 0, kAcrDesc},
    {0x6E, -1, -1, "TotalizaComprovanteNaoFiscal", "TOTALIZA COMPROVANTE NAO FISCAL"},
    {0x72, -1, -1, "CancelaAcrescDescEmItem", "CANCELA ACRESCIMO/DESCONTO EM ITEM", R::None, 0,
     kAcrDescItem},
    {0x74, -1, -1, "CancitNaoFiscal", "CANCELA ITEM NAO FISCAL", R::None, 0, kItemNum4},
    {0x75, -1, 14, "AcresDescItemNaoFiscal", "ACRESCIMO/DESCONTO EM ITEM NAO FISCAL", R::None, 0,
     kItemAdjV},
    {0x75, -1, -1, "AcresDescItemNaoFiscal", "ACRESCIMO/DESCONTO EM ITEM NAO FISCAL", R::None, 0,
     kItemAdjP},
    {0x76, -1, -1, "CancelaAcrescDescEmItemNaoFiscal",
     "CANCELA ACRESCIMO/DESCONTO EM ITEM NAO FISCAL", R::None, 0, kAcrDescItem},
    {0x77, -1, -1, "ImprimeCliche", "IMPRIME CLICHE"},
    {0x79, -1, -1, "HabilitaDesabilitaCorteParcial", "HABILITA/DESABILITA CORTE PARCIAL NO CF",
     R::None, 0, kCorte},
    {0x7C, -1, -1, "ForcaImpacto", "Programa Forca de Impacto das Agulhas", R::None, 0, kForca},
    {0x7E, -1, -1, "ChecaIntegrMF", "Verifica Integridade da Memoria Fiscal", R::Fixed, 6},
    // Cheques.
    {0x3A, -1, -1, "MoedaSingular", "Programa nome da moeda (singular)", R::None, 0, kMoedaSingular},
    {0x3B, -1, -1, "MoedaPlural", "Programa nome da moeda (plural)", R::None, 0, kMoedaPlural},
    {0x3E, '0', -1, "EstadoCheque", "Estado do Cheque", R::Fixed, 1, kSub},
    {0x3E, '1', -1, "CancelaCheque", "Cancela Impressao do Cheque", R::None, 0, kSub},
    {0x4C, -1, -1, "LeCheque", "Le Cheque", R::ZeroText},
    {0x4B, -1, -1, "TempoInsercao", "Programa Tempo para Insercao do Cheque", R::None, 0, kTempo},
    // A type byte before the amount moves it one place: the amount's last
    // digit then stands where the payee begins.
    {0x39, -1, -1, "TipoCheque", "Imprime Cheque", R::None, 0, kChequeTipo, 16, "0123456789"},
    {0x39, -1, -1, "ImprimeCheque", "Imprime Cheque", R::None, 0, kCheque},
    {0x5E, -1, -1, "ChequeTQ6000", "Cheque TQ-6000", R::None, 0, kChequeTq6000},
    {0x78, -1, -1, "ImprimeInfoAdicionais", "Imprime informacoes adicionais (endosso)", R::None, 0,
     kEndosso},
    {0x7B, 'R', -1, "EnviaRam", "Recebe Variaveis (ESC 23)", R::Unknown, 0, kRam},
    // The MFD's last reduction.
    {0x58, -1, -1, "MapaResumo", "RECEBE DADOS DA ULTIMA REDUCAO", R::Fixed, 621},
    // Restaurant.
    {0x50, '0', -1, "RegistraVenda", "Registra Venda", R::None, 0, kRestVenda},
    {0x50, '1', -1, "CancelaVenda", "Cancela Venda", R::None, 0, kRestVenda},
    {0x50, '2', 7, "AbreCCM", "Abre Cupom de Conferencia", R::None, 0, kRestMesa},
    {0x50, '2', 12, "ConferenciaMesa", "Conferencia de Mesa", R::None, 0, kRestConfPct},
    {0x50, '2', -1, "ConferenciaMesa", "Conferencia de Mesa", R::None, 0, kRestConfVal},
    {0x50, '3', -1, "JuntaTransfereMesa", "Juncao/Transferencia de Mesa", R::None, 0, kRestJunta},
    {0x50, '4', -1, "CupomFiscalR", "Abre Cupom Fiscal", R::None, 0, kRestCupom},
    {0x50, '5', -1, "TransferenciaItens", "Transferencia de Itens", R::None, 0, kRestTransf},
    {0x50, '6', -1, "RelatorioMesasAberto", "Relatorio de Mesas em Aberto", R::None, 0,
     kRestRelatorio},
    {0x50, '7', -1, "ImprimeCardapio", "Imprime o Cardapio", R::None, 0, kSub},
    {0x50, '8', -1, "RecebeMemoriaLivre", "Recebe Memoria Livre", R::Fixed, 3, kSub},
    {0x50, ':', -1, "FechaCCM", "Fecha Cupom de Conferencia", R::None, 0, kRestFechaCCM},
    {0x50, ';', -1, "FechaFrac", "Fechamento Fracionado de Cupom Fiscal", R::None, 0, kRestFrac},
    {0x50, '<', -1, "RelMesasAbertoSerial", "Relatorio de Mesas em Aberto pela Serial", R::Text, 0,
     kSub},
    {0x50, '=', -1, "CardapioPelaSerial", "Cardapio pela Serial", R::Text, 0, kSub},
    {0x50, '>', -1, "RecebeRegMesa", "Recebe Registros da Mesa", R::Text, 0, kRestMesa},
};

// Register lengths (0 to 254); -1 where no register is known.
struct RegLen {
  uint8_t reg;
  uint16_t len;
};
constexpr RegLen kRegisters[] = {
    {0, 15},   {1, 2},    {2, 33},   {3, 9},    {4, 7},    {5, 7},    {6, 3},   {7, 3},
    {8, 2},    {9, 2},    {10, 2},   {11, 2},   {12, 2},   {13, 186}, {14, 2},  {15, 2},
    {16, 2},   {17, 1},   {18, 2},   {19, 2},   {20, 1},   {21, 1},   {22, 7},  {23, 6},
    {24, 18},  {25, 171}, {26, 6},   {27, 3},   {28, 1},   {29, 2},   {30, 7},  {31, 3},
    {32, 1925}, {33, 1550}, {34, 600}, {40, 20}, {41, 3},  {42, 20},  {43, 20}, {44, 20},
    {45, 2},   {46, 2},   {47, 60},  {48, 570}, {49, 620}, {50, 780}, {51, 570}, {52, 2},
    {53, 2},   {54, 3},   {55, 3},   {56, 3},   {57, 2},   {58, 20},  {59, 2},  {60, 42},
    {61, 6},   {62, 10},  {63, 10},  {64, 6},   {253, 3},  {254, 1},
};

}  // namespace

std::span<const CommandSpec> command_table() { return kTable; }

const CommandSpec* find_command(const uint8_t* payload, std::size_t n) {
  if (n < 2) return nullptr;
  for (const CommandSpec& c : kTable) {
    if (c.number != payload[1]) continue;
    if (c.sub >= 0 && (n < 3 || payload[2] != c.sub)) continue;
    if (c.length >= 0 && static_cast<std::size_t>(c.length) != n) continue;
    if (c.probe) {
      if (c.probe_at >= n) continue;
      bool in = false;
      for (const char* q = c.probe; *q; ++q) in = in || static_cast<uint8_t>(*q) == payload[c.probe_at];
      if (!in) continue;
    }
    return &c;
  }
  return nullptr;
}

int register_length(unsigned reg) {
  for (const RegLen& r : kRegisters)
    if (r.reg == reg) return r.len;
  return -1;
}

}  // namespace protocol
