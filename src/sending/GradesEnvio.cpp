/*
 * Turns a note kind's descriptor into working grids: a declared table becomes a query, a data
 * source and a read-only grid made over the form. The declaration comes first, and the items'
 * statement, key fields and grid columns are then taken from it. The notes' grid has to be made
 * before the items' grid, because the items' query takes the notes' query as its master.
 */
#include "sending/GradesEnvio.h"

#include "controls/ThGrid.h"
#include "lists/TfmListaFiltrada.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace GradesEnvio {

ListaDeclarada declara(const TipoNota &tipo, const QString &tabela, const GradeEnvio &grade, const QString &condicao)
{
    ListaDeclarada l;
    // Qualified by the table, so a key column that also exists in a joined table stays
    // unambiguous: table T and column C give "T.C".
    for (const QString &c : tipo.colunasChave)
        l.chave << tabela + QLatin1Char('.') + c;
    l.colunas = grade.colunas;
    l.outras = grade.outras;
    l.origem = grade.origem + condicao;
    return l;
}

ListaDeclarada listaEnvio(const TipoNota &tipo)
{
    return declara(tipo, tipo.tabela, tipo.gradeEnvio, QStringLiteral(" Where ") + tipo.condicaoEnvio);
}

bool temItens(const TipoNota &tipo, const GradeEnvio &grade)
{
    return !tipo.tabelaItens.isEmpty() && !grade.colunas.isEmpty();
}

ListaDeclarada listaItens(const TipoNota &tipo, const GradeEnvio &grade)
{
    ListaDeclarada l = declara(tipo, tipo.tabelaItens, grade,
                               QStringLiteral(" Where ") + tipo.condicaoChave(tipo.tabelaItens + QLatin1Char('.')));
    // Added after the note's key and exactly as the grade writes it, with no table put in front.
    if (!grade.chaveItem.isEmpty())
        l.chave << grade.chaveItem;
    return l;
}

Grade monta(QWidget *form, const QString &nome, const QString &nomeGrade, const ListaDeclarada &lista)
{
    Grade g;
    g.lista = lista;
    g.consulta = new Query(form, nome);
    g.consulta->setTag(99); // opened by the form
    g.fonte = new DataSource(form, g.consulta, QStringLiteral("Ds") + nome);
    g.grade = new ThGrid(form);
    g.grade->setObjectName(nomeGrade);
    g.grade->setDataSource(g.fonte);
    g.grade->setReadOnlyRows();
    return g;
}

Grade montaItens(QWidget *form, const TipoNota &tipo, const GradeEnvio &grade, Query *notas)
{
    // A kind without items still gets a query, a source and a grid, named after "Itens", so the
    // pointers returned are set for such a kind too.
    const QString nome = tipo.tabelaItens.isEmpty() ? QStringLiteral("Itens") : tipo.tabelaItens;
    Grade g = monta(form, nome, QStringLiteral("gr") + nome, listaItens(tipo, grade));
    if (temItens(tipo, grade)) {
        g.consulta->setSql(g.lista.selecao() + grade.ordem);
        g.consulta->setMaster(notas, tipo.camposChave());
        if (!grade.chaveItem.isEmpty()) {
            // Read a page at a time, as the notes are: the statement stays prepared from one
            // note to the next (a search, a refresh, a move in the grid) instead of being
            // prepared for each.
            g.consulta->setKeyFields(g.lista.camposChave());
            g.consulta->setPageSize(kItensPorPagina);
        }
        // A result without CLSIPI, or with the field at no position in the row, gives a null value
        // instead of reading a wrong column.
        g.consulta->addCalculatedField(QStringLiteral("NCMPE2"), QMetaType::QString, [](const Query &q, int row) {
            const Field *f = q.findField(QStringLiteral("CLSIPI"));
            return f && f->index() >= 0 ? QVariant(q.valueAt(row, f->index()).toString().trimmed()) : QVariant();
        });
    }
    TfmListaFiltrada::colunasDeclaradas(g.lista, g.grade, g.consulta);
    return g;
}

} // namespace GradesEnvio

void GradesNotaItens::montaGrades(QWidget *form, const TipoNota &tipo, const ListaDeclarada &notas,
                                  const GradeEnvio &itens)
{
    const GradesEnvio::Grade n = GradesEnvio::monta(form, tipo.tabela, QStringLiteral("grFatPed"), notas);
    FatPed = n.consulta;
    DsFatPed = n.fonte;
    grFatPed = n.grade;
    FatPed->setKeyFields(tipo.camposChave());
    TfmListaFiltrada::colunasDeclaradas(notas, grFatPed, FatPed);
    const GradesEnvio::Grade i = GradesEnvio::montaItens(form, tipo, itens, FatPed);
    FatPe2 = i.consulta;
    DsFatPe2 = i.fonte;
    grFatPe2 = i.grade;
    // Replaces the name built from the items table, so the grid has the same object name for every
    // kind.
    grFatPe2->setObjectName(QStringLiteral("grFatPe2"));
}
