#pragma once

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

#include "platform/db/Decimal.h"

// The values a request file of a commercial note is written from: plain types, filled by
// PedidoBanco from the database or by a test by hand. Texts are as the columns hold them
// (the writer trims, folds and pads); a null amount is zero; a null date is an invalid QDate.

namespace nfe {

/// A place of the geographic tables: state id (its two-digit code), the city's IBGE code
/// within the state (FinCie.SigNfe) and the city's name.
struct MunicipioPedido
{
    int idUf = 0;
    QString sigNfe;
    QString nome;
};

struct EmitentePedido
{
    QString sigUf;     ///< GerEmp.SigUfe
    QString cnpj;      ///< GerEmp.CgcEmp (CNPJ, or CPF of 11 digits)
    QString nome;      ///< NomEmp
    QString fantasia;  ///< ApeEmp
    QString tipoLogradouro, logradouro, numero, complemento, bairro; ///< TenEmp, EndEmp, NumEmp, RefEmp, BaiEmp
    MunicipioPedido municipio; ///< Id_FinUfe, Id_FinCie
    QString cep;
    int idPais = 0;
    QString nomePais;
    QString prefixoFone, fone; ///< PrtEmp, FonEmp
    QString inscricaoEstadual;
    bool simplesNacional = false; ///< TipEmp trimmed is "Simples Nacional"
};

struct DestinatarioPedido
{
    int codigo = 0;        ///< FinCli.CodCli (0: not known)
    QString cnpj;          ///< FinCli.CgcCli (CNPJ, or CPF of 11 digits)
    QString nome;
    int idPais = 0;
    QString nomePais;
    QString prefixoFone, fone; ///< Pt1Cli, Fo1Cli
    QString inscricaoEstadual, suframa, estrangeiro, indicadorIE, inscricaoMunicipal, emailXml;
};

/// An address of the note header: billing (…fCli columns) or delivery (…Cli columns).
struct EnderecoPedido
{
    QString tipoLogradouro, logradouro, numero, complemento, bairro, cidade, uf, cep;
    MunicipioPedido municipio;
};

/// An addition of an import declaration (DIDET).
struct AdicaoPedido
{
    QString sequencia;  ///< NSEQADIC
    QString adicao;     ///< NADICAO
    QString fabricante; ///< CODFAB
    Decimal desconto;   ///< VDESCDI
};

/// An import declaration of an item of an other-type note (DI), with its additions.
struct DeclaracaoPedido
{
    QString numero;         ///< NUMDI
    QDate registro;         ///< DATADI
    QString local;          ///< LOCALDESEMB
    QString uf;             ///< UFDESEMB
    QDate desembaraco;      ///< DATADESEMB
    QString exportador;     ///< CODEXPORT
    QVector<AdicaoPedido> adicoes;
};

/// A document an other-type note refers to (FATGER_REF): an NF-e by its key, or a fiscal
/// printer's coupon. Texts as stored; a null number is an empty text.
struct ReferenciaPedido
{
    QString chave;   ///< NFE_REF
    QString uf;      ///< CODUF
    QString modelo;  ///< MODELO
    QString serie;   ///< SERIE
    QString cnpj;    ///< CNPJ
    QString numero;  ///< NRONFS
    QString anoMes;  ///< AAMM of a note without a key (a paper note, model 1); else from the key
    QString modeloEcf, numeroEcf, numeroCoo, tipoImpressaoEcf;
};

struct ItemPedido
{
    int numero = 0; ///< NroPe2
    int seqPe2 = 0; ///< the item's key within the invoicing (0: not known)
    bool temProduto = true; ///< false when the item's product has no EstPro row
    QString codClp, codGru, codSub, codPro, referencia; ///< RefPe2
    QString eanEmbalagem, eanProduto; ///< EstPro.CbaEmb, EstPro.CbaPro
    QString descricao, observacao; ///< DesPe2, ObsPe2
    QString ncm, cfop, origem, situacao, unidade; ///< ClsIpi, CodCfo, CodSt1, CodSt2, CodUnd
    Decimal quantidade, valorUnitario, total; ///< QtpPe2, VlqPe2, TotPe2
    Decimal aliqIcms, redIcms, basIcms, totIcms;
    Decimal basSub, aliqSub, margemSub, totSub;
    Decimal aliqIpi, basIpi, totIpi;
    QString cstIpi, trbIpi;
    Decimal frete, seguro, outras, desconto, descontoIncondicional; ///< TotFrt, TotSeg, TotOutDesp, TotDsr, TotDescInc
    QString cstPis, cstCofins;
    Decimal basPis, aliqPis, totPis, basCofins, aliqCofins, totCofins;
    Decimal tributosAproximados, icmsDesonerado;
    int motivoDesoneracao = 0;
    QString cest, codigoAnp, descricaoAnp, codif, fci;
    Decimal basUfDest, aliqFcpUfDest, aliqIcmsUfDest, aliqIcmsInter, aliqIcmsInterPart;
    Decimal totFcpUfDest, totIcmsUfDest, totIcmsUfRemet;
    Decimal aliqCredSn, valorCredSn;
    QString pedidoCompra, itemPedidoCompra;

