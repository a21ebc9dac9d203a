/*
 * Builds the filter declarations from which the follow-up lists are put together. texto() fills
 * the common fields; numero, data and opcao start from its result and replace what differs, so a
 * change there reaches all four.
 */
#include "notebase/FiltrosAcompanhamento.h"

#include "notes/TipoNota.h"

namespace FiltrosAcompanhamentoBase {

QString coluna(const TipoNota &tipo, const QString &coluna) { return tipo.tabela + QLatin1Char('.') + coluna; }

FiltroDeclarado texto(const char *nome, const char *rotulo, const QString &coluna, const char *objeto)
{
    // The label is read as UTF-8 because it may carry accents; names are plain Latin-1. Operator
    // and position keep the defaults of FiltroDeclarado.
    FiltroDeclarado d;
    d.nome = QString::fromLatin1(nome);
    d.rotulo = QString::fromUtf8(rotulo);
    d.caixa = TabelaLista::C::Texto;
    d.coluna = coluna;
    d.tipo = TabelaLista::F::Texto;
    d.objeto = QString::fromLatin1(objeto);
    return d;
}

FiltroDeclarado numero(const char *nome, const char *rotulo, const QString &coluna, const char *objeto,
                       TabelaLista::P posicao)
{
    FiltroDeclarado d = texto(nome, rotulo, coluna, objeto);
    d.caixa = TabelaLista::C::Numero;
    d.tipo = TabelaLista::F::Inteiro;
    d.posicao = posicao;
    return d;
}

FiltroDeclarado data(const char *nome, const char *rotulo, const QString &coluna, FiltroLista::Operador operador,
                     const char *objeto, TabelaLista::P posicao)
{
    FiltroDeclarado d = texto(nome, rotulo, coluna, objeto);
    d.caixa = TabelaLista::C::Data;
    d.operador = operador;
    d.tipo = TabelaLista::F::Data;
    d.posicao = posicao;
    return d;
}

FiltroDeclarado opcao(const char *nome, const char *rotulo, const QString &coluna, const char *objeto)
{
    FiltroDeclarado d = texto(nome, rotulo, coluna, objeto);
    d.caixa = TabelaLista::C::Opcao;
    return d;
}

FiltroDeclarado rotulado(FiltroDeclarado d)
{
    // Adds the colon without looking for one: "Cliente" becomes "Cliente:", but "Cliente:" would
    // get a second. The caller's own copy is unchanged.
    d.rotulo += QLatin1Char(':');
    return d;
}

} // namespace FiltrosAcompanhamentoBase
