#pragma once

// A return's entry NF-e waiting for the send road: the return inserted as the entry note's issue
// leaves it ("Devolvido", FLGNOT "Sim", FLGNFE "Sim", ENVNFE "Nao") on the demo's NF-e company 40,
// its profile, its columns read back and the completion dialog confirmed.

#include <QDialog>
#include <QString>
#include <QTest>
#include <QVariant>

#include "platform/db/Database.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/EntradaDevolucao.h"
#include "sending/TfmManCn1_NFE.h"

namespace devolucaoEnvio {

inline const TipoNota &tipo() { return EntradaDevolucao::tipo(VarianteNota::NFe); }

inline QVariant valor(int nro, const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from FatDev where CodEmp = 40 and NroNfs = :n and DteRes = '2026-12-14'")
            .arg(QLatin1String(coluna)),
        {{QStringLiteral("n"), nro}}));
}

/// A return of company 40 as its entry NF-e's issue leaves it: ten screws of 1.70 back from
/// client 401 (São Paulo) of its invoice 3900, freight "9", its billing and delivery addresses
/// with their NF-e ids; the header's insurance and other expenses, when given, add to its total.
/// With `itens` above one the item is repeated that many times and the header sums them all.
inline void insereDevolucao(int nro, double seguro = 0, double outras = 0, int itens = 1)
{
    Database::exec(QStringLiteral(
        "INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, NUMNFS, CODCLI, CODVEN, CODPFA, "
        "TIPPFA, DTEDEV, HREDEV, FLGNOT, FLGNFE, ENVNFE, FLGIMP, FLGSAI, FLGENT, DESNAT, CODCF1, CODCF2, INTFIN, "
        "TIPFRT, ALTVOL, ESPDEV, INFBRT, INFLIQ, TEFCLI, ENFCLI, NRFCLI, BAFCLI, CIFCLI, UFFCLI, CEFCLI, ID_FINUFF, "
        "ID_FINCIF, TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, ID_FINUFE, ID_FINCIE, TRBPIS, TRBCOF, "
        "OB1DEV, QTIDEV, TOTDEV, TOTIPI, BASICM, TOTICM, TOTPIS, TOTCOF, TOTSEG, TOTDES, TOTGER) "
        "VALUES (40, '2026-12-14', :r, 1, 1, 1, 'Devolvido', :n, 3900, 401, 1, 'DEVNF', 'Entrada', '2026-12-14', '09:00:00', "
        "'Sim', 'Sim', 'Nao', 'Sim', ' ', 'X', 'DEVOLUCAO DE VENDA', '1.202', '2.202', 'Nao', '9', 1, 'CAIXA', 4, 3.6, "
        "'RUA', 'DOS PINHEIROS', '1500', 'PINHEIROS', 'SAO PAULO', 'SP', '05422001', 35, 1, 'RUA', 'DOS PINHEIROS', "
        "'1500', 'PINHEIROS', 'SAO PAULO', 'SP', '05422001', 35, 1, '01', '01', 'MERCADORIA AVARIADA', :q, 17 * :q, "
        "0.85 * :q, 17 * :q, 3.06 * :q, 0.11 * :q, 0.51 * :q, :seg, :des, :ger)"),
        {{QStringLiteral("r"), 50000 + nro}, {QStringLiteral("n"), nro}, {QStringLiteral("seg"), seguro},
         {QStringLiteral("des"), outras}, {QStringLiteral("ger"), 17.85 * itens + seguro + outras},
         {QStringLiteral("q"), itens}});
    for (int i = 1; i <= itens; ++i)
        Database::exec(QStringLiteral(
            "INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, NRODV2, CODCLP, CODGRU, CODSUB, "
            "CODPRO, DESDV2, CODCFO, CLSIPI, CODST1, CODST2, CODUND, QTPDV2, ULTQTD, VLQDV2, VLUDV2, TOTDV2, ICMDV2, BASICM, "
            "TOTICM, IPIDV2, TRBIPI, BASIPI, TOTIPI, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF, TOTPIS, TOTCOF) "
            "VALUES (40, '2026-12-14', :r, 1, 1, 1, :i, :i, 'A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2', "
            "'1.202', '73181500', '0', '00', 'PC', 10, 10, 1.7, 1.7, 17, 18, 17, 3.06, 5, 'T', 17, 0.85, '01', '01', 0.65, "
            "3, 0.11, 0.51)"),
            {{QStringLiteral("r"), 50000 + nro}, {QStringLiteral("i"), i}});
}

inline void padrao()
{
    Database::exec(QStringLiteral("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, "
                                  "CONSUM, MODPFA, LOCPFA) VALUES ('DEVNF', 'Entrada', 'DEVOLUCAO NFE', 'DEV', '1202', "
                                  "'2202', 'Nao', 'Nao', 'Nao', 'Devolucoes', 'Mesmo Estado')"));
}

/// F12 in the return's completion dialog: the return is written as it is.
inline void confirmaCompletude()
{
    ModalRunner::enqueue([](QDialog *d) {
        auto *c = qobject_cast<TfmManCn1_NFE *>(d);
        QVERIFY(c);
        QCOMPARE(c->objectName(), QStringLiteral("fmManNF1_NFE"));
        QTest::keyClick(d, Qt::Key_F12);
    });
}

} // namespace devolucaoEnvio
