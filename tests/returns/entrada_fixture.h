#pragma once

#include <utility>

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "devolucoes_fixture.h"
#include "platform/db/Database.h"
#include "returns/RegistroDevolucao.h"

// The entry-note tests' own rows on top of the return tests' world: the billing parameters (two
// items to a sheet), company 1's note counter at 120, two fiscal texts and an item of each.

namespace EntradaFixture {

inline QString sql()
{
    return QString::fromUtf8(DevolucoesFixture::sql()) + QStringLiteral(R"sql(
INSERT INTO FatPar (ID_FATPAR, QTDLIN, QTDNOT, IMPREF, FLGCOT) VALUES (1, 2, 66, 'Nao', 'Nao');
UPDATE GerEmp SET QTDNFS = 120 WHERE CODEMP = 1;
INSERT INTO EstTxf (CODTXF, TIPTXF, DSRTXF, DSCTXF) VALUES ('T1', 'Ipi', 'IPI', 'IPI SUSPENSO CONFORME ART 29');
INSERT INTO EstTxf (CODTXF, TIPTXF, DSRTXF, DSCTXF) VALUES ('T2', 'Icms', 'ICMS', 'ICMS DIFERIDO');
)sql");
}

/// A return of invoice 9001 (company 1), both items returned (4 and 2), set to `situacao` as the
/// return forms would, with the customer's complaint (OBSMDV) and the return's remark (OBSDEV) given; its fiscal texts and classes written as the registration copies them.
inline ChaveNota devolucao(const QString &situacao = QStringLiteral("Concluido"), const QString &obsMdv = {},
                           int qtd1 = 4, int qtd2 = 2, const QString &obsDev = {})
{
    NovaDevolucao d;
    for (const NotaVenda &n : RegistroDevolucao::notasDoNumero(9001))
        if (n.chave.codEmp == 1)
            d.nota = n;
    d.dteDev = QDate::currentDate();
    d.codPfa = QStringLiteral("DEV-SP");
    d.codUsu = 5;
    const ChaveNota k = RegistroDevolucao::insere(d);
    const QVariantMap p = RegistroDevolucao::parametros(k);
    const QString onde = RegistroDevolucao::condicaoChave(QStringLiteral("FatDv2"));
    Database::exec(QStringLiteral("Update FatDv2 Set UltQtd = ") + QString::number(qtd1) + QStringLiteral(", CodTxf = 'T1', ClsIpi = '7318.15.00' Where ") + onde
                       + QStringLiteral(" and SeqDv2 = 1"),
                   p);
    Database::exec(QStringLiteral("Update FatDv2 Set UltQtd = ") + QString::number(qtd2) + QStringLiteral(", CodTxf = 'T2', ClsIpi = '3208.10.00' Where ") + onde
                       + QStringLiteral(" and SeqDv2 = 2"),
                   p);
    for (const auto &[coluna, texto] : {std::pair{"ObsMdv", obsMdv}, std::pair{"ObsDev", obsDev}}) {
        if (texto.isEmpty())
            continue;
        QVariantMap m = p;
        m.insert(QStringLiteral("O"), texto);
        Database::exec(QStringLiteral("Update FatDev Set ") + QLatin1String(coluna) + QStringLiteral(" = :O Where ")
                           + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev")),
                       m);
    }
    QStringList caminho;
    if (situacao != QLatin1String("Nao Concluido"))
        caminho << QStringLiteral("Concluido");
    if (situacao != QLatin1String("Nao Concluido") && situacao != QLatin1String("Concluido"))
        caminho << situacao;
    for (const QString &s : caminho) {
        QVariantMap m = p;
        m.insert(QStringLiteral("S"), s);
        Database::exec(QStringLiteral("Update FatDev Set SitDev = :S Where ")
                           + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev")),
                       m);
    }
    return k;
}

inline QVariant coluna(const ChaveNota &k, const QString &c)
{
    return Database::cleaned(Database::scalar(QStringLiteral("Select ") + c + QStringLiteral(" From FatDev Where ")
                                                  + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev")),
                                              RegistroDevolucao::parametros(k)));
}

/// "CODEMP = 1 and DTERES = '...' ..." as literal text, for the second desk's statements.
inline QString ondeLiteral(const ChaveNota &k)
{
    return QStringLiteral("CODEMP = %1 and DTERES = '%2' and NUMRES = %3 and SEQLIB = %4 and SEQFAT = %5 and SEQDEV = %6")
        .arg(k.codEmp)
        .arg(k.dteRes.toString(Qt::ISODate))
        .arg(k.numRes)
        .arg(k.seqLib)
        .arg(k.seqFat)
        .arg(k.seqDev);
}

} // namespace EntradaFixture
