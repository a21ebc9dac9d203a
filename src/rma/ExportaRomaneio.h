#pragma once

#include <optional>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/Decimal.h"
#include "platform/files/RegistrosFixos.h"

// The text export of an invoiced packing list ("Gerar arquivo texto para importação"): one
// header line of 662 characters and one line of 410 characters per item, Windows-1252, CR LF,
// fixed-width fields without separators, for import into the supplier's system.

namespace exportaromaneio {

/// The company of the packing list (GerEmp).
struct Empresa
{
    QString nome;        ///< NomEmp
    QString cnpj;        ///< CgcEmp
    QString inscricao;   ///< InsEmp
    QString cep;         ///< CepEmp
    QString tipoRua;     ///< TenEmp
    QString endereco;    ///< EndEmp
    QString numero;      ///< NumEmp
    QString complemento; ///< RefEmp
    QString bairro;      ///< BaiEmp
    QString cidade;      ///< CidEmp
    QString uf;          ///< SigUfe
};

/// The packing list's header (CmpNfs).
struct Cabecalho
{
    int codEmp = 0;
    QDate dteNfs;
    int seqNfs = 0;
    QString sitNfs;
    std::optional<qint64> nroNfs; ///< null until the note is issued
    QString cfop;                 ///< CodCf1
    QDate emissao;                ///< DteFat
    Decimal totalOperacao;        ///< TotGe1
    Decimal totalItens;           ///< TotIt1
    Decimal icms;                 ///< TotIc1
    Decimal icmsSubstituicao;     ///< TotSu1
    Decimal ipi;                  ///< TotIp1
    Decimal baseIcms;             ///< BasIc1
    Decimal baseSubstituicao;     ///< BasSu1
    Decimal baseIpi;              ///< BasIp1
};

/// One item (CmpNf2), in the order of NroNf2.
struct Item
{
    int nroNf2 = 0;
    QString codGru, codSub, codPro;
    QString descricao;     ///< DesNf2
    Decimal quantidade;    ///< QtpNf2
    QString unidade;       ///< CodUnd
    Decimal aliquotaIcms;  ///< IcmNf2
    Decimal aliquotaIpi;   ///< IpiNf2
    Decimal valorUnitario; ///< VluNf2
    Decimal total;         ///< TotIte
};

struct Resultado
{
    /// The file's bytes; empty when the header was refused (nothing is to be written then).
    QByteArray conteudo;
    /// Why the header was refused: "Cabeçalho: <field> (<record> campo <n>): <reason>" each.
    QStringList recusas;
    /// The items left out of the file: "Item <NroNf2>: <field> (<record> campo <n>): <reason>".
    QStringList itensDeixados;
    bool gerado() const { return recusas.isEmpty(); }
};

/// The two records of the file: "010024" (header) and "020024" (item).
const fixos::LayoutFixo &Layout();

/// Whether the packing list may be exported: "Faturado" (trimmed) with a note number above 0.
bool PodeExportar(const Cabecalho &c);

/// The file's bytes. A value that does not fit its field (a longer state registration or note
/// number, a negative amount, a character outside Windows-1252) is never cut nor shifts the line:
/// in the header it refuses the whole file; in an item it leaves that item out, and says so.
Resultado Gera(const Empresa &empresa, const Cabecalho &cabecalho, const QVector<Item> &itens);

/// The company address of the header: type and street, ", " number, a blank and complement.
QString EnderecoEmpresa(const Empresa &e);

/// The proposed file name: "XOLT" + month + day + ".TXT" (the save dialog asks before it replaces
/// an earlier year's file of the same day).
QString NomeArquivo(const QDate &hoje);

/// The packing list, its company and items as the database holds them, by the key; nullopt when
/// the packing list no longer exists.
struct Dados
{
    Empresa empresa;
    Cabecalho cabecalho;
    QVector<Item> itens;
};
std::optional<Dados> Le(int codEmp, const QDate &dteNfs, int seqNfs);

/// Writes the bytes to the file all at once (a failure leaves no half-written file and any
/// older file of that name untouched); false with the reason in `erro`.
bool Grava(const QString &caminho, const QByteArray &conteudo, QString *erro);

/// The message that closes a run: the file written, then the items left out, one a line.
QString MensagemFinal(const QString &caminho, const Resultado &r);

} // namespace exportaromaneio
