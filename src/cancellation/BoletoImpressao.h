#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/Decimal.h"
#include "platform/report/Report.h"

struct ContextoLogin;

/// What one printed slip is made from: the issued work row, its collection agreement and its
/// payer.
struct FolhaBoleto
{
    // the work row
    int codBan = 0;
    QString codAgb, codCnb, codTco, nosNum, nroCon, linDig, codBar, posSic, benSic;
    int nroCtr = 0;
    int numCre = 0;
    int numCrp = 0;
    QDate dteCre, dtvCrp;
    Decimal vlpCrp;
    int codCli = 0;
    // the agreement
    int qtdPro = 0;
    Decimal valJur, perMulta;
    QString mensg2, mensg3, in1Cnb, in2Cnb;
    // the payer
    QString nomCli, cgcCli, tecCli, encCli, nrcCli, rfcCli, bacCli, cicCli, ufcCli, cecCli;
};

/// Every text of one printed slip. Each slip's texts are made anew from its own row: a field the
/// bank does not use is blank, never another slip's.
struct TextosBoleto
{
    // beneficiary header
    QString apeEmp, nomEmp, endEmp, refEmp, cgcEmp, fonEmp, faxEmp;
    QString notaFiscal, vencimentoTopo;
    // the bank
    QString nomeBanco, codigoBanco, localPagamento;
    // both parts
    QString linha, vencimento, nossoNumero, documento, contrato, codigoBeneficiario, agenciaCodigo;
    QString valor, memo, dataDocumento, dataProcessamento, carteira;
    QString rotuloUsoBanco; ///< "Uso do Banco/Convênio", or "Carteira" on a Santander slip
    QString nomeCarteira;   ///< Santander: the portfolio's name under "Carteira"
    QString especie;        ///< "R$", or "REAL" on a Santander slip
    QString aceite;         ///< "N", or "NÃO" on a Santander slip
    QStringList instrucoes; ///< five lines
    QString pagador, endereco1, endereco2;
    QString barras;
};

namespace BoletoImpressao {
/// The texts of one slip, the company's from the login, the processing date `hoje`.
TextosBoleto textos(const FolhaBoleto &folha, const ContextoLogin &contexto, const QDate &hoje);
/// The slips issued in the run of `chave` (FlgEmi "Sim"), by document and instalment.
QList<FolhaBoleto> folhas(const QString &chave);
/// One A4 page per slip: header, payer's receipt, compensation slip with its barcode.
ReportDocument documento(const QList<TextosBoleto> &boletos);
/// The report's caption.
QString titulo();
}
