/*
 * Turns a list's declaration into the pieces a query needs: the filter set, the select statement
 * and the key's field names. filtroLista registers the filters, and define later fills that same
 * set by name from the values of the boxes. selecao and camposChave both name fields through
 * CampoDaExpressao, so the key fields agree with what was selected. The functions at the end build
 * ready-made declarations for the common code filters.
 */
#include "lists/ListaDeclarada.h"

#include <QRegularExpression>

FiltroLista ListaDeclarada::filtroLista() const
{
    FiltroLista f;
    for (const FiltroDeclarado &d : filtros) {
        f.adiciona(d.nome, d.coluna, d.operador, d.tipo);
        // The label as the messages name it: "No. da Nota Fiscal :" says "No. da Nota Fiscal".
        QString r = d.rotulo.trimmed();
        while (r.endsWith(u':'))
            r = r.chopped(1).trimmed();
        if (!r.isEmpty())
            f.rotula(d.nome, r);
    }
    return f;
}

QString ColunaComposta(const QString &expressao, int largura, const QString &nome)
{
    // A width of 0 or less becomes 1, as varchar needs a positive length. A width of 40 gives
    // "cast(substring(... from 1 for 40) as varchar(40))".
    const int n = qMax(1, largura);
    return QStringLiteral("cast(substring(%1 from 1 for %2) as varchar(%2)) as %3").arg(expressao).arg(n).arg(nome);
}

QString CampoDaExpressao(const QString &expressao)
{
    // Only an alias at the very end counts, so the "as" inside a cast is not taken for one when
    // more text follows it.
    static const QRegularExpression como(QStringLiteral("\\s+as\\s+(\\w+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = como.match(expressao); m.hasMatch())
        return m.captured(1).toUpper();
    const QString e = expressao.trimmed();
    // Without a dot lastIndexOf gives -1, so mid starts at 0 and keeps the whole expression.
    return e.mid(e.lastIndexOf(u'.') + 1).toUpper();
}

QString ListaDeclarada::selecao() const
{
    QStringList lista;
    QStringList campos;
    auto junta = [&](const QString &e) {
        const QString c = CampoDaExpressao(e);
        // Fields are compared by result name, not by expression: after "FatPed.CodEmp" in the key,
        // a column "GerEmp.CodEmp" is dropped, since both give CODEMP. The first one wins, which
        // makes the order key, grid, others matter.
        if (!e.isEmpty() && !campos.contains(c)) {
            lista << e;
            campos << c;
        }
    };
    for (const QString &e : chave)
        junta(e);
    for (const ColunaDeclarada &c : colunas)
        junta(c.expressao);
    for (const QString &e : outras)
        junta(e);
    // No space is added before origem, so it has to begin with its own.
    return QStringLiteral("Select ") + lista.join(QStringLiteral(", ")) + origem;
}

QString ListaDeclarada::camposChave() const
{
    QStringList c;
    for (const QString &e : chave)
        c << CampoDaExpressao(e);
    return c.join(u';');
}

const FiltroDeclarado *ListaDeclarada::filtro(const QString &nome) const
{
    for (const FiltroDeclarado &d : filtros)
        if (d.nome == nome)
            return &d;
    return nullptr;
}

void ListaDeclarada::define(FiltroLista &f, const ValoresFiltro &valores) const
{
    for (const FiltroDeclarado &d : filtros) {
        const auto it = valores.constFind(d.nome);
        // A filter whose name is not among the values is left as it was in f, not cleared.
        if (it == valores.constEnd())
            continue;
        switch (d.caixa) {
        case CaixaFiltro::DataDigitada:
            DefineDataDigitada(f, d.nome, it->toString());
            break;
        case CaixaFiltro::Valor:
            DefineValorAcimaDeZero(f, d.nome, it->toString());
            break;
        case CaixaFiltro::Data:
            // The variant goes on as it is, so a date stays a date instead of becoming text.
            f.define(d.nome, *it);
            break;
        default:
            f.define(d.nome, it->toString().trimmed());
            break;
        }
    }
}

FiltroDeclarado FiltroCodigoEmpresa(const QString &coluna, const QString &caixaNome, const QString &colunaEmpresa)
{
    // The values follow the order of FiltroDeclarado's fields; a field moved or inserted there
    // must be matched in these four functions.
    return {QStringLiteral("CODEMP"), QStringLiteral("Empresa"), CaixaFiltro::Codigo, coluna, FiltroLista::Igual,
            FiltroLista::Inteiro, QStringLiteral("EdPsqCodEmp"), PosicaoFiltro::Linha, EntidadeFiltro::Empresa, caixaNome,
            QStringLiteral("BbPsqEmp"), colunaEmpresa};
}

FiltroDeclarado FiltroCodigoCliente(const QString &coluna)
{
    return {QStringLiteral("CODCLI"), QStringLiteral("Cliente"), CaixaFiltro::Codigo, coluna, FiltroLista::Igual,
            FiltroLista::Inteiro, QStringLiteral("EdPsqCodCli"), PosicaoFiltro::Linha, EntidadeFiltro::Cliente,
            QStringLiteral("EdPsqNomCli"), QStringLiteral("BbPsqCli")};
}

FiltroDeclarado FiltroCodigoFornecedor(const QString &coluna, const QString &caixa, const QString &caixaNome)
{
    return {QStringLiteral("CODFOR"), QStringLiteral("Fornecedor"), CaixaFiltro::Codigo, coluna, FiltroLista::Igual,
            FiltroLista::Inteiro, caixa, PosicaoFiltro::Linha, EntidadeFiltro::Fornecedor, caixaNome,
            QStringLiteral("BbPsqFor")};
}

FiltroDeclarado FiltroCodigoVendedor(const QString &coluna)
{
    return {QStringLiteral("CODVEN"), QStringLiteral("Vendedor"), CaixaFiltro::Codigo, coluna, FiltroLista::Igual,
            FiltroLista::Inteiro, QStringLiteral("EdPsqCodVen"), PosicaoFiltro::Linha, EntidadeFiltro::Vendedor,
            QStringLiteral("EdPsqNomVen"), QStringLiteral("BbPsqVen")};
}