    // Other-type notes only.
    QString textoImpressao;          ///< EstPro.DESIMP
    QString trbPisItem, trbCofinsItem; ///< the item's own TRBPIS, TRBCOF
    Decimal baseImportacao, impostoImportacao, despesasAduaneiras, iof; ///< VLRBCII, VLRIMPII, VLRDESPATU, VLRIOF
    QVector<DeclaracaoPedido> declaracoes;
};

/// A lot or medicine lot of an item (FATPED_LOTE, FATPED_MED), with its product and the item
/// it was entered for.
struct LotePedido
{
    QString codClp, codGru, codSub, codPro;
    QString numero; ///< NLOTE
    Decimal quantidade;
    QDate fabricacao, validade;
    Decimal precoMaximo; ///< VPMC
    int seqPe2 = 0; ///< the item it was entered for (0: not known)
};

struct ParcelaPedido
{
    int numero = 0; ///< NroPe3
    int prazo = 0;  ///< PraPe3
    QDate vencimento;
    Decimal valor;
};

/// The DPEC contingency record: the moment the justification was asked and the text.
struct ContingenciaPedido
{
    QDateTime momento;
    QString justificativa;
};

/// Settings the writer follows.
struct ConfiguracaoPedido
{
    bool impRef = false;    ///< FatPar.ImpRef "Sim": the item's reference is its product code
    int suprimirZeros = 0;  ///< FatPar.SUPRIMIR_ZEROS as a number (0 when it is not one)
    QString flgDifal;       ///< FatPar.FLGDIFAL
    QString ambiente = QStringLiteral("2"); ///< NFeQuarvel2.ini [WebService] Ambiente
};

/// Which note family's records a request holds: the commercial note's, an other-type
/// note's (its own field lists, referenced documents and import declarations), a return's
/// entry note (its own shorter field lists, no lots, contingency or instalments), or an RMA
/// note's (the shorter field lists of a note to a supplier: no lots, instalments, export or
/// sharing of the ICMS with the destination state).
enum class FamiliaPedido { Comercial, Outras, Devolucao, Rma };

struct NotaPedido
{
    FamiliaPedido familia = FamiliaPedido::Comercial;

    // The invoicing's key.
    int codEmp = 0;
    QDate dteRes;
    int numRes = 0, seqLib = 0, seqFat = 0;

    int numero = 0;     ///< NroNfs
    QDate emissao;      ///< DteFat
    QString chave;      ///< SeqNfe
    qint64 lote = 0;    ///< LotNfe
    QString naturezaOperacao, cfop; ///< DesNat, CodCf1
    QString integraFinanceiro;      ///< IntFin
    int consumidorFinal = 0, presenca = 0; ///< INDIC_CF, INDIC_PRESENCA
    QString inscricaoSubstituto;    ///< InsSub
    QString trbPis, trbCofins;

    EmitentePedido emitente;
    DestinatarioPedido destinatario;
    EnderecoPedido cobranca; ///< TefCli, EnfCli, NrfCli, RffCli, BafCli, CifCli, UffCli, CefCli; Id_FinUff, Id_FinCif
    EnderecoPedido entrega;  ///< TenCli, EndCli, NumCli, RefCli, BaiCli, CidCli, UfeCli, CepCli; Id_FinUfe, Id_FinCie
    QString cnpjEntrega;     ///< CgeCli

    // Totals.
    Decimal basIcms, totIcms, basSub, totSub, totProdutos, frete, seguro, desconto, descontoIncondicional;
    Decimal totIpi, totPis, totCofins, outras, totNota, tributosAproximados, icmsDesonerado;
    Decimal totFcpUfDest, totIcmsUfDest, totIcmsUfRemet;
    Decimal basIpi, aliqCredSn; ///< BasIpi, ALIQ_CRED_SN: named by the observation lines' markers

    // Transport.
    std::optional<int> modalidadeFrete; ///< ID_FRETE
    QString cnpjTransportadora, nomeTransportadora, inscricaoTransportadora;
    QString tipoLogradouroTransportadora, logradouroTransportadora, numeroTransportadora;
    QString municipioTransportadora; ///< FinCie.NomCie of Id_TraCie
    QString ufTransportadora;
    qint64 volumes = 0;
    QString especie, marca, numeracao, placa, ufPlaca;
    Decimal pesoLiquido, pesoBruto;

    QString ufEmbarque, localEmbarque;

    QString observacao;          ///< OBSFAT
    QString observacoes[8];      ///< Ob1Fat..Ob8Fat

    // Other-type notes only.
    QString finalidade = QStringLiteral("1"); ///< "1" normal, "2" complementary, "3" adjustment, "4" return
    bool saida = true;            ///< TipPfa "Saida" (else an entry note)
    Decimal totImportacao;        ///< TOTIMPII
    QVector<ReferenciaPedido> referencias;

    // Returns' entry notes only.
    QString tipoFrete; ///< FatDev.TIPFRT as stored (one character)

    QVector<ItemPedido> itens;
    QVector<LotePedido> lotes, medicamentos;
    QVector<ParcelaPedido> parcelas;
};

} // namespace nfe
