#include "nfe/CarregaNFe.h"

#include <algorithm>

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace nfe {

namespace {
template <class C>
QString listaColunas(const QList<C> &campos, Origem origem, const QList<ColunaGemeaNFe> &gemeas, const char *alias)
{
    QStringList colunas;
    const size_t o = size_t(indiceOrigem(origem));
    for (const C &c : campos)
        colunas << QStringLiteral("%1 AS %2").arg(QString::fromLatin1(c.origem.at(o) ? c.origem.at(o) : "NULL"),
                                                   QString::fromLatin1(c.nome));
    for (const ColunaGemeaNFe &g : gemeas)
        colunas << QStringLiteral("%1.%2 AS %3").arg(QLatin1String(alias), g.coluna, nomeGemea(g.coluna));
    return colunas.join(QStringLiteral(", "));
}

/// An invoicing's item whose PIS or COFINS base or rate is empty shows (and a recalculation uses)
/// the ones the invoicing and the NF-e request take for it: the net value and the billing
/// parameters' rates. What was read stays empty, so a save writes them guarded by it.
void completaPisCofinsDoFaturamento(ItemNFe &item)
{
    const auto vazio = [&item](const char *campo) { return item.lido.value(QLatin1String(campo)).isNull(); };
    const auto padrao = [&item](const char *coluna) {
        return Decimal::fromVariant(Database::cleaned(item.lido.value(QLatin1String(coluna)))).value_or(Decimal());
    };
    if (vazio("BASPIS"))
        item.BASPIS = padrao("BASE_PADRAO_PISCOF");
    if (vazio("BASCOF"))
        item.BASCOF = padrao("BASE_PADRAO_PISCOF");
    if (vazio("PERPIS"))
        item.PERPIS = padrao("PERPIS_PADRAO");
    if (vazio("PERCOF"))
        item.PERCOF = padrao("PERCOF_PADRAO");
}

/// The columns a save guards that the editor does not show: the release mark.
const char *const kMarca[] = {"LIBERA_RESP", "LIBERA_CODUSU", "LIBERA_DTEHRE"};

QVariantMap parametros(Origem origem, const ChaveNota &k)
{
    switch (origem) {
    case Origem::FatPed:
        return {{QStringLiteral("CODEMP"), k.codEmp}, {QStringLiteral("NUMRES"), k.numRes},
                {QStringLiteral("DATA"), k.dteRes}, {QStringLiteral("SEQLIB"), k.seqLib},
                {QStringLiteral("SEQFAT"), k.seqFat}};
    case Origem::FatGer:
        return {{QStringLiteral("CODEMP"), k.codEmp}, {QStringLiteral("NUMRES"), k.numRes},
                {QStringLiteral("DATA"), k.dteRes}};
    case Origem::LojFat: return {{QStringLiteral("NUMRES"), k.numRes}};
    }
    return {};
}

/// The columns of a statement's rows: their names and, for NUMERIC columns, their scale. The
/// driver describes a statement's columns by asking the catalogue: once per statement.
struct ColunasCarga
{
    QStringList nomes;
    QList<int> escalas;
    QList<int> emOrdem; ///< the columns in the order of their names (`lido` is filled in that order)
    explicit ColunasCarga(const QSqlQuery &q)
    {
        const QSqlRecord rec = q.record();
        for (int n = 0; n < rec.count(); ++n) {
            nomes << rec.fieldName(n).toUpper();
            escalas << (rec.field(n).precision() > 0 ? int(rec.field(n).precision()) : 0);
            emOrdem << n;
        }
        std::sort(emOrdem.begin(), emOrdem.end(), [this](int a, int b) { return nomes.at(a) < nomes.at(b); });
    }
};

template <class C, class R>
void preenche(const QList<C> &campos, const ColunasCarga &colunas, const QSqlQuery &q, R &r)
{
    for (const int n : colunas.emOrdem) {
        QVariant v = Database::cleaned(q.value(n));
        // NUMERIC columns come as doubles: back to the exact decimal of the column's scale.
        if (v.typeId() == QMetaType::Double && !v.isNull() && colunas.escalas.at(n) > 0)
            v = QVariant::fromValue(Decimal::fromDouble(v.toDouble(), colunas.escalas.at(n)));
        r.lido.insert(r.lido.cend(), colunas.nomes.at(n), v);
    }
    for (const C &c : campos)
        c.atribui(r, r.lido.value(c.id));
}
}

QString sqlCabecalho(Origem origem, const QList<ColunaGemeaNFe> &gemeas)
{
    const char *alias = origem == Origem::FatPed ? "FP" : origem == Origem::FatGer ? "FG" : "LJ";
    QString sql = QStringLiteral("SELECT ") + listaColunas(camposCabecalho(), origem, gemeas, alias);
    for (const char *m : kMarca)
        sql += QStringLiteral(", %1.%2 AS %2").arg(QLatin1String(alias), QLatin1String(m));
    // The company, client and country only complete the header: a note whose client or
    // country row is missing still opens.
    const QString juncoes = QStringLiteral(" LEFT JOIN GerEmp GE ON GE.CODEMP = %1.CODEMP"
                                           " LEFT JOIN FinCli CLI ON CLI.CODCLI = %1.CODCLI"
                                           " LEFT JOIN FinPai PA ON PA.ID_FINPAI = CLI.ID_FINPAI")
                                .arg(QLatin1String(alias));
    switch (origem) {
    case Origem::FatPed:
        return sql + QStringLiteral(" FROM FatPed FP") + juncoes
               + QStringLiteral(" WHERE FP.CODEMP = :CODEMP AND FP.NUMRES = :NUMRES AND FP.DTERES = :DATA"
                                " AND FP.SEQLIB = :SEQLIB AND FP.SEQFAT = :SEQFAT");
    case Origem::FatGer:
        return sql + QStringLiteral(" FROM FatGer FG") + juncoes
               + QStringLiteral(" WHERE FG.CODEMP = :CODEMP AND FG.NUMGER = :NUMRES AND FG.DTEGER = :DATA");
    case Origem::LojFat:
        return sql + QStringLiteral(" FROM LojFat LJ") + juncoes + QStringLiteral(" WHERE LJ.ID_LOJFAT = :NUMRES");
    }
    return {};
}

QString sqlItens(Origem origem, const QList<ColunaGemeaNFe> &gemeas)
{
    const QString sql = QStringLiteral("SELECT ")
                        + listaColunas(camposItem(), origem, gemeas,
                                       origem == Origem::FatPed ? "FP2" : origem == Origem::FatGer ? "FG2" : "LJ2");
    const QString produto = QStringLiteral(" LEFT JOIN EstPro PRO ON PRO.CODCLP = %1.CODCLP AND PRO.CODGRU = %1.CODGRU"
                                           " AND PRO.CODSUB = %1.CODSUB AND PRO.CODPRO = %1.CODPRO");
    switch (origem) {
    case Origem::FatPed:
        // An invoicing leaves an item's PIS and COFINS base and rate empty: its PIS and COFINS
        // are its net value at the billing parameters' rates, as the NF-e request sends them.
        return sql + QStringLiteral(", FP2.LIQPE2 AS BASE_PADRAO_PISCOF")
               + QStringLiteral(", (SELECT FIRST 1 CAST(COALESCE(PAR.PERPIS, 0) AS NUMERIC(9,4)) FROM FatPar PAR"
                                " ORDER BY PAR.ID_FATPAR) AS PERPIS_PADRAO")
               + QStringLiteral(", (SELECT FIRST 1 CAST(COALESCE(PAR.PERCOF, 0) AS NUMERIC(9,4)) FROM FatPar PAR"
                                " ORDER BY PAR.ID_FATPAR) AS PERCOF_PADRAO")
               + QStringLiteral(" FROM FatPe2 FP2") + produto.arg(QLatin1String("FP2"))
               + QStringLiteral(" WHERE FP2.CODEMP = :CODEMP AND FP2.NUMRES = :NUMRES AND FP2.DTERES = :DATA"
                                " AND FP2.SEQLIB = :SEQLIB AND FP2.SEQFAT = :SEQFAT ORDER BY FP2.NROPE2, FP2.SEQPE2");
    case Origem::FatGer:
        return sql + QStringLiteral(" FROM FatGe2 FG2") + produto.arg(QLatin1String("FG2"))
               + QStringLiteral(" WHERE FG2.CODEMP = :CODEMP AND FG2.NUMGER = :NUMRES AND FG2.DTEGER = :DATA"
                                " ORDER BY FG2.NROGE2, FG2.SEQGE2");
    case Origem::LojFat:
        // Every item of the note is listed, its product found or not: the totals add them all.
        return sql + QStringLiteral(" FROM LojFa2 LJ2") + produto.arg(QLatin1String("LJ2"))
               + QStringLiteral(" WHERE LJ2.ID_LOJFAT = :NUMRES ORDER BY LJ2.NROPE2, LJ2.SEQPE2");
    }
    return {};
}

std::optional<DadosNFe> carregaNFe(Origem origem, const ChaveNota &chave, const TipoNota *tipo)
{
    const QVariantMap p = parametros(origem, chave);
    DadosNFe dados;
    dados.origem = origem;
    if (tipo) {
        dados.gemeasCabecalho = tipo->gemeasCabecalhoNFe;
        dados.gemeasItem = tipo->gemeasItemNFe;
    }
    QSqlQuery q = Database::exec(sqlCabecalho(origem, dados.gemeasCabecalho), p);
    if (!q.next())
        return std::nullopt;
    preenche(camposCabecalho(), ColunasCarga(q), q, dados.cabecalho);
    q.finish();

    QSqlQuery qi = Database::query();
    qi.setForwardOnly(true);
    const QString sql = sqlItens(origem, dados.gemeasItem);
    if (!qi.prepare(sql))
        throw DbError(qi.lastError(), sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        qi.bindValue(QLatin1Char(':') + it.key(), it.value());
    Database::countStatement(sql);
    if (!qi.exec())
        throw DbError(qi.lastError(), sql);
    const ColunasCarga colunas(qi);
    while (qi.next()) {
        ItemNFe item;
        preenche(camposItem(), colunas, qi, item);
        if (origem == Origem::FatPed)
            completaPisCofinsDoFaturamento(item);
        normalizaItem(item);
        dados.itens.append(std::move(item));
    }
    return dados;
}

ListasNFe carregaListas(int codEmp)
{
    ListasNFe l;
    const auto le = [](const QString &sql, QList<ItemLista> &lista) {
        QSqlQuery q = Database::exec(sql);
        while (q.next())
            lista.append({Database::cleaned(q.value(0)).toString().trimmed(),
                          Database::cleaned(q.value(1)).toString().trimmed()});
    };
    le(QStringLiteral("SELECT ID, DESCFRT FROM TIPFRT ORDER BY ID"), l.frete);
    le(QStringLiteral("SELECT ID, TIPO FROM INDIC_CF ORDER BY ID"), l.consumidorFinal);
    le(QStringLiteral("SELECT ID, SITUACAO FROM INDIC_PRESENCA ORDER BY ID"), l.presenca);
    le(QStringLiteral("SELECT ID, ID || ' - ' || MOTIVO FROM DESONERACAO ORDER BY CHAR_LENGTH(ID), ID"), l.desoneracao);
    QSqlQuery q = Database::exec(QStringLiteral("SELECT CODST1 FROM EstSt1 ORDER BY CODST1"));
    while (q.next())
        l.origens << Database::cleaned(q.value(0)).toString().trimmed();
    l.simplesNacional = Database::scalar(QStringLiteral("SELECT TIPEMP FROM GerEmp WHERE CODEMP = :E"),
                                         {{QStringLiteral("E"), codEmp}})
                            .toString()
                            .trimmed()
                        == QLatin1String("Simples Nacional");
    l.icms = TfmManGDB::ListaCboICMS(l.simplesNacional, QStringLiteral("B"));
    l.ipi = TfmManGDB::ListaCboIPI();
    l.pis = TfmManGDB::ListaCboPIS();
    l.cofins = TfmManGDB::ListaCboCOF();
    return l;
}

} // namespace nfe
