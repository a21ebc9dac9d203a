#pragma once

// An other-type NF-e waiting for the send road: the note inserted as the issue leaves it
// ("Faturado", FLGNFE "Sim", ENVNFE "Nao") on the demo's NF-e company 40, its billing patterns,
// its referenced keys, its columns read back and the completion dialog confirmed.

#include <QDialog>
#include <QString>
#include <QTest>
#include <QVariant>

#include "othernotes/RegistroOutrasNotas.h"
#include "platform/db/Database.h"
#include "platform/widgets/ModalRunner.h"
#include "sending/TfmManCn2_NFE.h"

namespace outrasEnvio {

inline const TipoNota &tipo() { return tipoOutrasNotas(VarianteNota::NFe); }

inline QVariant valor(int nro, const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from FatGer where CodEmp = 40 and NroNfs = :n").arg(QLatin1String(coluna)),
        {{QStringLiteral("n"), nro}}));
}

/// A note of company 40 as the issue leaves it for the send list, with one item of 340.00 to
/// client 401 (São Paulo), under the billing pattern `padrao`; its number in the whole table
/// is its note number plus 50000. Not `emitida`: the note as the entry leaves it for the steps
/// (no number, no CFOP, not printed).
inline void insereNota(int nro, const QString &padrao, const QString &cfop = QStringLiteral("5949"),
                const QString &tipPfa = QStringLiteral("Saida"), bool emitida = true)
{
    const int numGer = 50000 + nro;
    Database::exec(QStringLiteral(
        "INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, "
        "ID_FRETE, INTFIN, INDIC_CF, INDIC_PRESENCA, CGCCLI, INSCLI, DESNAT, CODCF1, FLGNFE, ENVNFE, FLGIMP, NRONFS, "
        "QTIGER, TEFCLI, ENFCLI, NRFCLI, BAFCLI, CIFCLI, UFFCLI, CEFCLI, ID_FINUFF, ID_FINCIF, TENCLI, ENDCLI, NUMCLI, "
        "BAICLI, CIDCLI, UFECLI, CEPCLI, ID_FINUFE, ID_FINCIE, ALTVOL, ESPGER, INFBRT, INFLIQ, BASIC1, TOTIC1, TOTIT1, "
        "TOTIP1, TOTPIS, TOTCOF, TOTGE1, TOTITE, TOTGER, OB1GER, SEQGER) "
        "VALUES (40, '2026-12-13', :g, :sit, '10:00:00', '2026-12-13', :tp, 401, 'SP', 1, :pfa, 9, 'Nao', 0, 1, "
        "'56789012000100', '123456789012', 'OUTRAS SAIDAS', :cf1, 'Sim', :env, :imp, :n, 1, 'RUA', 'DOS PINHEIROS', "
        "'1500', 'PINHEIROS', 'SAO PAULO', 'SP', '05422001', 35, 1, 'RUA', 'DOS PINHEIROS', '1500', 'PINHEIROS', "
        "'SAO PAULO', 'SP', '05422001', 35, 1, 1, 'CAIXA', 4, 3.6, 340, 61.2, 340, 17, 2.21, 10.2, 357, 340, 357, "
        "'NOTA DE TESTE', :seq)"),
        {{QStringLiteral("g"), numGer}, {QStringLiteral("tp"), tipPfa}, {QStringLiteral("pfa"), padrao},
         {QStringLiteral("cf1"), emitida ? QVariant(cfop) : QVariant()},
         {QStringLiteral("sit"), emitida ? QStringLiteral("Faturado") : QStringLiteral("Nao Concluido")},
         {QStringLiteral("env"), emitida ? QVariant(QStringLiteral("Nao")) : QVariant()},
         {QStringLiteral("imp"), emitida ? QStringLiteral("Sim") : QStringLiteral("Nao")},
         {QStringLiteral("n"), emitida ? QVariant(nro) : QVariant()},
         {QStringLiteral("seq"), QStringLiteral("T%1").arg(nro, 21, 10, QLatin1Char('0'))}});
    Database::exec(QStringLiteral(
        "INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, CODCFO, "
        "CLSIPI, CODST1, CODST2, CODUND, QTPGE2, VLUGE2, TOTITE, TOTGE2, ICMGE2, BASICM, TOTICM, IPIGE2, BASIPI, TOTIPI, "
        "CSTIPI, TRBIPI, CSTPIS, TRBPIS, BASPIS, ALIQPIS, TOTPIS, CSTCOF, TRBCOF, BASCOF, ALIQCOF, TOTCOF) "
        "VALUES (40, '2026-12-13', :g, 1, 1, 'A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2', :cfop, "
        "'73181500', '0', '00', 'PC', 200, 1.7, 340, 340, 18, 340, 61.2, 5, 340, 17, '50', 'T', '01', '01', 340, "
        "0.65, 2.21, '01', '01', 340, 3, 10.2)"),
        {{QStringLiteral("g"), numGer}, {QStringLiteral("cfop"), cfop}});
    // The header's totals as the issue left them (the item's insert added to them).
    Database::exec(QStringLiteral("UPDATE FatGer SET BASIC1 = 340, TOTIC1 = 61.2, TOTIT1 = 340, TOTIP1 = 17, TOTPIS = 2.21, "
                                  "TOTCOF = 10.2, TOTGE1 = 357, TOTITE = 340, TOTGER = 357, TOTIMPII = 0 WHERE NUMGER = :g"),
                   {{QStringLiteral("g"), numGer}});
}

/// The note's item id (FatGe2.ID_FATGE2), given by the database.
inline QVariant idItem(int nro)
{
    return Database::scalar(QStringLiteral("select ID_FATGE2 from FatGe2 where NUMGER = :g"),
                            {{QStringLiteral("g"), 50000 + nro}});
}

inline void padrao(const QString &codigo, const QString &modPfa, const QString &tipPfa = QStringLiteral("Saida"))
{
    Database::exec(QStringLiteral("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, "
                                  "CONSUM, MODPFA, LOCPFA) VALUES (:c, :t, :c, :c, '5949', '6949', 'Nao', 'Nao', 'Nao', "
                                  ":m, 'Mesmo Estado')"),
                   {{QStringLiteral("c"), codigo}, {QStringLiteral("t"), tipPfa}, {QStringLiteral("m"), modPfa}});
}

inline void referencia(int nro, const QString &chave)
{
    Database::exec(QStringLiteral("INSERT INTO FATGER_REF (CODEMP, DTEGER, ID_FATGER, NFE_REF, CODUF, MODELO, SERIE, "
                                  "CNPJ, NRONFS) VALUES (40, '2026-12-13', :g, :k, 35, 55, 1, :cnpj, :n)"),
                   {{QStringLiteral("g"), 50000 + nro}, {QStringLiteral("k"), chave},
                    {QStringLiteral("cnpj"), chave.mid(6, 14)}, {QStringLiteral("n"), chave.mid(25, 9).toInt()}});
}

/// F12 in the completion dialog: the note is written as it is.
inline void confirmaCompletude()
{
    ModalRunner::enqueue([](QDialog *d) {
        QVERIFY(qobject_cast<TfmManCn2_NFE *>(d));
        QTest::keyClick(d, Qt::Key_F12);
    });
}

} // namespace outrasEnvio
